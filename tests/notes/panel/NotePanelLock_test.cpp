// Locking notes in a real panel over a temporary notes folder: the stored
// file, the versions, unlocking, the relock and the guard of plain-text
// actions; the password dialog answered through the dialog seam.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Texts.h"
#include "dialogs/notes/NotePasswordDlg.h"
#include "dialogs/notes/NoteVersionsDlg.h"
#include "fw/ClockSeam.h"
#include "fw/DialogSeam.h"
#include "fw/InputDesktop.h"
#include "fw/WindowText.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/DialogDriver.h"
#include "notes/store/NoteEnvelopeHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using korv::CNotePanel;
using korv::Note;
using korv::NoteCipher;
using korv::NotePanelOptions;
using korvtest::TempDir;

namespace {

// The ids double as file names and as names of the version folders, see Path and Versions.
constexpr wchar_t kAlpha[] = L"aaaaaaaaaaaa";
constexpr wchar_t kBeta[] = L"bbbbbbbbbbbb";

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Registering the class again in the same process fails and leaves the first registration in
// place, so the result is not checked and each test can call this.
HWND MakeHost() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NotePanelLockHost";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// The result of the read is not reported, so tests that look for the absence of plain text here
// also check the parsed note from OnDisk.
std::wstring FileText(const std::wstring& path) {
    std::wstring text;
    korv::ReadUtf8File(path, text);
    return text;
}

size_t FilesIn(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    return files.size();
}

// One message box as the panel showed it.
struct Box {
    // The caption of the box is not kept; tests tell boxes apart by text and by the MB_ flags in
    // type.
    std::wstring text;
    UINT type = 0;
};

// The user of the panel's modal windows: each password dialog gets the next
// password (none: Cancel); every message box is recorded and answered.
class User {
public:
    // Used up in order, one per dialog; dialogs is the index of the next one.
    std::vector<std::wstring> passwords;
    // The same answer goes to each message box this user sees.
    int answer = IDOK;
    std::vector<Box> boxes;
    int dialogs = 0;
    std::vector<std::wstring> captions;
    // What the password fields held once the dialog had closed.
    std::vector<std::wstring> leftInFields;

    // The handlers capture this, so the User must outlive the seam they are given to. The tests
    // declare the User before the seam, which destroys the seam first.
    fw::DialogSeam::Handlers Handlers() {
        fw::DialogSeam::Handlers h;
        h.modal = [this](HWND dialog) {
            captions.push_back(korvtest::TextOf(dialog));
            // The index is the count before this dialog, so the first dialog takes passwords[0].
            // With one password, a second dialog gets index 1 and is cancelled.
            const size_t i = static_cast<size_t>(dialogs++);
            if (i >= passwords.size()) {
                korvtest::Click(dialog, IDCANCEL);
            } else {
                // Both fields get the same text, so a dialog that compares them sees a match.
                korvtest::Type(dialog, korv::kNotePasswordId, passwords[i]);
                korvtest::Type(dialog, korv::kNotePasswordRepeatId, passwords[i]);
                korvtest::Click(dialog, IDOK);
            }
            // The dialog window still exists while this handler runs, so its fields can be read
            // after the click. The two texts are joined: the result is empty only if both fields
            // are.
            leftInFields.push_back(korvtest::ItemTextOf(dialog, korv::kNotePasswordId) +
                                   korvtest::ItemTextOf(dialog, korv::kNotePasswordRepeatId));
        };
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back(Box{text, type});
            return answer;
        };
        return h;
    }
};

