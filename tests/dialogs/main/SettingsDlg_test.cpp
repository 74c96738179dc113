// The settings dialog from its template, answered through the dialog seam:
// what it shows, every value through OK, the tabs, the shortcut checks, the
// expansion question and the two kinds of action buttons.
#include "dialogs/main/SettingsDlg.h"

#include "support/DialogDriving.h"
#include "support/TextFit.h"
#include "support/UiLanguage.h"

#include "core/DialogTheme.h"
#include "core/Looks.h"
#include "core/ThemedControls.h"
#include "core/Texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using dlgtest::Box;
using dlgtest::Checked;
using dlgtest::Click;
using dlgtest::ComboSelection;
using dlgtest::TextOf;
using korv::CSettingsDlg;
using korv::SettingsActions;
using korv::SettingsValues;

// Baseline for the tests below, where the expected results follow from these values: "en" is entry
// 1 of the language combo and "ocean" entry 4 of the layout combo. The five shortcuts differ from
// each other, so OK accepts them unchanged. A test that needs another start takes a copy and
// changes one field.
SettingsValues StoredValues() {
    SettingsValues v;
    v.language = L"en";
    v.peekHotkey = L"ctrl+alt+space";
    v.searchHotkey = L"ctrl+alt+f";
    // Empty means that this shortcut is off. OK accepts that for the focus field, while an empty
    // peek field is refused.
    v.focusHotkey = L"";
    v.snippetHotkey = L"ctrl+alt+t";
    v.noteHotkey = L"ctrl+alt+n";
    v.snippetExpand = false;
    // Stored with a bare line feed between names. The edit field shows CR LF instead, and OK turns
    // that back into line feeds.
    v.snippetExpandExclude = L"keepass.exe\nmstsc.exe";
    v.defaultLayout = L"ocean";
    v.autostart = true;
    v.itemsHover = true;
    return v;
}

// What the actions were asked to do, in order.
struct Calls {
    // One entry per action that ran, so a test can compare the order as well as the set.
    std::vector<std::wstring> made;
    // The lambdas capture this object's address, so it has to outlive every dialog that was given
    // its actions and must not be moved in between.
    SettingsActions Actions() {
        SettingsActions a;
        // The id goes into the entry, which lets a test see which layout was handed over and not
        // only that the button worked.
        a.applyLayoutToAll = [this](const std::wstring& id) { made.push_back(L"layout " + id); };
        a.saveArrangement = [this] { made.push_back(L"save"); };
        a.loadArrangement = [this] { made.push_back(L"load"); };
        a.checkMissingIcons = [this] { made.push_back(L"icons"); };
        a.openLog = [this] { made.push_back(L"log"); };
        a.resetEverything = [this] { made.push_back(L"reset"); };
        a.restoreStarterLayout = [this] { made.push_back(L"starter"); };
        a.runSetupWizard = [this] { made.push_back(L"wizard"); };
        a.restart = [this] { made.push_back(L"restart"); };
        a.dataFolder = L"C:\\Daten\\Korvala";
        a.versionText = L"1.4.6";
        return a;
    }
};

// Fixture that gives each test its own call record and box list. English is set before the dialog
// is built because some expectations are literal English, such as "Data folder: ...".
class SettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { korv::SetUiLanguage(L"en"); }
    void TearDown() override { korv::SetUiLanguage(L"de"); }

    // Runs a dialog on `values` with `act` as the user.
    INT_PTR Run(CSettingsDlg& dialog, const std::function<void(HWND)>& act, int answer = IDOK) {
        // `answer` is the reply to message boxes raised during the run, which are gathered in
        // `boxes`. If `act` returns with the dialog still open, the result is IDCANCEL; the
        // refusal tests rely on that. Nothing here empties `boxes`, so a test with several runs
        // clears it itself.
        return dlgtest::RunWith([&] { return dialog.Run(); }, act, &boxes, answer);
    }

    // Shared by all dialogs of one test. A loop over several dialogs has to clear `made` to see
    // one run alone.
    Calls calls;
    std::vector<Box> boxes;
};

