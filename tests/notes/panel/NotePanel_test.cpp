/*
 * Runs the real panel in a visible host window over two note files in a temporary folder, and
 * checks the outcome in the child windows, the panel's own state and the files on disk. The
 * fixture prepares the files and the host first; each test then calls Create, which lists the
 * folder and opens a note. Timers are not waited for: their messages are sent by hand, and the
 * clock is a counter that tests advance. Where a test expects or rules out a question, it installs
 * its own message box handler, so no modal loop starts there.
 */
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/MessageBoxSeam.h"
#include "fw/WindowText.h"
#include "notes/panel/NotePanelTestSupport.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>

using korv::CNotePanel;
using korv::Note;
using korv::NotePanelOptions;
using korvtest::TempDir;

namespace {

void WriteNote(const std::wstring& folder, const std::wstring& id, const std::wstring& title, const std::wstring& body,
               int64_t modified) {
    korvtest::WriteNoteFile(folder, korvtest::MakeNote(id, title, body, modified));
}

// Sent rather than posted, so the timer's work is finished on return and its real delay plays no
// part.
void Tick(CNotePanel& panel, UINT_PTR id) { SendMessageW(panel.Hwnd(), WM_TIMER, id, 0); }

// Alpha, modified at 2000 against Beta's 1000, is the note the tests expect to open first. Create
// is left to each test so that options and callbacks can be set beforehand.
class NotePanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir / L"area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        WriteNote(folder, L"aaaaaaaaaaaa", L"Alpha", L"first body", 2000);
        WriteNote(folder, L"bbbbbbbbbbbb", L"Beta", L"second body", 1000);
        host = korvtest::MakeNotePanelHost(600, 400);
        ASSERT_NE(host, nullptr);
    }
    // The panel is a child of the host, so it is destroyed while its parent still exists.
    void TearDown() override {
        panel.Destroy();
        DestroyWindow(host);
    }
    bool Create(const NotePanelOptions& options = {}) {
        // Set before the window is created, so that changes reported during creation are counted
        // as well.
        panel.callbacks.OnStateChanged = [this] { ++stateChanges; };
        if (!panel.Create(host, 4001, folder, options)) return false;
        MoveWindow(panel.Hwnd(), 0, 0, 600, 400, TRUE);
        return true;
    }

    TempDir dir;
    std::wstring folder;
    HWND host = nullptr;
    CNotePanel panel;
    int stateChanges = 0;
    // Milliseconds the panel sees as the current time; they stand still until a test adds to them.
    // Declared before the clock, whose function reads this member.
    uint64_t ticks = 1000000;
    fw::ClockSeam clock{[this] { return ticks; }, nullptr};
};

}  // namespace

TEST_F(NotePanelWindow, CreatesChildrenListsNotesAndOpensTheFirst) {
    std::map<HWND, std::wstring> names;
    // Has to be in place before Create, because the fields get their names while the panel is
    // being built. It refers to the local map, so it is taken out again right after.
    korv::SetNoteFieldNameSetter([&](HWND f, const std::wstring& n) {
        names[f] = n;
        return true;
    });
    ASSERT_TRUE(Create());
    korv::SetNoteFieldNameSetter(nullptr);
    EXPECT_EQ(GetDlgCtrlID(panel.Hwnd()), 4001);
    for (int id : {5001, 5002, 5003, 5004, 5005})
        EXPECT_EQ(GetDlgItem(panel.Hwnd(), id), panel.Field(id)) << id;
    wchar_t cls[64] = {};
    GetClassNameW(panel.Field(5001), cls, 64);
    EXPECT_EQ(_wcsicmp(cls, L"RICHEDIT50W"), 0) << cls;  // class names ignore case
    EXPECT_EQ(names[panel.Field(5001)], korv::Tr(1321));
    EXPECT_EQ(names[panel.Field(5002)], korv::Tr(1322));
    EXPECT_EQ(names[panel.Field(5005)], korv::Tr(1323));
    EXPECT_EQ(names[panel.Field(5004)], korv::Tr(1324));
    EXPECT_EQ(names[panel.Field(5003)], korv::Tr(1325));
    ASSERT_EQ(panel.List().Visible().size(), 2u);
    ASSERT_TRUE(panel.NoteOpen());
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    EXPECT_EQ(fw::WindowText(panel.Field(5002)), L"Alpha");
    EXPECT_EQ(panel.GetEditorText(), L"first body");
    EXPECT_TRUE(panel.Layout().editorVisible);
    EXPECT_TRUE(IsWindowVisible(panel.Field(5004)));
}

