#include "Reckoning.h"

TodayFigures ReckonToday(rtl::TDateTime reading) {
    TodayFigures f;
    rtl::DecodeDate(reading, f.Year, f.Month, f.Day);
    const rtl::TDateTime jan1 = rtl::EncodeDate(f.Year, 1, 1);
    // Subtract from the whole-day part, not the raw reading: before 30
    // December 1899 the time of day is subtracted from the value, and
    // truncating (reading - jan1) would then lose a day.
    f.DayNumber = rtl::Trunc(reading) - rtl::Trunc(jan1) + 1;
    return f;
}

std::string DateText(rtl::Word year, rtl::Word month, rtl::Word day) {
    return rtl::IntToStr(month) + " / " + rtl::IntToStr(day) + " / " + rtl::IntToStr(year);
}

std::string DayNumberText(std::int32_t dayNumber) { return rtl::IntToStr(dayNumber); }
