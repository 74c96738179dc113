// A notes area taken out of use while its panel's real conflict box is up: a
// delete or a hide from the hub, or the rebuild after an Explorer restart.
// The area counts as busy while the box is up, so it is kept (hidden) until
// the answer has been acted on, and only then destroyed or rebuilt.
//
// The notes area is a free window (onTop): Wine's rich edit control blocks
// once it is embedded in the stand-in shell's window, which belongs to
// another process.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/ProcessValues.h"
#include "core/FileUtil.h"
#include "fw/MessageBoxSeam.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/ThreadTimer.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using korv::CMainWnd;
using korv::Note;
using korvtest::PumpUntil;

constexpr wchar_t kArea[] = L"n1";
constexpr wchar_t kNote[] = L"aaaaaaaaaaa1";

korv::CNotePanel& PanelOf(CMainWnd& w) {
    return dynamic_cast<korv::NotesWidget&>(w.FindAreaWnd(kArea)->AreaWidget()).Panel();
}

class MainNotesModal : public AreaShell {
protected:
    std::wstring NoteFile() const { return data / (std::wstring(L"Notes\\") + kArea + L"\\" + kNote + L".md"); }
    void WriteNote(const std::wstring& body) {
        Note note;
        note.id = kNote;
        note.title = L"Eins";
        note.body = body;
        note.created = 1700000000;
        note.modified = 1700000000;
        ASSERT_TRUE(korv::EnsureDirectory(data / (std::wstring(L"Notes\\") + kArea)));
        ASSERT_TRUE(korv::WriteFileAtomic(NoteFile(), korv::NoteFrontMatter::Write(note)));
    }
    // Another program writes the note: a later last-write time than the panel's read.
    void WriteNoteElsewhere() {
        WriteNote(L"von anderswo\n");
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        t.QuadPart += 50000000;
        const FILETIME later{t.LowPart, t.HighPart};
        HANDLE f = CreateFileW(NoteFile().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        SetFileTime(f, nullptr, nullptr, &later);
        CloseHandle(f);
    }
};

}  // namespace

TEST_F(MainNotesModal, AnAreaTakenOutOfUseDuringItsPanelsConflictBoxWaitsUntilTheAnswerIsActedOn) {
    const struct {
        const wchar_t* name;
        std::function<void(CMainWnd&)> takeOut;
        bool rebuilt;
    } cases[] = {
        {L"delete", [](CMainWnd& w) { ASSERT_TRUE(w.PostDeleteArea(kArea)); }, false},
        {L"hide", [](CMainWnd& w) { ASSERT_TRUE(w.PostHideArea(kArea)); }, false},
        {L"rebuild after an Explorer restart",
         [](CMainWnd& w) {
             SendMessageW(w.Hwnd(), korv::TaskbarCreatedMessage(), 0, 0);
             SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerExplorerRestart, 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteNote(L"Text von Eins\n");
        korv::AreaCfg area = Area(kArea, 60, 60, 240, 200, L"notes");
        area.onTop = true;
        CMainWnd& w = Start({area});
        CAreaWnd* shown = w.FindAreaWnd(kArea);
        ASSERT_NE(shown, nullptr);
        const HWND areaWindow = shown->Hwnd();
        korv::CNotePanel& panel = PanelOf(w);
        const HWND panelWindow = panel.Hwnd();
        SendMessageW(panel.Field(korv::CNotePanel::kEditorId), WM_CHAR, L'1', 1);
        WriteNoteElsewhere();

        // The system's own box; while it is up the area is taken out of use,
        // then the box is answered Yes.
        fw::MessageBoxSeam real{fw::MessageBoxHandler{}};
        bool keptDuringTheBox = false;
        korvtest::ThreadTimerCalls user(40, [&] {
            const HWND box = korvtest::ShownDialogOfThread();
            if (!box) return false;
            c.takeOut(w);
            // A delete or hide leaves the live areas; the rebuild decides at once to wait.
            if (c.rebuilt)
                korvtest::PumpPending();
            else
                EXPECT_TRUE(PumpUntil([&] { return w.FindAreaWnd(kArea) == nullptr; }, kWaitMs));
            const bool live = w.FindAreaWnd(kArea) == shown;
            keptDuringTheBox = IsWindow(areaWindow) && IsWindow(panelWindow) && IsWindow(box) && live == c.rebuilt &&
                               (IsWindowVisible(areaWindow) != FALSE) == c.rebuilt;
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
            return true;
        });
        EXPECT_TRUE(panel.FlushSave());
        EXPECT_TRUE(user.Done());
        EXPECT_TRUE(keptDuringTheBox);
        std::wstring text;
        ASSERT_TRUE(korv::ReadUtf8File(NoteFile(), text));
        EXPECT_NE(text.find(L"1Text von Eins"), std::wstring::npos) << text;

        // Only now does the area go, or come back anew.
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(areaWindow); }, kWaitMs));
        if (c.rebuilt) {
            ASSERT_TRUE(PumpUntil([&] { return w.FindAreaWnd(kArea) != nullptr; }, kWaitMs));
            EXPECT_EQ(PanelOf(w).GetEditorText(), L"1Text von Eins\n");
        } else {
            EXPECT_EQ(w.FindAreaWnd(kArea), nullptr);
        }
        main->Shutdown();
        main.reset();
        korvtest::PumpPending();
    }
}
