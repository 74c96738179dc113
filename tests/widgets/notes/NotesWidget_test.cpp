// The notes widget on a real parent window: starting the panel over the body,
// options reaching the area record, and the recovery file a failed last save
// leaves behind when the widget stops.
#include "widgets/notes/NotesWidget.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/ShellOpen.h"
#include "fw/MessageBoxSeam.h"
#include "fw/WindowText.h"
#include "notes/store/NoteCipher.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/TempDir.h"
#include "widgets/WidgetTestHost.h"

#include <gtest/gtest.h>

using korv::CNotePanel;
using korv::NotesWidget;

namespace {

// The tests run NotesWidget against a TestWidgetHost whose area is a real window, because the
// panel and its fields are child windows that get their input as messages. SetUp writes one note,
// Alpha, into the area's folder, and Start loads it into the panel. The tests then edit through
// the panel's fields, block the save or change the file on disk, call Stop or SaveForSessionEnd,
// and judge the outcome by the files left in the folder. A message box seam has to be in place
// before a call that may show a box, since a real box would wait for a click.
LRESULT CALLBACK AreaProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Runs once per test, so within one process the second RegisterClassW fails because the class
// exists. That result is ignored on purpose: CreateWindowExW finds the earlier registration, and a
// real failure shows as a null window, which SetUp checks.
HWND MakeArea() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = AreaProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NotesWidgetTestArea";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The read result is dropped, so a file that cannot be read surfaces in the caller's comparison.
std::wstring Text(const std::wstring& path) {
    std::wstring text;
    korv::ReadUtf8File(path, text);
    return text;
}

class NotesWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        korv::Log::Init(dir / L"app.log", korv::Log::kDebug, 1 << 20);
        host.window = MakeArea();
        ASSERT_NE(host.window, nullptr);
        host.record.id = L"area1";
        host.record.kind = L"notes";
        host.record.noteMigrated = true;
        // The body starts 30 px below the window's top, so a panel laid over the whole window
        // instead of the body is noticed.
        host.body = RECT{0, 30, 600, 400};
        host.program.notesFolder = dir / L"Notes";
        // The widget looks for its notes under the notes folder in a subfolder named by the record
        // id, so this path has to follow `record.id`.
        folder = host.program.notesFolder + L"\\area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        korv::Note n;
        n.id = L"aaaaaaaaaaaa";
        n.title = L"Alpha";
        n.body = L"body";
        n.created = n.modified = 1000;
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\aaaaaaaaaaaa.md", korv::NoteFrontMatter::Write(n)));
    }
    // Stop comes first because the panel is a child of the window destroyed next. Most tests have
    // stopped the widget already, and a failed SetUp never started it, so Stop has to accept both
    // states.
    void TearDown() override {
        widget.Stop();
        DestroyWindow(host.window);
    }
    CNotePanel& Panel() { return widget.Panel(); }
    // Edits the open note and makes its file unwritable, so the last save fails.
    void EditAndLock() {
        SetWindowTextW(Panel().Field(CNotePanel::kTitleId), L"Edited title");
        SetWindowTextW(Panel().Field(CNotePanel::kTagsId), L"work, home");
        // The characters go in at the caret, which stands at the start of a note just opened:
        // "body" becomes "typed body". The last argument is the repeat count of the key.
        for (wchar_t c : std::wstring(L"typed "))
            SendMessageW(Panel().Field(CNotePanel::kEditorId), WM_CHAR, c, 1);
        // Locked last, after the note was loaded and edited, so only the save that follows can
        // fail.
        ASSERT_TRUE(SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_READONLY));
    }
    std::wstring NotePath() const { return folder + L"\\aaaaaaaaaaaa.md"; }
    // Replaces Alpha by a note locked to the Windows account, body "secret".
    void StoreLockedAlpha() {
        // The key depends on the Windows account running the test, so the cipher text is made here
        // and cannot be a fixed string.
        const auto key = korv::NoteCipher::ForWindowsAccount();
        ASSERT_NE(key, nullptr);
        korv::Note n;
        n.id = L"aaaaaaaaaaaa";
        n.title = L"Alpha";
        n.lock = L"dpapi";
        n.created = n.modified = 1000;
        // Only the body is encrypted; title and lock kind stay readable in the front matter.
        ASSERT_TRUE(key->Encrypt(L"secret", n.body));
        ASSERT_TRUE(korv::WriteFileAtomic(NotePath(), korv::NoteFrontMatter::Write(n)));
    }

    korvtest::TempDir dir;
    widgettest::TestWidgetHost host;
    std::wstring folder;
    // Declared after `host`, which it refers to, and so destroyed before it; `dir` goes last.
    NotesWidget widget{host};
};

}  // namespace

