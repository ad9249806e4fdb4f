// The wide steps of the UTF-8 walks, one kernel per instruction set, chosen
// once by what the CPU offers. A kernel moves over whole 64-byte blocks that
// the walk must pass anyway, checking and counting their characters; the walk
// in utf8_walk.cpp does the rest a character at a time. Internal; not
// installed.
#ifndef UTF8_KERNELS_H
#define UTF8_KERNELS_H

#include <cstddef>
#include <cstdint>

namespace str_slice_internal {

constexpr size_t kKernelBlock = 64;

// The fewest bytes a kernel's plain window takes: below this the walk's own
// steps cost less.
constexpr size_t kPlainWindowMin = 16;

struct Utf8Kernel {
    const char *name;
    // Moves p over whole blocks while at least a block of characters is
    // wanted (n >= 64) and a block's bytes remain before limit, counting the
    // characters off n. p starts on a character's first byte with three bytes
    // before it already walked (read again as predecessors), and ends on one.
    // False when a block holds an ill-formed character.
    bool (*forward)(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
    // The same backward: p starts on a character's first byte or the end of
    // the text and moves back over whole blocks; nothing before first is
    // read. A kernel may go on by smaller steps, each taken while three more
    // characters are wanted than it holds, as it reads the three bytes
    // before it: nothing before the characters wanted is read either.
    bool (*backward)(const unsigned char *first, const unsigned char *&p, uint64_t &n);
    // For the cluster walk: moves p over whole blocks of ASCII holding no CR
    // (each of whose bytes is a cluster of its own) while at least a block of
    // them is wanted and a block's bytes remain before limit, counting them
    // off n.
    void (*plain_ascii)(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
    // For the cluster walk: moves p over whole blocks of characters that are
    // each a cluster of their own beside any other such (ASCII but CR, and
    // those kGraphemePlainLeads names), counting them off n, while at least a
    // block of them is wanted and a block's bytes remain before limit. p
    // starts on a character's first byte with three bytes before it walked,
    // and ends on one: a character the last block does not hold whole is not
    // taken. A kernel may also take the marks kGraphemePlainLeads names as
    // joining, counting the clusters the blocks begin: each character but
    // those marks, and a mark right after an ASCII control. Every block it
    // takes begins a cluster of its own. False when a block holds an
    // ill-formed character.
    bool (*plain_forward)(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
    // The same backward, while more than a block of them is wanted: p starts
    // on a character's first byte or the text's end; nothing before first is
    // read.
    bool (*plain_backward)(const unsigned char *first, const unsigned char *&p, uint64_t &n);
    // For the cluster walk, where a kernel has it (null where not): moves p
    // over blocks of Indic text, ASCII but CR and the code points of one row
    // of kGraphemeIndicClasses, counting off n the clusters they begin (the
    // one at p too), while at least a block of them is wanted and a block's
    // bytes remain before limit. `before` says what the code point before p
    // is to the rules (kIndicConsonant, kIndicAfterControl, or 0 for
    // anything else that carries nothing past itself). Each step ends after
    // a code point that no conjunct continues from, so p ends on a
    // character's first byte. False when a block holds an ill-formed
    // character.
    bool (*indic_forward)(const unsigned char *&p, const unsigned char *limit, uint64_t &n,
                          unsigned before);
    // The same backward, null with indic_forward: p starts on a character's
    // first byte (the text's end aside), whose class to the rules is `after`
    // (kIndicJoins, kIndicConsonant or 0), and moves back over blocks while
    // more than a block of clusters is wanted, counting off n the clusters
    // that begin from after the first code point outside a run in each block
    // up to p (the one at p too), and stopping on that code point's first
    // byte; nothing before first is read.
    bool (*indic_backward)(const unsigned char *first, const unsigned char *&p, uint64_t &n,
                           unsigned after);
    // As indic_forward, over blocks of emoji sequences: ASCII but CR, the
    // code points of emoji's block U+1F000 to U+1FFFF (F0 9F), ZWJ and
    // VS16. `before` says what the code point before p is to the rules
    // (kEmojiAfterControl, kEmojiAfterPictograph, kEmojiAfterFlag for a
    // regional indicator that begins a pair, or 0 for anything else that
    // carries nothing past itself; the walk calls only where its state is
    // the one the code point before gives on its own, which after a
    // regional indicator is the first of a pair). Each step ends after a
    // code point that carries nothing past itself either.
    bool (*emoji_forward)(const unsigned char *&p, const unsigned char *limit, uint64_t &n,
                          unsigned before);
    // The same backward (null where a kernel has none; a kernel may have it
    // without emoji_forward, as AVX2 does, but only with an indic_backward,
    // no_indic_backward if need be), as indic_backward goes: p
    // starts on a character's first byte (the text's end aside), whose class
    // to the rules is `after` (kEmojiJoins, kEmojiPictograph, kEmojiFlag or
    // 0), and moves back over blocks while more than a block of clusters is
    // wanted, counting off n the clusters that begin after the first code
    // point in each block that carries nothing from before itself (ASCII, or
    // of emoji's block but a regional indicator or a skin tone) up to p (the
    // one at p too), and stopping on that code point's first byte; nothing
    // before first is read.
    bool (*emoji_backward)(const unsigned char *first, const unsigned char *&p, uint64_t &n,
                           unsigned after);
    // As plain_forward, then, where it took blocks, the clusters still wanted
    // (fewer than a block), or those before limit, by plain_window while they
    // are many enough for its cost (null where a kernel has no windows).
    bool (*plain_forward_windows)(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
    // As plain_forward over the w bytes at p alone, a block or fewer, where
    // no more than a block of clusters is wanted (null where a kernel has
    // none): all w bytes lie inside the clusters wanted (w <= n), and no more
    // is read. Takes them, counting off n, or nothing (where they are too few
    // once a character they cut is left out, hold characters of more than two
    // bytes each, or are not plain); p starts on a character's first byte
    // with `before` bytes before it walked (up to three). With none, p is a
    // walk's start, whose cluster is counted too, whatever its first code
    // point.
    bool (*plain_window)(const unsigned char *&p, size_t w, uint64_t &n, unsigned before);
    // As forward, by steps of 32 and 16 bytes while that many characters
    // are wanted, below a block (null where a kernel has none: the walk takes
    // 16-byte steps of its own).
    bool (*forward_steps)(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
};

// For indic_forward's `before`: the code point before is a control, after
// which a mark begins a cluster (GB4).
constexpr unsigned kIndicAfterControl = 0x10;

// For emoji_forward's `before`, apart from the Indic classes' bits so that
// one word may say both.
constexpr unsigned kEmojiAfterControl = kIndicAfterControl;
constexpr unsigned kEmojiAfterPictograph = 0x20;
constexpr unsigned kEmojiAfterFlag = 0x40;

// For emoji_backward's `after`: the code point at p joins what precedes it
// but a control (GB9, GB9a), is a pictograph, or a regional indicator.
constexpr unsigned kEmojiJoins = 0x01;
constexpr unsigned kEmojiPictograph = 0x02;
constexpr unsigned kEmojiFlag = 0x04;

// The plain steps of a kernel that has none: they take nothing.
bool no_plain_forward(const unsigned char *&p, const unsigned char *limit, uint64_t &n);
bool no_plain_backward(const unsigned char *first, const unsigned char *&p, uint64_t &n);
// The Indic step back of a kernel that has emoji blocks back but no Indic
// ones: it takes nothing.
bool no_indic_backward(const unsigned char *first, const unsigned char *&p, uint64_t &n,
                       unsigned after);

// Every kernel this build has, best first, ending with the portable one,
// which has no wide step (the walk's own steps are all it takes).
extern const Utf8Kernel *const kUtf8Kernels[];
extern const size_t kUtf8KernelCount;

// Whether this CPU runs a kernel.
bool utf8_kernel_runs_here(const Utf8Kernel &kernel);

// The best kernel this CPU runs (AVX-512 only where it pays: see select.cpp).
const Utf8Kernel &utf8_detected_kernel();

// The kernel the walks use: the one STR_SLICE_UTF8_KERNEL names, if this
// build has it and this CPU runs it, else the detected one. Read once, at the
// first call.
const Utf8Kernel &utf8_kernel();

// For checks that go through every kernel in one process.
void utf8_use_kernel(const Utf8Kernel &kernel);

// The kernels, each defined in its own file where the target has it.
extern const Utf8Kernel kPortableKernel;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define STR_SLICE_X86_KERNELS 1
extern const Utf8Kernel kSse2Kernel;
extern const Utf8Kernel kAvx2Kernel;
extern const Utf8Kernel kAvx512Kernel;
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#define STR_SLICE_NEON_KERNEL 1
extern const Utf8Kernel kNeonKernel;
#endif

}  // namespace str_slice_internal

#endif
