/*
 * Converts millisecond times to relative or local texts and splits three counts into shares of a
 * bar. Local texts go through LocalOf, and a time that cannot be converted yields an empty string.
 */
#include "widgets/mirror/MirrorTimeText.h"

#include "core/LocalZone.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"

#include <algorithm>

namespace korv {

namespace {

constexpr int64_t kUnixEpochFileTime = 116444736000000000LL;

// A FILETIME counts 100 ns steps from 1601, hence the factor 10000 and the offset. Clamping comes
// before the cast, which would turn a negative time into a huge one.
bool LocalOf(int64_t ms, SYSTEMTIME& local) {
    return LocalTimeOf(static_cast<uint64_t>(std::max<int64_t>(ms, 0)) * 10000 + kUnixEpochFileTime, local);
}

}  // namespace

std::wstring MirrorRelativeTimeText(uint64_t ms) {
    const int64_t diff = MirrorNowMs() - static_cast<int64_t>(ms);
    const int64_t s = std::max<int64_t>(diff, 0) / 1000;
    if (s <= 59) return Tr(681);
    if (s <= 3599) return fw::FormatText(Tr(682), {s / 60});
    if (s <= 86399) return fw::FormatText(Tr(683), {s / 3600});
    return fw::FormatText(Tr(684), {s / 86400});
}

std::wstring FormatLocalStamp(int64_t ms) {
    SYSTEMTIME local{};
    if (!LocalOf(ms, local)) return {};
    return FormatShortDateTime(local);
}

std::wstring FormatLocalStampShort(int64_t ms) {
    SYSTEMTIME local{};
    if (!LocalOf(ms, local)) return {};
    const SYSTEMTIME today = LocalNow();
    if (local.wYear == today.wYear && local.wMonth == today.wMonth && local.wDay == today.wDay)
        return FormatShortTime(local);
    return FormatShortDateTime(local);
}

// The outer shares are rounded down but raised to at least 1 when their count is above 0, and the
// middle takes the rest, so the three add up to 1000. Counts 1, 5000 and 1 give 1, 998 and 1; a
// sum of 0 gives three zeros.
std::array<int64_t, 3> MirrorShareBar(int64_t a, int64_t b, int64_t c) {
    const int64_t sum = a + b + c;
    if (sum <= 0) return {0, 0, 0};
    int64_t g = a * 1000 / sum;
    int64_t r = c * 1000 / sum;
    if (c > 0 && r == 0) r = 1;
    if (a > 0 && g == 0) g = 1;
    int64_t m = 1000 - g - r;
    if (m < 0) {
        m = 0;
        g = 1000 - r;
    }
    return {g, m, r};
}

}  // namespace korv