// Each tab's controls show their texts whole, none covers another, none
// reaches into the band behind the buttons, and the focus ring of a tab stays
// off the next tab's text: in both languages at 100 and 150 %.
TEST_F(SettingsDlgTest, EveryTabShowsItsTextsWholeAndClearOfTheFooterInBothLanguagesAtBothScales) {
    // Two languages, two scales and four tabs give 16 dialogs, each built anew so that its
    // language and scale hold from the start.
    for (const wchar_t* language : {L"de", L"en"})
        for (UINT dpi : {96u, 144u})
            for (int tab = 0; tab < korv::kSettingsTabCount; ++tab) {
                // Copying wide characters into a narrow string works here because both language
                // codes are two ASCII letters.
                const std::string where = " (" + std::string(language, language + 2) + ", " + std::to_string(dpi) +
                                          " dpi, tab " + std::to_string(tab) + ")";
                // Language and scale are named objects made before the dialog. They last until the
                // end of this round and are undone after the dialog object is gone; as unnamed
                // temporaries they would end at once.
                korvtest::UiLanguage speaking(language);
                korvtest::DialogScale scale(dpi);
                CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
                dialog.SetStartTab(tab);
                Run(dialog, [&](HWND d) {
                    // A copy, since the list grows below. This first pass covers the tab's own
                    // controls and reports each kind of problem.
                    std::vector<int> ids = korv::SettingsTabControls()[static_cast<size_t>(tab)];
                    for (const std::string& problem : korvtest::LayoutProblems(d, ids))
                        ADD_FAILURE() << problem << where;
                    // The second pass adds the tab strip and the two footer buttons, and counts
                    // only overlaps. It picks them by the word "overlap" in the problem's text, so
                    // a change to that wording would silence this check.
                    ids.insert(ids.end(), {korv::kSettingsTabsId, IDOK, IDCANCEL});
                    for (const std::string& problem : korvtest::LayoutProblems(d, ids)) {
                        if (problem.find("overlap") != std::string::npos) ADD_FAILURE() << problem << where;
                    }
                    const int footer = korv::FooterTop(d);
                    for (int id : korv::SettingsTabControls()[static_cast<size_t>(tab)]) {
                        // The bottom of a RECT lies one past the last row, so a control whose
                        // bottom equals the footer's top still stays clear of it. Hidden controls
                        // are passed over.
                        if (IsWindowVisible(GetDlgItem(d, id))) {
                            EXPECT_LE(korvtest::RectInParent(GetDlgItem(d, id)).bottom, footer) << id << where;
                        }
                    }

                    HWND tabs = GetDlgItem(d, korv::kSettingsTabsId);
                    const float s = fw::DpiScale(fw::DpiOf(tabs));
                    std::vector<korv::TabItemGeometry> items;
                    for (int i = 0; i < korv::kSettingsTabCount; ++i) {
                        RECT r{};
                        // A failed ASSERT leaves only this lambda, not the test, so the loops go
                        // on with the next tab.
                        ASSERT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)));
                        // DT_NOPREFIX measures an ampersand as a character of its own instead of
                        // taking it as a mnemonic mark.
                        const RECT need =
                            korvtest::TextExtent(tabs, korvtest::TabText(tabs, i), DT_SINGLELINE | DT_NOPREFIX, 0);
                        // The layout gets the measured width of the text, so the rectangles
                        // checked below are those needed for the whole text and not a shortened
                        // one.
                        items.push_back(korv::TabItemLayout(r, need.right - need.left, s));
                        EXPECT_GE(items.back().text.left, r.left) << i << where;
                        EXPECT_LE(items.back().text.right, r.right) << i << where;
                    }
                    // Each ring is held against the text of its right-hand neighbour, three pairs
                    // for four tabs. The bound is written as i + 1 because size() - 1 would wrap
                    // around on an empty list.
                    for (size_t i = 0; i + 1 < items.size(); ++i)
                        EXPECT_FALSE(korvtest::Overlap(items[i].ring, items[i + 1].text)) << i << where;
                    Click(d, IDCANCEL);
                });
            }
}

