// Each UTF-8 kernel this CPU runs, in one process: the walks against the
// model on texts long enough for many blocks, and every ill-formed row at
// every character boundary, so that errors fall inside blocks, on their
// edges and in the bytes the walk takes after them. Also which kernel
// STR_SLICE_UTF8_KERNEL selects.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "exact_buffer.h"
#include "grapheme_walk.h"
#include "ill_formed_utf8.h"
#include "kernels/utf8_kernels.h"
#include "utf8_model.h"
#include "utf8_walk.h"

namespace {

using str_slice_internal::kUtf8KernelCount;
using str_slice_internal::kUtf8Kernels;
using str_slice_internal::Utf8Kernel;

std::vector<const Utf8Kernel *> kernels_run_here() {
    std::vector<const Utf8Kernel *> out;
    for (size_t i = 0; i < kUtf8KernelCount; i++) {
        if (str_slice_internal::utf8_kernel_runs_here(*kUtf8Kernels[i])) {
            out.push_back(kUtf8Kernels[i]);
        }
    }
    return out;
}

// Text of runs: ASCII, two-, three- and four-byte characters, so that blocks
// hold one kind, several, or a character across their edge.
std::string random_text(std::mt19937 &random, size_t bytes) {
    const char32_t kFirst[] = {U'a', 0xE0, 0x4E00, 0x1F300};
    const char32_t kSpan[] = {26, 0x100, 0x5000, 0x300};
    std::string text;
    while (text.size() < bytes) {
        const size_t kind = random() % 4;
        // ASCII runs long enough for two blocks at a step, and to end in one.
        const size_t run = 1 + random() % (kind == 0 ? 300 : 90);
        for (size_t i = 0; i < run; i++) {
            text += encode(kFirst[kind] + static_cast<char32_t>(random() % kSpan[kind]));
        }
    }
    return text;
}

class EachKernel : public testing::TestWithParam<const Utf8Kernel *> {
  protected:
    void SetUp() override {
        chosen = &str_slice_internal::utf8_kernel();
        str_slice_internal::utf8_use_kernel(*GetParam());
    }
    void TearDown() override {
        str_slice_internal::utf8_use_kernel(*chosen);
    }
    const Utf8Kernel *chosen = nullptr;
};

// Offset of a walk's answer, or -1 for nullptr.
int64_t offset(const char *got, const char *base) {
    return got == nullptr ? -1 : got - base;
}

TEST_P(EachKernel, WalksAgreeWithTheModel) {
    std::mt19937 random(20261216);
    for (size_t bytes : {64U, 200U, 700U, 3000U}) {
        for (int round = 0; round < 3; round++) {
            const std::string text = random_text(random, bytes);
            const std::vector<size_t> starts = well_formed_prefix(text);
            const size_t chars = starts.size() - 1;
            const ExactBuffer buf(text);
            const char *end = buf.data + text.size();
            ASSERT_TRUE(str_slice_internal::utf8_whole(buf.data, end));
            for (size_t n = 0; n <= chars + 1; n++) {
                const int64_t forward = n <= chars ? static_cast<int64_t>(starts[n]) : -1;
                const int64_t backward = n <= chars ? static_cast<int64_t>(starts[chars - n]) : -1;
                ASSERT_EQ(offset(str_slice_internal::utf8_forward(buf.data, n, end), buf.data),
                          forward)
                    << n << " of " << chars;
                ASSERT_EQ(offset(str_slice_internal::utf8_forward_terminated(text.c_str(), n),
                                 text.c_str()),
                          forward)
                    << n << " of " << chars;
                ASSERT_EQ(offset(str_slice_internal::utf8_backward(buf.data, end, n), buf.data),
                          backward)
                    << n << " of " << chars;
            }
            // From inside the text as well, where the bytes before p are walked.
            const size_t middle = starts[chars / 2];
            ASSERT_EQ(
                offset(str_slice_internal::utf8_forward(buf.data + middle, chars - chars / 2, end),
                       buf.data),
                static_cast<int64_t>(text.size()));
            ASSERT_EQ(
                offset(str_slice_internal::utf8_backward(buf.data, buf.data + middle, chars / 2),
                       buf.data),
                0);
        }
    }
}

// The kernels step to 64-byte boundaries of memory in ASCII runs, so the same
// text is walked at every address modulo 64: the character walks against the
// model, the cluster walks against the portable kernel's, which has no blocks.
TEST_P(EachKernel, SameAnswersAtEveryAddress) {
    std::mt19937 random(64);
    const std::string text = random_text(random, 1500);
    const std::vector<size_t> starts = well_formed_prefix(text);
    const size_t chars = starts.size() - 1;
    const size_t counts[] = {1, 63, 64, 65, 127, 128, 129, 200, 300, chars / 2, chars - 1, chars};
    const Utf8Kernel *portable = kUtf8Kernels[kUtf8KernelCount - 1];
    ASSERT_STREQ(portable->name, "portable");
    // The text at any of 64 addresses past a 64-byte boundary, and its NUL.
    std::vector<char> memory(text.size() + 192);
    char *const aligned = memory.data() + (64 - reinterpret_cast<uintptr_t>(memory.data()) % 64);
    const auto walks = [&](const char *at, size_t n) {
        const char *end = at + text.size();
        return std::vector<int64_t>{
            offset(str_slice_internal::utf8_forward(at, n, end), at),
            offset(str_slice_internal::utf8_forward_terminated(at, n), at),
            offset(str_slice_internal::utf8_backward(at, end, n), at),
            offset(str_slice_internal::grapheme_forward(at, n, end), at),
            offset(str_slice_internal::grapheme_forward_terminated(at, n), at),
            offset(str_slice_internal::grapheme_backward(at, end, n), at)};
    };
    std::memcpy(aligned, text.c_str(), text.size() + 1);
    std::vector<std::vector<int64_t>> want;
    str_slice_internal::utf8_use_kernel(*portable);
    for (size_t n : counts) {
        want.push_back(walks(aligned, n));
    }
    str_slice_internal::utf8_use_kernel(*GetParam());
    for (size_t shift = 0; shift < 64; shift++) {
        char *const at = aligned + shift;
        std::memcpy(at, text.c_str(), text.size() + 1);
        for (size_t i = 0; i < sizeof counts / sizeof counts[0]; i++) {
            const size_t n = counts[i];
            const std::vector<int64_t> got = walks(at, n);
            ASSERT_EQ(got[0], static_cast<int64_t>(starts[n])) << n << " at +" << shift;
            ASSERT_EQ(got[2], static_cast<int64_t>(starts[chars - n])) << n << " at +" << shift;
            ASSERT_EQ(got, want[i]) << n << " at +" << shift;
        }
    }
}

// A bad row at each character boundary of a long text: walks that stop
// before it succeed, walks that pass it fail, from either end.
TEST_P(EachKernel, IllFormedAtEveryBoundary) {
    std::mt19937 random(7);
    const std::string base = random_text(random, 400);
    const std::vector<size_t> starts = well_formed_prefix(base);
    const size_t chars = starts.size() - 1;
    for (const IllFormed &row : kIllFormed) {
        for (size_t i = 0; i <= chars; i++) {
            const size_t at = starts[i];
            const std::string text = base.substr(0, at) + row.bad + base.substr(at);
            const ExactBuffer buf(text);
            const char *end = buf.data + text.size();
            const size_t after = at + row.bad.size();
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(at));
            ASSERT_FALSE(str_slice_internal::utf8_whole(buf.data, end));
            ASSERT_EQ(offset(str_slice_internal::utf8_forward(buf.data, i, end), buf.data),
                      static_cast<int64_t>(at));
            ASSERT_EQ(str_slice_internal::utf8_forward(buf.data, chars + 1, end), nullptr);
            ASSERT_EQ(offset(str_slice_internal::utf8_backward(buf.data, end, chars - i), buf.data),
                      static_cast<int64_t>(after));
            ASSERT_EQ(str_slice_internal::utf8_backward(buf.data, end, chars - i + 1), nullptr);
            if (row.bad.find('\0') == std::string::npos) {
                ASSERT_EQ(str_slice_internal::utf8_forward_terminated(text.c_str(), chars + 1),
                          nullptr);
            }
        }
    }
}