// Runs a real panel in a visible host window over a folder with two plain notes. Tests drive it
// through its public calls and window messages, then compare three views of a note: what the panel
// shows, whether it holds the key, and what the file contains. Dialogs and message boxes go to a
// User through a DialogSeam that has to be alive during the call, and time comes from ticks and
// seconds.
class NotePanelLock : public ::testing::Test {
protected:
    void SetUp() override {
        korv::SetUiLanguage(L"en");
        folder = dir / L"area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        // Alpha is the newer note, and the tests rely on it being the open one after Create
        // without a selection.
        Write(kAlpha, L"Alpha", L"first body", L"", 2000);
        Write(kBeta, L"Beta", L"second body", L"", 1000);
        host = MakeHost();
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        // The panel is destroyed before its host, since destroying a parent window takes its child
        // windows with it.
        panel.Destroy();
        DestroyWindow(host);
        korv::SetUiLanguage(L"de");
    }
    // Stores the note exactly as given and encrypts nothing. With a lock value the body has to be
    // the stored form already, which lets a test plant a damaged one.
    void Write(const std::wstring& id, const std::wstring& title, const std::wstring& body, const std::wstring& lock,
               int64_t modified) {
        Note n;
        n.id = id;
        n.title = title;
        n.body = body;
        n.lock = lock;
        n.created = modified;
        n.modified = modified;
        ASSERT_TRUE(korv::WriteFileAtomic(Path(id), korv::NoteFrontMatter::Write(n)));
    }
    std::wstring Path(const std::wstring& id) const { return folder + L"\\" + id + L".md"; }
    std::wstring Versions(const std::wstring& id) const { return folder + L"\\Verlauf\\" + id; }
    // For a locked note the body returned here is the cipher text as stored, not the readable
    // text.
    Note OnDisk(const std::wstring& id) const { return korv::NoteFrontMatter::Read(FileText(Path(id)), id, 0); }
    // With noteHistoryMinutes at 0, saves 60 seconds apart each leave a version, which the tests
    // count. An autoLockMinutes of 0 turns the idle relock off.
    bool Create(int autoLockMinutes = 5) {
        NotePanelOptions o;
        o.noteHistoryMinutes = 0;
        o.noteAutoLockMinutes = autoLockMinutes;
        if (!panel.Create(host, 4001, folder, o)) return false;
        MoveWindow(panel.Hwnd(), 0, 0, 600, 400, TRUE);
        return true;
    }
    // Typed into the editor and saved at once: the state before becomes a version.
    void TypeAndSave(const std::wstring& text) {
        // The caret is at the start of the text, so typed characters land in front: "x" turns
        // "first body" into "xfirst body".
        for (wchar_t c : text)
            SendMessageW(panel.Field(CNotePanel::kEditorId), WM_CHAR, c, 1);
        // The clock moves before the save, so successive saves carry different times.
        seconds += 60;
        ASSERT_TRUE(panel.FlushSave());
    }
    // Locks the open note with a password through the dialog.
    void LockWithPassword(const std::wstring& id, const std::wstring& password) {
        // Expects exactly one dialog and no message. A password lock also closes the note, so a
        // test that wants to edit it has to unlock it first.
        User user;
        user.passwords = {password};
        fw::DialogSeam seam(user.Handlers());
        panel.LockNote(id, true);
        ASSERT_EQ(user.dialogs, 1);
        // The streamed part is evaluated only when the assertion fails, so front() is not reached
        // with an empty vector.
        ASSERT_TRUE(user.boxes.empty()) << user.boxes.front().text;
    }
    // Locks the open note for the Windows account: no dialog comes.
    void LockForAccount(const std::wstring& id) {
        // Has no passwords, so an unexpected dialog would be cancelled and counted instead of
        // blocking the test.
        User user;
        fw::DialogSeam seam(user.Handlers());
        panel.LockNote(id, false);
        EXPECT_EQ(user.dialogs, 0);
    }
    // Needs a User that has not seen a dialog yet: the password list is replaced but the dialog
    // count is not reset, so a used one would index past the single password and cancel. The
    // caller checks the outcome, as wrong passwords are tried through here too.
    void Unlock(const std::wstring& id, const std::wstring& password, User& user) {
        user.passwords = {password};
        fw::DialogSeam seam(user.Handlers());
        panel.UnlockWithPassword(id);
    }

