// What the CPU offers each UTF-8 kernel, asked of the compiler's own CPU
// detection rather than the library's, so that a feature test of the
// library's that always fails cannot pass a kernel off as unavailable.
#ifndef CPU_FEATURES_H
#define CPU_FEATURES_H

#include <cstring>

inline bool cpu_has_kernel(const char *name) {
    if (std::strcmp(name, "portable") == 0) {
        return true;
    }
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (std::strcmp(name, "avx512") == 0) {
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2");
    }
    if (std::strcmp(name, "avx2") == 0) {
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    }
    return std::strcmp(name, "sse2") == 0;
#elif defined(__aarch64__) && defined(__ARM_NEON)
    return std::strcmp(name, "neon") == 0;
#else
    return false;
#endif
}

// The kernel a walk takes when none is named: the widest this CPU runs well,
// AVX-512 only where VBMI2 says its cores run it at full speed.
inline const char *cpu_preferred_kernel() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    if (cpu_has_kernel("avx512") && __builtin_cpu_supports("avx512vbmi2")) {
        return "avx512";
    }
    return cpu_has_kernel("avx2") ? "avx2" : "sse2";
#elif defined(__aarch64__) && defined(__ARM_NEON)
    return "neon";
#else
    return "portable";
#endif
}

#endif
