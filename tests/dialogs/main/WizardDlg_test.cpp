// The setup wizard from its templates, answered through the dialog seam: its
// pages one after another, their checks, and the values it hands back.
#include "dialogs/main/WizardDlg.h"

#include "support/DialogDriving.h"

#include "core/Texts.h"
#include "dialogs/main/WizOptions.h"
#include "dialogs/main/WizWelcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dlgtest::Box;
using dlgtest::Click;
using dlgtest::ShownPage;
using dlgtest::TextOf;
using korv::SetupWizardValues;

// Every case starts from its own copy, so it can change a field without touching another case.
// Autostart is on and downloadsView off, so one click on each box turns them in opposite
// directions, and a value handed back unchanged or swapped cannot pass unnoticed.
SetupWizardValues Proposed() {
    SetupWizardValues v;
    v.language = L"en";
    v.autostart = true;
    v.peekHotkey = L"ctrl+alt+space";
    v.downloadsView = false;
    return v;
}

class WizardTest : public ::testing::Test {
protected:
    // The wizard switches the language of the whole process and leaves it switched, so it is put
    // back to German after each case. Without this the language a case starts with would depend on
    // which case ran before it.
    void TearDown() override { korv::SetUiLanguage(L"de"); }

    // Runs the wizard to its end with act doing the clicking inside it. The values are input and
    // output at once. The wizard's own answer is a bool, but RunWith wants a callable that yields
    // INT_PTR, so the answer leaves through the captured local instead.
    bool Run(SetupWizardValues& values, const std::function<void(HWND)>& act) {
        bool finished = false;
        dlgtest::RunWith(
            [&] {
                finished = korv::RunSetupWizard(values, nullptr);
                // Only fills the return type; Run looks at finished, not at this number.
                return INT_PTR{0};
            },
            act, &boxes);
        return finished;
    }

    // Message boxes raised during Run are collected here, so a case can check their text, or that
    // there were none, after the wizard has closed.
    std::vector<Box> boxes;
};