// Every byte pair, and every lead from E0 with every second byte and a few
// third and fourth ones, between ASCII, at offsets inside a block, across two
// blocks' edge and at a block's end: the whole text is well-formed exactly
// when the model says so, walked from either end.
TEST_P(EachKernel, EveryBytePairAndLead) {
    std::vector<std::string> middles;
    for (unsigned a = 0; a < 256; a++) {
        for (unsigned b = 0; b < 256; b++) {
            middles.push_back({static_cast<char>(a), static_cast<char>(b)});
            if (a >= 0xE0) {
                for (unsigned c : {0x7FU, 0x80U, 0xBFU, 0xC0U}) {
                    middles.push_back(
                        {static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), '\x80'});
                    middles.push_back(
                        {static_cast<char>(a), static_cast<char>(b), '\x80', static_cast<char>(c)});
                }
            }
        }
    }
    for (size_t ahead : {70U, 71U, 72U, 73U}) {
        for (const std::string &middle : middles) {
            const std::string text = std::string(ahead, 'x') + middle + std::string(140, 'y');
            const ExactBuffer buf(text);
            const char *end = buf.data + text.size();
            const bool want = is_well_formed(text);
            uint64_t leads = 0;
            for (const char c : text) {
                leads += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
            }
            ASSERT_EQ(str_slice_internal::utf8_whole(buf.data, end), want)
                << testing::PrintToString(middle) << " after " << ahead;
            ASSERT_EQ(str_slice_internal::utf8_backward(buf.data, end, leads) == buf.data, want)
                << testing::PrintToString(middle) << " after " << ahead;
        }
    }
}