TEST_F(NotesWidgetTest, StartsThePanelOverTheBodyAndReportsOptions) {
    widget.Start();
    ASSERT_NE(Panel().Hwnd(), nullptr);
    EXPECT_EQ(GetParent(Panel().Hwnd()), host.window);
    EXPECT_EQ(GetDlgCtrlID(Panel().Hwnd()), 4001);
    // MakeArea creates the window without this style, so the bit shows that starting the widget
    // added it.
    EXPECT_NE(GetWindowLongPtrW(host.window, GWL_STYLE) & WS_CLIPCHILDREN, 0);
    RECT r{};
    GetWindowRect(Panel().Hwnd(), &r);
    // GetWindowRect answers in screen coordinates. Both corners are mapped into the parent, where
    // the body's 30 and 600 can be compared directly.
    MapWindowPoints(nullptr, host.window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_TRUE(widget.ShowsNotes());
    EXPECT_EQ(Panel().OpenNoteRecord().id, L"aaaaaaaaaaaa");
    // Taken after Start, so changes reported while starting do not count for the button.
    const int before = host.changes;
    Panel().RunButton(korv::kButtonFormatBar);
    EXPECT_FALSE(host.record.noteToolbar);
    EXPECT_GT(host.changes, before);
}

TEST_F(NotesWidgetTest, FailedLastSaveLeavesTheEditsInARecoveryFile) {
    widget.Start();
    ASSERT_NE(Panel().Hwnd(), nullptr);
    EditAndLock();
    std::vector<std::wstring> boxes;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    widget.Stop();
    // Cleared once Stop has made its attempt; Windows refuses to delete a read-only file, which
    // would hinder the cleanup.
    SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Panel().Hwnd(), nullptr);
    const std::wstring recovery = folder + L"\\aaaaaaaaaaaa.unsaved.txt";
    // The layout is title, tags, an empty line, then the body.
    EXPECT_EQ(Text(recovery), L"Edited title\nwork, home\n\ntyped body");
    EXPECT_EQ(Text(NotePath()).find(L"Edited title"), std::wstring::npos);
    ASSERT_EQ(boxes.size(), 1u);
    // The expected text comes from the same table as the message, so the check holds in whatever
    // language is active.
    EXPECT_NE(boxes[0].find(korv::Tr(1191)), std::wstring::npos);
    EXPECT_NE(boxes[0].find(recovery), std::wstring::npos);
    EXPECT_NE(Text(dir / L"app.log").find(L"aaaaaaaaaaaa.unsaved.txt"), std::wstring::npos);
    // The store never takes the recovery file for a note.
    korv::NoteStore store;
    ASSERT_TRUE(store.Open(folder));
    EXPECT_EQ(store.List(false).size(), 1u);
}

TEST_F(NotesWidgetTest, EndingProgramGetsNoMessageAndASavedNoteNoFile) {
    bool ending = true;
    host.program.programEnding = [&] { return ending; };
    widget.Start();
    EditAndLock();
    int boxes = 0;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDOK;
    });
    widget.Stop();
    SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(korvtest::FileExists(folder + L"\\aaaaaaaaaaaa.unsaved.txt"));
    EXPECT_EQ(boxes, 0);

    // Removed so that the check after the second Stop can only see a file written by that Stop.
    ASSERT_TRUE(DeleteFileW((folder + L"\\aaaaaaaaaaaa.unsaved.txt").c_str()));
    // The same widget starts again with `ending` still true, so the ordinary save is also tested
    // at program end.
    widget.Start();
    SetWindowTextW(Panel().Field(CNotePanel::kTitleId), L"Saved");
    widget.Stop();
    EXPECT_FALSE(korvtest::FileExists(folder + L"\\aaaaaaaaaaaa.unsaved.txt"));
    EXPECT_NE(Text(NotePath()).find(L"Saved"), std::wstring::npos);
}

TEST_F(NotesWidgetTest, RecoveryOfAnUnlockedLockedNoteKeepsItsBodyEncrypted) {
    const auto key = korv::NoteCipher::ForWindowsAccount();
    ASSERT_NE(key, nullptr);
    // An ASSERT inside a helper leaves only the helper; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(StoreLockedAlpha());
    widget.Start();
    ASSERT_EQ(Panel().GetEditorText(), L"secret");
    EditAndLock();
    fw::MessageBoxSeam seam([](HWND, const std::wstring&, const std::wstring&, UINT) { return IDOK; });
    widget.Stop();
    SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    const std::wstring text = Text(folder + L"\\aaaaaaaaaaaa.unsaved.txt");
    const std::wstring head = L"Edited title\nwork, home\n\n";
    // rfind with start position 0 tests for a prefix. Title and tags are plain text even for a
    // locked note.
    ASSERT_EQ(text.rfind(head, 0), 0u);
    EXPECT_EQ(text.find(L"secret"), std::wstring::npos);
    std::wstring plain;
    // Everything behind the head is cipher text, so it has to be cut exactly there for the
    // account's key to open it.
    EXPECT_EQ(key->Decrypt(text.substr(head.size()), plain), korv::NoteCipher::kOpened);
    EXPECT_EQ(plain, L"typed secret");
}

