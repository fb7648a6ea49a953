// Now() on Windows: the system's reading (GetLocalTime), and a test's
// instant through the system's time-zone rules. Run under Wine with TZ=UTC;
// prints a line per case, then "all N cases passed" or how many failed.
#include <chrono>
#include <cstdint>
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

void At(std::int64_t sec, std::int32_t nsec) {
    SetClockSource([=] { return Instant{sec, nsec}; });
}

// Now() at a UTC civil time, whose instant std::chrono works out: what the
// encoding makes of the same fields.
bool ReadsAs(int y, unsigned m, unsigned d, int h, int mi, int s, int ms) {
    namespace chr = std::chrono;
    const chr::sys_days day{chr::year{y} / m / d};
    const auto sec = (day + chr::hours{h} + chr::minutes{mi} + chr::seconds{s}).time_since_epoch();
    At(chr::duration_cast<chr::seconds>(sec).count(), ms * 1000000 + 999);
    const TDateTime date = EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
    const TDateTime time = EncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s),
                                      static_cast<Word>(ms));
    return Now() == (date >= 0 ? date + time : date - time);
}

}  // namespace

int main() {
    At(1797342330, 123999999);  // 2026-12-15 13:45:30.123999999 UTC
    Check("an instant to the millisecond", Now() == EncodeDate(2026, 12, 15) + EncodeTime(13, 45, 30, 123));
    At(-2209226400, 0);  // 1899-12-29 06:00 UTC
    Check("before the base date the time is subtracted", Now() == -1.25);
    // Instants that a 32-bit time_t cannot hold, and the ends of the range.
    Check("2038-01-19 03:14:08, past a signed 32-bit clock", ReadsAs(2038, 1, 19, 3, 14, 8, 0));
    Check("2106-02-07 06:28:16, past an unsigned one", ReadsAs(2106, 2, 7, 6, 28, 16, 500));
    Check("1901-12-13 20:45:51, before a signed one", ReadsAs(1901, 12, 13, 20, 45, 51, 0));
    Check("1850-06-01 12:00", ReadsAs(1850, 6, 1, 12, 0, 0, 0));
    Check("1601-01-01 00:00, where the system's time begins", ReadsAs(1601, 1, 1, 0, 0, 0, 0));
    Check("9999-12-31 23:59:59.999", ReadsAs(9999, 12, 31, 23, 59, 59, 999));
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