std::string kernel_name(const testing::TestParamInfo<const Utf8Kernel *> &info) {
    return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(RunHere, EachKernel, testing::ValuesIn(kernels_run_here()), kernel_name);

// Says which kernels were checked above and which this CPU lacks, and holds
// the walks to the variable: a kernel it names and the CPU runs is taken,
// anything else leaves the detected choice.
TEST(Selection, FollowsTheVariable) {
    for (size_t i = 0; i < kUtf8KernelCount; i++) {
        const Utf8Kernel &kernel = *kUtf8Kernels[i];
        const bool runs = str_slice_internal::utf8_kernel_runs_here(kernel);
        std::printf("kernel %s: %s\n", kernel.name,
                    runs ? "checked" : "not checked, the CPU lacks it");
        EXPECT_EQ(runs, cpu_has_kernel(kernel.name)) << kernel.name;
    }
    const Utf8Kernel &detected = str_slice_internal::utf8_detected_kernel();
    EXPECT_TRUE(str_slice_internal::utf8_kernel_runs_here(detected));
    EXPECT_STREQ(detected.name, cpu_preferred_kernel());
    const char *name = std::getenv("STR_SLICE_UTF8_KERNEL");
    const Utf8Kernel *want = &detected;
    for (size_t i = 0; name != nullptr && i < kUtf8KernelCount; i++) {
        if (std::strcmp(name, kUtf8Kernels[i]->name) == 0 &&
            str_slice_internal::utf8_kernel_runs_here(*kUtf8Kernels[i])) {
            want = kUtf8Kernels[i];
        }
    }
    EXPECT_STREQ(str_slice_internal::utf8_kernel().name, want->name)
        << "STR_SLICE_UTF8_KERNEL=" << (name != nullptr ? name : "(unset)");
}

// A kernel that only counts its calls and takes no wide step, as the
// portable one: the walks' answers stay right, and the count says whether a
// walk went through the kernel it was given or chose one afresh.
struct Calls {
    unsigned forward = 0;
    unsigned backward = 0;
    unsigned plain_ascii = 0;
};
Calls calls;

const Utf8Kernel kCounting = {
    "counting",
    [](const unsigned char *&, const unsigned char *, uint64_t &) {
        calls.forward++;
        return true;
    },
    [](const unsigned char *, const unsigned char *&, uint64_t &) {
        calls.backward++;
        return true;
    },
    [](const unsigned char *&, const unsigned char *, uint64_t &) { calls.plain_ascii++; },
    str_slice_internal::no_plain_forward,
    str_slice_internal::no_plain_backward,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

TEST(Selection, WalksKeepTheKernelGiven) {
    const Utf8Kernel &before = str_slice_internal::utf8_kernel();
    str_slice_internal::utf8_use_kernel(kCounting);
    const std::string text(1000, 'a');
    const char *end = text.data() + text.size();
    const char *forward = str_slice_internal::utf8_forward(text.data(), 900, end);
    const char *backward = str_slice_internal::utf8_backward(text.data(), end, 900);
    const char *clusters = str_slice_internal::grapheme_forward(text.data(), 900, end);
    const char *taken = str_slice_internal::utf8_kernel().name;
    str_slice_internal::utf8_use_kernel(before);
    EXPECT_STREQ(taken, "counting");
    EXPECT_EQ(forward, text.data() + 900);
    EXPECT_EQ(backward, text.data() + 100);
    EXPECT_EQ(clusters, text.data() + 900);
    EXPECT_GT(calls.forward, 0U);
    EXPECT_GT(calls.backward, 0U);
    EXPECT_GT(calls.plain_ascii, 0U);
}

}  // namespace
