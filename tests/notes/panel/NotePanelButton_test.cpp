// The button list of the panel as tables of layouts and states, its colours
// and the reminder caption.
#include "notes/panel/NotePanelButton.h"

#include "core/Texts.h"

#include <gtest/gtest.h>

#include <vector>

using korv::BuildNotePanelButtons;
using korv::LayOutNotePanel;
using korv::NotePanelButton;
using korv::NotePanelButtonState;
using korv::NotePanelLayoutInput;

namespace {

// Describes a panel that has notes. The toolbar flag keeps its default, under which the formatting
// buttons, kinds 10 to 16, are expected; tests change single fields afterwards.
NotePanelLayoutInput Input(int w, int h, UINT dpi, bool noteOpen, bool listShown = true) {
    NotePanelLayoutInput in;
    in.width = w;
    in.height = h;
    in.dpi = dpi;
    in.anyNotes = true;
    in.noteOpen = noteOpen;
    in.listShown = listShown;
    in.reminderTextWidth = 10;
    return in;
}

// Takes the state from the same input as the layout, so that the two cannot disagree about trash,
// open note, panes or formatting bar. Lock, reminder and tag filter are left for the test to set.
NotePanelButtonState State(const NotePanelLayoutInput& in) {
    NotePanelButtonState st;
    st.dpi = in.dpi;
    st.storeOpen = true;
    st.trashView = in.trashView;
    st.noteOpen = in.noteOpen;
    st.twoPane = korv::IsNotePanelTwoPane(in.width, in.dpi);
    st.formatBarShown = in.toolbar;
    st.reminderCaption = L"\u23F0";
    return st;
}

// Keeps the order of the list, which is not the order on screen: the top bar group is built from
// right to left.
std::vector<int> Kinds(const std::vector<NotePanelButton>& buttons) {
    std::vector<int> kinds;
    for (const NotePanelButton& b : buttons)
        kinds.push_back(b.kind);
    return kinds;
}

// The pointer leads into the vector passed in, so that vector must stay alive and unchanged while
// the result is used. A kind that was left out gives null.
const NotePanelButton* Find(const std::vector<NotePanelButton>& buttons, int kind) {
    for (const NotePanelButton& b : buttons)
        if (b.kind == kind) return &b;
    return nullptr;
}

}  // namespace

TEST(NotePanelButtons, KindsInListOrderForEachMode) {
    struct Case {
        const char* name;
        NotePanelLayoutInput in;
        bool storeOpen;
        bool locked;
        std::vector<int> kinds;
    };
    NotePanelLayoutInput trash = Input(600, 400, 96, true);
    trash.trashView = true;
    NotePanelLayoutInput empty = Input(600, 400, 96, false);
    empty.anyNotes = false;
    NotePanelLayoutInput noBar = Input(600, 400, 96, true);
    noBar.toolbar = false;
    NotePanelLayoutInput chip = Input(600, 400, 96, false);
    chip.tagChipTextWidth = 30;
    // At 96 dpi a width of 379 is still a single pane and 600 is two. A single pane shows either
    // the list's buttons or the editor's, and only the editor has the back button, kind 2. Trash
    // drops the editor buttons even with a note open. A locked note keeps the reminder, kind 8,
    // but has 9 in place of 10 to 16.
    const Case cases[] = {
        {"two panes", Input(600, 400, 96, true), true, false, {4, 3, 5, 1, 8, 10, 11, 12, 13, 14, 15, 16}},
        {"single pane list", Input(379, 400, 96, true, true), true, false, {3, 5, 1}},
        {"single pane editor", Input(379, 400, 96, true, false), true, false, {4, 1, 2, 8, 10, 11, 12, 13, 14, 15, 16}},
        {"trash", trash, true, false, {3, 5, 1, 7}},
        {"no notes", empty, true, false, {1, 30}},
        {"store closed", empty, false, false, {}},
        {"locked", Input(600, 400, 96, true), true, true, {4, 3, 5, 1, 8, 9}},
        {"formatting bar off", noBar, true, false, {4, 3, 5, 1, 8}},
        {"tag chip", chip, true, false, {3, 5, 1, 6}},
    };
    for (const Case& c : cases) {
        NotePanelButtonState st = State(c.in);
        st.storeOpen = c.storeOpen;
        st.locked = c.locked;
        // A width of 0 or more means the layout has room for the tag chip, so the state needs a
        // filter to match.
        if (c.in.tagChipTextWidth >= 0) st.tagFilter = L"work";
        EXPECT_EQ(Kinds(BuildNotePanelButtons(LayOutNotePanel(c.in), st)), c.kinds) << c.name;
    }
}