TEST_F(SettingsDlgTest, ShowsTheStoredValuesAndTheGeneralTab) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    // Filled inside the run and compared after it, because the combo no longer exists once the
    // dialog has ended.
    std::vector<std::wstring> layouts;
    Run(dialog, [&](HWND d) {
        EXPECT_EQ(fw::WindowText(d), korv::Tr(63));
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(d, korv::kSettingsTabsId)), 4);
        EXPECT_EQ(dlgtest::ComboTexts(d, korv::kSettingsLanguageId),
                  (std::vector<std::wstring>{L"Deutsch", L"English"}));
        // The combo lists Deutsch before English, so the stored "en" is index 1.
        EXPECT_EQ(ComboSelection(d, korv::kSettingsLanguageId), 1);
        EXPECT_TRUE(Checked(d, korv::kSettingsAutostartId));
        EXPECT_EQ(TextOf(d, korv::kSettingsPeekId), L"ctrl+alt+space");
        EXPECT_EQ(TextOf(d, korv::kSettingsSearchId), L"ctrl+alt+f");
        EXPECT_EQ(TextOf(d, korv::kSettingsFocusId), L"");
        EXPECT_EQ(TextOf(d, korv::kSettingsSnippetId), L"ctrl+alt+t");
        EXPECT_EQ(TextOf(d, korv::kSettingsNoteId), L"ctrl+alt+n");
        EXPECT_FALSE(Checked(d, korv::kSettingsExpandId));
        EXPECT_EQ(TextOf(d, korv::kSettingsExcludeId), L"keepass.exe\r\nmstsc.exe") << "one name per line";
        EXPECT_EQ(SendDlgItemMessageW(d, korv::kSettingsExcludeId, EM_GETLINECOUNT, 0, 0), 2);
        layouts = dlgtest::ComboTexts(d, korv::kSettingsLayoutId);
        EXPECT_EQ(ComboSelection(d, korv::kSettingsLayoutId), 4) << "ocean is the fifth layout";
        // The box says the opposite of the stored value: itemsHover is true, so "no hover" is
        // unticked. OK has to reverse it again.
        EXPECT_FALSE(Checked(d, korv::kSettingsNoHoverId)) << "hover reveal is on";
        EXPECT_EQ(TextOf(d, korv::kSettingsDataFolderId), L"Data folder: C:\\Daten\\Korvala");
        EXPECT_EQ(TextOf(d, korv::kSettingsVersionId), L"Korvala\r\nVersion 1.4.6");
        EXPECT_EQ(TextOf(d, korv::kSettingsPeekDefaultId), korv::Tr(247));
        EXPECT_EQ(TextOf(d, korv::kSettingsResetId), korv::Tr(45));
        EXPECT_EQ(TextOf(d, IDOK), korv::Tr(11));
        EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(d, korv::kSettingsTabsId)), 0);
        // Goes over the controls of every tab, so one of another tab left visible fails just as a
        // missing one of the first tab does.
        for (int t = 0; t < korv::kSettingsTabCount; ++t)
            for (int id : korv::SettingsTabControls()[static_cast<size_t>(t)])
                EXPECT_EQ(dlgtest::Visible(d, id), t == 0) << id;
    });
    // Has to stop the test on a mismatch, since the loop below indexes `layouts` up to
    // LayoutCount().
    ASSERT_EQ(layouts.size(), korv::LayoutCount());
    for (unsigned i = 0; i < korv::LayoutCount(); ++i)
        EXPECT_EQ(layouts[i], korv::LayoutByIndex(i).DisplayName());
}

TEST_F(SettingsDlgTest, TheTabStripShowsTheControlsOfOneTabAtATime) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    // Starting on another tab than the first shows that the start tab decides both the selection
    // and the visible controls.
    dialog.SetStartTab(korv::kSettingsTabInfo);
    Run(dialog, [&](HWND d) {
        HWND tabs = GetDlgItem(d, korv::kSettingsTabsId);
        EXPECT_EQ(TabCtrl_GetCurSel(tabs), korv::kSettingsTabInfo);
        EXPECT_TRUE(dlgtest::Visible(d, korv::kSettingsVersionId));
        EXPECT_FALSE(dlgtest::Visible(d, korv::kSettingsPeekId));
        for (int tab : {korv::kSettingsTabData, korv::kSettingsTabAppearance, korv::kSettingsTabGeneral}) {
            // Selecting a tab by message sends no TCN_SELCHANGE, unlike a click by the user. The
            // test therefore sends the notification itself; without it the dialog would not learn
            // of the change.
            TabCtrl_SetCurSel(tabs, tab);
            // The notification codes of the common controls are negative numbers, hence the cast
            // to the unsigned code field.
            NMHDR change{tabs, static_cast<UINT_PTR>(korv::kSettingsTabsId), static_cast<UINT>(TCN_SELCHANGE)};
            SendMessageW(d, WM_NOTIFY, korv::kSettingsTabsId, reinterpret_cast<LPARAM>(&change));
            for (int t = 0; t < korv::kSettingsTabCount; ++t)
                for (int id : korv::SettingsTabControls()[static_cast<size_t>(t)])
                    EXPECT_EQ(dlgtest::Visible(d, id), t == tab) << "tab " << tab << " control " << id;
        }
    });
}

