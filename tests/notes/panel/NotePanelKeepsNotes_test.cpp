// What keeps a note's text where it belongs on the panel's ordinary paths:
// attribute changes of an open, unlocked locked note leave its plain text in
// the open record, so export and print write that text; the print page of a
// locked note goes soon after the browser was asked to show it; list keys
// right after typing open the row they were pressed on; a task command from
// a row's menu acts only on that row's note; the panel's message boxes carry
// the program's caption, its recovery files show beside the note.
#include "core/Texts.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/store/NoteCipher.h"
#include "notes/store/NoteExport.h"
#include "support/MessagePump.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using korv::CNotePanel;
using korv::Note;
using korvtest::MakeNote;
using korvtest::ReadText;
using korvtest::StoreNote;

constexpr const wchar_t* kAlpha = korvtest::kAlphaId;
constexpr const wchar_t* kBeta = korvtest::kBetaId;
const wchar_t kGamma[] = L"cccccccccccc";

class NotePanelKeepsNotes : public korvtest::NotePanelFixture {
protected:
    // Alpha locked with the Windows account: it opens without asking.
    void StoreLockedAlpha() {
        key = korv::NoteCipher::ForWindowsAccount();
        ASSERT_TRUE(key);
        Note n = MakeNote(kAlpha, L"Alpha", L"", 2000);
        n.lock = L"dpapi";
        ASSERT_TRUE(key->Encrypt(L"plain secret", n.body));
        cipher = n.body;
        StoreNote(folder, n);
    }
    std::wstring Exported(const std::wstring& id) {
        saveAnswer = dir / L"export.md";
        DeleteFileW(saveAnswer->c_str());
        panel.ExportCurrentNote(id, korv::kExportMarkdown);
        return ReadText(*saveAnswer);
    }
    std::wstring Printed(const std::wstring& id) {
        shellCalls.clear();
        panel.PrintNote(id);
        if (shellCalls.empty()) return L"";
        printPage = shellCalls.back().path;
        return ReadText(printPage);
    }

    std::shared_ptr<korv::NoteCipher> key;
    std::wstring cipher;
    std::wstring printPage;
    korvtest::UiLanguage english{L"en"};
};

}  // namespace

TEST_F(NotePanelKeepsNotes, AttributeChangesOfAnUnlockedLockedNoteKeepItsPlainTextForExportAndPrint) {
    StoreLockedAlpha();
    desktop = L"desk-1";
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    ASSERT_FALSE(panel.ShownLocked());
    const struct {
        const wchar_t* name;
        std::function<void()> change;
    } changes[] = {
        {L"pin", [&] { panel.TogglePinned(kAlpha); }},
        {L"archive", [&] { panel.SetArchived(kAlpha, true); }},
        {L"colour", [&] { panel.SetNoteColor(kAlpha, L"green"); }},
        {L"desktop", [&] { panel.ToggleDesktopPin(kAlpha); }},
        {L"reminder", [&] { EXPECT_TRUE(panel.SetReminder(kAlpha, 9000, L"")); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const Note before = *panel.Store().Get(kAlpha);
        c.change();
        EXPECT_NE(*panel.Store().Get(kAlpha), before) << "the change was stored";
        EXPECT_EQ(panel.OpenNoteRecord().body, L"plain secret");
        const std::wstring exported = Exported(kAlpha);
        EXPECT_NE(exported.find(L"plain secret"), std::wstring::npos) << exported;
        EXPECT_EQ(exported.find(cipher.substr(0, 20)), std::wstring::npos);
        const std::wstring page = Printed(kAlpha);
        EXPECT_NE(page.find(L"plain secret"), std::wstring::npos);
        EXPECT_EQ(page.find(cipher.substr(0, 20)), std::wstring::npos);
    }
    // The stored text stays the cipher's.
    EXPECT_EQ(panel.Store().Get(kAlpha)->body.find(L"plain secret"), std::wstring::npos);
}

TEST_F(NotePanelKeepsNotes, ALockedNotesPrintPageGoesSoonAndAtTheLatestWithThePanel) {
    StoreLockedAlpha();
    ASSERT_TRUE(Create());
    ASSERT_NE(Printed(kAlpha).find(L"plain secret"), std::wstring::npos);
    const std::wstring first = printPage;
    ASSERT_NE(Printed(kBeta).find(L"second body"), std::wstring::npos);
    const std::wstring plain = printPage;
    EXPECT_EQ(panel.PendingPrintPages(), 1u);
    ticks += CNotePanel::kLockedPrintPageMs - 1;
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerPrintPages, 0);
    EXPECT_TRUE(korvtest::FileExists(first)) << "the browser has a minute to read it";
    ticks += 1;
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerPrintPages, 0);
    EXPECT_FALSE(korvtest::FileExists(first));
    EXPECT_EQ(panel.PendingPrintPages(), 0u);
    // A plain note's page stays for the day-old tidy of the next print.
    EXPECT_TRUE(korvtest::FileExists(plain));

    ASSERT_NE(Printed(kAlpha).find(L"plain secret"), std::wstring::npos);
    const std::wstring second = printPage;
    panel.Destroy();
    EXPECT_FALSE(korvtest::FileExists(second));
    DeleteFileW(plain.c_str());
}

