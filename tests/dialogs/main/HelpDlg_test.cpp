// The getting-started dialog from its template, the first-run tips, and the
// help file beside a program that the test places in a folder of its own.
#include "dialogs/main/HelpDlg.h"

#include "support/DialogDriving.h"

#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/main/HelpFile.h"
#include "dialogs/main/HelpTopics.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dlgtest::Click;
using dlgtest::TextOf;
using korv::CHelpDlg;

// Drives the getting-started dialog through real window messages and checks its topics, its
// buttons and the key it leaves for the caller. RunHelp opens a fresh dialog, lets a function act
// on it and returns the result code with the key; SelectTopic does what a click on a topic would
// do. The remaining tests cover the first-run tips and the opening of the help file, where seams
// stand in for the program's path and for the shell.
void SelectTopic(HWND d, int row) {
    // Setting the selection by message does not make the list box notify its parent, so the
    // LBN_SELCHANGE that a user's click would cause is sent by hand afterwards. Without it the
    // dialog would keep showing the previous topic.
    SendDlgItemMessageW(d, korv::kHelpTopicListId, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(korv::kHelpTopicListId, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(d, korv::kHelpTopicListId)));
}

// The dialog object outlives Run(), so its key can still be read once the window is closed.
std::pair<INT_PTR, std::wstring> RunHelp(const std::function<void(HWND)>& act) {
    CHelpDlg dialog(nullptr);
    const INT_PTR result = dlgtest::RunWith([&] { return dialog.Run(); }, act);
    return {result, dialog.ResultKey()};
}

class HelpTest : public ::testing::Test {
protected:
    // The interface language is global and the tests switch it, so German is restored after each
    // one, even when an assertion ended it early.
    void TearDown() override { korv::SetUiLanguage(L"de"); }
};

TEST_F(HelpTest, ListsTheSixTopicsAndShowsEachWithTryItOnlyWhereThereIsSomethingToTry) {
    korv::SetUiLanguage(L"en");
    RunHelp([](HWND d) {
        EXPECT_EQ(fw::WindowText(d), korv::Tr(238));
        HWND list = GetDlgItem(d, korv::kHelpTopicListId);
        ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), korv::kHelpTopicCount);
        // The first topic is selected and its text shown before any notification was sent, so the
        // dialog must set this up while opening.
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(TextOf(d, korv::kHelpTextId), korv::HelpTopicText(korv::HelpTopicAt(0)));
        EXPECT_TRUE(dlgtest::Visible(d, korv::kHelpTryId));
        EXPECT_EQ(TextOf(d, korv::kHelpTryId), korv::Tr(239));
        EXPECT_EQ(TextOf(d, korv::kHelpTipsId), korv::Tr(240));
        EXPECT_EQ(TextOf(d, IDCANCEL), korv::Tr(199));
        // Rows 1 and 5 have nothing to try. The other four are the rows whose keys the next test
        // checks.
        const bool tryable[korv::kHelpTopicCount] = {true, false, true, true, true, false};
        for (int row = 0; row < korv::kHelpTopicCount; ++row) {
            SelectTopic(d, row);
            // LB_GETTEXT copies the whole item and knows no buffer size, so a topic title has to
            // stay below 128 characters here.
            wchar_t title[128] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(title));
            EXPECT_EQ(std::wstring(title), korv::HelpTopicAt(row).titleEn);
            EXPECT_EQ(TextOf(d, korv::kHelpTextId), korv::HelpTopicAt(row).textEn);
            EXPECT_EQ(dlgtest::Visible(d, korv::kHelpTryId), tryable[row]) << row;
        }
    });
}

TEST_F(HelpTest, TryItEndsWithTheTopicsKeyAndTheTipsButtonWithIntro) {
    struct Case {
        int row;
        const wchar_t* key;
    };
    // The key belongs to the selected topic and need not be unique: rows 0 and 3 both give "hub".
    // Each case opens its own dialog, because the button ends it.
    for (const Case& c : {Case{0, L"hub"}, Case{2, L"settings"}, Case{3, L"hub"}, Case{4, L"peek"}}) {
        const auto [result, key] = RunHelp([&](HWND d) {
            SelectTopic(d, c.row);
            Click(d, korv::kHelpTryId);
        });
        EXPECT_EQ(result, IDOK) << c.row;
        EXPECT_EQ(key, c.key) << c.row;
    }
    const auto [tips, intro] = RunHelp([](HWND d) { Click(d, korv::kHelpTipsId); });
    EXPECT_EQ(tips, IDOK);
    EXPECT_EQ(intro, L"intro");
    // Closing differs from the other ways out in both values: the result is IDCANCEL and the key
    // stays empty.
    const auto [closed, none] = RunHelp([](HWND d) { Click(d, IDCANCEL); });
    EXPECT_EQ(closed, IDCANCEL);
    EXPECT_EQ(none, L"");
}

