// Linked into the character checks that CTest runs once per UTF-8 kernel:
// with STR_SLICE_UTF8_KERNEL set, says which kernel the run checks, and skips
// the whole run when the library took another (this build or this CPU lacks
// the one named), so that the skip is reported rather than a second run of
// the detected kernel passed off as this one. A kernel the CPU has, by the
// compiler's own detection, may not be skipped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu_features.h"
#include "kernels/utf8_kernels.h"

namespace {

class KernelUnderTest : public testing::Environment {
  public:
    void SetUp() override {
        const char *name = std::getenv("STR_SLICE_UTF8_KERNEL");
        if (name == nullptr) {
            return;
        }
        const char *taken = str_slice_internal::utf8_kernel().name;
        if (std::strcmp(name, taken) != 0) {
            if (cpu_has_kernel(name)) {
                FAIL() << "kernel " << name << " is on this CPU, but " << taken << " ran";
            }
            GTEST_SKIP() << "kernel " << name << " not run here: " << taken << " would run";
        }
        std::printf("kernel %s\n", taken);
    }
};

// Registered before main, as GoogleTest allows for a global environment.
const testing::Environment *const kRegistered =
    testing::AddGlobalTestEnvironment(new KernelUnderTest);

}  // namespace