TEST_F(NotePanelWindow, RemembersTheSelectedNoteAndClampsOptions) {
    NotePanelOptions o;
    o.noteSelected = L"bbbbbbbbbbbb";
    o.noteSort = L"Title";
    o.noteZoom = 20;
    o.noteTagFilter = L"WORK";
    ASSERT_TRUE(Create(o));
    // The tag filter hides both notes; the first note outside the trash opens anyway.
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    // The options read back are those in effect, not those passed in: zoom 20 was raised to 50,
    // the sort "Title" fell back to "modified", the tag was lowered to "work", and the selection
    // names the note that really opened.
    const NotePanelOptions got = panel.GetOptions();
    EXPECT_EQ(got.noteSort, L"modified");
    EXPECT_EQ(got.noteZoom, 50);
    EXPECT_EQ(got.noteTagFilter, L"work");
    EXPECT_EQ(got.noteSelected, L"aaaaaaaaaaaa");
}

TEST_F(NotePanelWindow, TypingSavesAfterTheTimerAndWhileTypingGoesOn) {
    NotePanelOptions o;
    o.noteHistoryMinutes = 0;
    ASSERT_TRUE(Create(o));
    // "first body" has 10 characters, so this puts the caret at its end and the "!" is appended.
    // Without it, typed text lands in front, as the other tests show with "Xfirst body".
    SendMessageW(panel.Field(5001), EM_SETSEL, 10, 10);
    korvtest::TypeInto(panel.Field(5001), L"!");
    EXPECT_TRUE(panel.Dirty());
    Tick(panel, CNotePanel::kTimerSave);
    EXPECT_FALSE(panel.Dirty());
    EXPECT_NE(korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md").find(L"first body!"), std::wstring::npos);
    EXPECT_FALSE(panel.History().List(panel.OpenNoteRecord()).empty());

    // The wait counts from the first unsaved change, not from the latest one. "a" starts it, "b"
    // at 2999 ms leaves the note dirty, and "c" at 3000 ms saves from within the change itself,
    // with no timer message. A wait restarted by "b" would have reached only 1 ms at "c".
    korvtest::TypeInto(panel.Field(5001), L"a");
    ticks += 2999;
    korvtest::TypeInto(panel.Field(5001), L"b");
    EXPECT_TRUE(panel.Dirty());
    ticks += 1;
    korvtest::TypeInto(panel.Field(5001), L"c");
    EXPECT_FALSE(panel.Dirty());
    EXPECT_NE(korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md").find(L"first body!abc"), std::wstring::npos);
}

TEST_F(NotePanelWindow, TitleChangeAloneSavesAndUnchangedFieldsNeverWrite) {
    ASSERT_TRUE(Create());
    EXPECT_TRUE(panel.FlushSave());
    SetWindowTextW(panel.Field(5002), L"Renamed");
    EXPECT_TRUE(panel.Dirty());
    Tick(panel, CNotePanel::kTimerSave);
    EXPECT_NE(korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md").find(L"Renamed"), std::wstring::npos);
    const std::wstring before = korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md");
    // With the file gone, any write would bring it back. FlushSave reports success for a note
    // without changes, and the file must still be missing afterwards.
    DeleteFileW((folder + L"\\aaaaaaaaaaaa.md").c_str());
    EXPECT_TRUE(panel.FlushSave());
    EXPECT_FALSE(korvtest::FileExists(folder + L"\\aaaaaaaaaaaa.md"));
    (void)before;
}

class NotePanelConflict : public NotePanelWindow, public ::testing::WithParamInterface<int> {};

// The parameter is the button the conflict question gets. Both answers settle the conflict, so
// FlushSave returns true and the note ends up clean either way; they differ in whose text
// survives.
TEST_P(NotePanelConflict, AsksAndYesOverwritesNoReloads) {
    const int answer = GetParam();
    ASSERT_TRUE(Create());
    korvtest::TypeInto(panel.Field(5001), L"X");
    // Another program rewrites the file; its last-write time moves on.
    WriteNote(folder, L"aaaaaaaaaaaa", L"Alpha", L"other program", 3000);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count in units of 100 ns, so 50000000 adds 5 seconds. The rewrite alone could
    // fall so close to the panel's own reading of the file that the two times would not differ.
    t.QuadPart += 50000000;
    FILETIME later{t.LowPart, t.HighPart};
    // Changing the time stamps needs only the right to write attributes; the contents stay as just
    // written.
    HANDLE f = CreateFileW((folder + L"\\aaaaaaaaaaaa.md").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    SetFileTime(f, nullptr, nullptr, &later);
    CloseHandle(f);
    std::vector<std::wstring> asked;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        asked.push_back(text);
        return answer;
    });
    EXPECT_TRUE(panel.FlushSave());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], korv::Tr(1192));
    const std::wstring file = korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md");
    if (answer == IDYES) {
        EXPECT_NE(file.find(L"Xfirst body"), std::wstring::npos);
    } else {
        EXPECT_NE(file.find(L"other program"), std::wstring::npos);
        EXPECT_EQ(panel.GetEditorText(), L"other program");
    }
    EXPECT_FALSE(panel.Dirty());
}

INSTANTIATE_TEST_SUITE_P(Answers, NotePanelConflict, ::testing::Values(IDYES, IDNO));

