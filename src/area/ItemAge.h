// The colour of a list-view label by the age of its file. Pure.
#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace korv {

constexpr COLORREF kWrittenToday = RGB(80, 210, 120);
constexpr COLORREF kOlderThanWeek = RGB(240, 175, 70);
constexpr COLORREF kOlderThanMonth = RGB(235, 105, 105);

// Times are FILETIME counts; a write time in the future counts as age 0.
COLORREF ItemAgeColor(uint64_t lastWrite, uint64_t now, bool writtenToday, COLORREF bodyText);
// Whether both times fall on the same local calendar date.
bool SameLocalDate(uint64_t a, uint64_t b);

}  // namespace korv