TEST(NotePanelButtons, TopBarRectanglesAt96And144Dpi) {
    struct Case {
        UINT dpi;
        int width;
        RECT format, sort, tag, add;
    };
    // At 96 dpi the first button ends at 600 - 4 = 596 and is 30 wide; after a gap of 2 come the
    // others, 26 wide each. At 144 dpi these become 6, 45, 3 and 39, so the second one runs from
    // 807 to 846.
    const Case cases[] = {
        {96, 600, {566, 3, 596, 25}, {538, 3, 564, 25}, {510, 3, 536, 25}, {482, 3, 508, 25}},
        {144, 900, {849, 5, 894, 37}, {807, 5, 846, 37}, {765, 5, 804, 37}, {723, 5, 762, 37}},
    };
    for (const Case& c : cases) {
        const NotePanelLayoutInput in = Input(c.width, 600, c.dpi, true);
        const auto buttons = BuildNotePanelButtons(LayOutNotePanel(in), State(in));
        const std::pair<int, RECT> want[] = {{4, c.format}, {3, c.sort}, {5, c.tag}, {1, c.add}};
        for (const auto& [kind, rect] : want) {
            const NotePanelButton* b = Find(buttons, kind);
            ASSERT_NE(b, nullptr) << kind;
            // EqualRect only answers yes or no, so the message prints the edges that were found.
            EXPECT_TRUE(EqualRect(&b->rect, &rect)) << c.dpi << " kind " << kind << ": " << b->rect.left << ","
                                                    << b->rect.top << "," << b->rect.right << "," << b->rect.bottom;
        }
    }
}

TEST(NotePanelButtons, NarrowBarLeavesOutButtonsAndClampsTheBackButton) {
    struct Case {
        int width;
        std::vector<int> kinds;
        int backRight;
    };
    // Right to left from width - 4: 30 + 2, 26 + 2, ... each needs cursor - w >= 4.
    const Case cases[] = {
        {300, {4, 1, 2}, 110},  // the list side is empty: only the format and new buttons
        {66, {4, 1, 2}, 60},    // "+" starts exactly at 4; the back button reaches under the group
        {64, {4, 2}, 60},       // "+" would start at 2
        {37, {1, 2}, 60},       // "Aa" would start at 3, the narrower "+" placed later still fits
    };
    // The back button's right edge stays between 60 and 110. It does not shrink below 60 even
    // where the group starts further left, as at width 37, where "+" begins at 7.
    for (const Case& c : cases) {
        const NotePanelLayoutInput in = Input(c.width, 300, 96, true, false);
        const auto buttons = BuildNotePanelButtons(LayOutNotePanel(in), State(in));
        std::vector<int> top;
        // Kinds above 7 lie outside the top bar and come and go with the width by their own rule,
        // so they are left out of the comparison.
        for (const NotePanelButton& b : buttons)
            if (b.kind <= 7) top.push_back(b.kind);
        EXPECT_EQ(top, c.kinds) << c.width;
        const NotePanelButton* back = Find(buttons, 2);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->rect.left, 4);
        EXPECT_EQ(back->rect.right, c.backRight) << c.width;
        EXPECT_EQ(back->caption, std::wstring(L"\u2039 ") + korv::Tr(1168));
    }
}

TEST(NotePanelButtons, FormattingBarShowsTheLeadingButtonsThatFit) {
    // The bar runs from E.left + 6 to E.right - 4; seven buttons need 6 × 25 + 34 = 184 px.
    struct Case {
        int width;
        size_t shown;
    };
    // Single pane editor: E = {0, .., W}; bar = {6, .., W - 4}.
    const Case cases[] = {{194, 7}, {193, 6}, {159, 6}, {158, 5}, {40, 1}, {33, 0}};
    // The first six buttons are 24 wide with a gap of 1, the last is 34. Width 159 leaves a bar of
    // 149, exactly six buttons without a gap after the last; 158 is one pixel short and shows
    // five. Width 33 leaves 23, too little for even one.
    for (const Case& c : cases) {
        const NotePanelLayoutInput in = Input(c.width, 300, 96, true, false);
        const auto layout = LayOutNotePanel(in);
        const auto buttons = BuildNotePanelButtons(layout, State(in));
        size_t shown = 0;
        for (const NotePanelButton& b : buttons)
            if (b.kind >= 10 && b.kind <= 16) {
                ++shown;
                EXPECT_LE(b.rect.right, layout.formatBar.right);
                EXPECT_EQ(b.rect.top, layout.formatBar.top + 1);
            }
        EXPECT_EQ(shown, c.shown) << c.width;
    }
    const NotePanelLayoutInput in = Input(194, 300, 96, true, false);
    const auto buttons = BuildNotePanelButtons(LayOutNotePanel(in), State(in));
    const NotePanelButton* link = Find(buttons, 16);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->rect.right, 190);  // ending exactly on the bar's right edge
    EXPECT_EQ(link->tooltip, korv::Tr(1185));
    EXPECT_EQ(Find(buttons, 12)->font, korv::kButtonFontItalic);
}

