// Run-time routines of the platform: the date-time value, the clock, number
// text and the conversion error. No windowing code lives here.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace rtl {

using Word = std::uint16_t;

// Days since 00:00 local time on 30 December 1899; the fraction is the time of
// day. Before that date the whole part still names the day and the fraction
// the time, so 29 December 1899 06:00 is -1.25.
using TDateTime = double;

// Base of every error the platform raises; the application object reports
// Message() in a message box.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by Trunc for a value with no 32-bit integer part (NaN, infinity,
// out of range).
class EInvalidOp : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* kDateEncodeError = "Invalid argument to date encode";

bool IsLeapYear(Word year);
Word DaysInMonth(Word year, Word month);  // 0 for a month outside 1..12

// 00:00 on the given date; EConvertError for a year outside 1..9999, a month
// outside 1..12 or a day outside the month.
TDateTime EncodeDate(Word year, Word month, Word day);

// Time of day as a fraction; EConvertError outside 00:00:00.000..23:59:59.999.
TDateTime EncodeTime(Word hour, Word minute, Word second, Word millisecond);

// The calendar date of the whole-day part. A value outside years 1..9999 (or
// NaN) yields all zeros, which EncodeDate rejects in turn.
void DecodeDate(TDateTime value, Word& year, Word& month, Word& day);

// Fraction cut off toward zero; EInvalidOp when the result is not a signed
// 32-bit integer.
std::int32_t Trunc(double value);

std::string IntToStr(std::int32_t value);

// One reading of the local clock, to the millisecond. A local date outside
// years 1..9999, or an instant the system cannot convert, raises
// EConvertError(kDateEncodeError).
TDateTime Now();

// An instant on the real-time clock: seconds since 1970-01-01 00:00 UTC and
// the nanoseconds into that second. Its own 64-bit type, not time_t or
// timespec, which are 32 bits wide on some targets (i686 MinGW): every
// instant of years 1..9999 and beyond must reach the encoding intact.
struct Instant {
    std::int64_t Seconds = 0;
    std::int32_t Nanoseconds = 0;  // 0..999999999; anything else fails to encode
};

// The clock as an instant. Tests replace it to read any instant; the local
// time zone still applies.
using ClockSource = std::function<Instant()>;
// Null restores the system's; returns the previous one (null: the system's).
ClockSource SetClockSource(ClockSource source);

// A reading of the local wall clock, field by field, as the system gives it.
// The year is wide: a clock beyond 9999 must reach the encoding and fail
// there, not wrap.
struct LocalTime {
    long long Year = 0;
    int Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// What Now encodes. By default the system's own reading: the ClockSource's
// instant in the local time zone (localtime_r) on POSIX; GetLocalTime on
// Windows, or there too the ClockSource's instant once one is set. A source
// may throw EConvertError for a reading it cannot make.
using LocalTimeSource = std::function<LocalTime()>;
// Null restores the system's; returns the previous one (null: the system's).
LocalTimeSource SetLocalTimeSource(LocalTimeSource source);

}  // namespace rtl