TEST_F(NotePanelKeepsNotes, AClosedLockedNoteRefusesExportAndPrintWithTheInformationIcon) {
    Note closed = MakeNote(kBeta, L"Beta", L"cipher", 1000);
    closed.lock = L"pw";
    StoreNote(folder, closed);
    ASSERT_TRUE(Create());
    for (const auto& run : {std::function<void()>([&] { panel.ExportCurrentNote(kBeta, korv::kExportMarkdown); }),
                            std::function<void()>([&] { panel.PrintNote(kBeta); })}) {
        boxes.clear();
        shellCalls.clear();
        fileDialogs.clear();
        run();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, korv::Tr(1350));
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_TRUE(shellCalls.empty());
        EXPECT_TRUE(fileDialogs.empty());
    }
}

// Up right after typing: the save first moves the typed note to the top, and
// the key still opens the row above the one it was pressed on.
TEST_F(NotePanelKeepsNotes, ListKeysRightAfterTypingOpenTheRowTheyWerePressedOn) {
    StoreNote(folder, MakeNote(kGamma, L"Gamma", L"third body", 500));
    ASSERT_TRUE(Create());
    const HWND editor = panel.Field(CNotePanel::kEditorId);
    const HWND search = panel.Field(CNotePanel::kSearchId);
    for (const HWND keys : {HWND(nullptr), search}) {
        for (const size_t row : {2u, 1u}) {
            SCOPED_TRACE(std::to_wstring(row) + (keys ? L" search field" : L" list"));
            const std::wstring from = panel.List().Visible()[row].note.id;
            const std::wstring above = panel.List().Visible()[row - 1].note.id;
            const std::wstring body = panel.Store().Get(from)->body;
            panel.SelectNote(from, false);
            korvtest::TypeInto(editor, L"t");
            ASSERT_TRUE(panel.Dirty());
            if (keys) {
                SetFocus(keys);
                MSG msg{keys, WM_KEYDOWN, VK_UP, 0, 0, {}};
                EXPECT_TRUE(panel.PreTranslateMessage(msg));
            } else {
                SetFocus(panel.Hwnd());
                SendMessageW(panel.Hwnd(), WM_KEYDOWN, VK_UP, 0);
            }
            EXPECT_EQ(panel.OpenNoteRecord().id, above);
            EXPECT_FALSE(panel.Dirty());
            EXPECT_NE(ReadText(NotePath(from)).find(L"t" + body), std::wstring::npos);
        }
    }
}