TEST_F(WizardTest, WalksThroughItsThreePagesInTheLanguageOfTheValues) {
    // Starting in German makes the switch observable: Proposed() asks for English, and IsEnglish()
    // inside the wizard can only be true if the wizard applied the values' language itself.
    korv::SetUiLanguage(L"de");
    SetupWizardValues values = Proposed();
    const bool finished = Run(values, [&](HWND d) {
        EXPECT_TRUE(korv::IsEnglish()) << "switched to the values' language first";
        EXPECT_EQ(fw::WindowText(d), L"Setup – Korvala");
        EXPECT_EQ(TextOf(d, korv::kWizardBackId), L"Back");
        EXPECT_EQ(TextOf(d, IDCANCEL), L"Cancel");
        HWND welcome = ShownPage(d);
        ASSERT_NE(welcome, nullptr);
        // Tr is evaluated while the wizard is open, so both sides are in the language the wizard
        // switched to.
        EXPECT_EQ(TextOf(welcome, 1201), korv::Tr(37));
        EXPECT_TRUE(dlgtest::Checked(welcome, korv::kWizEnglishId));
        EXPECT_FALSE(dlgtest::Checked(welcome, korv::kWizGermanId));
        EXPECT_FALSE(dlgtest::Enabled(d, korv::kWizardBackId));
        EXPECT_EQ(TextOf(d, korv::kWizardNextId), L"Next");
        EXPECT_TRUE(dlgtest::Focused(welcome, korv::kWizEnglishId)) << "the checked button of the language group";

        // The page fills the wizard down to 9 dialog units above the buttons.
        RECT page{};
        // GetWindowRect gives screen coordinates for page and button alike, so their edges can be
        // subtracted directly without mapping either into the wizard's client area.
        GetWindowRect(welcome, &page);
        RECT next{};
        GetWindowRect(GetDlgItem(d, korv::kWizardNextId), &next);
        // MapDialogRect turns dialog units into pixels for this dialog's font, so the check holds
        // at other font sizes and scalings. Vertically it computes units times the base height
        // divided by 8: with a base height of 16 pixels, the 9 in bottom becomes 18.
        RECT gap{0, 0, 0, 9};
        MapDialogRect(d, &gap);
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(next.top - page.bottom, gap.bottom);
        // A client rectangle starts at 0, so its right edge is the full inner width the page has
        // to cover.
        EXPECT_EQ(page.right - page.left, client.right);

        Click(d, korv::kWizardNextId);
        // The shown page is looked up again after each step, because every page is a window of its
        // own and the old handle still refers to the page left behind.
        HWND options = ShownPage(d);
        ASSERT_NE(options, nullptr);
        EXPECT_NE(options, welcome);
        EXPECT_TRUE(dlgtest::Enabled(d, korv::kWizardBackId));
        EXPECT_EQ(TextOf(options, korv::kWizPeekId), L"ctrl+alt+space");
        EXPECT_TRUE(dlgtest::Checked(options, korv::kWizAutostartId));
        EXPECT_FALSE(dlgtest::Checked(options, korv::kWizDownloadsId));
        EXPECT_EQ(TextOf(options, korv::kWizDownloadsId), korv::Tr(42));

        Click(d, korv::kWizardNextId);
        HWND finish = ShownPage(d);
        ASSERT_NE(finish, nullptr);
        EXPECT_EQ(TextOf(finish, 1211), korv::Tr(241));
        // The same button carries the wizard through all pages; only its caption changes on the
        // last one, where the next click ends the wizard.
        EXPECT_EQ(TextOf(d, korv::kWizardNextId), L"Finish");
        EXPECT_TRUE(dlgtest::Focused(d, korv::kWizardNextId)) << "the last page has no tab stop";
        Click(d, korv::kWizardNextId);
    });
    EXPECT_TRUE(finished);
    // Clicking through without input has to hand back exactly what Proposed() put in.
    EXPECT_EQ(values.language, L"en");
    EXPECT_TRUE(values.autostart);
    EXPECT_EQ(values.peekHotkey, L"ctrl+alt+space");
    EXPECT_FALSE(values.downloadsView);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(WizardTest, FinishStoresThePagesInputWithTheShortcutInItsNormalForm) {
    SetupWizardValues values = Proposed();
    const bool finished = Run(values, [&](HWND d) {
        dlgtest::ClickBox(ShownPage(d), korv::kWizGermanId);
        Click(d, korv::kWizardNextId);
        HWND options = ShownPage(d);
        // Typed in mixed case on purpose: the field takes it as valid, and what comes back below
        // is the lower-case form ctrl+shift+f9.
        dlgtest::Type(options, korv::kWizPeekId, L"CTRL+Shift+F9");
        dlgtest::ClickBox(options, korv::kWizAutostartId);
        dlgtest::ClickBox(options, korv::kWizDownloadsId);
        // The first click leaves the options page, the second is Finish on the last page.
        Click(d, korv::kWizardNextId);
        Click(d, korv::kWizardNextId);
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(values.language, L"de");
    EXPECT_FALSE(values.autostart);
    EXPECT_EQ(values.peekHotkey, L"ctrl+shift+f9");
    EXPECT_TRUE(values.downloadsView);
}

TEST_F(WizardTest, AnInvalidShortcutKeepsTheOptionsPageAndWinSpaceIsAccepted) {
    SetupWizardValues values = Proposed();
    const bool finished = Run(values, [&](HWND d) {
        Click(d, korv::kWizardNextId);
        HWND options = ShownPage(d);
        // An empty shortcut is the invalid input here. Next then shows one warning, keeps the same
        // page window and puts the focus back into the field.
        dlgtest::Type(options, korv::kWizPeekId, L"");
        Click(d, korv::kWizardNextId);
        EXPECT_EQ(ShownPage(d), options);
        EXPECT_TRUE(dlgtest::Focused(options, korv::kWizPeekId));
        dlgtest::Type(options, korv::kWizPeekId, L"win+space");
        Click(d, korv::kWizardNextId);
        // Another page being shown is the proof that win+space passed the check.
        EXPECT_NE(ShownPage(d), options);
        Click(d, korv::kWizardNextId);
    });
    // One box in total: the empty field raised it and win+space raised none. The assertion also
    // stops the case before boxes[0] is read from an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(44));
    // The type also holds the button flags, so the mask cuts it down to the icon before comparing.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_TRUE(finished);
    EXPECT_EQ(values.peekHotkey, L"win+space");
}

TEST_F(WizardTest, BackKeepsWhatWasEnteredAndEnterInAPageMovesOn) {
    SetupWizardValues values = Proposed();
    Run(values, [&](HWND d) {
        Click(d, korv::kWizardNextId);
        HWND options = ShownPage(d);
        dlgtest::Type(options, korv::kWizPeekId, L"alt+shift+p");
        Click(d, korv::kWizardBackId);
        EXPECT_NE(ShownPage(d), options);
        Click(d, korv::kWizardNextId);
        // Equal handles show that going back only hides the page. The typed shortcut survives
        // because its edit control does, not because it was stored and filled in again.
        EXPECT_EQ(ShownPage(d), options) << "the same page window";
        EXPECT_EQ(TextOf(options, korv::kWizPeekId), L"alt+shift+p");
        // Enter inside a page reaches the wizard's Next.
        SendMessageW(options, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The button's caption tells which page is up: it changes only on the last one, so the
        // command sent to the page did move the wizard on.
        EXPECT_EQ(TextOf(d, korv::kWizardNextId), korv::Tr(267));
        Click(d, IDCANCEL);
    });
    // The shortcut had already passed the options page, so this shows that input reaches the
    // caller's values only at Finish and not page by page.
    EXPECT_EQ(values.peekHotkey, L"ctrl+alt+space") << "cancelled: nothing handed back";
}

TEST_F(WizardTest, CancelOnTheLastPageLeavesTheValuesButNotTheLanguage) {
    // The mirror image of the first case: the interface starts in English and the values ask for
    // German, so opening the wizard has to switch it.
    korv::SetUiLanguage(L"en");
    SetupWizardValues values = Proposed();
    values.language = L"de";
    const bool finished = Run(values, [&](HWND d) {
        // Picks the other language before cancelling. Neither values.language nor the language of
        // the interface follows this click, as the checks at the end show.
        dlgtest::ClickBox(ShownPage(d), korv::kWizEnglishId);
        Click(d, korv::kWizardNextId);
        dlgtest::ClickBox(ShownPage(d), korv::kWizDownloadsId);
        Click(d, korv::kWizardNextId);
        // Esc inside a page is the wizard's Cancel.
        SendMessageW(ShownPage(d), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(values.language, L"de");
    EXPECT_FALSE(values.downloadsView);
    EXPECT_FALSE(korv::IsEnglish()) << "the wizard spoke German and that stays";
}

}  // namespace
