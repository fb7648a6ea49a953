#include <windows.h>

#include "LocalClock.h"

namespace rtl::detail {
namespace {

// 100-ns intervals from 1 January 1601 (FILETIME) to 1 January 1970.
constexpr long long kUnixEpochTicks = 116444736000000000LL;

LocalTime FromSystemTime(const SYSTEMTIME& st) {
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace

Instant SystemClock() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // FILETIME counts from 1601, so the ticks since 1970 may be negative:
    // floor, so that the nanoseconds stay in 0..999999999.
    const long long ticks = (static_cast<long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) - kUnixEpochTicks;
    long long sec = ticks / 10000000, rest = ticks % 10000000;
    if (rest < 0) {
        --sec;
        rest += 10000000;
    }
    return {sec, static_cast<std::int32_t>(rest * 100)};
}

LocalTime SystemLocalTime() {
    if (!ClockReplaced()) {
        // GetLocalTime's year is a WORD: a clock beyond 9999 reads as such,
        // and the encoding rejects it.
        SYSTEMTIME st;
        GetLocalTime(&st);
        return FromSystemTime(st);
    }
    // A test's instant, through the system's own time-zone rules.
    const Instant at = ReadClock();
    if (at.Nanoseconds < 0 || at.Nanoseconds >= 1000000000) FailEncode();
    const long long sec = at.Seconds;
    constexpr long long kMaxSec = (0x7FFFFFFFFFFFFFFFLL - kUnixEpochTicks) / 10000000;
    if (sec < -kUnixEpochTicks / 10000000 || sec > kMaxSec) FailEncode();
    const long long ticks = sec * 10000000 + at.Nanoseconds / 100 + kUnixEpochTicks;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) FailEncode();
    return FromSystemTime(st);
}

}  // namespace rtl::detail
