/*
 * Checks ReckonToday, which turns a date-time reading into year, month, day and the day's ordinal
 * within its year, and checks the text helpers that format a date and a day number. The edge cases
 * build readings from civil dates with rtl's EncodeDate and EncodeTime through At. The exhaustive
 * test instead gets each reading and ordinal from std::chrono, an independent calendar, for every
 * day of years 1 to 9999. Readings outside those years must throw rtl::EConvertError.
 */
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "Reckoning.h"

using rtl::EncodeDate;
using rtl::EncodeTime;
using rtl::Word;
namespace chr = std::chrono;

namespace {

// The reading of a date at a time of day, with the platform's sign rule.
double At(Word y, Word m, Word d, Word h = 0, Word mi = 0, Word s = 0, Word ms = 0) {
    const double date = EncodeDate(y, m, d);
    const double time = EncodeTime(h, mi, s, ms);
    // Before the base date the whole-day part is negative and the time of day is subtracted. Day
    // -1 at 06:00 therefore reads -1 - 0.25 = -1.25, not -0.75, and the last two edge cases depend
    // on this.
    return date >= 0 ? date + time : date - time;
}

}  // namespace

TEST(ReckonToday, EdgeCases) {
    struct Case { const char* what; double reading; Word y, m, d; int dayNumber; };
    const Case cases[] = {
        {"1 Jan 00:00:00.000", At(2026, 1, 1), 2026, 1, 1, 1},
        {"1 Jan 23:59:59.999", At(2026, 1, 1, 23, 59, 59, 999), 2026, 1, 1, 1},
        {"31 Jan", At(2026, 1, 31, 12), 2026, 1, 31, 31},
        {"1 Feb", At(2026, 2, 1, 12), 2026, 2, 1, 32},
        {"28 Feb common", At(2026, 2, 28, 12), 2026, 2, 28, 59},
        {"28 Feb leap", At(2024, 2, 28, 12), 2024, 2, 28, 59},
        {"29 Feb leap", At(2024, 2, 29, 12), 2024, 2, 29, 60},
        {"1 Mar common", At(2026, 3, 1, 12), 2026, 3, 1, 60},
        {"1 Mar leap", At(2024, 3, 1, 12), 2024, 3, 1, 61},
        {"31 Dec common", At(2026, 12, 31, 23, 59, 59, 999), 2026, 12, 31, 365},
        {"31 Dec leap", At(2024, 12, 31, 23, 59, 59, 999), 2024, 12, 31, 366},
        {"31 Dec 1900 (century, common)", At(1900, 12, 31, 18), 1900, 12, 31, 365},
        {"31 Dec 2000 (century, leap)", At(2000, 12, 31, 18), 2000, 12, 31, 366},
        {"1 Mar 2100 (century, common)", At(2100, 3, 1, 18), 2100, 3, 1, 60},
        {"1 Jan of year 1", At(1, 1, 1), 1, 1, 1, 1},
        {"31 Dec of year 1", At(1, 12, 31, 23, 59, 59, 999), 1, 12, 31, 365},
        {"31 Dec 9999", At(9999, 12, 31, 23, 59, 59, 999), 9999, 12, 31, 365},
        {"29 Dec 1899 06:00 (value -1.25)", -1.25, 1899, 12, 29, 363},
        {"30 Dec 1899 12:00", 0.5, 1899, 12, 30, 364},
    };
    // All four figures are checked in each case, so a reading that lands on the right date with a
    // wrong ordinal still fails, and so does the reverse.
    for (const Case& c : cases) {
        const TodayFigures f = ReckonToday(c.reading);
        EXPECT_EQ(f.Year, c.y) << c.what;
        EXPECT_EQ(f.Month, c.m) << c.what;
        EXPECT_EQ(f.Day, c.d) << c.what;
        EXPECT_EQ(f.DayNumber, c.dayNumber) << c.what;
    }
}

// The time of day never changes the day number, which is the ordinal of the
// date in its year: every day of years 1..9999, early and late, on either side
// of the base date.
TEST(ReckonToday, DayNumberIsTheOrdinalOnEveryDay) {
    // Readings are zero at the base, so (day - base) in whole days is the reading at the start of
    // that day.
    const chr::sys_days base{chr::year{1899} / 12 / 30};
    const chr::sys_days first{chr::year{1} / 1 / 1};
    const chr::sys_days last{chr::year{9999} / 12 / 31};
    long mismatches = 0;
    for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
        const chr::year_month_day ymd{day};
        // The ordinal counts from the first day of the same year, with 1 January giving 0 + 1 = 1.
        const int ordinal = (day - chr::sys_days{ymd.year() / 1 / 1}).count() + 1;
        const double value = static_cast<double>((day - base).count());
        // The late reading is almost a whole day later, about 1.7 seconds before the next
        // midnight. It moves away from zero for negative values, as the sign rule requires, so it
        // stays on the same calendar day.
        const double late = value < 0 ? value - 0.99998 : value + 0.99998;
        const int early = ReckonToday(value).DayNumber;
        const int lateNumber = ReckonToday(late).DayNumber;
        if (early != ordinal || lateNumber != ordinal) {
            // Only the first five mismatches are reported, so a systematic fault does not flood
            // the output, while the count still covers every day.
            if (++mismatches <= 5)
                ADD_FAILURE() << static_cast<int>(ymd.year()) << "-"
                              << static_cast<unsigned>(ymd.month()) << "-"
                              << static_cast<unsigned>(ymd.day()) << ": expected " << ordinal << ", got " << early << " and "
                              << lateNumber;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(ReckonToday, ReadingOutsideTheYearsFails) {
    // The first and last days that encode are -693593 and 2958465, so these readings are one day
    // outside each end.
    EXPECT_THROW(ReckonToday(2958466.0), rtl::EConvertError);
    EXPECT_THROW(ReckonToday(-693594.0), rtl::EConvertError);
}

TEST(Texts, DateAndDayNumber) {
    // Dates come out as month / day / year with spaced slashes and no padding in any field.
    EXPECT_EQ(DateText(2027, 1, 5), "1 / 5 / 2027");
    EXPECT_EQ(DateText(2026, 12, 25), "12 / 25 / 2026");
    EXPECT_EQ(DateText(1, 1, 1), "1 / 1 / 1");
    EXPECT_EQ(DateText(9999, 10, 10), "10 / 10 / 9999");
    EXPECT_EQ(DayNumberText(7), "7");
    EXPECT_EQ(DayNumberText(100), "100");
    EXPECT_EQ(DayNumberText(366), "366");
}