TEST_F(SettingsDlgTest, EveryValueComesBackThroughOk) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    const INT_PTR result = Run(
        dialog,
        [&](HWND d) {
            // Every input differs from the stored value, so a field that OK failed to read would
            // show up as its old value.
            dlgtest::ChooseInCombo(d, korv::kSettingsLanguageId, 0);
            dlgtest::ClickBox(d, korv::kSettingsAutostartId);
            // The five combinations typed here stay valid and distinct, otherwise a refusal would
            // keep the dialog open and add a second box.
            dlgtest::Type(d, korv::kSettingsPeekId, L"  win+space ");
            dlgtest::Type(d, korv::kSettingsSearchId, L"");
            // The stored focus shortcut is empty; the button puts in ctrl+alt+b, which OK then
            // reads like typed text.
            Click(d, korv::kSettingsFocusDefaultId);
            dlgtest::Type(d, korv::kSettingsSnippetId, L"ctrl+shift+t");
            dlgtest::Type(d, korv::kSettingsNoteId, L"alt+shift+n");
            dlgtest::ClickBox(d, korv::kSettingsExpandId);
            // The final line break is kept: "a.exe", CR LF, "b.exe", CR LF comes back as
            // "a.exe\nb.exe\n", with CR LF turned into line feeds.
            dlgtest::Type(d, korv::kSettingsExcludeId, L"a.exe\r\nb.exe\r\n");
            dlgtest::ChooseInCombo(d, korv::kSettingsLayoutId, 2);
            dlgtest::ClickBox(d, korv::kSettingsNoHoverId);
            Click(d, IDOK);
        },
        IDYES);
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(boxes.size(), 1u) << "switching expansion on asks once";
    EXPECT_EQ(boxes[0].text, korv::Tr(405));
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
    const SettingsValues& v = dialog.Values();
    EXPECT_EQ(v.language, L"de");
    EXPECT_FALSE(v.autostart);
    EXPECT_EQ(v.peekHotkey, L"win+space") << "trimmed; win+space is fine for peek";
    EXPECT_EQ(v.searchHotkey, L"");
    EXPECT_EQ(v.focusHotkey, L"ctrl+alt+b");
    EXPECT_EQ(v.snippetHotkey, L"ctrl+shift+t");
    EXPECT_EQ(v.noteHotkey, L"alt+shift+n");
    EXPECT_TRUE(v.snippetExpand);
    EXPECT_EQ(v.snippetExpandExclude, L"a.exe\nb.exe\n");
    EXPECT_EQ(v.defaultLayout, korv::LayoutByIndex(2).id);
    EXPECT_FALSE(v.itemsHover);
    // Plain OK leaves no action behind; only the buttons that close the dialog do.
    EXPECT_FALSE(dialog.PendingAction());
    EXPECT_TRUE(calls.made.empty());
}

