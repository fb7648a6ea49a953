#include <ctime>

#include "LocalClock.h"

namespace rtl::detail {

::timespec SystemClock() {
    ::timespec ts{};
    timespec_get(&ts, TIME_UTC);
    return ts;
}

LocalTime SystemLocalTime() {
    const ::timespec ts = ReadClock();
    std::tm local{};
    if (ts.tv_nsec < 0 || ts.tv_nsec >= 1000000000 || !localtime_r(&ts.tv_sec, &local)) FailEncode();
    // tm_year counts from 1900 in an int.
    return {1900LL + local.tm_year, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

}  // namespace rtl::detail
