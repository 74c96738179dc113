/*
 * Checks the limits that note settings are forced into, and the copy of panel-reported settings
 * back to an area. The copy returns true only when it changed something and leaves settings the
 * panel doesn't report alone.
 */
#include "notes/panel/NotePanelOptions.h"

#include <gtest/gtest.h>

TEST(NotePanelOptions, ClampTable) {
    EXPECT_EQ(korv::ClampNoteSort(L"title"), L"title");
    // The match is case-sensitive: "Title" falls back to "modified", just as an empty name does.
    EXPECT_EQ(korv::ClampNoteSort(L"Title"), L"modified");
    EXPECT_EQ(korv::ClampNoteSort(L""), L"modified");
    // Pairs of input and expected result: 20 is raised to 50, 400 is cut to 300, 100 passes
    // unchanged.
    const std::pair<int, int> zoom[] = {{0, 50}, {20, 50}, {100, 100}, {400, 300}};
    for (auto [in, want] : zoom)
        EXPECT_EQ(korv::ClampNoteZoom(in), want) << in;
    const std::pair<int, int> pt[] = {{0, 0}, {3, 6}, {12, 12}, {100, 72}};
    for (auto [in, want] : pt)
        EXPECT_EQ(korv::ClampNoteFontPt(in), want) << in;
    EXPECT_EQ(korv::ClampNoteLineSpacing(50), 100);
    EXPECT_EQ(korv::ClampNoteLineSpacing(250), 200);
    EXPECT_EQ(korv::ClampNoteMargin(-5), 0);
    EXPECT_EQ(korv::ClampNoteMargin(99), 40);
    EXPECT_EQ(korv::ClampNoteTrashDays(0), 0);
    EXPECT_EQ(korv::ClampNoteTrashDays(5000), 3650);
    EXPECT_EQ(korv::ClampNoteAutoLock(0), 0);
    EXPECT_EQ(korv::ClampNoteAutoLock(2000), 1440);
}

TEST(NotePanelOptions, ReportedFieldsReachTheAreaOnlyWhenChanged) {
    korv::AreaCfg area;
    korv::NotePanelOptions o = korv::NotePanelOptionsOf(area);
    EXPECT_FALSE(korv::CopyReportedNoteOptions(o, area));
    o.noteSelected = L"abc";
    o.noteTrashDays = 7;  // not reported: stays with the area
    EXPECT_TRUE(korv::CopyReportedNoteOptions(o, area));
    EXPECT_EQ(area.noteSelected, L"abc");
    EXPECT_EQ(area.noteTrashDays, 30);
    // The first copy made both sides equal in the reported fields, so repeating it reports no
    // change, although noteTrashDays still differs.
    EXPECT_FALSE(korv::CopyReportedNoteOptions(o, area));
}