TEST_F(NotePanelWindow, FailedWriteKeepsTheEditsAndRetries) {
    ASSERT_TRUE(Create());
    korvtest::TypeInto(panel.Field(5001), L"Z");
    const std::wstring path = folder + L"\\aaaaaaaaaaaa.md";
    // A read-only file makes the write fail while the old text stays readable, and the state can
    // be undone later in the test.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    int boxes = 0;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDOK;
    });
    EXPECT_FALSE(panel.FlushSave());
    EXPECT_TRUE(panel.SaveFailed());
    EXPECT_TRUE(panel.Dirty());
    EXPECT_EQ(panel.SaveTimerDelay(), CNotePanel::kRetryDelayMs);
    // A failed write is reported through SaveFailed and the armed retry, without a message box.
    EXPECT_EQ(boxes, 0);
    // Opening another note is blocked while the save fails.
    panel.SelectNote(L"bbbbbbbbbbbb", false);
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    // SelectNote and OpenNote are separate ways to leave a note, so both are tried: each has to
    // stay on Alpha, or the unsaved "Z" would be lost.
    panel.OpenNote(L"bbbbbbbbbbbb", L"");
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    EXPECT_EQ(panel.GetEditorText(), L"Zfirst body");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The retry uses the same timer id as an ordinary save. The file has to be writable again by
    // now.
    Tick(panel, CNotePanel::kTimerSave);
    EXPECT_FALSE(panel.SaveFailed());
    EXPECT_NE(korvtest::ReadText(path).find(L"Zfirst body"), std::wstring::npos);
}

TEST_F(NotePanelWindow, OpenNoteAndRestoreSaveTheOpenNoteFirst) {
    ASSERT_TRUE(Create());
    korvtest::TypeInto(panel.Field(5001), L"Q");
    panel.OpenNote(L"bbbbbbbbbbbb", L"");
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    EXPECT_NE(korvtest::ReadText(folder + L"\\aaaaaaaaaaaa.md").find(L"Qfirst body"), std::wstring::npos);

    // Trashing through the store goes past the panel, so the rows are rebuilt by hand. Beta is
    // then made dirty, to show that restoring Alpha saves the open note before switching.
    ASSERT_EQ(panel.Store().Trash(L"aaaaaaaaaaaa", 0), 0);
    panel.RebuildRows();
    korvtest::TypeInto(panel.Field(5001), L"R");
    EXPECT_TRUE(panel.RestoreFromTrash(L"aaaaaaaaaaaa"));
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    EXPECT_NE(korvtest::ReadText(folder + L"\\bbbbbbbbbbbb.md").find(L"Rsecond body"), std::wstring::npos);
    EXPECT_GT(stateChanges, 0);
}

TEST_F(NotePanelWindow, AddNoteTakesANewIdAndLeavesTheTrash) {
    ASSERT_TRUE(Create());
    Note n;
    // The id is already Alpha's and the deletion mark is set. The note has to be added as a third
    // row under another id, leaving Alpha's file alone, and the mark has to be dropped, so the
    // trash stays empty.
    n.id = L"aaaaaaaaaaaa";
    n.title = L"Moved";
    n.deleted = 5;
    EXPECT_TRUE(panel.AddNote(n));
    EXPECT_EQ(panel.List().Rows().size(), 3u);
    EXPECT_EQ(panel.Store().Get(L"aaaaaaaaaaaa")->title, L"Alpha");
    EXPECT_TRUE(panel.Store().List(true).empty());
    EXPECT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
}

TEST_F(NotePanelWindow, ReminderAttributesAndDesktopBinding) {
    std::wstring desk = L"x";
    // The function returns the variable's current value, so assigning to desk later acts as a
    // switch of desktop.
    panel.currentDesktopId = [&] { return desk; };
    ASSERT_TRUE(Create());
    EXPECT_TRUE(panel.SetReminder(L"bbbbbbbbbbbb", 500, L"daily"));
    EXPECT_EQ(panel.Store().Get(L"bbbbbbbbbbbb")->repeat, L"daily");
    // A time of 0 removes the reminder, and the repeat goes with it even though "daily" is passed
    // again.
    EXPECT_TRUE(panel.SetReminder(L"bbbbbbbbbbbb", 0, L"daily"));
    EXPECT_TRUE(panel.Store().Get(L"bbbbbbbbbbbb")->repeat.empty());
    Note bound = *panel.Store().Get(L"bbbbbbbbbbbb");
    bound.desktop = L"y";
    // Beta now belongs to desktop "y" while "x" is current, so rebuilding the rows hides it and
    // one note stays visible. After the switch to "y", the desktop timer's check brings it back
    // without another rebuild by the test.
    ASSERT_EQ(panel.Store().Put(bound, false), 0);
    panel.RebuildRows();
    EXPECT_EQ(panel.List().Visible().size(), 1u);
    desk = L"y";
    Tick(panel, CNotePanel::kTimerDesktop);
    EXPECT_EQ(panel.List().Visible().size(), 2u);
}
