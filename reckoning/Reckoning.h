// Today's figures from one clock reading, and how they are written.
#pragma once

#include <cstdint>
#include <string>

#include "SysUtils.h"

struct TodayFigures {
    rtl::Word Year = 0;
    rtl::Word Month = 0;
    rtl::Word Day = 0;
    std::int32_t DayNumber = 0;  // 1 on 1 January, 365 or 366 on 31 December
};

// Pure: depends on nothing but the reading. A reading outside years 1..9999
// raises rtl::EConvertError.
TodayFigures ReckonToday(rtl::TDateTime reading);

// "M / D / YYYY": month first, nothing padded.
std::string DateText(rtl::Word year, rtl::Word month, rtl::Word day);
std::string DayNumberText(std::int32_t dayNumber);
