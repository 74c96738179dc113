// Day numbers (days since 1970-01-01, proleptic Gregorian) and civil dates.
#pragma once

#include <cstdint>

namespace korv {

// Rounded towards minus infinity; b is not 0.
int64_t FloorDiv(int64_t a, int64_t b);
// No validation: month is 1..12.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

}  // namespace korv
