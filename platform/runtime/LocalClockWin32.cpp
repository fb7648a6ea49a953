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

::timespec SystemClock() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const long long ticks = (static_cast<long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) - kUnixEpochTicks;
    ::timespec ts{};
    ts.tv_sec = static_cast<decltype(ts.tv_sec)>(ticks / 10000000);
    ts.tv_nsec = static_cast<long>(ticks % 10000000 * 100);
    return ts;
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
    const ::timespec ts = ReadClock();
    if (ts.tv_nsec < 0 || ts.tv_nsec >= 1000000000) FailEncode();
    const long long sec = ts.tv_sec;
    constexpr long long kMaxSec = (0x7FFFFFFFFFFFFFFFLL - kUnixEpochTicks) / 10000000;
    if (sec < -kUnixEpochTicks / 10000000 || sec > kMaxSec) FailEncode();
    const long long ticks = sec * 10000000 + ts.tv_nsec / 100 + kUnixEpochTicks;
    FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)}, local;
    SYSTEMTIME st;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) FailEncode();
    return FromSystemTime(st);
}

}  // namespace rtl::detail
