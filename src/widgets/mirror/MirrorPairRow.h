// The status of one mirror pair as the widget, its detail popup and the
// accessibility tree show it: a line, a severity, a second line and whether a
// pass runs now. Pure apart from the clock and the local time texts.
#pragma once

#include "mirror/engine/PairStatus.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <cstdint>
#include <string>

namespace korv {

// Severities shared by the widget, its panels and the detail popup.
constexpr int kSeverityNeutral = 0;
constexpr int kSeverityOk = 1;
constexpr int kSeverityAttention = 2;
constexpr int kSeverityError = 3;

struct MirrorPairRow {
    std::wstring text;
    int32_t severity = kSeverityNeutral;
    std::wstring detail;
    bool busy = false;
};

// The row of an enabled or disabled pair; `pair` null for an index that is
// no pair. `areaOptions` are the area's (the pair's overrides are applied
// here); `lastRunMs` what the pair's files tell of its latest run.
MirrorPairRow MirrorPairRowOf(const MirrorPair* pair, const MirrorOptions& areaOptions, const PairStatus* status,
                              int engineState, uint64_t lastRunMs);

// "✓ ", "! ", "✗ ", "– ".
const wchar_t* SeverityMark(int severity);
// "OK", "Attention", "Error", "off".
const wchar_t* SeverityWord(int severity);

}  // namespace korv
