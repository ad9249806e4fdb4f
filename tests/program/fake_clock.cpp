// Preloaded in place of the C library's clock(): the Nth call returns 0.25 s
// worth of ticks times N, so timings are exact, and the call numbered by
// FAKE_CLOCK_FAIL_AT returns -1, as an unavailable clock does.
#include <cstdlib>
#include <ctime>

extern "C" clock_t clock(void) noexcept {
    static long calls = 0;
    static const char *fail_at = std::getenv("FAKE_CLOCK_FAIL_AT");
    calls++;
    if (fail_at != nullptr && calls == std::atol(fail_at)) {
        return static_cast<clock_t>(-1);
    }
    return static_cast<clock_t>(calls * (CLOCKS_PER_SEC / 4));
}
