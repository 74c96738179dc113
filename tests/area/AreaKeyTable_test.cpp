// The key table as data: key, Ctrl state and kind select an action; the kind
// tests the input code shares.
#include "area/AreaKeyTable.h"
#include "area/AreaKinds.h"

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace korv;

// One lookup in the key table and the result it must give.
struct KeyCase {
    int key;
    bool ctrl;
    const wchar_t* kind;
    int action;  // -1: no entry
};

// Copies the wide characters one by one into a narrow string, which is enough for kind names in
// plain ASCII.
std::string Describe(const KeyCase& c) {
    std::wstring kind = c.kind;
    return "key " + std::to_string(c.key) + (c.ctrl ? " ctrl " : " ") + std::string(kind.begin(), kind.end());
}

// The same key can mean different things by kind: the left arrow goes to the previous period in an
// agenda and moves the focus in an items area. The rows with -1 guard the limits, such as A
// without Ctrl, or Ctrl+A outside an items area.
TEST(AreaKeyTable, KeyCtrlAndKindSelectTheAction) {
    const KeyCase cases[] = {
        {VK_F1, false, L"clock", kKeyHelp},
        {VK_F2, false, L"items", kKeyRename},
        {VK_F2, true, L"items", -1},  // F2 needs Ctrl up
        {VK_F2, false, L"notes", kKeyRename},
        {VK_F5, false, L"items", kKeyRefresh},
        {VK_F5, false, L"rss", kKeyRefresh},
        {VK_F5, false, L"stopwatch", -1},
        {VK_SPACE, false, L"mirror", kKeyStartStop},
        {VK_SPACE, false, L"countdown", kKeyStartStop},
        {VK_SPACE, false, L"items", -1},
        {'L', false, L"stopwatch", kKeyLap},
        {'L', false, L"countdown", -1},
        {'R', false, L"countdown", kKeyReset},
        {'I', false, L"mirror", kKeyDifferences},
        {'T', false, L"agenda", kKeyDayView},
        {'W', false, L"agenda", kKeyWeekView},
        {'M', false, L"agenda", kKeyMonthView},
        {'M', false, L"items", -1},
        {VK_LEFT, false, L"agenda", kKeyPreviousPeriod},
        {VK_LEFT, false, L"items", kKeyFocusLeft},
        {VK_RIGHT, false, L"agenda", kKeyNextPeriod},
        {VK_RIGHT, false, L"items", kKeyFocusRight},
        {VK_HOME, false, L"agenda", kKeyToday},
        {VK_HOME, false, L"rss", kKeyListStart},
        {VK_HOME, false, L"items", kKeyFocusFirst},
        {VK_END, false, L"rss", kKeyListEnd},
        {VK_END, false, L"items", kKeyFocusLast},
        {VK_END, false, L"agenda", -1},
        {VK_DOWN, false, L"mirror", kKeyLineDown},
        {VK_DOWN, false, L"items", kKeyFocusDown},
        {VK_UP, false, L"agenda", kKeyLineUp},
        {VK_UP, false, L"items", kKeyFocusUp},
        {VK_DOWN, false, L"clock", -1},
        {VK_NEXT, false, L"rss", kKeyPageDown},
        {VK_PRIOR, false, L"mirror", kKeyPageUp},
        {VK_RETURN, false, L"items", kKeyOpen},
        {VK_RETURN, false, L"rss", kKeyOpen},
        {VK_RETURN, false, L"agenda", -1},
        {VK_DELETE, false, L"items", kKeyRemove},
        {VK_DELETE, false, L"mirror", -1},
        {'A', true, L"items", kKeySelectAll},
        {'A', false, L"items", -1},
        {'A', true, L"rss", -1},
        {'Z', true, L"items", kKeyUndo},
        {'Z', true, L"snippets", kKeyUndo},
        {'Z', true, L"countdown", kKeyUndo},
        {'Z', false, L"items", -1},
        {VK_F6, false, L"desktops", kKeyNextArea},
        {VK_F6, true, L"items", -1},
        {VK_APPS, false, L"items", kKeyMenu},
        {VK_APPS, false, L"html", kKeyMenu},
        {'X', false, L"items", -1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        // The kind's name is turned into its bit first, since the table stores a mask of kinds for
        // each entry.
        EXPECT_EQ(FindKeyAction(c.key, c.ctrl, KindBit(c.kind)), c.action);
    }
}

// Actions are numbered 0 to 30 without gaps, and each belongs to a single entry. A new action
// needs its entry in the table, and both the array size and the upper limit here have to grow with
// it.
TEST(AreaKeyTable, EveryActionHasExactlyOneEntry) {
    int seen[31] = {};
    for (const KeyBinding& b : AreaKeyTable()) {
        // The two assertions end the test before an action outside the range could write past the
        // array.
        ASSERT_GE(b.action, 0);
        ASSERT_LT(b.action, 31);
        ++seen[b.action];
        // An entry whose mask is 0 would match no kind and could not be reached by any key press.
        EXPECT_NE(b.kinds, 0);
    }
    for (int n : seen)
        EXPECT_EQ(n, 1);
}

// The six kinds that the key table tells apart have a bit each, from 1 to 32. Names outside these,
// such as notes, share the bit 64, so one table entry cannot separate them from each other.
TEST(AreaKinds, KindBitsAndTests) {
    EXPECT_EQ(KindBit(L"items"), 1);
    EXPECT_EQ(KindBit(L"agenda"), 2);
    EXPECT_EQ(KindBit(L"mirror"), 4);
    EXPECT_EQ(KindBit(L"stopwatch"), 8);
    EXPECT_EQ(KindBit(L"countdown"), 16);
    EXPECT_EQ(KindBit(L"rss"), 32);
    EXPECT_EQ(KindBit(L"notes"), 64);
    // A different case is enough to lose the kind's own bit.
    EXPECT_EQ(KindBit(L"Items"), 64) << "the comparison is exact";

    AreaCfg a;
    a.kind = L"items";
    EXPECT_TRUE(IsItemsArea(a));
    EXPECT_FALSE(IsListViewItemsArea(a));
    // The list view counts only together with the kind: the flag stays set when the kind changes
    // to rss below, and the test then has to be false.
    a.listView = true;
    EXPECT_TRUE(IsListViewItemsArea(a));
    a.kind = L"rss";
    EXPECT_FALSE(IsListViewItemsArea(a));
    a.kind = L"countdown";
    EXPECT_TRUE(IsTimerArea(a));
    a.kind = L"stopwatch";
    EXPECT_TRUE(IsTimerArea(a));
    a.kind = L"clock";
    EXPECT_FALSE(IsTimerArea(a));
}

// An html or rss area needs its url and a snippets area its text; while that is absent the
// placeholder shows. Items and clock areas have no such source, so they show none even with both
// fields empty.
TEST(AreaKinds, SetupPlaceholderForAreasWithoutTheirSource) {
    struct Case {
        const wchar_t* kind;
        const wchar_t* url;
        const wchar_t* snippets;
        bool placeholder;
    };
    const Case cases[] = {
        {L"html", L"", L"", true},     {L"html", L"https://example.org/", L"", false},
        {L"rss", L"", L"", true},      {L"rss", L"https://example.org/feed", L"", false},
        {L"snippets", L"", L"", true}, {L"snippets", L"", L"Hallo", false},
        {L"items", L"", L"", false},   {L"clock", L"", L"", false},
    };
    for (const Case& c : cases) {
        // Names the kind in a failure message; the characters are narrowed one by one, which suits
        // these ASCII names.
        SCOPED_TRACE(testing::Message() << std::string(c.kind, c.kind + wcslen(c.kind)));
        AreaCfg a;
        a.kind = c.kind;
        a.url = c.url;
        a.snippetText = c.snippets;
        EXPECT_EQ(ShowsSetupPlaceholder(a), c.placeholder);
    }
}

}  // namespace
