/*
 * Tests the runtime's date and number routines. EncodeDate and DecodeDate are checked against
 * known values and against std::chrono for every day of years 1 to 9999, along with their
 * rejection of impossible dates and out-of-range readings. The file also covers Trunc's cut toward
 * zero within 32-bit limits, IntToStr, and Now. NowTest swaps the clock for a fixed Instant
 * through SetClockSource and sets the TZ environment variable, so Now can be checked for exact
 * instants in chosen zones. TearDown restores both so that later tests see the real clock and the
 * caller's zone.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SysUtils.h"

using namespace rtl;
namespace chr = std::chrono;

namespace {

// Day count of a civil date against the base of 30 December 1899, by an
// independent calendar.
double ChronoValue(const chr::year_month_day& ymd) {
    // The base is static, so it is built once; counts are whole days and are negative before the
    // base.
    static const chr::sys_days base{chr::year{1899} / 12 / 30};
    return static_cast<double>((chr::sys_days{ymd} - base).count());
}

std::string EncodeFailure(Word y, Word m, Word d) {
    try {
        // The encoded value is discarded; only whether the call throws, and with what message,
        // matters.
        EncodeDate(y, m, d);
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return "(no error)";
}

}  // namespace

TEST(EncodeDate, KnownValues) {
    struct Case { Word y, m, d; double value; };
    // Values count whole days either side of the base date, which is zero. The first day of year 1
    // and the last of 9999 give -693593 and 2958465, the bounds that other tests probe one step
    // past.
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},      {1900, 1, 1, 2},
        {1899, 12, 29, -1},    {1899, 1, 1, -363},     {2000, 1, 1, 36526},
        {1, 1, 1, -693593},    {9999, 12, 31, 2958465}, {2026, 12, 15, 46371},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
}

TEST(EncodeDate, RejectsWhatIsNoDate) {
    struct Case { Word y, m, d; };
    // The cases cover month and day out of range, 29 February in century years that are not leap
    // years, years 0 and 10000, and the largest Word in every field.
    const Case cases[] = {
        {2024, 0, 1}, {2024, 13, 1}, {2023, 2, 30}, {1900, 2, 29}, {2100, 2, 29},
        {0, 1, 1},    {10000, 1, 1}, {2024, 1, 0},  {2024, 4, 31}, {65535, 65535, 65535},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeFailure(c.y, c.m, c.d), "Invalid argument to date encode")
            << c.y << "-" << c.m << "-" << c.d;
    // 2000 is divisible by 400, so its 29 February is accepted, while the same day in 1900 and
    // 2100 is not.
    EXPECT_EQ(EncodeFailure(2000, 2, 29), "(no error)");
}

// Every day of years 1..9999 against std::chrono's calendar, both ways, at
// the start of the day and late in it.
TEST(DecodeDate, ExactInverseOfEncodeForEveryDay) {
    const chr::sys_days first{chr::year{1} / 1 / 1};
    const chr::sys_days last{chr::year{9999} / 12 / 31};
    long mismatches = 0;
    for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        const Word y = static_cast<Word>(static_cast<int>(ymd.year()));
        const Word m = static_cast<Word>(static_cast<unsigned>(ymd.month()));
        const Word d = static_cast<Word>(static_cast<unsigned>(ymd.day()));
        const double value = ChronoValue(ymd);
        // A reading of -1 gives a late reading of -1.9999. Flooring that to -2 would name the
        // previous day, so decoding must cut toward zero for negative readings.
        const double late = value < 0 ? value - 0.9999 : value + 0.9999;
        Word dy = 0, dm = 0, dd = 0, ly = 0, lm = 0, ld = 0;
        DecodeDate(value, dy, dm, dd);
        DecodeDate(late, ly, lm, ld);
        // The encode check makes each day test both directions: the encoding must equal chrono's
        // count, and both readings must decode to the same fields.
        if (EncodeDate(y, m, d) != value || dy != y || dm != m || dd != d || ly != y ||
            lm != m || ld != d) {
            if (++mismatches <= 5)
                ADD_FAILURE() << y << "-" << m << "-" << d << " value " << value << " decodes to "
                              << dy << "-" << dm << "-" << dd;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DecodeDate, OutsideTheRangeYieldsZeros) {
    const double values[] = {-693594.0, 2958466.0, 1e300, -1e300,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        // The fields start non-zero, so the check shows that DecodeDate wrote zeros rather than
        // leaving them untouched.
        Word y = 1, m = 1, d = 1;
        DecodeDate(v, y, m, d);
        // Word is unsigned, so the sum is zero only when all three fields are zero.
        EXPECT_EQ(y + m + d, 0) << v;
    }
}

TEST(Trunc, CutsTowardZero) {
    struct Case { double in; std::int32_t out; };
    const Case cases[] = {{0.0, 0},     {1.999, 1},   {-1.999, -1}, {-0.5, 0},
                          {2147483647.9, 2147483647}, {-2147483648.9, -2147483647 - 1}};
    for (const Case& c : cases) EXPECT_EQ(Trunc(c.in), c.out) << c.in;
    // One past either limit, NaN and infinity have no int32 result and must raise EInvalidOp.
    for (double bad : {2147483648.0, -2147483649.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Trunc(bad), EInvalidOp) << bad;
}

TEST(IntToStr, EverySignedWidth) {
    struct Case { std::int32_t in; const char* out; };
    const Case cases[] = {{0, "0"},       {7, "7"},
                          {100, "100"},   {-1, "-1"},
                          {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(IntToStr(c.in), c.out);
}

// Now() through the clock seam, in fixed time zones.
class NowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TZ may be unset, so the optional records whether there was a value at all. TearDown can
        // then unset TZ instead of setting it to an empty string.
        if (const char* tz = std::getenv("TZ")) savedTz_ = tz;
    }
    void TearDown() override {
        // Passing null restores the default clock source, so later tests read the real time.
        SetClockSource(nullptr);
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1); else unsetenv("TZ");
        // tzset makes the C library reread TZ after it changes.
        tzset();
    }
    static void Zone(const char* tz) { setenv("TZ", tz, 1); tzset(); }
    static void At(std::int64_t sec, std::int32_t nsec) {
        // sec and nsec are captured by value, so each call installs a new fixed instant that
        // replaces the last.
        SetClockSource([=] { return Instant{sec, nsec}; });
    }
    static std::string Failure() {
        try { Now(); } catch (const EConvertError& e) { return e.Message(); }
        return "(no error)";
    }
    std::optional<std::string> savedTz_;
};

TEST_F(NowTest, KnownInstantToTheMillisecond) {
    Zone("UTC0");
    At(1797342330, 123999999);  // 2026-12-15 13:45:30.123999999 UTC
    // The 123999999 nanoseconds must become 123 ms, cut rather than rounded to 124.
    EXPECT_EQ(Now(), EncodeDate(2026, 12, 15) + EncodeTime(13, 45, 30, 123));
}

TEST_F(NowTest, ReadsLocalTime) {
    Zone("XST5");                 // five hours behind UTC, no daylight time
    At(1798772400, 0);            // 2027-01-01 03:00 UTC
    // 03:00 UTC is 22:00 of the previous day at five hours behind, so the local date and time are
    // the ones encoded.
    EXPECT_EQ(Now(), EncodeDate(2026, 12, 31) + EncodeTime(22, 0, 0, 0));
}

TEST_F(NowTest, BeforeTheBaseDateTheTimeIsSubtracted) {
    Zone("UTC0");
    At(-2209226400, 0);  // 1899-12-29 06:00 UTC
    // This is day -1 at a quarter day, so by the sign rule it reads -1 - 0.25.
    EXPECT_EQ(Now(), -1.25);
}

TEST_F(NowTest, YearsOutsideTheRangeFail) {
    Zone("UTC0");
    At(253402300800, 0);  // 10000-01-01 00:00 UTC
    EXPECT_EQ(Failure(), "Invalid argument to date encode");
    // 999 ms into the final second is still year 9999 and is accepted, so the upper bound is exact
    // to the millisecond.
    At(253402300799, 999000000);  // the last instant of 9999 is fine
    EXPECT_EQ(Failure(), "(no error)");
    At(-62135596801, 0);  // 31 December of year 0
    EXPECT_EQ(Failure(), "Invalid argument to date encode");
}

// Instants no 32-bit clock can hold, and the ends of the range, reach the
// encoding intact: the civil time of each is worked out by std::chrono.
TEST_F(NowTest, InstantsBeyondEveryThirtyTwoBitClock) {
    struct Case { int y; unsigned m, d; int h, mi, s, ms; };
    const Case cases[] = {
        {2038, 1, 19, 3, 14, 7, 0},    {2038, 1, 19, 3, 14, 8, 0},    // a signed 32-bit time_t ends
        {2106, 2, 7, 6, 28, 16, 500},  {2400, 2, 29, 23, 59, 59, 999},  // an unsigned one ends; a leap day
        {1901, 12, 13, 20, 45, 52, 0}, {1901, 12, 13, 20, 45, 51, 0},  // a signed one begins
        {1899, 12, 30, 0, 0, 0, 0},    {1850, 6, 1, 12, 0, 0, 0},     // the base date; before it
        {1600, 2, 29, 6, 0, 0, 0},     {1, 1, 1, 0, 0, 0, 0},
        {9999, 12, 31, 23, 59, 59, 999},
    };
    Zone("UTC0");
    for (const Case& c : cases) {
        const chr::sys_days day{chr::year{c.y} / c.m / c.d};
        const auto sec = (day + chr::hours{c.h} + chr::minutes{c.mi} + chr::seconds{c.s}).time_since_epoch();
        // Each instant carries 999 extra nanoseconds, which Now must drop so that the expected
        // milliseconds match exactly.
        At(chr::duration_cast<chr::seconds>(sec).count(), c.ms * 1000000 + 999);
        const double date = EncodeDate(static_cast<Word>(c.y), static_cast<Word>(c.m), static_cast<Word>(c.d));
        const double time = EncodeTime(static_cast<Word>(c.h), static_cast<Word>(c.mi), static_cast<Word>(c.s),
                                       static_cast<Word>(c.ms));
        // The expected reading follows the same sign rule as Now: the time is added from the base
        // date on and subtracted before it.
        EXPECT_EQ(Now(), date >= 0 ? date + time : date - time) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST_F(NowTest, InstantTheCLibraryCannotConvertFailsCleanly) {
    Zone("UTC0");
    // The extremes of int64 seconds must still end in the date encode error.
    for (std::int64_t sec : {std::numeric_limits<std::int64_t>::max(),
                             std::numeric_limits<std::int64_t>::min()}) {
        At(sec, 0);
        EXPECT_EQ(Failure(), "Invalid argument to date encode") << sec;
    }
    // Nanoseconds outside 0 to 999999999 are rejected the same way, both below and above.
    At(0, -1);
    EXPECT_EQ(Failure(), "Invalid argument to date encode");
    At(0, 1000000000);
    EXPECT_EQ(Failure(), "Invalid argument to date encode");
}
