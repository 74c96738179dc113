// What the pair wizard checks and builds, apart from its window: path and
// time input, the checks of the source and target steps, the start values
// of its choices, the pair made from them, its summary and its warnings.
// Pure apart from the folder checks on disk.
#pragma once

#include "mirror/engine/PairOverlap.h"
#include "mirror/model/MirrorNames.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// Blanks cut, surrounding double quotes removed, "/" as "\", trailing
// backslashes removed down to a drive root ("C:\").
std::wstring NormalizePathInput(std::wstring text);
// "H:MM" or "H.MM" (blanks before each number allowed, anything after the
// minutes ignored) as a minute of the day; none when it cannot be read.
std::optional<int32_t> ParseTimeOfDay(const std::wstring& text);

// The text number of the refusal, 0 when the step passes. Paths as normalised.
// The target is refused when it is the source or one lies inside the other by
// any name (CheckPairRoots), or when it is a link itself.
int32_t CheckWizardSource(const std::wstring& src);
int32_t CheckWizardTarget(const std::wstring& src, const std::wstring& dst, const std::vector<MirrorPair>& otherPairs);
// The refusal of an enabled pair that would write into the folders of another
// (PairsOverlap), naming that pair: one of the area's other pairs (with the
// area's options) or of `elsewhere`, the pairs of the other mirror areas.
// Empty when it overlaps none.
std::wstring CheckWizardOverlap(const MirrorPair& pair, const MirrorOptions& areaOptions,
                                const std::vector<MirrorPair>& otherPairs, const std::vector<PairReach>& elsewhere);
// The refusal that names the pair overlapped.
std::wstring OverlapRefusalText(const PairReach& overlapped);

// The wizard's choices as its controls hold them.
struct PairWizardChoices {
    std::wstring src;
    std::wstring dst;
    MirrorMode mode = kMirrorModeMirror;
    DeleteMode deleteMode = kDeleteVersions;
    RunMode run = kRunContinuous;  // never kRunStart: it has no button
    MirrorSpeed speed = kSpeedNormal;
    std::wstring intervalText;
    std::wstring dailyText;
};

// The values the wizard opens with, and the daily minute it shows.
PairWizardChoices StartWizardChoices(const MirrorPair& workPair, bool isNew, const MirrorOptions& areaOptions,
                                     int32_t& shownDailyMinute);
// The pair from the choices: every choice becomes a per-pair value.
MirrorPair BuildWizardPair(const MirrorPair& workPair, const PairWizardChoices& choices, int32_t shownDailyMinute);
// "Source: …\r\nTarget: …\r\nMode: …\r\nDelete behavior: …\r\nSchedule: …".
std::wstring WizardSummaryText(const MirrorPair& pair, const MirrorOptions& areaOptions);
// One "Note: …" line per risky combination the checks of the steps leave.
std::wstring WizardWarningText(const MirrorPair& pair, const MirrorOptions& areaOptions);

}  // namespace korv
