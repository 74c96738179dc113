// The body of a mirror area painted from a snapshot of its state: the button
// row and one of three views (the pair cards, the differences panel, the
// history panel), with the clickable pair rectangles and the scroll limit it
// leaves behind. Tests paint snapshots without an engine.
#pragma once

#include "mirror/engine/MirrorDiff.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/PairStatus.h"
#include "mirror/model/MirrorPair.h"
#include "widgets/Widget.h"
#include "widgets/mirror/MirrorPairRow.h"
#include "widgets/mirror/ThroughputSampler.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace korv {

struct MirrorSnapshot {
    bool hasEngine = false;
    int state = 0;  // 0 stopped, 1 running, 2 paused
    std::vector<MirrorPair> pairs;
    int areaMode = 0;  // the area's mirrorMode, for pairs without status
    std::vector<PairStatus> statuses;
    std::vector<MirrorPairRow> rows;  // one per pair
    std::vector<ThroughputSampler> samplers;
    bool showDiff = false;
    bool showHistory = false;
    bool errorsOnly = false;
    MirrorDiffResult diff;
    std::vector<std::vector<MirrorRunRecord>> history;
    int32_t scroll = 0;
};

struct MirrorLayout {
    RECT list{};
    RECT buttonRow{};
    std::vector<WidgetButton> buttons;
    bool placeholder = false;  // the list shows the set-up placeholder instead
    std::vector<std::pair<RECT, int32_t>> hits;
    int32_t scroll = 0;  // clamped
    int32_t scrollMax = 0;
};

// The buttons of the row, in drawing order.
std::vector<WidgetButton> MirrorButtons(const MirrorSnapshot& s);

// Paints everything but the buttons and the placeholder, which the host
// draws from the layout. `now` is the tick count the spinner turns with.
MirrorLayout PaintMirrorSnapshot(HDC dc, const RECT& body, const MirrorSnapshot& s, COLORREF text, COLORREF background,
                                 UINT dpi, bool highContrast, uint64_t nowTick);

}  // namespace korv
