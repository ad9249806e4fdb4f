// Which kernel the walks use: the best this CPU runs, unless
// STR_SLICE_UTF8_KERNEL names another that it runs. Chosen at the first call
// of a walk, not at load time: no constructor, no ifunc (neither exists on
// every platform), and a program that never walks characters reads nothing.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "utf8_kernels.h"

#if defined(STR_SLICE_X86_KERNELS)
#include <cpuid.h>
#endif

namespace str_slice_internal {

namespace {

bool no_wide_step(const unsigned char *& /*p*/, const unsigned char * /*limit*/, uint64_t & /*n*/) {
    return true;
}

bool no_wide_step_back(const unsigned char * /*first*/, const unsigned char *& /*p*/,
                       uint64_t & /*n*/) {
    return true;
}

void no_plain_ascii(const unsigned char *& /*p*/, const unsigned char * /*limit*/,
                    uint64_t & /*n*/) {}

}  // namespace

bool no_plain_forward(const unsigned char *& /*p*/, const unsigned char * /*limit*/,
                      uint64_t & /*n*/) {
    return true;
}

bool no_plain_backward(const unsigned char * /*first*/, const unsigned char *& /*p*/,
                       uint64_t & /*n*/) {
    return true;
}

bool no_indic_backward(const unsigned char * /*first*/, const unsigned char *& /*p*/,
                       uint64_t & /*n*/, unsigned /*after*/) {
    return true;
}

namespace {

#if defined(STR_SLICE_X86_KERNELS)
struct X86Features {
    bool avx2 = false;
    bool avx512 = false;
    bool avx512_vbmi2 = false;
};

// What the CPU has and the operating system saves across a switch: a vector
// register the OS does not save cannot be used, whatever CPUID says.
X86Features x86_features() {
    X86Features f;
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return f;
    }
    const bool osxsave = (c >> 27 & 1U) != 0;
    const bool popcnt = (c >> 23 & 1U) != 0;
    if (!osxsave || !popcnt || __get_cpuid_max(0, nullptr) < 7) {
        return f;
    }
    unsigned xcr0 = 0;
    unsigned xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    const bool ymm_saved = (xcr0 & 0x6U) == 0x6U;                 // SSE and AVX state
    const bool zmm_saved = ymm_saved && (xcr0 & 0xE0U) == 0xE0U;  // opmask, ZMM 0-15 high, 16-31
    __cpuid_count(7, 0, a, b, c, d);
    f.avx2 = ymm_saved && (b >> 5 & 1U) != 0;
    // F, BW, VBMI (its 128-byte lookups), and BMI1 and BMI2 (its bit
    // arithmetic and gathers).
    f.avx512 = zmm_saved && (b >> 16 & 1U) != 0 && (b >> 30 & 1U) != 0 && (c >> 1 & 1U) != 0 &&
               (b >> 3 & 1U) != 0 && (b >> 8 & 1U) != 0;
    f.avx512_vbmi2 = f.avx512 && (c >> 6 & 1U) != 0;
    return f;
}
#endif

std::atomic<const Utf8Kernel *> chosen{nullptr};

const Utf8Kernel &choose() {
    const char *name = std::getenv("STR_SLICE_UTF8_KERNEL");
    if (name != nullptr) {
        for (size_t i = 0; i < kUtf8KernelCount; i++) {
            const Utf8Kernel &kernel = *kUtf8Kernels[i];
            if (std::strcmp(name, kernel.name) == 0 && utf8_kernel_runs_here(kernel)) {
                return kernel;
            }
        }
    }
    return utf8_detected_kernel();
}

}  // namespace

const Utf8Kernel kPortableKernel = {"portable",     no_wide_step,     no_wide_step_back,
                                    no_plain_ascii, no_plain_forward, no_plain_backward,
                                    nullptr,        nullptr,          nullptr,
                                    nullptr,        nullptr,          nullptr,
                                    nullptr};

const Utf8Kernel *const kUtf8Kernels[] = {
#if defined(STR_SLICE_X86_KERNELS)
    &kAvx512Kernel, &kAvx2Kernel, &kSse2Kernel,
#endif
#if defined(STR_SLICE_NEON_KERNEL)
    &kNeonKernel,
#endif
    &kPortableKernel};
const size_t kUtf8KernelCount = sizeof kUtf8Kernels / sizeof kUtf8Kernels[0];

bool utf8_kernel_runs_here(const Utf8Kernel &kernel) {
#if defined(STR_SLICE_X86_KERNELS)
    // Asked again at each call: a static here would need the C++ runtime's
    // guard, and the question comes up a few times a process.
    const X86Features features = x86_features();
    if (&kernel == &kAvx512Kernel) {
        return features.avx512;
    }
    if (&kernel == &kAvx2Kernel) {
        return features.avx2;
    }
#endif
    (void)kernel;
    return true;
}

const Utf8Kernel &utf8_detected_kernel() {
    for (size_t i = 0; i < kUtf8KernelCount; i++) {
#if defined(STR_SLICE_X86_KERNELS)
        // AVX-512 only where VBMI2 marks a core that runs it at full speed
        // (Ice Lake and Zen 4 on), as simdjson and simdutf judge it: on a
        // Skylake Xeon its ASCII blocks ran at half AVX2's speed; on Zen 5
        // it took two thirds of AVX2's time over non-ASCII text.
        if (kUtf8Kernels[i] == &kAvx512Kernel && !x86_features().avx512_vbmi2) {
            continue;
        }
#endif
        if (utf8_kernel_runs_here(*kUtf8Kernels[i])) {
            return *kUtf8Kernels[i];
        }
    }
    return kPortableKernel;
}

const Utf8Kernel &utf8_kernel() {
    // Threads that race at the first call choose the same kernel.
    const Utf8Kernel *kernel = chosen.load(std::memory_order_acquire);
    if (kernel == nullptr) {
        kernel = &choose();
        chosen.store(kernel, std::memory_order_release);
    }
    return *kernel;
}

void utf8_use_kernel(const Utf8Kernel &kernel) {
    chosen.store(&kernel, std::memory_order_release);
}

}  // namespace str_slice_internal
