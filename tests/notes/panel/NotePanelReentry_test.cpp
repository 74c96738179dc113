// Re-entry through the panel's modal windows: the real conflict box, versions,
// password and reminder dialogs are up while a timer brings the main window's
// reminder "Open" for another note, as the upkeep timer does. The open waits
// until the window has closed, the command writes to the note it was opened
// for, and the other note opens afterwards. Answers to the conflict question
// other than Yes and No keep the edits.
#include "core/Texts.h"
#include "dialogs/notes/NotePasswordDlg.h"
#include "dialogs/notes/NoteVersionsDlg.h"
#include "dialogs/notes/ReminderDlg.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/store/NoteCipher.h"
#include "support/DialogDriver.h"
#include "support/MessagePump.h"
#include "support/ThreadTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using korv::CNotePanel;
using korv::Note;
using korvtest::MakeNote;
using korvtest::NotePanelFixture;
using korvtest::ReadText;

constexpr const wchar_t* kAlpha = korvtest::kAlphaId;
constexpr const wchar_t* kBeta = korvtest::kBetaId;

// Runs the call once from a thread timer, whatever message loop runs then.
class TimedCall : public korvtest::ThreadTimerCalls {
public:
    explicit TimedCall(std::function<void()> call)
        : ThreadTimerCalls(30, [this, call = std::move(call)] {
              m_called = true;
              call();
              return true;
          }) {}
    // The call has begun (it may still run a loop of its own).
    bool Called() const { return m_called; }

private:
    bool m_called = false;
};

// From a thread timer: once `ready` holds, the button of the topmost shown
// dialog (message boxes are dialogs too) is clicked, each tick again.
class BoxAnswerer : public korvtest::ThreadTimerCalls {
public:
    BoxAnswerer(int button, std::function<bool()> ready)
        : ThreadTimerCalls(40, [this, button, ready = std::move(ready)] {
              const HWND box = korvtest::ShownDialogOfThread();
              if (!box || (ready && !ready())) return false;
              ++m_answered;
              PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
              return false;
          }) {}
    int Answered() const { return m_answered; }

private:
    int m_answered = 0;
};

class NotePanelReentry : public NotePanelFixture {
protected:
    // Waits in the dialog for the timed open, then acts; what a modal dialog's user does.
    fw::DialogSeam::Handlers Driving(const TimedCall& open, std::function<void(HWND)> act) {
        fw::DialogSeam::Handlers h;
        h.modal = [&open, act = std::move(act)](HWND dialog) {
            EXPECT_TRUE(korvtest::PumpUntil([&] { return open.Done(); }));
            act(dialog);
        };
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back({text, type});
            return IDOK;
        };
        return h;
    }
    // The waiting open runs once the window has closed.
    void OpensBetaAfterwards() {
        EXPECT_TRUE(korvtest::PumpUntil([&] { return panel.OpenNoteRecord().id == kBeta; }));
        EXPECT_EQ(panel.WaitingCalls(), 0u);
        EXPECT_EQ(panel.GetEditorText(), L"second body");
    }
    korv::Note Stored(const std::wstring& id) {
        korv::NoteStore store;
        EXPECT_TRUE(store.Open(folder));
        return store.Get(id).value_or(Note());
    }
};

}  // namespace

TEST_F(NotePanelReentry, AnOpenDuringTheRealConflictBoxWaitsAndTheAnswerSavesTheNoteItWasFor) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    const HWND editor = panel.Field(CNotePanel::kEditorId);
    korvtest::TypeInto(editor, L"X");
    RewriteOutside(kAlpha, L"other program");
    // The system's own message box, not the fixture's answers.
    fw::MessageBoxSeam real{fw::MessageBoxHandler{}};
    TimedCall open([&] { panel.OpenNote(kBeta, L""); });
    BoxAnswerer yes(IDYES, [&] { return open.Called(); });
    EXPECT_TRUE(panel.FlushSave());
    EXPECT_TRUE(open.Done());
    EXPECT_EQ(yes.Answered(), 1) << "one question";
    OpensBetaAfterwards();
    // Typing goes into Beta and only there.
    korvtest::TypeInto(editor, L"Y");
    EXPECT_TRUE(panel.FlushSave());
    EXPECT_EQ(Stored(kAlpha).title, L"Alpha");
    EXPECT_EQ(Stored(kAlpha).body, L"Xfirst body");
    EXPECT_EQ(Stored(kBeta).title, L"Beta");
    EXPECT_EQ(Stored(kBeta).body, L"Ysecond body");
}