    // Declared first and so destroyed last: the folder is still there when the panel goes.
    TempDir dir;
    std::wstring folder;
    HWND host = nullptr;
    CNotePanel panel;
    // Milliseconds for the idle check. It is separate from seconds, which dates the saves, so a
    // test can move one without the other.
    uint64_t ticks = 1000000;
    int64_t seconds = 1800000000;
    // The lambdas read the members at each call, so changing ticks or seconds takes effect at
    // once. The wall clock counts ten million units a second: adding 60 to seconds moves it by
    // 600,000,000.
    fw::ClockSeam clock{[this] { return ticks; },
                        [this] { return static_cast<uint64_t>(seconds) * 10000000ULL + 116444736000000000ULL; }};
};

}  // namespace

// The versions made before the lock hold plain text, so they have to go together with the plain
// body. Unlike the account lock, the password lock drops the key at once.
TEST_F(NotePanelLock, PasswordLockStoresOnlyTheCipherDeletesVersionsAndClosesTheNote) {
    ASSERT_TRUE(Create());
    TypeAndSave(L"x");
    TypeAndSave(L"y");
    ASSERT_EQ(FilesIn(Versions(kAlpha)), 2u);
    LockWithPassword(kAlpha, L"geheim1");

    const std::wstring file = FileText(Path(kAlpha));
    EXPECT_EQ(file.find(L"first body"), std::wstring::npos) << file;
    const Note stored = OnDisk(kAlpha);
    EXPECT_EQ(stored.lock, L"pw");
    // The title stays readable in the file; the lock covers the body.
    EXPECT_EQ(stored.title, L"Alpha");
    EXPECT_EQ(NoteCipher::StoredKind(stored.body), NoteCipher::kPassword);
    EXPECT_EQ(FilesIn(Versions(kAlpha)), 0u);
    EXPECT_TRUE(panel.ShownLocked());
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(panel.GetEditorText(), L"");
    // Emptying the editor must not count as an edit, or the blank text would be up for saving.
    EXPECT_FALSE(panel.Dirty());
}

TEST_F(NotePanelLock, WindowsAccountLockStaysOpenAndOpensAgainWithoutAsking) {
    // Wine's data protection is not bound to an account: this checks the
    // stored form and the flow; the account binding itself needs Windows.
    ASSERT_TRUE(Create());
    TypeAndSave(L"x");
    ASSERT_EQ(FilesIn(Versions(kAlpha)), 1u);
    LockForAccount(kAlpha);
    const Note stored = OnDisk(kAlpha);
    EXPECT_EQ(stored.lock, L"dpapi");
    EXPECT_EQ(NoteCipher::StoredKind(stored.body), NoteCipher::kWindowsAccount);
    EXPECT_EQ(FileText(Path(kAlpha)).find(L"first body"), std::wstring::npos);
    EXPECT_EQ(FilesIn(Versions(kAlpha)), 0u);
    EXPECT_FALSE(panel.ShownLocked());
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(panel.GetEditorText(), L"xfirst body");

    // A later run of the program opens it again without a prompt.
    panel.Destroy();
    // A new panel object has no key from the first one, so whatever it shows was opened from the
    // stored text alone.
    CNotePanel again;
    NotePanelOptions o;
    o.noteSelected = kAlpha;
    ASSERT_TRUE(again.Create(host, 4001, folder, o));
    EXPECT_FALSE(again.ShownLocked());
    EXPECT_EQ(again.GetEditorText(), L"xfirst body");
    again.Destroy();
}

