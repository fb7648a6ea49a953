#include "SysUtils.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace rtl {
namespace {

// Day count of 1 January of year 1 relative to 30 December 1899, less one:
// EncodeDate(1, 1, 1) == 1 - kDateDelta.
constexpr std::int64_t kDateDelta = 693594;

// Days from 1 March of year 0 (proleptic) to 30 December 1899, for the
// constant-time decoder below.
constexpr std::int64_t kMarchEpochToBase = 693899;

std::timespec RealTimeClock() {
    std::timespec ts{};
    std::timespec_get(&ts, TIME_UTC);
    return ts;
}

ClockSource& Clock() {
    static ClockSource clock = RealTimeClock;
    return clock;
}

[[noreturn]] void FailEncode() { throw EConvertError(kDateEncodeError); }

}  // namespace

bool IsLeapYear(Word year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Word DaysInMonth(Word year, Word month) {
    static constexpr std::array<Word, 12> kLengths{31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        FailEncode();
    std::int64_t ordinal = day;
    for (Word m = 1; m < month; ++m) ordinal += DaysInMonth(year, m);
    const std::int64_t y = year - 1;
    return static_cast<TDateTime>(y * 365 + y / 4 - y / 100 + y / 400 + ordinal - kDateDelta);
}

TDateTime EncodeTime(Word hour, Word minute, Word second, Word millisecond) {
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) FailEncode();
    const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
    return static_cast<TDateTime>(ms) / 86400000.0;
}

void DecodeDate(TDateTime value, Word& year, Word& month, Word& day) {
    year = month = day = 0;
    // Whole part toward zero, as the value's convention has it; the bounds
    // also reject NaN.
    constexpr double kFirst = 1 - kDateDelta;      // 1 January 1
    constexpr double kLast = 2958465;              // 31 December 9999
    if (!(value > kFirst - 1 && value < kLast + 1)) return;
    const std::int64_t days = static_cast<std::int64_t>(std::trunc(value));

    // Civil-from-days over 400-year eras counted from 1 March of year 0, so
    // the leap day falls at the end of each computed year.
    const std::int64_t z = days + kMarchEpochToBase;
    const std::int64_t era = z / 146097;                 // z >= 0 in range
    const std::int64_t doe = z - era * 146097;           // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);  // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;          // March = 0
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    year = static_cast<Word>(y);
    month = static_cast<Word>(m);
    day = static_cast<Word>(d);
}

std::int32_t Trunc(double value) {
    const double t = std::trunc(value);
    if (!(t >= std::numeric_limits<std::int32_t>::min() &&
          t <= std::numeric_limits<std::int32_t>::max()))
        throw EInvalidOp("Invalid floating point operation");
    return static_cast<std::int32_t>(t);
}

std::string IntToStr(std::int32_t value) {
    std::array<char, 16> buf{};
    const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), result.ptr);
}

TDateTime Now() {
    const std::timespec ts = Clock()();
    std::tm local{};
    if (ts.tv_nsec < 0 || ts.tv_nsec >= 1000000000 || !localtime_r(&ts.tv_sec, &local))
        FailEncode();
    // tm_year counts from 1900 in an int; anything outside a Word is no
    // encodable year either.
    const long long year = 1900LL + local.tm_year;
    if (year < 1 || year > 9999) FailEncode();
    const TDateTime date = EncodeDate(static_cast<Word>(year), static_cast<Word>(local.tm_mon + 1),
                                      static_cast<Word>(local.tm_mday));
    // A leap second reads as 23:59:59.999 rather than failing.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    const int ms = local.tm_sec > 59 ? 999 : static_cast<int>(ts.tv_nsec / 1000000);
    const TDateTime time = EncodeTime(static_cast<Word>(local.tm_hour),
                                      static_cast<Word>(local.tm_min),
                                      static_cast<Word>(second), static_cast<Word>(ms));
    return date >= 0 ? date + time : date - time;
}

ClockSource SetClockSource(ClockSource source) {
    ClockSource previous = std::move(Clock());
    Clock() = source ? std::move(source) : ClockSource(RealTimeClock);
    return previous;
}

}  // namespace rtl
