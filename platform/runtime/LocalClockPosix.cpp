#include <ctime>

#include "LocalClock.h"

// The build asks for a 64-bit time_t on 32-bit C libraries (_TIME_BITS=64):
// without it, every instant past January 2038 would wrap.
static_assert(sizeof(std::time_t) >= 8, "time_t must be 64 bits wide");

namespace rtl::detail {

Instant SystemClock() {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    return {static_cast<std::int64_t>(ts.tv_sec), static_cast<std::int32_t>(ts.tv_nsec)};
}

LocalTime SystemLocalTime() {
    const Instant at = ReadClock();
    const std::time_t sec = at.Seconds;
    std::tm local{};
    if (at.Nanoseconds < 0 || at.Nanoseconds >= 1000000000 || !localtime_r(&sec, &local)) FailEncode();
    // tm_year counts from 1900 in an int.
    return {1900LL + local.tm_year, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min, local.tm_sec, at.Nanoseconds / 1000000};
}

}  // namespace rtl::detail
