/*
 * Compares the tray menu, entry by entry, with tables of expected kinds, commands and text
 * numbers. The menu is built in German and in English, with and without an undo step, and
 * ExpectEntries walks the top level and the submenu for new areas. Because the tables hold text
 * numbers, the same ones serve both languages; a few literal captions at the end tie those numbers
 * to real words.
 */
#include "app/TrayMenu.h"

#include "app/AppMessages.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

namespace {

enum class Kind { kItem, kHeading, kSeparator, kSubmenu };

// One expected menu position. Separators and submenus leave command at 0, and it is not compared
// for them.
struct Entry {
    Kind kind;
    UINT command;
    // For an item, -1 means that the text is not in the table and is passed to ExpectEntries
    // separately. The undo entry needs this.
    int text;  // -1: none
};

std::wstring TextAt(HMENU menu, int pos) {
    wchar_t buffer[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(pos), buffer, 256, MF_BYPOSITION);
    return buffer;
}

void ExpectEntries(HMENU menu, const std::vector<Entry>& expected, const std::wstring& undoText = L"") {
    // The count must match before the loop, because the positions below are read by index. On a
    // mismatch this leaves the function, but not the test that called it.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i + 1));
        const int pos = static_cast<int>(i);
        const Entry& e = expected[i];
        const UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        // None of the menu's entries carries a check mark, whatever its kind.
        EXPECT_EQ(state & MF_CHECKED, 0u);
        switch (e.kind) {
            case Kind::kSeparator:
                EXPECT_NE(state & MF_SEPARATOR, 0u);
                break;
            case Kind::kSubmenu:
                EXPECT_NE(GetSubMenu(menu, pos), nullptr);
                EXPECT_EQ(TextAt(menu, pos), korv::Tr(e.text));
                break;
            case Kind::kHeading:
                // Disabled, without a command, drawn by the owner.
                EXPECT_NE(state & MF_DISABLED, 0u);
                EXPECT_NE(state & MF_OWNERDRAW, 0u);
                // Command 0 keeps a heading from being taken for one of the commands.
                EXPECT_EQ(GetMenuItemID(menu, pos), 0u);
                // The text stays readable although the owner draws the entry.
                EXPECT_EQ(TextAt(menu, pos), korv::Tr(e.text));
                break;
            case Kind::kItem:
                // An item must be selectable, in contrast to a heading, which has to be disabled.
                EXPECT_EQ(state & (MF_DISABLED | MF_GRAYED), 0u);
                EXPECT_EQ(GetMenuItemID(menu, pos), e.command);
                EXPECT_EQ(TextAt(menu, pos), e.text < 0 ? undoText : std::wstring(korv::Tr(e.text)));
                break;
        }
    }
}

// The submenu in order: three groups, each led by a heading and divided by separators. The order
// is part of the check.
const std::vector<Entry> kNewAreaMenu = {
    {Kind::kHeading, 0, 183},
    {Kind::kItem, korv::kCmdNewItems, 1},
    {Kind::kItem, korv::kCmdNewUnsorted, 292},
    {Kind::kItem, korv::kCmdNewRecent, 333},
    {Kind::kSeparator, 0, -1},
    {Kind::kHeading, 0, 184},
    {Kind::kItem, korv::kCmdNewClock, 58},
    {Kind::kItem, korv::kCmdNewDisks, 73},
    {Kind::kItem, korv::kCmdNewRss, 84},
    {Kind::kItem, korv::kCmdNewAgenda, 159},
    {Kind::kSeparator, 0, -1},
    {Kind::kHeading, 0, 185},
    {Kind::kItem, korv::kCmdNewStopwatch, 103},
    {Kind::kItem, korv::kCmdNewCountdown, 104},
    {Kind::kItem, korv::kCmdNewMirror, 135},
    {Kind::kItem, korv::kCmdNewHtml, 59},
    {Kind::kItem, korv::kCmdNewNotes, 342},
    {Kind::kItem, korv::kCmdNewSnippets, 344},
    {Kind::kItem, korv::kCmdNewWindows, 415},
    {Kind::kItem, korv::kCmdNewDesktops, 920},
    {Kind::kItem, korv::kCmdNewSysinfo, 418},
};

