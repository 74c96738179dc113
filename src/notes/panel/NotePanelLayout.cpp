/*
 * Computes the rectangles of the note panel from one input struct and returns them by value,
 * without touching a window. The top bar is set first, then a chain of branches decides which
 * sides exist, and the inner rows are cut out of whichever side is not empty. Fixed lengths are
 * written as 96-dpi pixels and scaled on the way. A rectangle left at zero means that the part is
 * absent, so callers test for emptiness.
 */
#include "notes/panel/NotePanelLayout.h"

#include <algorithm>

namespace korv {

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

int ScaleNotePanel(int px, UINT dpi) { return MulDiv(px, static_cast<int>(dpi), 96); }

bool IsNotePanelTwoPane(int width, UINT dpi) { return width >= ScaleNotePanel(380, dpi); }

NotePanelLayout LayOutNotePanel(const NotePanelLayoutInput& in) {
    const auto S = [&](int px) { return ScaleNotePanel(px, in.dpi); };
    const int W = in.width;
    const int H = in.height;
    NotePanelLayout out;
    out.topBar = RECT{0, 0, W, S(28)};
    out.listShown = in.noteOpen ? in.listShown : true;
    const RECT below{0, S(28), W, H};
    if (in.trashView) {
        out.listSide = below;
    } else if (!in.anyNotes) {
        out.empty = below;
    } else if (IsNotePanelTwoPane(W, in.dpi)) {
        // The list gets 36 % of the width, held between 130 and 230 scaled pixels. At 96 dpi a
        // width of 500 gives 180, and 700 gives 252, which is cut to 230.
        const int w = std::max(S(130), std::min(S(230), W * 36 / 100));
        out.listSide = RECT{0, S(28), w, H};
        out.editorSide = RECT{w + 1, S(28), W, H};
    } else if (out.listShown) {
        out.listSide = below;
    } else {
        out.editorSide = below;
    }

    if (!IsEmpty(out.listSide)) {
        const RECT& L = out.listSide;
        out.searchRow = RECT{L.left + S(6), L.top + S(5), L.right - S(6), L.top + S(5) + S(24)};
        out.rows = RECT{L.left, out.searchRow.bottom + S(5), L.right, L.bottom};
        const RECT& R = out.searchRow;
        if (in.tagChipTextWidth >= 0) {
            out.tagChip = RECT{R.left, R.top,
                               R.left + std::min<LONG>((R.right - R.left) / 2, S(14) + in.tagChipTextWidth), R.bottom};
            out.searchFieldLeft = out.tagChip.right + S(4);
        } else {
            out.searchFieldLeft = R.left;
        }
    }

    out.editorVisible = in.noteOpen && !in.trashView && !IsEmpty(out.editorSide);
    if (out.editorVisible) {
        const RECT& E = out.editorSide;
        const RECT T{E.left + S(8), E.top + S(4), E.right - S(6), E.top + S(4) + S(24)};
        out.titleRow = T;
        const int w = std::max<LONG>(S(28), std::min<LONG>((T.right - T.left) / 2, in.reminderTextWidth + S(14)));
        out.reminder = RECT{T.right - w, T.top, T.right, T.bottom};
        out.tagsRow = RECT{T.left, T.bottom + S(2), T.right, T.bottom + S(2) + S(22)};
        int y = out.tagsRow.bottom + S(2);
        if (in.toolbar) {
            out.formatBar = RECT{E.left + S(6), y, E.right - S(4), y + S(26)};
            y = out.formatBar.bottom + S(2);
        }
        int k = E.bottom - S(2);
        if (in.findShown) {
            out.findRow = RECT{E.left + S(6), k - S(24), E.right - S(6), k};
            k = out.findRow.top - S(2);
        }
        // The editor ends above the find row but keeps at least 20 scaled pixels of height, so in
        // a very low panel it runs past k rather than turning upside down.
        out.editor = RECT{E.left + S(8), y, E.right - S(2), std::max<LONG>(k, y + S(20))};
    }
    return out;
}

}  // namespace korv
