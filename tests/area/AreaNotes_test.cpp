// A notes area window over a temporary notes folder: its panel lists the
// area's note files, opens one, and typing through the message loop saves
// after the save timer and while typing goes on, with a version in "Verlauf";
// option changes reach the area-changed callback that saves "config.json";
// another program's rewrite of the open note asks before the next save.
#include "AreaNotesFixture.h"

#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/MessageBoxSeam.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/ChildProcess.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using korv::CNotePanel;

class AreaNotes : public areatest::AreaNotesFixture {
protected:
    void TearDown() override {
        clock.reset();
        AreaNotesFixture::TearDown();
    }
    CNotePanel* StartPanel() {
        korv::AreaCallbacks cb;
        cb.areaChanged = [this](const korv::AreaCfg& cfg) { reported.push_back(cfg); };
        return AreaNotesFixture::StartPanel(RECT{40, 40, 740, 600}, cb);
    }
    // Keys as the keyboard gives them, through the thread's message loop.
    // Only they are taken from the queue: a timer of the panel that falls due
    // meanwhile on a slow machine (the save 800 ms after a key) waits until
    // the test has looked.
    void Type(HWND field, const std::wstring& text) {
        for (wchar_t c : text)
            PostMessageW(field, WM_CHAR, c, 1);
        MSG msg;
        while (PeekMessageW(&msg, field, WM_CHAR, WM_CHAR, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    void Click(HWND hwnd, POINT p) {
        PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        korvtest::PumpPending();
    }
    // The version files of a note in "Verlauf".
    size_t Versions(const std::wstring& id) const {
        size_t n = 0;
        WIN32_FIND_DATAW fd;
        HANDLE h = FindFirstFileW((folder + L"\\Verlauf\\" + id + L"\\*.md").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return 0;
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
        } while (FindNextFileW(h, &fd));
        FindClose(h);
        return n;
    }

    std::vector<korv::AreaCfg> reported;
    uint64_t ticks = 0;
    // Set once the area runs: its start waits on the real clock.
    std::optional<fw::ClockSeam> clock;
};

}  // namespace

TEST_F(AreaNotes, TypingSavesByTheTimerAndWhileTypingGoesOnWithAVersion) {
    CNotePanel* panel = StartPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->List().Visible().size(), 2u);
    ASSERT_TRUE(panel->NoteOpen());
    EXPECT_EQ(panel->OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_TRUE(panel->IsTwoPane());
    ticks = fw::TickCount();
    clock.emplace([this] { return ticks; }, nullptr);
    const HWND editor = panel->Field(CNotePanel::kEditorId);
    SendMessageW(editor, EM_SETSEL, 10, 10);
    Type(editor, L" one");
    EXPECT_TRUE(panel->Dirty());
    EXPECT_EQ(panel->SaveTimerDelay(), CNotePanel::kSaveDelayMs);
    EXPECT_EQ(File(L"aaaaaaaaaaaa").find(L"first body one"), std::wstring::npos);
    // The system's timer 1, 800 ms after the last key.
    SendMessageW(panel->Hwnd(), WM_TIMER, CNotePanel::kTimerSave, 0);
    EXPECT_FALSE(panel->Dirty());
    EXPECT_EQ(panel->SaveTimerDelay(), 0u);
    EXPECT_NE(File(L"aaaaaaaaaaaa").find(L"first body one"), std::wstring::npos);
    EXPECT_EQ(Versions(L"aaaaaaaaaaaa"), 1u);

    // Typing that goes on: the first unsaved change is 3000 ms old at the next key.
    Type(editor, L" t");
    ticks += 2999;
    Type(editor, L"w");
    EXPECT_TRUE(panel->Dirty());
    ticks += 1;
    Type(editor, L"o");
    EXPECT_FALSE(panel->Dirty());
    EXPECT_NE(File(L"aaaaaaaaaaaa").find(L"first body one two"), std::wstring::npos);
    clock.reset();

    // A click on the second row opens that note; the formatting-bar switch is an option change.
    const RECT rows = panel->Layout().rows;
    Click(panel->Hwnd(), POINT{rows.left + 20, rows.top + panel->Scale(46) * 3 / 2});
    EXPECT_EQ(panel->OpenNoteRecord().id, L"bbbbbbbbbbbb");
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back().noteSelected, L"bbbbbbbbbbbb");
    EXPECT_TRUE(reported.back().noteToolbar);
    const korv::NotePanelButton* toggle = nullptr;
    for (const korv::NotePanelButton& b : panel->Buttons())
        if (b.kind == korv::kButtonFormatBar) toggle = &b;
    ASSERT_NE(toggle, nullptr);
    Click(panel->Hwnd(),
          POINT{(toggle->rect.left + toggle->rect.right) / 2, (toggle->rect.top + toggle->rect.bottom) / 2});
    EXPECT_FALSE(reported.back().noteToolbar);
    EXPECT_FALSE(area->Config().noteToolbar);
}

TEST_F(AreaNotes, AnotherProgramsRewriteAsksBeforeTheNextSave) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer);
        CNotePanel* panel = StartPanel();
        ASSERT_NE(panel, nullptr);
        Type(panel->Field(CNotePanel::kEditorId), L"X");
        ASSERT_TRUE(panel->Dirty());
        Sleep(20);  // a later last-write time than the store's own write
        korvtest::ChildProcess writer;
        ASSERT_TRUE(writer.Start(L"korv_note_writer.exe", L"\"" + folder + L"\\aaaaaaaaaaaa.md\" \"other program\""));
        ASSERT_EQ(writer.WaitForExit(korvtest::kWaitLimitMs), 0);
        std::vector<std::wstring> asked;
        fw::MessageBoxSeam seam([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
            asked.push_back(text);
            return answer;
        });
        SendMessageW(panel->Hwnd(), WM_TIMER, CNotePanel::kTimerSave, 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], korv::Tr(1192));
        EXPECT_FALSE(panel->Dirty());
        if (answer == IDYES) {
            EXPECT_NE(File(L"aaaaaaaaaaaa").find(L"Xfirst body"), std::wstring::npos);
        } else {
            EXPECT_EQ(File(L"aaaaaaaaaaaa"), L"other program");
            EXPECT_EQ(panel->GetEditorText(), L"other program");
        }
        area.reset();
        korvtest::PumpPending();
        Write(L"aaaaaaaaaaaa", L"Alpha", L"first body", 2000);
    }
}
