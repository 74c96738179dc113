/*
 * Checks the panel's layout function by feeding it sizes and flags and comparing the rectangles it
 * returns, without creating a window. Open builds the usual input, a panel with notes and one of
 * them open, and a test then changes the fields it is about. Several tests reuse one input for a
 * series of calls, so a flag set earlier still holds in the later steps.
 */
#include "notes/panel/NotePanelLayout.h"

#include <gtest/gtest.h>

using korv::LayOutNotePanel;
using korv::NotePanelLayoutInput;

namespace {

int Width(const RECT& r) { return r.right - r.left; }
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

NotePanelLayoutInput Open(int w, int h, UINT dpi = 96) {
    NotePanelLayoutInput in;
    in.width = w;
    in.height = h;
    in.dpi = dpi;
    in.anyNotes = true;
    in.noteOpen = true;
    return in;
}

}  // namespace

TEST(NotePanelLayout, PaneSwitchAndListWidthTable) {
    struct Case {
        int width;
        UINT dpi;
        bool listShown;
        int listWidth;  // 0: no list side
        bool editor;
    };
    // Two panes start at 380 px scaled by the dpi: at 144 dpi 569 is still one pane and 570 (380 *
    // 1.5) is two. The two-pane list widths fit 36 percent rounded down (380 gives 136) with a cap
    // of 230, or 345 at 144 dpi.
    const Case cases[] = {
        {379, 96, true, 379, false},  {379, 96, false, 0, true},    {380, 96, false, 136, true},
        {1000, 96, true, 230, true},  {300, 96, true, 300, false},  {569, 144, false, 0, true},
        {570, 144, false, 205, true}, {2000, 144, true, 345, true},
    };
    for (const Case& c : cases) {
        NotePanelLayoutInput in = Open(c.width, 400, c.dpi);
        in.listShown = c.listShown;
        const auto l = LayOutNotePanel(in);
        EXPECT_EQ(Empty(l.listSide) ? 0 : Width(l.listSide), c.listWidth) << c.width << "@" << c.dpi;
        EXPECT_EQ(l.editorVisible, c.editor) << c.width << "@" << c.dpi;
        EXPECT_EQ(l.topBar.bottom, korv::ScaleNotePanel(28, c.dpi));
    }
}

TEST(NotePanelLayout, EmptyAreaAndTrashView) {
    NotePanelLayoutInput in;
    in.width = 500;
    in.height = 300;
    in.listShown = false;
    auto l = LayOutNotePanel(in);
    // Without notes the list counts as shown although the input hides it.
    EXPECT_TRUE(l.listShown);
    EXPECT_EQ(l.empty.top, 28);
    EXPECT_EQ(l.empty.bottom, 300);
    EXPECT_TRUE(Empty(l.searchRow));
    in.trashView = true;
    l = LayOutNotePanel(in);
    EXPECT_TRUE(Empty(l.empty));
    EXPECT_EQ(Width(l.listSide), 500);
    EXPECT_FALSE(l.editorVisible);
}

TEST(NotePanelLayout, EditorSideRowsFindRowAndMinimumEditor) {
    NotePanelLayoutInput in = Open(600, 400);
    in.reminderTextWidth = 10;
    auto l = LayOutNotePanel(in);
    // List 216 wide, editor side from 217.
    EXPECT_EQ(l.titleRow.left, 217 + 8);
    EXPECT_EQ(l.titleRow.top, 32);
    EXPECT_EQ(Width(l.reminder), 28);
    EXPECT_EQ(l.tagsRow.top, 58);
    EXPECT_EQ(l.formatBar.top, 82);
    EXPECT_EQ(l.editor.top, 110);
    EXPECT_EQ(l.editor.bottom, 398);
    in.findShown = true;
    l = LayOutNotePanel(in);
    EXPECT_EQ(l.findRow.bottom, 398);
    EXPECT_EQ(l.editor.bottom, 398 - 24 - 2);
    in.toolbar = false;
    in.height = 100;
    l = LayOutNotePanel(in);
    EXPECT_TRUE(Empty(l.formatBar));
    // findShown is still set: 100 - 2 - 24 - 2 = 72 would end above the top at 82, so the minimum
    // height decides.
    EXPECT_EQ(l.editor.top, 82);
    EXPECT_EQ(l.editor.bottom, 102);  // never below 20 px, even over the find row
    in.reminderTextWidth = 1000;
    EXPECT_EQ(Width(LayOutNotePanel(in).reminder), Width(l.titleRow) / 2);
}

TEST(NotePanelLayout, TagChipAtMostHalfTheSearchRow) {
    NotePanelLayoutInput in = Open(300, 300);
    in.tagChipTextWidth = 20;
    auto l = LayOutNotePanel(in);
    // 20 of text plus 14 around it.
    EXPECT_EQ(Width(l.tagChip), 34);
    EXPECT_EQ(l.searchFieldLeft, l.tagChip.right + 4);
    in.tagChipTextWidth = 1000;
    l = LayOutNotePanel(in);
    EXPECT_EQ(Width(l.tagChip), Width(l.searchRow) / 2);
    // A negative width means no chip; 0 would not say that.
    in.tagChipTextWidth = -1;
    l = LayOutNotePanel(in);
    EXPECT_TRUE(Empty(l.tagChip));
    EXPECT_EQ(l.searchFieldLeft, l.searchRow.left);
}