TEST_F(NotePanelLock, UnlockWithTheRightPasswordOnlyAndTheNoteStaysOpen) {
    ASSERT_TRUE(Create());
    LockWithPassword(kAlpha, L"geheim1");
    {
        User user;
        // Differs from the right password only in the case of the first letter.
        Unlock(kAlpha, L"Geheim1", user);
        ASSERT_EQ(user.boxes.size(), 1u);
        EXPECT_EQ(user.boxes[0].text, korv::Tr(1346));
        EXPECT_EQ(user.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        // A single caption also shows that a wrong password ends the attempt instead of asking
        // again.
        EXPECT_EQ(user.captions, (std::vector<std::wstring>{korv::Tr(1352)}));
        EXPECT_FALSE(panel.IsUnlocked(kAlpha));
        EXPECT_TRUE(panel.ShownLocked());
    }
    {
        User cancel;
        fw::DialogSeam seam(cancel.Handlers());
        panel.UnlockWithPassword(kAlpha);
        // Cancelling is not an error: the dialog came, but no message follows it.
        EXPECT_EQ(cancel.dialogs, 1);
        EXPECT_TRUE(cancel.boxes.empty());
        EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    }
    User user;
    Unlock(kAlpha, L"geheim1", user);
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    EXPECT_FALSE(panel.ShownLocked());
    EXPECT_EQ(panel.GetEditorText(), L"first body");
    // The password fields were emptied before the dialog closed.
    EXPECT_EQ(user.leftInFields, (std::vector<std::wstring>{L""}));

    // Another note and back: still open, and an edit is stored encrypted.
    panel.SelectNote(kBeta, false);
    // Nobody answers dialogs here, so the text coming back shows that the key was kept while the
    // other note was open.
    panel.SelectNote(kAlpha, false);
    EXPECT_EQ(panel.GetEditorText(), L"first body");
    TypeAndSave(L"z");
    const Note stored = OnDisk(kAlpha);
    EXPECT_EQ(NoteCipher::StoredKind(stored.body), NoteCipher::kPassword);
    EXPECT_EQ(FileText(Path(kAlpha)).find(L"zfirst body"), std::wstring::npos);
    std::wstring plain;
    // Builds a fresh cipher from the stored text and the password, so the check does not depend on
    // the key the panel holds.
    EXPECT_EQ(NoteCipher::FromStored(stored.body, L"geheim1")->Decrypt(stored.body, plain), NoteCipher::kOpened);
    EXPECT_EQ(plain, L"zfirst body");
}

TEST_F(NotePanelLock, UnlockFromAnotherNoteOpensItFirst) {
    ASSERT_TRUE(Create());
    LockWithPassword(kAlpha, L"geheim1");
    panel.SelectNote(kBeta, false);
    User user;
    Unlock(kAlpha, L"geheim1", user);
    // The note to unlock is not the open one, so unlocking also has to switch to it before its
    // text can be shown.
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
    EXPECT_EQ(panel.GetEditorText(), L"first body");
}

TEST_F(NotePanelLock, DamagedStoredTextsGiveTheDamagedMessage) {
    // Starts from a well-formed stored text and spoils one thing per copy, so each case fails for
    // its own reason.
    const auto cipher = NoteCipher::FromPassword(L"geheim1");
    std::wstring good;
    ASSERT_TRUE(cipher->Encrypt(L"secret", good));
    korv::Bytes data;
    ASSERT_TRUE(korv::Base64Decode(good, data));
    korv::Bytes badMagic = data;
    badMagic[0] = 'X';
    korv::Bytes badMode = data;
    badMode[4] = 7;
    korv::Bytes badCipher = data;
    // Three bytes shorter than the header alone, so there is not even a complete header to read.
    badCipher.resize(korv::kNoteEnvelopeHeader - 3);
    struct Case {
        const char* name;
        std::wstring body;
    };
    const Case cases[] = {{"no base64", L"not a stored text!"},
                          {"magic", korv::Base64Encode(badMagic)},
                          {"mode", korv::Base64Encode(badMode)},
                          {"cut short", korv::Base64Encode(badCipher)}};
    for (const Case& c : cases) {
        // Overwrites the same file in each round, and a new panel then reads it; the panel from
        // the round before has been destroyed by then.
        Write(kAlpha, L"Alpha", c.body, L"pw", 2000);
        CNotePanel p;
        NotePanelOptions o;
        o.noteSelected = kAlpha;
        ASSERT_TRUE(p.Create(host, 4001, folder, o)) << c.name;
        ASSERT_TRUE(p.ShownLocked()) << c.name;
        User user;
        // This is the password the good text was made with, so the message has to come from the
        // damage. A wrong password gives text 1346, damage gives 1347.
        user.passwords = {L"geheim1"};
        {
            fw::DialogSeam seam(user.Handlers());
            p.UnlockWithPassword(kAlpha);
        }
        ASSERT_EQ(user.boxes.size(), 1u) << c.name;
        EXPECT_EQ(user.boxes[0].text, korv::Tr(1347)) << c.name;
        EXPECT_FALSE(p.IsUnlocked(kAlpha)) << c.name;
        // Nothing was rewritten.
        EXPECT_EQ(OnDisk(kAlpha).body, c.body) << c.name;
        p.Destroy();
    }
}

TEST_F(NotePanelLock, CancelledLockChangesNothing) {
    ASSERT_TRUE(Create());
    const std::wstring before = FileText(Path(kAlpha));
    User user;
    {
        fw::DialogSeam seam(user.Handlers());
        panel.LockNote(kAlpha, true);
    }
    EXPECT_EQ(user.dialogs, 1);
    EXPECT_EQ(user.captions, (std::vector<std::wstring>{korv::Tr(1351)}));
    // The whole file is compared, front matter included, so a rewrite with a new time would show
    // as well.
    EXPECT_EQ(FileText(Path(kAlpha)), before);
    EXPECT_TRUE(panel.OpenNoteRecord().lock.empty());
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(user.leftInFields, (std::vector<std::wstring>{L""}));
}

TEST_F(NotePanelLock, AFailedSaveTakesTheLockBack) {
    ASSERT_TRUE(Create());
    // A read-only file makes the save fail after the password has been accepted, at the point
    // where the note would become locked.
    ASSERT_TRUE(SetFileAttributesW(Path(kAlpha).c_str(), FILE_ATTRIBUTE_READONLY));
    User user;
    user.passwords = {L"geheim1"};
    {
        fw::DialogSeam seam(user.Handlers());
        panel.LockNote(kAlpha, true);
    }
    // Reset before the checks, so a failed assertion does not leave a read-only file in the
    // temporary folder.
    SetFileAttributesW(Path(kAlpha).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(panel.OpenNoteRecord().lock.empty());
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_TRUE(panel.SaveFailed());
    // The old plain text is still whole on disk; the panel must agree with it and not take the
    // note for locked.
    EXPECT_EQ(OnDisk(kAlpha).body, L"first body");
    // The user is told.
    ASSERT_EQ(user.boxes.size(), 1u);
    EXPECT_EQ(user.boxes[0].text, korv::Tr(479));
}

TEST_F(NotePanelLock, IdleMinutesRelockPasswordNotesOnTimerThree) {
    ASSERT_TRUE(Create(5));
    LockWithPassword(kAlpha, L"geheim1");
    panel.SelectNote(kBeta, false);
    // Now two notes are unlocked, one by account and one by password, so the relock below has to
    // tell the two kinds of key apart.
    LockForAccount(kBeta);
    User user;
    Unlock(kAlpha, L"geheim1", user);
    ASSERT_TRUE(panel.IsUnlocked(kAlpha));
    const std::optional<uint32_t> last = fw::LastInputTick();
    ASSERT_TRUE(last.has_value()) << "GetLastInputInfo failed";
    const auto tick = [&](uint32_t idleMs) {
        // Idle time is the clock minus the last real input, so the fake clock is set relative to
        // the tick Windows reports.
        ticks = static_cast<uint64_t>(*last) + idleMs;
        SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    };
    // Rules out the other cause of a relock, so the idle time alone decides.
    fw::SecureDesktopSeam unlocked([] { return false; });
    // One millisecond under the limit: 299,999 keeps the note open, 300,000 closes it.
    tick(5 * 60000 - 1);
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    tick(5 * 60000);
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_TRUE(panel.ShownLocked());
    EXPECT_EQ(panel.GetEditorText(), L"");
    // The Windows-account note stays open.
    EXPECT_TRUE(panel.IsUnlocked(kBeta));
}

TEST_F(NotePanelLock, ALockedWorkstationRelocksEvenWithoutIdleMinutes) {
    ASSERT_TRUE(Create(0));
    LockWithPassword(kAlpha, L"geheim1");
    User user;
    Unlock(kAlpha, L"geheim1", user);
    bool secure = false;
    fw::SecureDesktopSeam desktop([&] { return secure; });
    // A whole day without input, 86,400,000 ms, has no effect because the idle minutes are 0.
    ticks += 24ULL * 3600 * 1000;
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    secure = true;
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    EXPECT_TRUE(panel.ShownLocked());
}

TEST_F(NotePanelLock, OnlyPasswordKeysStartTheCheck) {
    ASSERT_TRUE(Create(5));
    LockForAccount(kAlpha);
    int asked = 0;
    // Answers that the workstation is locked, which would close a password note. The count of 0
    // shows that the check stops before asking when just an account key is held.
    fw::SecureDesktopSeam desktop([&] {
        ++asked;
        return true;
    });
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
}

TEST_F(NotePanelLock, RelockWaitsWhileTheOpenNoteCannotBeSaved) {
    ASSERT_TRUE(Create(5));
    LockWithPassword(kAlpha, L"geheim1");
    User user;
    Unlock(kAlpha, L"geheim1", user);
    // An unsaved edit: the relock has to save it first, and encrypting it takes the key that the
    // relock is about to drop.
    SendMessageW(panel.Field(CNotePanel::kEditorId), WM_CHAR, L'q', 1);
    ASSERT_TRUE(SetFileAttributesW(Path(kAlpha).c_str(), FILE_ATTRIBUTE_READONLY));
    fw::SecureDesktopSeam desktop([] { return true; });
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(panel.GetEditorText(), L"qfirst body");
    // Once the file can be written again, the next timer tick saves the edit and then closes the
    // note.
    SetFileAttributesW(Path(kAlpha).c_str(), FILE_ATTRIBUTE_NORMAL);
    SendMessageW(panel.Hwnd(), WM_TIMER, CNotePanel::kTimerAutoLock, 0);
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    std::wstring plain;
    const Note stored = OnDisk(kAlpha);
    EXPECT_EQ(NoteCipher::FromStored(stored.body, L"geheim1")->Decrypt(stored.body, plain), NoteCipher::kOpened);
    EXPECT_EQ(plain, L"qfirst body");
}

TEST_F(NotePanelLock, RemoveLockAsksThePasswordThenTheQuestion) {
    ASSERT_TRUE(Create());
    LockWithPassword(kAlpha, L"geheim1");
    {
        User cancel;
        fw::DialogSeam seam(cancel.Handlers());
        panel.RemoveLock(kAlpha);
        EXPECT_EQ(cancel.dialogs, 1);
        EXPECT_TRUE(cancel.boxes.empty());
    }
    EXPECT_EQ(OnDisk(kAlpha).lock, L"pw");
    {
        User no;
        no.passwords = {L"geheim1"};
        no.answer = IDNO;
        fw::DialogSeam seam(no.Handlers());
        panel.RemoveLock(kAlpha);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].text, korv::Tr(1349));
        // The flags are compared whole, not masked, because No has to be the default button for a
        // step that puts plain text on disk.
        EXPECT_EQ(no.boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    }
    EXPECT_EQ(OnDisk(kAlpha).lock, L"pw");
    // Unlocked now: an edit while locked leaves an encrypted version.
    TypeAndSave(L"v");
    ASSERT_EQ(FilesIn(Versions(kAlpha)), 1u);
    User yes;
    // Has no password: after the right one was given above the key is held, and the question comes
    // without a dialog.
    yes.answer = IDYES;
    {
        fw::DialogSeam seam(yes.Handlers());
        panel.RemoveLock(kAlpha);
    }
    EXPECT_EQ(yes.dialogs, 0);
    const Note stored = OnDisk(kAlpha);
    EXPECT_TRUE(stored.lock.empty());
    EXPECT_EQ(stored.body, L"vfirst body");
    EXPECT_FALSE(panel.IsUnlocked(kAlpha));
    // The version saved while locked keeps its cipher text, which nothing opens now.
    Note key;
    // The id is enough for listing versions; the other fields stay at their defaults.
    key.id = kAlpha;
    const auto versions = panel.History().List(key);
    ASSERT_EQ(versions.size(), 1u);
    std::wstring text;
    // False means the text could not be opened, yet text is still filled, with the cipher text.
    EXPECT_FALSE(panel.ReadVersionText(kAlpha, versions[0].timestamp, text));
    EXPECT_EQ(NoteCipher::StoredKind(text), NoteCipher::kPassword);
}

TEST_F(NotePanelLock, RequireUnlockedGivesPlainTextOrRefuses) {
    ASSERT_TRUE(Create());
    Note out;
    User plainUser;
    {
        fw::DialogSeam seam(plainUser.Handlers());
        // Beta is neither open nor locked, so its text is handed out without the user being asked
        // or told.
        EXPECT_TRUE(panel.RequireUnlocked(kBeta, out));
    }
    EXPECT_EQ(out.body, L"second body");
    EXPECT_TRUE(plainUser.boxes.empty());

    LockWithPassword(kAlpha, L"geheim1");
    User closed;
    {
        fw::DialogSeam seam(closed.Handlers());
        EXPECT_FALSE(panel.RequireUnlocked(kAlpha, out));
        // An unknown id is refused silently: the single box counted below belongs to the locked
        // note.
        EXPECT_FALSE(panel.RequireUnlocked(L"zzzzzzzzzzzz", out));
    }
    ASSERT_EQ(closed.boxes.size(), 1u);
    EXPECT_EQ(closed.boxes[0].text, korv::Tr(1350));
    EXPECT_EQ(closed.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));

    User user;
    Unlock(kAlpha, L"geheim1", user);
    SendMessageW(panel.Field(CNotePanel::kEditorId), WM_CHAR, L'n', 1);
    EXPECT_TRUE(panel.RequireUnlocked(kAlpha, out));
    // The typed "n" has not been flushed here, so the text has to include the editor's current
    // state.
    EXPECT_EQ(out.body, L"nfirst body");
    // The copy carries readable text, so its lock field is cleared to match.
    EXPECT_TRUE(out.lock.empty());
    EXPECT_EQ(out.title, L"Alpha");
    // Another note open: the key alone does not hand out the text.
    panel.SelectNote(kBeta, false);
    User other;
    {
        fw::DialogSeam seam(other.Handlers());
        EXPECT_FALSE(panel.RequireUnlocked(kAlpha, out));
    }
    EXPECT_EQ(other.boxes.size(), 1u);
}