TEST_F(NotePanelReentry, AnOpenDuringTheVersionsDialogWaitsAndTheVersionGoesIntoItsNote) {
    korv::NotePanelOptions options;
    options.noteHistoryCount = 20;
    options.noteHistoryMinutes = 0;
    ASSERT_TRUE(korv::EnsureDirectory(folder + L"\\Verlauf\\" + kAlpha));
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\Verlauf\\" + kAlpha + L"\\1500.md",
                                      korv::NoteFrontMatter::Write(MakeNote(kAlpha, L"Alpha", L"old body", 1500))));
    ASSERT_TRUE(Create(options));
    TimedCall open([&] { panel.OpenNote(kBeta, L""); });
    {
        fw::DialogSeam seam(Driving(open, [](HWND dialog) {
            EXPECT_NE(GetDlgItem(dialog, korv::kNoteVersionListId), nullptr);
            korvtest::Click(dialog, IDOK);
        }));
        panel.ShowVersions(kAlpha);
    }
    EXPECT_EQ(Stored(kAlpha).body, L"old body");
    EXPECT_EQ(Stored(kBeta).body, L"second body");
    OpensBetaAfterwards();
}

TEST_F(NotePanelReentry, AnOpenDuringThePasswordDialogWaitsAndOnlyItsNoteIsLocked) {
    ASSERT_TRUE(Create());
    TimedCall open([&] { panel.OpenNote(kBeta, L""); });
    {
        fw::DialogSeam seam(Driving(open, [](HWND dialog) {
            SetDlgItemTextW(dialog, korv::kNotePasswordId, L"geheim1");
            SetDlgItemTextW(dialog, korv::kNotePasswordRepeatId, L"geheim1");
            korvtest::Click(dialog, IDOK);
        }));
        panel.LockNote(kAlpha, true);
    }
    const Note alpha = Stored(kAlpha);
    EXPECT_EQ(alpha.lock, L"pw");
    EXPECT_EQ(alpha.body.find(L"first body"), std::wstring::npos);
    const Note beta = Stored(kBeta);
    EXPECT_EQ(beta.lock, L"");
    EXPECT_EQ(beta.body, L"second body");
    OpensBetaAfterwards();
    EXPECT_FALSE(panel.ShownLocked());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
}

TEST_F(NotePanelReentry, AnOpenDuringTheReminderDialogWaitsAndTheReminderGoesIntoItsNote) {
    Note alpha = MakeNote(kAlpha, L"Alpha", L"first body", 2000);
    alpha.remind = 5000;
    korvtest::StoreNote(folder, alpha);
    Note beta = MakeNote(kBeta, L"Beta", L"second body", 1000);
    beta.remind = 6000;
    korvtest::StoreNote(folder, beta);
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    TimedCall open([&] { panel.OpenNote(kBeta, L""); });
    {
        fw::DialogSeam seam(Driving(open, [](HWND dialog) { korvtest::Click(dialog, korv::kReminderRemoveId); }));
        panel.EditReminder();
    }
    EXPECT_EQ(Stored(kAlpha).remind, 0);
    EXPECT_EQ(Stored(kBeta).remind, 6000);
    OpensBetaAfterwards();
}