TEST_F(SettingsDlgTest, AnUntouchedDialogGivesBackWhatItGotAndAnUnknownLayoutBecomesStandard) {
    SettingsValues stored = StoredValues();
    stored.defaultLayout = L"purple";
    CSettingsDlg dialog(stored, calls.Actions(), nullptr);
    // Starts at -1, so a run in which `act` never got its turn cannot pass for selection 0.
    int shown = -1;
    ASSERT_EQ(Run(dialog,
                  [&](HWND d) {
                      shown = ComboSelection(d, korv::kSettingsLayoutId);
                      Click(d, IDOK);
                  }),
              IDOK);
    // "purple" matches no layout, so the combo falls back to entry 0, and OK returns that entry's
    // id, "standard", instead of the unknown one.
    EXPECT_EQ(shown, 0);
    // Expansion was off and stays off, so there is nothing to ask.
    EXPECT_TRUE(boxes.empty());
    SettingsValues expected = StoredValues();
    expected.defaultLayout = L"standard";
    const SettingsValues& v = dialog.Values();
    EXPECT_EQ(v.language, expected.language);
    EXPECT_EQ(v.peekHotkey, expected.peekHotkey);
    EXPECT_EQ(v.searchHotkey, expected.searchHotkey);
    EXPECT_EQ(v.focusHotkey, expected.focusHotkey);
    EXPECT_EQ(v.snippetHotkey, expected.snippetHotkey);
    EXPECT_EQ(v.noteHotkey, expected.noteHotkey);
    EXPECT_EQ(v.snippetExpandExclude, expected.snippetExpandExclude) << "two names joined by a line feed";
    EXPECT_EQ(v.defaultLayout, expected.defaultLayout);
    EXPECT_EQ(v.autostart, expected.autostart);
    EXPECT_EQ(v.itemsHover, expected.itemsHover);
}