TEST_F(NotePanelLock, VersionTextsOpenWithTheNotesKey) {
    ASSERT_TRUE(Create());
    TypeAndSave(L"1");
    Note key;
    key.id = kAlpha;
    // at(0) throws if there is no version, which fails the test instead of reading past the end.
    const int64_t plainVersion = panel.History().List(key).at(0).timestamp;
    std::wstring text;
    EXPECT_TRUE(panel.ReadVersionText(kAlpha, plainVersion, text));
    EXPECT_EQ(text, L"first body");
    EXPECT_FALSE(panel.ReadVersionText(kAlpha, plainVersion + 12345, text));

    LockWithPassword(kAlpha, L"geheim1");
    User user;
    Unlock(kAlpha, L"geheim1", user);
    // Locking deleted the plain version, so these two saves make the two counted below. They keep
    // the texts from before each edit, "1first body" and then "21first body"; the newest comes
    // first in the list.
    TypeAndSave(L"2");
    TypeAndSave(L"3");
    const auto versions = panel.History().List(key);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_TRUE(panel.ReadVersionText(kAlpha, versions[0].timestamp, text));
    EXPECT_EQ(text, L"21first body");

    // The dialog's preview reads through the panel.
    std::wstring preview;
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND dialog) {
        EXPECT_EQ(korvtest::ListRows(GetDlgItem(dialog, korv::kNoteVersionListId)), 2);
        preview = korvtest::ItemTextOf(dialog, korv::kNoteVersionPreviewId);
        korvtest::Click(dialog, IDCANCEL);
    };
    {
        fw::DialogSeam seam(h);
        korv::CNoteVersionsDlg dialog(
            versions, [this](int64_t time, std::wstring& out) { return panel.ReadVersionText(kAlpha, time, out); },
            panel.Hwnd());
        EXPECT_EQ(dialog.Run(), IDCANCEL);
    }
    EXPECT_EQ(preview, L"21first body");

    // Closed again: the preview holds the cipher text.
    fw::SecureDesktopSeam desktop([] { return true; });
    // Calls the check directly; the timer message reaches the same relock in the other tests.
    panel.CheckAutoLock();
    EXPECT_FALSE(panel.ReadVersionText(kAlpha, versions[0].timestamp, text));
    EXPECT_EQ(NoteCipher::StoredKind(text), NoteCipher::kPassword);
}

