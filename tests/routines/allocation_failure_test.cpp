// A failed allocation gives NULL: in a child whose address space is capped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "str_slice.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#if !defined(UNDER_ASAN)
#define UNDER_ASAN 0
#endif

namespace {

size_t mapped_bytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// In a child: with the address space capped just above what is mapped, a large
// slice cannot be allocated and must come back as NULL, on both index paths,
// while a small one still works.
int slice_under_address_space_cap() {
    const size_t len = size_t{64} << 20;
    std::string big(len, 'x');
    const rlimit cap{mapped_bytes() + (size_t{16} << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &cap) != 0) {
        return 10;
    }
    if (str_slice(big.c_str(), 0, static_cast<int32_t>(len)) != nullptr) {
        return 11;
    }
    if (str_slice(big.c_str(), -static_cast<int32_t>(len), -1) != nullptr) {
        return 12;
    }
    char *small = str_slice(big.c_str(), -16, -1);
    if (small == nullptr || std::strcmp(small, std::string(15, 'x').c_str()) != 0) {
        return 13;
    }
    std::free(small);
    return 0;
}

TEST(StrSlice, AllocationFailureGivesNull) {
    if (UNDER_ASAN) {
        GTEST_SKIP() << "AddressSanitizer's allocator does not honour an address-space cap";
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(slice_under_address_space_cap());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no cap, 11/12: block despite the cap, 13: small slice failed";
}

}  // namespace