TEST_F(HelpTest, TheGermanDialogSpeaksGerman) {
    korv::SetUiLanguage(L"de");
    RunHelp([](HWND d) {
        EXPECT_EQ(fw::WindowText(d), L"Erste Schritte");
        wchar_t title[128] = {};
        SendDlgItemMessageW(d, korv::kHelpTopicListId, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(title));
        EXPECT_STREQ(title, L"Bereich anlegen");
        EXPECT_EQ(TextOf(d, korv::kHelpTextId), korv::HelpTopicAt(0).textDe);
    });
}

TEST_F(HelpTest, TheGermanTopicTextsHaveTheirLengths) {
    // Lengths in wchar_t units of the German texts in topic order. Any edit that changes a text's
    // length has to change its number here too.
    const size_t lengths[korv::kHelpTopicCount] = {211, 252, 231, 467, 486, 319};
    for (int i = 0; i < korv::kHelpTopicCount; ++i)
        EXPECT_EQ(std::wstring(korv::HelpTopicAt(i).textDe).size(), lengths[i]) << i;
}

TEST_F(HelpTest, FirstRunTipsComeInBothLanguagesAndOnlyForTheThreeSteps) {
    korv::SetUiLanguage(L"en");
    EXPECT_EQ(korv::FirstRunTipText(0), L"This is your first area: drag a file or folder into it.");
    EXPECT_EQ(korv::FirstRunTipText(2), L"Left-click the tray icon (maybe under ^) to open the hub.");
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(korv::FirstRunTipText(1),
              L"Rechtsklick auf die Titelleiste öffnet das Menü: umbenennen, Aussehen, Einstellungen.");
    // The steps run from 0 to 2. An index on either side of that range gives an empty text.
    EXPECT_EQ(korv::FirstRunTipText(3), L"");
    EXPECT_EQ(korv::FirstRunTipText(-1), L"");
}

TEST_F(HelpTest, TheHelpFileOpensOnlyWhenItLiesBesideTheProgram) {
    korvtest::TempDir folder;
    std::wstring program = folder / L"Korvala.exe";
    // Captures program by reference, so the assignments further down change what the code under
    // test sees as its own path.
    korv::ProgramFileSeam programFile([&] { return program; });
    std::vector<korv::ShellOpenRequest> opened;
    bool shellAnswer = true;
    // Records each request and answers with shellAnswer, also by reference, so no real viewer is
    // started and a failure can be played.
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r);
        return shellAnswer;
    });

    EXPECT_FALSE(korv::OpenHelpFile());
    EXPECT_TRUE(opened.empty()) << "no shell call for a missing file";

    ASSERT_TRUE(korvtest::WriteBytes(folder / L"hilfe.chm", "ITSF"));
    EXPECT_TRUE(korv::OpenHelpFile());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[0].path, folder / L"hilfe.chm");
    EXPECT_EQ(opened[0].owner, nullptr);

    shellAnswer = false;
    // The request still reaches the shell and is recorded, which makes it the second one in
    // opened.
    EXPECT_FALSE(korv::OpenHelpFile()) << "the shell's failure is the result";
    program = L"Korvala.exe";
    EXPECT_FALSE(korv::OpenHelpFile()) << "a program path without a folder";
    program.clear();
    EXPECT_FALSE(korv::OpenHelpFile());
    // One request succeeded and one was refused by the shell. The two calls with an unusable
    // program path ended before the shell was asked, as the count stays at 2.
    EXPECT_EQ(opened.size(), 2u);

    korv::SetUiLanguage(L"en");
    EXPECT_EQ(korv::HelpFileMissingText(), L"hilfe.chm not found next to the program.");
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(korv::HelpFileMissingText(), L"hilfe.chm wurde neben dem Programm nicht gefunden.");
}

}  // namespace
