// Now() on Windows: the system's reading (GetLocalTime), and a test's
// instant through the system's time-zone rules. Run under Wine with TZ=UTC;
// prints a line per case, then "all N cases passed" or how many failed.
#include <cstdio>
#include <string>

#include <windows.h>

#include "SysUtils.h"

using namespace rtl;

namespace {

int passes = 0, failures = 0;

void Check(const char* name, bool ok) {
    std::printf("%s - %s\n", ok ? "ok" : "FAIL", name);
    (ok ? passes : failures)++;
}

std::string Failure() {
    try {
        Now();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "(no error)";
}

void At(long long sec, long nsec) {
    SetClockSource([=] {
        ::timespec ts{};
        ts.tv_sec = static_cast<decltype(ts.tv_sec)>(sec);
        ts.tv_nsec = nsec;
        return ts;
    });
}

}  // namespace

int main() {
    At(1797342330, 123999999);  // 2026-12-15 13:45:30.123999999 UTC
    Check("an instant to the millisecond", Now() == EncodeDate(2026, 12, 15) + EncodeTime(13, 45, 30, 123));
    At(-2209226400, 0);  // 1899-12-29 06:00 UTC
    Check("before the base date the time is subtracted", Now() == -1.25);
    At(253402300799, 999000000);
    Check("the last instant of 9999", Failure() == "(no error)");
    At(253402300800, 0);  // 10000-01-01 00:00 UTC
    Check("the year 10000 fails to encode", Failure() == kDateEncodeError);
    At(-11644473601LL, 0);  // before 1601, where the system's time begins
    Check("before 1601 fails cleanly", Failure() == kDateEncodeError);
    At(0, -1);
    Check("a bad fraction fails cleanly", Failure() == kDateEncodeError);

    SetClockSource(nullptr);
    SYSTEMTIME st;
    GetLocalTime(&st);
    const TDateTime now = Now();
    Check("without a test's clock, GetLocalTime's day", now >= EncodeDate(st.wYear, st.wMonth, st.wDay) - 1 &&
                                                            now < EncodeDate(st.wYear, st.wMonth, st.wDay) + 2);

    SetLocalTimeSource([] { return LocalTime{10000, 1, 1, 0, 0, 0, 0}; });
    Check("a local reading in the year 10000 fails", Failure() == kDateEncodeError);
    SetLocalTimeSource([] { return LocalTime{2016, 12, 31, 23, 59, 60, 0}; });
    Check("a leap second reads as 23:59:59.999", Now() == EncodeDate(2016, 12, 31) + EncodeTime(23, 59, 59, 999));
    SetLocalTimeSource(nullptr);

    if (failures == 0) std::printf("all %d cases passed\n", passes);
    else std::printf("%d of %d cases failed\n", failures, passes + failures);
    return failures == 0 ? 0 : 1;
}