std::vector<Entry> TopLevel(bool withUndo) {
    std::vector<Entry> entries = {
        {Kind::kSubmenu, 0, 182},
        {Kind::kItem, korv::kCmdSearch, 298},
        {Kind::kItem, korv::kCmdShowDesktop, 237},
    };
    // The undo step goes in after three entries and so comes fourth, at index 3. It makes nine
    // entries out of eight and moves the later ones down by one.
    if (withUndo) entries.push_back({Kind::kItem, korv::kCmdUndo, -1});
    entries.insert(entries.end(), {
                                      {Kind::kItem, korv::kCmdRules, 1063},
                                      {Kind::kItem, korv::kCmdSettings, 202},
                                      {Kind::kItem, korv::kCmdGettingStarted, 236},
                                      {Kind::kSeparator, 0, -1},
                                      {Kind::kItem, korv::kCmdExit, 2},
                                  });
    return entries;
}

class TrayMenuLanguages : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override { korv::SetUiLanguage(GetParam()); }
    // The language is global, so German is restored after each run, including the English one.
    void TearDown() override { korv::SetUiLanguage(L"de"); }
};

TEST_P(TrayMenuLanguages, WithoutUndoStepsItHasEightEntries) {
    // A null label means that there is nothing to undo, and the entry is left out altogether
    // instead of being disabled.
    const fw::PopupMenu menu = korv::BuildTrayMenu(nullptr);
    ASSERT_TRUE(menu.IsValid());
    ExpectEntries(menu.Get(), TopLevel(false));
    // The submenu belongs to the top-level menu, so `menu` has to stay alive while it is read.
    ExpectEntries(GetSubMenu(menu.Get(), 0), kNewAreaMenu);
}

TEST_P(TrayMenuLanguages, TheNewestUndoStepComesFourth) {
    const std::wstring label = L"Bereich löschen";
    const fw::PopupMenu menu = korv::BuildTrayMenu(&label);
    // The prefix follows the language, but the label is used as given, so the English menu shows
    // the German label after "Undo: ".
    const std::wstring expected = std::wstring(korv::IsEnglish() ? L"Undo: " : L"Rückgängig: ") + label;
    ExpectEntries(menu.Get(), TopLevel(true), expected);
}

INSTANTIATE_TEST_SUITE_P(Languages, TrayMenuLanguages, ::testing::Values(L"de", L"en"));

TEST(TrayMenu, AnUndoLabelIsShownAsItStands) {
    korv::SetUiLanguage(L"de");
    // A removed icon's name: its "&" must not turn into an access key.
    const std::wstring label = L"Tom & Jerry.txt entfernen";
    const fw::PopupMenu menu = korv::BuildTrayMenu(&label);
    // A doubled "&" is drawn as a single one, while a single "&" would underline the next
    // character. The menu string therefore holds two where the label has one.
    EXPECT_EQ(TextAt(menu.Get(), 3), L"Rückgängig: Tom && Jerry.txt entfernen");
    EXPECT_EQ(GetMenuItemID(menu.Get(), 3), korv::kCmdUndo);
}

TEST(TrayMenu, TextsAreTheTableEntriesOfEachLanguage) {
    korv::SetUiLanguage(L"en");
    const fw::PopupMenu en = korv::BuildTrayMenu(nullptr);
    EXPECT_EQ(TextAt(en.Get(), 0), L"New area");
    // Without an undo step there are eight entries, so index 7 is the last one.
    EXPECT_EQ(TextAt(en.Get(), 7), L"Exit");
    EXPECT_EQ(TextAt(GetSubMenu(en.Get(), 0), 0), L"Files");
    korv::SetUiLanguage(L"de");
    const fw::PopupMenu de = korv::BuildTrayMenu(nullptr);
    EXPECT_EQ(TextAt(de.Get(), 0), L"Neuer Bereich");
    EXPECT_EQ(TextAt(de.Get(), 7), L"Beenden");
    // Index 11 is the third heading: four entries and a separator come first, then five entries
    // and another separator.
    EXPECT_EQ(TextAt(GetSubMenu(de.Get(), 0), 11), L"Werkzeuge");
}

}  // namespace