namespace {

// Another program writes the note's file with a later last-write time.
void RewriteOutside(const std::wstring& path) {
    korv::Note n;
    n.id = L"aaaaaaaaaaaa";
    n.title = L"Outside";
    n.body = L"other program";
    ASSERT_TRUE(korv::WriteFileAtomic(path, korv::NoteFrontMatter::Write(n)));
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves are joined into one 64-bit number so that the addition carries from the low
    // into the high part.
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count 100 ns steps: 50,000,000 of them are 5 seconds. Without the shift, the
    // rewrite could carry nearly the same time as the file the widget loaded.
    t.QuadPart += 50000000;
    const FILETIME later{t.LowPart, t.HighPart};
    HANDLE f = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    // The null arguments leave creation and last access time as they are.
    SetFileTime(f, nullptr, nullptr, &later);
    CloseHandle(f);
}

}  // namespace

// At program end nothing is asked: a note whose file another program changed
// keeps its edits in a recovery file, and the other program's file stays.
TEST_F(NotesWidgetTest, AConflictAtProgramEndKeepsTheEditsWithoutAQuestion) {
    host.program.programEnding = [] { return true; };
    widget.Start();
    SendMessageW(Panel().Field(CNotePanel::kEditorId), WM_CHAR, L'X', 1);
    // Has to follow Start and the edit: the widget must hold unsaved text based on the older file
    // for a conflict to arise.
    RewriteOutside(NotePath());
    std::vector<std::wstring> boxes;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    widget.Stop();
    EXPECT_TRUE(boxes.empty());
    // Alpha has no tags, so the tags line is empty and three line feeds stand between title and
    // body.
    EXPECT_EQ(Text(folder + L"\\aaaaaaaaaaaa.unsaved.txt"), L"Alpha\n\n\nXbody");
    EXPECT_NE(Text(NotePath()).find(L"other program"), std::wstring::npos);
}

TEST_F(NotesWidgetTest, ASecondFailureForTheSameNoteNeverOverwritesTheFirstFile) {
    host.program.programEnding = [] { return true; };
    widget.Start();
    EditAndLock();
    widget.Stop();
    // The next start of the program.
    NotesWidget again{host};
    // The first save failed and the file is still read-only, so this widget loads the old Alpha
    // with "body" and its save fails too. Its recovery text is therefore "2body", without the
    // first edits.
    again.Start();
    SendMessageW(again.Panel().Field(CNotePanel::kEditorId), WM_CHAR, L'2', 1);
    again.Stop();
    SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(Text(folder + L"\\aaaaaaaaaaaa.unsaved.txt"), L"Edited title\nwork, home\n\ntyped body");
    EXPECT_EQ(Text(folder + L"\\aaaaaaaaaaaa.unsaved-2.txt"), L"Alpha\n\n\n2body");
}

// The session ends: no question and no message, whether the program knows it
// ends or not; the same edits are kept once however often it is told.
TEST_F(NotesWidgetTest, SessionEndSavesWithoutAskingAndKeepsWhatFailsOnce) {
    widget.Start();
    SendMessageW(Panel().Field(CNotePanel::kEditorId), WM_CHAR, L'S', 1);
    widget.SaveForSessionEnd();
    EXPECT_NE(Text(NotePath()).find(L"Sbody"), std::wstring::npos);
    // The panel stays open after this call, so the saved state has to be cleared of its dirty mark
    // for later edits to be told apart.
    EXPECT_FALSE(Panel().Dirty());

    // The caret still stands behind the "S" typed before, so "Sbody" becomes "Styped body".
    EditAndLock();
    int boxes = 0;
    fw::MessageBoxSeam seam([&](HWND, const std::wstring&, const std::wstring&, UINT) {
        ++boxes;
        return IDYES;
    });
    widget.SaveForSessionEnd();
    widget.SaveForSessionEnd();
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(Text(folder + L"\\aaaaaaaaaaaa.unsaved.txt"), L"Edited title\nwork, home\n\nStyped body");
    EXPECT_FALSE(korvtest::FileExists(folder + L"\\aaaaaaaaaaaa.unsaved-2.txt"));
    // Stop in TearDown runs after the seam is gone; with the file writable again it can save the
    // edits.
    SetFileAttributesW(NotePath().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(NotesWidgetTest, SessionEndDeletesTheLockedNotesPrintPages) {
    ASSERT_NO_FATAL_FAILURE(StoreLockedAlpha());
    std::vector<std::wstring> opened;
    // Records the path in place of opening a viewer and reports success.
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.path);
        return true;
    });
    widget.Start();
    Panel().PrintNote(L"aaaaaaaaaaaa");
    ASSERT_EQ(opened.size(), 1u);
    // The page holds the decrypted body, which is why it must not outlive the session.
    ASSERT_NE(Text(opened[0]).find(L"secret"), std::wstring::npos);
    widget.SaveForSessionEnd();
    EXPECT_FALSE(korvtest::FileExists(opened[0]));
    EXPECT_EQ(Panel().PendingPrintPages(), 0u);
}
