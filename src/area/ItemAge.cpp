/*
 * Chooses a label's colour by age, with a file written today taking precedence, and compares
 * calendar dates in local time.
 */
#include "area/ItemAge.h"

namespace korv {

namespace {

constexpr uint64_t kDay = 864000000000ULL;  // 100-ns steps

bool LocalDate(uint64_t t, SYSTEMTIME& st) {
    const FILETIME utc{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    FILETIME local{};
    return FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &st);
}

}  // namespace

COLORREF ItemAgeColor(uint64_t lastWrite, uint64_t now, bool writtenToday, COLORREF bodyText) {
    if (writtenToday) return kWrittenToday;
    const uint64_t age = now > lastWrite ? now - lastWrite : 0;
    // The limits are exclusive: exactly 30 days still counts as older than a week.
    if (age > 30 * kDay) return kOlderThanMonth;
    if (age > 7 * kDay) return kOlderThanWeek;
    return bodyText;
}

bool SameLocalDate(uint64_t a, uint64_t b) {
    SYSTEMTIME x{};
    SYSTEMTIME y{};
    // A failed conversion of either time counts as different dates.
    return LocalDate(a, x) && LocalDate(b, y) && x.wYear == y.wYear && x.wMonth == y.wMonth && x.wDay == y.wDay;
}

}  // namespace korv
