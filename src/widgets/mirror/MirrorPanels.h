// The lines of the mirror widget's differences and history panels, built
// before they are painted. Pure apart from the local time texts.
#pragma once

#include "mirror/engine/MirrorDiff.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/model/MirrorPair.h"
#include "widgets/mirror/MirrorGlyphs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct MirrorPanelLine {
    std::wstring text;
    COLORREF colour = 0;
    int32_t severity = -1;  // -1: no glyph
    bool indent = false;
    int32_t pairIndex = -1;
};

// "%d new · %d changed · %d only in target", with the conflicts when there are any.
std::wstring MirrorDiffCountsText(const MirrorPairDiff& d);
// One run's start, counts, bytes and duration.
std::wstring MirrorRunCountsText(const MirrorRunRecord& run);
// One run as the history lists it: its counts, held deletions and failure.
std::wstring MirrorRunText(const MirrorRunRecord& run);
int32_t MirrorRunSeverity(const MirrorRunRecord& run);
std::wstring MirrorRunErrorText(int32_t code, const std::wstring& path);

std::vector<MirrorPanelLine> MirrorDiffLines(const std::vector<MirrorPair>& pairs, const MirrorDiffResult& diff,
                                             const MirrorPalette& palette);
std::vector<MirrorPanelLine> MirrorHistoryLines(const std::vector<MirrorPair>& pairs,
                                                const std::vector<std::vector<MirrorRunRecord>>& history,
                                                bool errorsOnly, const MirrorPalette& palette);

}  // namespace korv
