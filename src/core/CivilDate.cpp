/*
 * Converts dates to day numbers and back with integer arithmetic alone, splitting the count into
 * 400-year eras and a position within the era.
 */
#include "core/CivilDate.h"

namespace korv {

namespace {

// Counted from 1 March: the leap day comes last in the shifted year, and an
// era of 400 years always has 146097 days.
constexpr int64_t kDaysPerEra = 146097;
constexpr int64_t kMarch1Year0To1970 = 719468;

}  // namespace

// Plain division truncates towards zero; one is taken off when a remainder is left and the signs
// differ, so -1 / 400 gives -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t DaysFromCivil(int year, int month, int day) {
    const int64_t y = static_cast<int64_t>(year) - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yearOfEra = y - era * 400;
    // Days before the month, with March as 0: April gives (153 * 1 + 2) / 5 = 31.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * kDaysPerEra + dayOfEra - kMarch1Year0To1970;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days + kMarch1Year0To1970;
    const int64_t era = FloorDiv(z, kDaysPerEra);
    const int64_t dayOfEra = z - era * kDaysPerEra;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace korv