// Every outside call waits in order; an added note is stored at once.
TEST_F(NotePanelReentry, OutsideCallsWaitInOrderWhileAMenuIsOpen) {
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.Store().Trash(kBeta, 0), 0);
    panel.RebuildRows();
    Note added;
    added.title = L"Quick";
    bool addedNow = false;
    size_t waiting = 0;
    std::vector<bool> reminded;
    fw::MenuTrackSeam menu{[&](HMENU, HWND, POINT) {
        EXPECT_TRUE(panel.ModalOpen());
        EXPECT_TRUE(panel.RestoreFromTrash(kBeta));
        panel.OpenNote(kBeta, L"");
        // Its outcome comes once it has run.
        EXPECT_FALSE(panel.SetReminder(kBeta, 7000, L"", [&](bool saved) { reminded.push_back(saved); }));
        addedNow = panel.AddNote(added);
        waiting = panel.WaitingCalls();
        EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
        return 0u;
    }};
    panel.ShowNoteMenu(POINT{10, 10}, 0);
    EXPECT_TRUE(addedNow);
    EXPECT_EQ(waiting, 4u);
    // The added note is on disk at once; the restored one waits in the trash.
    EXPECT_EQ(panel.Store().List(false).size(), 2u);
    EXPECT_EQ(panel.List().Rows().size(), 1u);
    EXPECT_TRUE(korvtest::PumpUntil([&] { return panel.WaitingCalls() == 0; }));
    EXPECT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_EQ(Stored(kBeta).remind, 7000);
    EXPECT_EQ(reminded, std::vector<bool>{true});
    EXPECT_EQ(Stored(kBeta).deleted, 0);
    EXPECT_EQ(panel.List().Rows().size(), 3u);
}

// Only Yes overwrites and only No reloads; a box ended otherwise (a quit
// message ends it with OK) keeps the edits, the note dirty and the retry armed.
class NotePanelConflictAnswer : public NotePanelReentry, public ::testing::WithParamInterface<int> {};

TEST_P(NotePanelConflictAnswer, KeepsTheEditsUnlessYesOrNo) {
    ASSERT_TRUE(Create());
    korvtest::TypeInto(panel.Field(CNotePanel::kEditorId), L"X");
    RewriteOutside(kAlpha, L"other program");
    boxAnswer = GetParam();
    EXPECT_FALSE(panel.FlushSave());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(1192));
    EXPECT_TRUE(panel.Dirty());
    EXPECT_TRUE(panel.SaveFailed());
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kRetryDelayMs);
    EXPECT_EQ(panel.GetEditorText(), L"Xfirst body");
    EXPECT_EQ(Stored(kAlpha).body, L"other program");
    // Without a question (program end) nothing is asked and the edits stay too.
    EXPECT_FALSE(panel.FlushSave(false));
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(panel.Dirty());
    EXPECT_EQ(panel.GetEditorText(), L"Xfirst body");
}

INSTANTIATE_TEST_SUITE_P(Answers, NotePanelConflictAnswer, ::testing::Values(IDOK, IDCANCEL, 0));

TEST_F(NotePanelReentry, AQuitMessageEndingTheRealConflictBoxKeepsTheEdits) {
    ASSERT_TRUE(Create());
    korvtest::TypeInto(panel.Field(CNotePanel::kEditorId), L"X");
    RewriteOutside(kAlpha, L"other program");
    fw::MessageBoxSeam real{fw::MessageBoxHandler{}};
    bool saved = true;
    {
        korvtest::ThreadTimerCalls quit(40, [] {
            if (!korvtest::ShownDialogOfThread()) return false;
            PostQuitMessage(0);
            return true;
        });
        saved = panel.FlushSave();
        EXPECT_TRUE(quit.Done());
    }
    // A quit the box handed on belongs to a loop the test does not run.
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(panel.Dirty());
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kRetryDelayMs);
    EXPECT_EQ(Stored(kAlpha).body, L"other program");
    EXPECT_EQ(panel.GetEditorText(), L"Xfirst body");
}