TEST(NotePanelButtons, CentredButtonsCaptionsTooltipsAndActiveStates) {
    NotePanelLayoutInput empty = Input(400, 300, 96, false);
    empty.anyNotes = false;
    const auto layout = LayOutNotePanel(empty);
    const auto none = BuildNotePanelButtons(layout, State(empty));
    const NotePanelButton* big = Find(none, 30);
    ASSERT_NE(big, nullptr);
    // The empty area is {0, 28, 400, 300}: middle 164, top 178.
    const RECT want{130, 178, 270, 206};
    // The button is 140 wide around the centre 200 and starts 14 below the middle of the area. The
    // unlock button further down has the same offset in the editor but is 150 wide.
    EXPECT_TRUE(EqualRect(&big->rect, &want));
    EXPECT_EQ(big->caption, korv::Tr(1165));
    EXPECT_EQ(big->tooltip, korv::Tr(1186));

    NotePanelLayoutInput open = Input(600, 400, 96, true);
    NotePanelButtonState st = State(open);
    // Lock, reminder and filter are set together, since the active marks of kinds 8 and 5 must
    // also show while the note is locked.
    st.locked = true;
    st.hasReminder = true;
    st.tagFilter = L"work";
    const auto l2 = LayOutNotePanel(open);
    const auto buttons = BuildNotePanelButtons(l2, st);
    const NotePanelButton* unlock = Find(buttons, 9);
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->rect.right - unlock->rect.left, 150);
    EXPECT_EQ(unlock->rect.top, (l2.editor.top + l2.editor.bottom) / 2 + 14);
    EXPECT_EQ(unlock->caption, korv::Tr(1342));
    EXPECT_TRUE(Find(buttons, 8)->active);
    // The reminder button takes its rectangle from the layout unchanged.
    EXPECT_TRUE(EqualRect(&Find(buttons, 8)->rect, &l2.reminder));
    EXPECT_TRUE(Find(buttons, 4)->active);
    EXPECT_TRUE(Find(buttons, 5)->active);
    EXPECT_FALSE(Find(buttons, 1)->active);
    // Kind 9 has the same text as caption and tooltip, and kind 1 shares its tooltip with the
    // large button of the empty panel, kind 30.
    const std::pair<int, int> tips[] = {{1, 1186}, {3, 1187}, {4, 1178}, {5, 1204}, {8, 1250}, {9, 1342}};
    for (const auto& [kind, text] : tips)
        EXPECT_EQ(Find(buttons, kind)->tooltip, korv::Tr(text)) << kind;

    NotePanelLayoutInput chip = Input(600, 400, 96, false);
    chip.tagChipTextWidth = 30;
    NotePanelButtonState cs = State(chip);
    cs.tagFilter = L"work";
    const auto chipButtons = BuildNotePanelButtons(LayOutNotePanel(chip), cs);
    // The filter is stored without the number sign; the caption puts it in front and adds a cross.
    EXPECT_EQ(Find(chipButtons, 6)->caption, L"#work \u00D7");
    EXPECT_EQ(Find(chipButtons, 6)->tooltip, korv::Tr(1205));
    EXPECT_TRUE(Find(chipButtons, 6)->active);
}

TEST(NotePanelPalette, NamedMixesAndTheAccentCaption) {
    // With black as the first colour, a mix with it is simply a share of the second, cut down to
    // whole numbers: barFill is 95 percent, so 250 gives 237.5 and then 237.
    const auto p = korv::MakeNotePanelPalette(RGB(0, 0, 0), RGB(200, 100, 250), RGB(0, 100, 200));
    EXPECT_EQ(p.barFill, RGB(190, 95, 237));
    EXPECT_EQ(p.line, RGB(172, 86, 215));
    EXPECT_EQ(p.panelMuted, RGB(80, 40, 100));
    EXPECT_EQ(p.listMuted, RGB(90, 45, 112));
    // Mixes in the third colour instead, 72 to 28 percent: blue is 180 + 56 = 236.
    EXPECT_EQ(p.selection, RGB(144, 100, 236));
    EXPECT_EQ(p.rowRule, RGB(180, 90, 225));
    EXPECT_EQ(p.thumb, RGB(140, 70, 175));
    // Red 210 is higher than in any of the three inputs, so this colour cannot be a mix of them.
    EXPECT_EQ(p.warning, RGB(210, 70, 60));
    EXPECT_EQ(p.buttonActive, RGB(164, 82, 205));
    EXPECT_EQ(p.buttonHover, RGB(176, 88, 220));
    // The caption must stand out from the accent: dark on bright yellow, white on deep blue.
    EXPECT_EQ(korv::AccentCaptionColor(RGB(255, 255, 0)), RGB(20, 20, 20));
    EXPECT_EQ(korv::AccentCaptionColor(RGB(0, 90, 200)), RGB(255, 255, 255));
}

TEST(NoteReminderCaption, ClockAloneOrWithTimeAndRepeat) {
    // A time of 0 means no reminder, and the repeat is then ignored.
    EXPECT_EQ(korv::NoteReminderCaption(0, L"daily"), L"\u23F0");
    const std::wstring once = korv::NoteReminderCaption(1700000000, L"");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The clock and the blank are two characters; more than two means that a time follows.
    EXPECT_EQ(once.rfind(L"\u23F0 ", 0), 0u);
    EXPECT_GT(once.size(), 2u);
    const std::wstring daily = korv::NoteReminderCaption(1700000000, L"daily");
    EXPECT_EQ(daily, once + L" \u21BB");
}