TEST_F(SettingsDlgTest, ARefusedShortcutShowsTheGeneralTabItsTextAndFocusesItsField) {
    struct Case {
        int field;
        const wchar_t* text;
        int message;
    };
    // One refusal per field: peek empty, search with the combination only peek may use, focus
    // equal to search's ctrl+alt+f in other spelling, snippet equal to peek, note without a
    // modifier. The other fields keep their stored values, which the two clashes depend on.
    for (const Case& c :
         {Case{korv::kSettingsPeekId, L"", 44}, Case{korv::kSettingsSearchId, L"win+space", 576},
          Case{korv::kSettingsFocusId, L"alt+ctrl+F", 586}, Case{korv::kSettingsSnippetId, L"ctrl+alt+space", 401},
          Case{korv::kSettingsNoteId, L"n", 1223}}) {
        // The fixture's list outlives each round, and the check below expects exactly one box per
        // case.
        boxes.clear();
        CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
        // Starts away from the General tab, so finding that tab shown afterwards proves that the
        // refusal switched to it.
        dialog.SetStartTab(korv::kSettingsTabData);
        bool stayed = false;
        bool generalShown = false;
        bool focused = false;
        const INT_PTR result = Run(dialog, [&](HWND d) {
            dlgtest::Type(d, c.field, c.text);
            Click(d, IDOK);
            // These states are read inside the run, while the window still exists.
            stayed = IsWindow(d) && IsWindowVisible(d);
            generalShown = TabCtrl_GetCurSel(GetDlgItem(d, korv::kSettingsTabsId)) == 0 &&
                           dlgtest::Visible(d, korv::kSettingsPeekId);
            focused = dlgtest::Focused(d, c.field);
        });
        EXPECT_EQ(result, IDCANCEL) << c.field;
        EXPECT_TRUE(stayed) << c.field;
        EXPECT_TRUE(generalShown) << c.field;
        EXPECT_TRUE(focused) << c.field;
        ASSERT_EQ(boxes.size(), 1u) << c.field;
        EXPECT_EQ(boxes[0].text, korv::Tr(c.message));
        // Only the icon bits are compared; the button bits are masked out.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
}

TEST_F(SettingsDlgTest, DecliningTheExpansionQuestionUnticksAndStaysAndAnExpansionOnAlreadyAsksNothing) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    bool unticked = false;
    const INT_PTR result = Run(
        dialog,
        [&](HWND d) {
            // The stored value is off, so this tick is what makes OK ask the question.
            dlgtest::ClickBox(d, korv::kSettingsExpandId);
            Click(d, IDOK);
            // Read after OK: the "no" has to clear the tick again and leave the dialog open.
            unticked = !Checked(d, korv::kSettingsExpandId);
        },
        IDNO);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(unticked);
    EXPECT_EQ(boxes.size(), 1u);

    boxes.clear();
    SettingsValues on = StoredValues();
    on.snippetExpand = true;
    CSettingsDlg again(on, calls.Actions(), nullptr);
    // The answer is again IDNO. If the question did come up, the dialog would stay open and the
    // result would not be IDOK.
    EXPECT_EQ(Run(
                  again, [](HWND d) { Click(d, IDOK); }, IDNO),
              IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(again.Values().snippetExpand);
}

TEST_F(SettingsDlgTest, ImmediateButtonsActAtOnceWhileTheDialogStaysOpen) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    bool open = false;
    const INT_PTR result = Run(dialog, [&](HWND d) {
        // Chosen but never confirmed with OK: applying to all takes the combo's current entry, not
        // the stored "ocean".
        dlgtest::ChooseInCombo(d, korv::kSettingsLayoutId, 6);
        // The click order is the order expected in `calls.made`.
        for (int id : {korv::kSettingsApplyLayoutId, korv::kSettingsSaveArrangementId, korv::kSettingsLoadArrangementId,
                       korv::kSettingsMissingIconsId, korv::kSettingsOpenLogId})
            Click(d, id);
        open = IsWindow(d) && IsWindowVisible(d);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(open);
    EXPECT_EQ(calls.made, (std::vector<std::wstring>{L"layout " + std::wstring(korv::LayoutByIndex(6).id), L"save",
                                                     L"load", L"icons", L"log"}))
        << "they stay done after Cancel";
}

TEST_F(SettingsDlgTest, AfterCloseButtonsEndLikeOkAndLeaveTheirActionPending) {
    for (int id :
         {korv::kSettingsResetId, korv::kSettingsStarterId, korv::kSettingsWizardId, korv::kSettingsRestartId}) {
        // Leaves only the current button's entry in `made`, so after the loop the last one,
        // restart, is at index 0.
        calls.made.clear();
        CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
        const INT_PTR result = Run(dialog, [&](HWND d) {
            // An edit made just before the button has to reach Values(), as it would through OK.
            // ctrl+alt+s clashes with no stored shortcut.
            dlgtest::Type(d, korv::kSettingsSnippetId, L"ctrl+alt+s");
            Click(d, id);
        });
        ASSERT_EQ(result, IDOK) << id;
        EXPECT_TRUE(calls.made.empty()) << "nothing runs inside the dialog";
        EXPECT_EQ(dialog.Values().snippetHotkey, L"ctrl+alt+s");
        // Checked first, because the next line calls what is returned. The caller runs the action
        // after the dialog has ended, and only then may the record grow.
        ASSERT_TRUE(dialog.PendingAction());
        dialog.PendingAction()();
        ASSERT_EQ(calls.made.size(), 1u);
    }
    EXPECT_EQ(calls.made[0], L"restart");
}

TEST_F(SettingsDlgTest, ARestartRefusedByAShortcutStaysOpenAndIsForgottenOnCancel) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    bool open = false;
    const INT_PTR result = Run(dialog, [&](HWND d) {
        // Search may not use win+space, so the restart button meets the same refusal as OK would.
        dlgtest::Type(d, korv::kSettingsSearchId, L"win+space");
        Click(d, korv::kSettingsRestartId);
        open = IsWindow(d) && IsWindowVisible(d);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(open);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(576));
    // The refused click had asked for a restart. Had it stayed pending, a caller would restart
    // although the user cancelled.
    EXPECT_FALSE(dialog.PendingAction());
    EXPECT_TRUE(calls.made.empty());
}

TEST_F(SettingsDlgTest, DefaultButtonsFillTheirFields) {
    CSettingsDlg dialog(StoredValues(), calls.Actions(), nullptr);
    Run(dialog, [&](HWND d) {
        struct Case {
            int button;
            int field;
            const wchar_t* text;
        };
        for (const Case& c : {Case{korv::kSettingsPeekDefaultId, korv::kSettingsPeekId, L"ctrl+alt+space"},
                              Case{korv::kSettingsSearchDefaultId, korv::kSettingsSearchId, L"ctrl+alt+f"},
                              Case{korv::kSettingsFocusDefaultId, korv::kSettingsFocusId, L"ctrl+alt+b"},
                              Case{korv::kSettingsSnippetDefaultId, korv::kSettingsSnippetId, L"ctrl+alt+t"},
                              Case{korv::kSettingsNoteDefaultId, korv::kSettingsNoteId, L"ctrl+alt+n"}}) {
            // Emptied first because four of the stored shortcuts already equal their defaults;
            // without this a button that did nothing would pass.
            dlgtest::Type(d, c.field, L"");
            Click(d, c.button);
            EXPECT_EQ(TextOf(d, c.field), c.text);
        }
    });
}

}  // namespace
