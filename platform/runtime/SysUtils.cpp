#include "SysUtils.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "LocalClock.h"

// A date-time value is a double and is compared as one: each operation must
// round to double, not to the x87's 80 bits (the i686 build uses SSE2).
static_assert(FLT_EVAL_METHOD == 0, "doubles must be evaluated in double precision");

namespace rtl {
namespace {

// Day count of 1 January of year 1 relative to 30 December 1899, less one:
// EncodeDate(1, 1, 1) == 1 - kDateDelta.
constexpr std::int64_t kDateDelta = 693594;

// Days from 1 March of year 0 (proleptic) to 30 December 1899, for the
// constant-time decoder below.
constexpr std::int64_t kMarchEpochToBase = 693899;

ClockSource& Clock() {
    static ClockSource clock;
    return clock;
}

LocalTimeSource& LocalSource() {
    static LocalTimeSource source;
    return source;
}

}  // namespace

namespace detail {

void FailEncode() { throw EConvertError(kDateEncodeError); }

bool ClockReplaced() { return static_cast<bool>(Clock()); }

Instant ReadClock() { return Clock() ? Clock()() : SystemClock(); }

}  // namespace detail

using detail::FailEncode;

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
    const LocalTime local = LocalSource() ? LocalSource()() : detail::SystemLocalTime();
    // Anything outside a Word is no encodable year either.
    if (local.Year < 1 || local.Year > 9999) FailEncode();
    const TDateTime date = EncodeDate(static_cast<Word>(local.Year), static_cast<Word>(local.Month),
                                      static_cast<Word>(local.Day));
    // A leap second reads as 23:59:59.999 rather than failing.
    const bool leap = local.Second > 59;
    const int second = leap ? 59 : local.Second;
    const int ms = leap ? 999 : local.Millisecond;
    if (local.Hour < 0 || local.Minute < 0 || second < 0 || ms < 0) FailEncode();
    const TDateTime time = EncodeTime(static_cast<Word>(local.Hour), static_cast<Word>(local.Minute),
                                      static_cast<Word>(second), static_cast<Word>(ms));
    return date >= 0 ? date + time : date - time;
}

ClockSource SetClockSource(ClockSource source) {
    ClockSource previous = std::move(Clock());
    Clock() = std::move(source);
    return previous;
}

LocalTimeSource SetLocalTimeSource(LocalTimeSource source) {
    LocalTimeSource previous = std::move(LocalSource());
    LocalSource() = std::move(source);
    return previous;
}

}  // namespace rtl