// The stored text this panel wrote opens with the host's python3-cryptography
// from the password alone.
TEST_F(NotePanelLock, PythonOpensTheLockedNoteFromThePassword) {
    // Umlauts, a line break and a character that takes two UTF-16 units show that the text
    // encoding survives the way out and back.
    const std::wstring plain = L"Kontonummer \u00c4\u00df 1234\n\U0001F511 zweite Zeile";
    // Replaces the note from SetUp and has to come before Create, so the panel loads this text.
    Write(kAlpha, L"Alpha", plain, L"", 2000);
    ASSERT_TRUE(Create());
    const std::wstring password = L"P\u00e4\u00df wort";
    LockWithPassword(kAlpha, password);
    const Note stored = OnDisk(kAlpha);
    ASSERT_EQ(stored.lock, L"pw");

    korv::JsonValue open = korv::JsonValue::MakeArray();
    open.Push(korvtest::OpenJob(password, stored.body));
    // The same stored text with a wrong password; its answer must not be a string.
    open.Push(korvtest::OpenJob(L"falsch", stored.body));
    korv::JsonValue request = korv::JsonValue::MakeObject();
    request.Set(L"open", std::move(open));
    korv::JsonValue answers;
    // A fatal failure inside the helper returns from the helper alone; this wrapper ends the test
    // too, before the answers are read.
    ASSERT_NO_FATAL_FAILURE(korvtest::RunNoteEnvelope(dir.Path(), request, answers));
    const auto& opened = answers.Find(L"opened")->Elements();
    ASSERT_EQ(opened.size(), 2u);
    ASSERT_TRUE(opened[0].IsString());
    EXPECT_EQ(opened[0].AsString(), plain);
    EXPECT_FALSE(opened[1].IsString());
}

// The title of a note shown locked can be edited; unlocking it reloads the
// fields and must not drop a title typed just before.
TEST_F(NotePanelLock, UnlockKeepsATitleTypedWhileTheNoteWasClosed) {
    ASSERT_TRUE(Create());
    LockWithPassword(kAlpha, L"geheim1");
    // Changing the text from outside still reaches the panel as an edit, which the Dirty check
    // confirms before the unlock.
    SetWindowTextW(panel.Field(CNotePanel::kTitleId), L"Neuer Titel");
    ASSERT_TRUE(panel.Dirty());
    User user;
    Unlock(kAlpha, L"geheim1", user);
    EXPECT_EQ(fw::WindowText(panel.Field(CNotePanel::kTitleId)), L"Neuer Titel");
    // The title is already on disk, so the reload that comes with unlocking reads the new one
    // back.
    EXPECT_EQ(OnDisk(kAlpha).title, L"Neuer Titel");
    EXPECT_EQ(panel.GetEditorText(), L"first body");
}