// With the open note unsavable, the row's note cannot open: its task command
// does nothing, least of all to the open note.
TEST_F(NotePanelKeepsNotes, ATaskCommandFromAnotherRowsMenuActsOnlyOnThatRowsNote) {
    StoreNote(folder, MakeNote(kAlpha, L"Alpha", L"- [x] done\n- [ ] open", 2000));
    StoreNote(folder, MakeNote(kBeta, L"Beta", L"- [x] finished\n- [ ] later", 1000));
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    // Typed at the end, so that both task lines stay.
    panel.SetEditorSelection(1000, 1000);
    korvtest::TypeInto(panel.Field(CNotePanel::kEditorId), L"!");
    ASSERT_TRUE(SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring typed = panel.GetEditorText();
    ASSERT_EQ(typed, L"- [x] done\n- [ ] open!");
    for (const UINT command : {8u, 9u}) {
        Answer(command);
        panel.ShowNoteMenu(POINT{10, 10}, panel.FindRow(kBeta));
        EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
        EXPECT_EQ(panel.GetEditorText(), typed) << command;
    }
    SetFileAttributesW(NotePath(kAlpha).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(panel.Store().Get(kBeta)->body, L"- [x] finished\n- [ ] later");
    // Once it can open, the command acts on it.
    Answer(9);
    panel.ShowNoteMenu(POINT{10, 10}, panel.FindRow(kBeta));
    ASSERT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_EQ(panel.GetEditorText(), L"- [ ] later");
}

TEST_F(NotePanelKeepsNotes, MessageBoxesCarryTheProgramsCaption) {
    Note closed = MakeNote(kGamma, L"Gamma", L"cipher", 500);
    closed.lock = L"pw";
    StoreNote(folder, closed);
    ASSERT_TRUE(Create());
    std::vector<std::wstring> captions;
    fw::MessageBoxSeam record([&](HWND, const std::wstring&, const std::wstring& caption, UINT) {
        captions.push_back(caption);
        return IDNO;
    });
    panel.OpenLink(korv::LinkTarget{korv::LinkTarget::kNotOpenable, L"ftp://x"});
    panel.ExportCurrentNote(kGamma, korv::kExportMarkdown);
    ASSERT_EQ(panel.Store().Trash(kBeta, 0), 0);
    panel.RebuildRows();
    panel.SetTrashView(true);
    panel.DeleteForever(kBeta);
    ASSERT_EQ(captions.size(), 3u);
    for (const std::wstring& caption : captions)
        EXPECT_EQ(caption, korv::Tr(0));
}

TEST_F(NotePanelKeepsNotes, AKeptTextOfTheOpenNoteShowsBesideItAndOpensOrGoes) {
    const std::wstring first = folder + L"\\aaaaaaaaaaaa.unsaved.txt";
    const std::wstring second = folder + L"\\aaaaaaaaaaaa.unsaved-2.txt";
    ASSERT_TRUE(korv::WriteFileAtomic(first, L"Alpha\n\n\nfirst kept"));
    ASSERT_TRUE(korv::WriteFileAtomic(second, L"Alpha\n\n\nsecond kept"));
    ASSERT_TRUE(Create());
    EXPECT_EQ(panel.RecoveryFiles(), (std::vector<std::wstring>{first, second}));
    const auto button = [&]() -> const korv::NotePanelButton* {
        const int i = panel.IndexOfButton(korv::kButtonRecovery);
        return i < 0 ? nullptr : &panel.Buttons()[static_cast<size_t>(i)];
    };
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->tooltip, first);
    EXPECT_NE(button()->caption.find(korv::Tr(1372)), std::wstring::npos);
    EXPECT_LE(button()->rect.bottom, panel.Layout().topBar.bottom);

    Answer(1);
    panel.RunButton(korv::kButtonRecovery);
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].verb, L"open");
    EXPECT_EQ(shellCalls[0].path, first);
    // Deleting asks first; No keeps the file.
    Answer(2);
    panel.RunButton(korv::kButtonRecovery);
    EXPECT_TRUE(korvtest::FileExists(first));
    boxAnswer = IDYES;
    Answer(2);
    panel.RunButton(korv::kButtonRecovery);
    EXPECT_FALSE(korvtest::FileExists(first));
    ASSERT_NE(button(), nullptr);
    EXPECT_EQ(button()->tooltip, second);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].text.find(first), std::wstring::npos);

    panel.SelectNote(kBeta, false);
    EXPECT_TRUE(panel.RecoveryFiles().empty());
    EXPECT_EQ(button(), nullptr);
}
