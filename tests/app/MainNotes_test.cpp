// The notes glue of the running main window over a temporary data folder: the
// quick note from its hotkey and its command, the clipboard as a note, the
// ZIP backup of every configuration's notes and the reminder alerts.
//
// The notes areas are free windows (onTop): Wine's rich edit control blocks
// once it is embedded in the stand-in shell's window, which belongs to
// another process.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "dialogs/notes/QuickNoteDlg.h"
#include "dialogs/notes/ReminderAlertDlg.h"
#include "fw/ClockSeam.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "notes/store/CapturedNote.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteMigration.h"
#include "notes/store/NoteStore.h"
#include "notes/store/ZipWriter.h"
#include "snippets/SnippetTestSupport.h"
#include "support/DialogDriver.h"
#include "support/DragObjects.h"
#include "support/ThreadTimer.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::Note;
using korvtest::Click;
using korvtest::PumpUntil;

// FILETIME counts from 1601-01-01 and Unix time from 1970-01-01; this is the gap between the two
// in seconds.
constexpr int64_t kUnixToFileTime = 11644473600LL;

// The gap is added while the value is still in seconds, then scaled to FILETIME's 100 ns ticks,
// 10,000,000 to the second. Unix time 0 becomes 116444736000000000.
uint64_t FileTimeOf(int64_t unixSeconds) { return static_cast<uint64_t>(unixSeconds + kUnixToFileTime) * 10000000ULL; }

AreaCfg NotesArea(const wchar_t* id, int x, const wchar_t* title = nullptr) {
    AreaCfg a = Area(id, x, 60, 240, 200, L"notes");
    a.onTop = true;
    if (title) a.title = title;
    return a;
}

// One archive member: its bytes and the raw MS-DOS time and date words, left undecoded so that a
// test can compare them bit for bit.
struct ZipEntry {
    std::string data;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
};

// The entries of a ZIP archive by name, read through its central directory.
std::map<std::string, ZipEntry> ZipEntries(const std::string& zip) {
    std::map<std::string, ZipEntry> entries;
    // The end record is searched from the back, because entry data could hold the same four bytes.
    // Its fixed part is 22 bytes long; an archive without a whole one gives an empty map.
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return entries;
    // Little-endian reads without a bounds check: the caller must have made sure that the bytes
    // exist. Widening to size_t lets u32 shift the upper half by 16 without running into a sign
    // bit.
    auto u16 = [&](size_t at) { return static_cast<size_t>(uint8_t(zip[at]) | uint8_t(zip[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    const size_t count = u16(end + 10);
    size_t at = u32(end + 16);
    // The end record gives the number of entries and the offset of the first central header. The
    // loop also stops where the fixed 46 bytes of a header would run past the end, so a damaged
    // archive gives the entries read up to there.
    for (size_t i = 0; i < count && at + 46 <= zip.size(); ++i) {
        if (u32(at) != 0x02014b50) break;
        const size_t nameLength = u16(at + 28);
        const size_t local = u32(at + 42);
        if (local + 30 > zip.size() || u32(local) != 0x04034b50) break;
        ZipEntry entry;
        entry.dosTime = static_cast<uint16_t>(u16(at + 12));
        entry.dosDate = static_cast<uint16_t>(u16(at + 14));
        // The local header has its own name and extra-field lengths, which may differ from the
        // central ones, so the data start is worked out from the local pair. The bytes are taken
        // as they are, so entries must be stored uncompressed for the comparison with the note
        // files to hold.
        entry.data = zip.substr(local + 30 + u16(local + 26) + u16(local + 28), u32(at + 24));
        entries[zip.substr(at + 46, nameLength)] = entry;
        // Central headers vary in length: 46 fixed bytes, then name, extra field and comment.
        // Leaving one of them out would put the next signature check in the wrong place and end
        // the loop early.
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
    }
    return entries;
}

// The names come out in the map's byte order, which expected lists must follow: "Plan (2).md"
// stands before "Plan.md" because a blank sorts before a dot, and capitals stand before small
// letters.
std::vector<std::string> NamesOf(const std::map<std::string, ZipEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries)
        names.push_back(name);
    return names;
}

// Fixture for the notes tests. Tests put note files into the data folder, start the main window,
// drive it with messages and then read the folder again. The clock, the time zone and the dialogs
// are replaced, so results depend neither on the day nor on a user.
class MainNotes : public AreaShell {
protected:
    // Writes the note's file directly, without the running window's knowledge, so it serves both
    // to prepare a start and to play another program. A failed ASSERT in here leaves only this
    // helper; the test itself goes on.
    void WriteNote(const std::wstring& areaId, const std::wstring& id, const std::wstring& title,
                   const std::function<void(Note&)>& tweak = {}) {
        Note note;
        note.id = id;
        note.title = title;
        note.body = L"Text von " + title + L"\n";
        note.created = 1700000000;
        note.modified = 1700000000;
        // The tweak runs after the defaults are set and before the file is written, so it can
        // replace any field, the body included.
        if (tweak) tweak(note);
        const std::wstring folder = data / (L"Notes\\" + areaId);
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(note)));
    }

    std::wstring NoteFile(const std::wstring& areaId, const std::wstring& id) const {
        return data / (L"Notes\\" + areaId + L"\\" + id + L".md");
    }

    // Opens a store of its own on the folder, so the result is what has reached the disk and not
    // what a panel still holds in memory.
    std::vector<Note> NotesOf(const std::wstring& areaId) {
        korv::NoteStore store;
        EXPECT_TRUE(store.Open(data / (L"Notes\\" + areaId)));
        return store.List(false);
    }

    // Sends the message with `act` answering every modal dialog it opens.
    void Answer(CMainWnd& w, UINT msg, WPARAM wp, const std::function<void(HWND)>& act) {
        // The message is sent, not posted: a modal dialog runs and is answered inside
        // SendMessageW, while the seam is in place. The pump afterwards handles what the command
        // has posted, still under the same seam.
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            ++dialogs;
            act(dialog);
        };
        // The handler is copied here, so a test must set saveFile before it calls Answer. File
        // dialogs do not count towards `dialogs`.
        answer.saveFile = saveFile;
        fw::DialogSeam seam(answer);
        SendMessageW(w.Hwnd(), msg, wp, 0);
        korvtest::PumpPending();
    }

    // Needs a started main window, which becomes the clipboard's owner. Null bytes leave the
    // clipboard empty. For text, the size must include the terminating null character.
    void PutClipboard(UINT format, const void* bytes, size_t size) {
        ASSERT_TRUE(OpenClipboard(main->Hwnd()));
        EmptyClipboard();
        if (bytes) {
            HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
            ASSERT_NE(memory, nullptr);
            std::memcpy(GlobalLock(memory), bytes, size);
            GlobalUnlock(memory);
            // Once SetClipboardData succeeds the memory belongs to the system, so it is not freed
            // here.
            ASSERT_NE(SetClipboardData(format, memory), nullptr);
        }
        CloseClipboard();
    }

    // Runs on over all Answer calls of a test and is not reset between them; checks compare the
    // total or the difference to an earlier value.
    int dialogs = 0;
    std::function<std::optional<std::wstring>(HWND, const fw::FileDialogOptions&)> saveFile;
    int64_t now = 1772712000;  // 2026-03-05 12:00 UTC
    // The lambda reads `now` at each call, so a test moves the program's time simply by adding to
    // `now`.
    fw::ClockSeam clock{{}, [this] { return FileTimeOf(now); }};
    // A zeroed zone has no bias and no daylight saving, so local time equals UTC. The date in the
    // backup's file name and the DOS stamps of its entries rely on that.
    korv::LocalZoneSeam zone{TIME_ZONE_INFORMATION{}};
};

// Three runs in one window: the hotkey with a source, the command without one, and a cancel. Later
// checks build on the notes and the remembered area left by the earlier runs, so their order
// matters.
TEST_F(MainNotes, HotkeyAndCommandOpenTheQuickNoteAndTheNoteLandsInThePreferredArea) {
    CMainWnd& w = Start({NotesArea(L"n1", 60), NotesArea(L"n2", 330), Area(L"i1", 600, 60, 200, 150)},
                        [](korv::Config& cfg) { cfg.noteQuickArea = L"n2"; });
    ASSERT_NE(w.FindAreaWnd(L"n2"), nullptr);
    // Another program's window has the foreground when the hotkey comes.
    snippettest::TargetProgram other;
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(other.Activate());

    // Hotkey 5: the last chosen area is preselected, the other program's
    // title is offered as the source.
    int preselected = -1;
    std::wstring sourceCaption;
    bool sourceEnabled = false;
    Answer(w, WM_HOTKEY, 5, [&](HWND dialog) {
        ASSERT_NE(dynamic_cast<korv::CQuickNoteDlg*>(fw::Dialog::FromHwnd(dialog)), nullptr);
        EXPECT_TRUE(w.QuickNoteOpen());
        preselected = static_cast<int>(SendDlgItemMessageW(dialog, korv::kQuickNoteAreaId, CB_GETCURSEL, 0, 0));
        sourceCaption = korvtest::ItemTextOf(dialog, korv::kQuickNoteSourceId);
        sourceEnabled = IsWindowEnabled(GetDlgItem(dialog, korv::kQuickNoteSourceId));
        CheckDlgButton(dialog, korv::kQuickNoteSourceId, BST_CHECKED);
        // The text has an empty first line, an indent and trailing blanks. The stored body shows
        // the rule: leading empty lines and trailing white space go, the indent of the first real
        // line stays, CRLF becomes LF, and the source follows as a quote after a blank line.
        korvtest::Type(dialog, korv::kQuickNoteTextId, L"\r\n  Hallo\r\nWelt  \r\n");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialogs, 1);
    // The list counts from 0 and holds n1 before n2, so 1 is the remembered n2.
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(sourceCaption, korv::QuickNoteSourceCaption(L"ready"));
    EXPECT_TRUE(sourceEnabled);
    EXPECT_FALSE(w.QuickNoteOpen());
    std::vector<Note> notes = NotesOf(L"n2");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].body, L"  Hallo\nWelt\n\n> Quelle: ready");
    EXPECT_EQ(notes[0].title, L"");
    EXPECT_EQ(notes[0].tags, std::vector<std::wstring>{L"Eingang"});
    EXPECT_TRUE(NotesOf(L"n1").empty());
    // The toast names the area by its title, not by its id.
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1233), {L"Titel n2"}));
    EXPECT_TRUE(Saved().noteQuickSource);

    // Command 1060 never captures a source, and a remembered area that is
    // gone preselects the first one; the one saved to is remembered.
    ASSERT_TRUE(other.Activate());
    // Changes the live configuration to an id that no area has; the dialog must then fall back to
    // index 0, which is n1.
    w.GetConfig().noteQuickArea = L"weg";
    Answer(w, WM_COMMAND, korv::kCmdQuickNote, [&](HWND dialog) {
        preselected = static_cast<int>(SendDlgItemMessageW(dialog, korv::kQuickNoteAreaId, CB_GETCURSEL, 0, 0));
        sourceEnabled = IsWindowEnabled(GetDlgItem(dialog, korv::kQuickNoteSourceId));
        korvtest::Type(dialog, korv::kQuickNoteTextId, L"Zweite");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(preselected, 0);
    EXPECT_FALSE(sourceEnabled);
    notes = NotesOf(L"n1");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].body, L"Zweite");
    // Saving replaces the stale id with the area that was really chosen, and this is already in
    // the stored configuration.
    EXPECT_EQ(Saved().noteQuickArea, L"n1");
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1233), {L"Titel n1"}));

    // Cancelled: nothing stored, the flag is cleared again.
    Answer(w, WM_COMMAND, korv::kCmdQuickNote, [&](HWND dialog) { Click(dialog, IDCANCEL); });
    EXPECT_EQ(dialogs, 3);
    EXPECT_FALSE(w.QuickNoteOpen());
    // One note from the hotkey and one from the command; the cancelled dialog added none.
    EXPECT_EQ(NotesOf(L"n1").size() + NotesOf(L"n2").size(), 2u);
}

TEST_F(MainNotes, WithoutANotesAreaTheQuickNoteAndTheClipboardOnlyTellSo) {
    CMainWnd& w = Start({Area(L"i1", 60, 60, 200, 150)});
    Answer(w, WM_COMMAND, korv::kCmdQuickNote, [](HWND) {});
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(korv::ToastText(), korv::Tr(1234));
    // The second command is expected to show the same text, so the first toast has to go or it
    // would satisfy the check by itself.
    korv::CloseToast();
    Answer(w, WM_COMMAND, korv::kCmdClipboardToNote, [](HWND) {});
    EXPECT_EQ(korv::ToastText(), korv::Tr(1234));
}

TEST_F(MainNotes, ClipboardTextOrFilesBecomeANoteOfThePreferredArea) {
    CMainWnd& w =
        Start({NotesArea(L"n1", 60), NotesArea(L"n2", 330)}, [](korv::Config& cfg) { cfg.noteQuickArea = L"n2"; });
    ASSERT_NE(w.FindAreaWnd(L"n2"), nullptr);

    const std::wstring text = L"\r\n\r\nAus der Zwischenablage\r\n";
    // The added one is the terminating null character, which CF_UNICODETEXT requires.
    PutClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdClipboardToNote, 0);
    std::vector<Note> notes = NotesOf(L"n2");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].body, L"Aus der Zwischenablage");
    EXPECT_EQ(notes[0].tags, std::vector<std::wstring>{L"Eingang"});
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1236), {L"Titel n2"}));

    const std::vector<std::wstring> files = {L"C:\\Ablage\\a.txt", L"C:\\Ablage\\b c.pdf", L"C:\\Ablage\\d.md"};
    const std::vector<uint8_t> block = korvtest::FileListBlock(files);
    PutClipboard(CF_HDROP, block.data(), block.size());
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdClipboardToNote, 0);
    notes = NotesOf(L"n2");
    ASSERT_EQ(notes.size(), 2u);
    const std::wstring links = korv::MarkdownLinkList(files);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // list begins with a Markdown bullet.
    EXPECT_EQ(links.rfind(L"- ", 0), 0u);
    // The fixture's clock has not moved between the two notes, so the test does not rely on which
    // of them is listed first.
    EXPECT_TRUE(notes[0].body == links || notes[1].body == links) << korv::WideToUtf8(links);

    // Text of nothing but white space is treated like an empty clipboard: both give the same
    // message, and the count stays at two.
    const std::wstring blanks = L"  \r\n\t\r\n";
    PutClipboard(CF_UNICODETEXT, blanks.c_str(), (blanks.size() + 1) * sizeof(wchar_t));
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdClipboardToNote, 0);
    EXPECT_EQ(korv::ToastText(), korv::Tr(1235));
    PutClipboard(CF_UNICODETEXT, nullptr, 0);
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdClipboardToNote, 0);
    EXPECT_EQ(korv::ToastText(), korv::Tr(1235));
    EXPECT_EQ(NotesOf(L"n2").size(), 2u);
}

// Covers which notes are taken, how clashing names are resolved and what each entry holds. Of the
// six notes two are in the trash, so four remain, from the three areas n1, n2 and z1; z2 holds
// only trash and is not counted. That is the 4 and 3 in the toast.
TEST_F(MainNotes, BackupWritesEveryNoteOfEveryConfigurationIntoOneArchive) {
    AreaCfg distant = NotesArea(L"z1", 60, L"Archiv");
    AreaCfg allTrashed = NotesArea(L"z2", 60, L"Papierkorb");
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Plan");
    // Same title as the note before, in the same folder, so the two need different entry names. Id
    // and modified time differ, so the two files can be told apart by content.
    WriteNote(L"n1", L"aaaaaaaaaaa2", L"Plan", [](Note& n) { n.modified = 1700000100; });
    WriteNote(L"n1", L"aaaaaaaaaaa3", L"Weggeworfen", [](Note& n) { n.deleted = 1700000200; });
    WriteNote(L"n2", L"bbbbbbbbbbb1", L"Überblick");
    WriteNote(L"z1", L"ccccccccccc1", L"Fern");
    WriteNote(L"z2", L"ddddddddddd1", L"Alt", [](Note& n) { n.deleted = 1700000200; });
    // The titles "Ideen" and "ideen" differ only in case. On Windows both would unpack into one
    // folder, so the backup has to treat them as equal and number the second.
    CMainWnd& w =
        Start({NotesArea(L"n1", 60, L"Ideen"), NotesArea(L"n2", 330, L"ideen"), Area(L"i1", 600, 60, 200, 150)},
              [&](korv::Config& cfg) {
                  // p2 is not the active profile, so its notes get into the archive only if the
                  // backup goes through the profiles as well as the current areas.
                  cfg.profiles = {korv::Profile{L"p1", L"Start", {}, {}},
                                  korv::Profile{L"p2", L"Zweit", {distant, allTrashed}, {}}};
                  cfg.activeProfile = L"p1";
              });

    korvtest::TempDir target;
    fw::FileDialogOptions asked;
    saveFile = [&](HWND, const fw::FileDialogOptions& options) -> std::optional<std::wstring> {
        // Keeps the options for the checks after the dialog; the file goes into a temporary folder
        // under the name the program proposed.
        asked = options;
        return target / options.fileName;
    };
    Answer(w, WM_COMMAND, korv::kCmdBackupNotes, [](HWND) {});
    EXPECT_EQ(asked.fileName, L"Notizen-20260305.zip");
    EXPECT_EQ(asked.defaultExtension, L"zip");
    EXPECT_EQ(asked.filter, korv::Tr(1296));
    EXPECT_TRUE(asked.overwritePrompt);
    const std::wstring path = target / L"Notizen-20260305.zip";
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1294), {4, 3, path}));

    // Same-named folders and notes are numbered; the trash stays out.
    const std::map<std::string, ZipEntry> entries = ZipEntries(korvtest::ReadBytes(path));
    EXPECT_EQ(NamesOf(entries),
              (std::vector<std::string>{"Ideen/Plan (2).md", "Ideen/Plan.md", "Zweit - Archiv/Fern.md",
                                        korv::WideToUtf8(L"ideen (2)/Überblick.md")}));
    // Each entry is the note's file as Markdown, stamped with its modified time
    // (2023-11-14 22:13:20 in the test's zone).
    ASSERT_EQ(entries.count("Zweit - Archiv/Fern.md"), 1u);
    const ZipEntry& fern = entries.at("Zweit - Archiv/Fern.md");
    EXPECT_EQ(fern.data, korvtest::ReadBytes(NoteFile(L"z1", L"ccccccccccc1")));
    // DOS dates keep the years since 1980 from bit 9, the month from bit 5 and the day below: 43
    // << 9 | 11 << 5 | 14 is 22382.
    EXPECT_EQ(fern.dosDate, (2023 - 1980) << 9 | 11 << 5 | 14);
    // DOS times keep the hour from bit 11, the minute from bit 5 and the seconds halved, so 20
    // seconds are stored as 10 and the whole word is 45482.
    EXPECT_EQ(fern.dosTime, 22 << 11 | 13 << 5 | 20 / 2);
    // Which of the two notes gets the "(2)" is left open. Both pairs are sorted, so it only
    // matters that each file is in the archive once, unchanged.
    std::vector<std::string> plans;
    for (const char* name : {"Ideen/Plan.md", "Ideen/Plan (2).md"})
        if (entries.count(name)) plans.push_back(entries.at(name).data);
    std::vector<std::string> planFiles = {korvtest::ReadBytes(NoteFile(L"n1", L"aaaaaaaaaaa1")),
                                          korvtest::ReadBytes(NoteFile(L"n1", L"aaaaaaaaaaa2"))};
    std::sort(plans.begin(), plans.end());
    std::sort(planFiles.begin(), planFiles.end());
    EXPECT_EQ(plans, planFiles);
    EXPECT_EQ(entries.at(korv::WideToUtf8(L"ideen (2)/Überblick.md")).data,
              korvtest::ReadBytes(NoteFile(L"n2", L"bbbbbbbbbbb1")));

    // Cancelled: nothing written, nothing shown.
    saveFile = [](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> { return std::nullopt; };
    // Removes the success toast of the first run, so that no toast window at the end means the
    // cancelled run showed none.
    korv::CloseToast();
    Answer(w, WM_COMMAND, korv::kCmdBackupNotes, [](HWND) {});
    EXPECT_EQ(korv::ToastWindow(), nullptr);
}

// A disk that takes no byte: the backup says it failed (not that there was
// nothing to back up), and the archive of an earlier backup stays as it was.
TEST_F(MainNotes, AFailedBackupSaysSoAndKeepsTheEarlierArchive) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Plan");
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    korvtest::TempDir target;
    const std::wstring path = target / L"Notizen-20260305.zip";
    // Gives the same path each time, so the second backup aims at the archive of the first.
    saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> { return path; };
    Answer(w, WM_COMMAND, korv::kCmdBackupNotes, [](HWND) {});
    ASSERT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1294), {1, 1, path}));
    const std::string first = korvtest::ReadBytes(path);
    ASSERT_EQ(NamesOf(ZipEntries(first)), std::vector<std::string>{"Titel n1/Plan.md"});

    // With a second note a successful backup would have different bytes, so the comparison with
    // `first` really shows that the old archive was left alone.
    WriteNote(L"n1", L"aaaaaaaaaaa2", L"Neu");
    {
        // Stands in for each write of the archive: no byte written, the error set to a full disk.
        // The block ends the replacement before the results are read.
        korv::ZipFileWriteSeam full([](HANDLE, const void*, DWORD, DWORD* written) {
            *written = 0;
            SetLastError(ERROR_DISK_FULL);
            return false;
        });
        Answer(w, WM_COMMAND, korv::kCmdBackupNotes, [](HWND) {});
    }
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1284), {path}));
    EXPECT_EQ(korvtest::ReadBytes(path), first);
    WIN32_FIND_DATAW found;
    int files = 0;
    HANDLE find = FindFirstFileW((target / L"*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        // FindFirstFileW also returns the folder's "." and "..", so directories are skipped. A
        // temporary file left by the failed run would make the count 2.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(files, 1) << "no partial archive beside the first";
}

TEST_F(MainNotes, BackupWithoutNotesLeavesNoArchive) {
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    korvtest::TempDir target;
    saveFile = [&](HWND, const fw::FileDialogOptions& options) -> std::optional<std::wstring> {
        return target / options.fileName;
    };
    Answer(w, WM_COMMAND, korv::kCmdBackupNotes, [](HWND) {});
    EXPECT_EQ(korv::ToastText(), korv::Tr(1295));
    // The target folder is new and a name was chosen in the dialog, so this shows that an empty
    // backup does not even leave an empty file.
    EXPECT_FALSE(korv::PathExists(target / L"Notizen-20260305.zip"));
}

TEST_F(MainNotes, ADueReminderGivesOneAlertPerTickWithItsFourOutcomes) {
    // One hour before the fixture's time, so all four are overdue at the start. The steps of one
    // second give them a fixed order, and the alerts are expected earliest first.
    const int64_t due = now - 3600;
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Täglich", [&](Note& n) {
        n.remind = due;
        n.repeat = L"daily";
    });
    WriteNote(L"n1", L"aaaaaaaaaaa2", L"Einmal", [&](Note& n) { n.remind = due + 1; });
    WriteNote(L"n1", L"aaaaaaaaaaa3", L"Öffnen", [&](Note& n) { n.remind = due + 2; });
    WriteNote(L"n1", L"aaaaaaaaaaa4", L"Morgen", [&](Note& n) { n.remind = due + 3; });
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    // Reads the reminder from the file each time. 0 is a cleared reminder, -1 a note that was not
    // found, so a lost note cannot pass as finished.
    auto remindOf = [&](const std::wstring& id) {
        for (const Note& n : NotesOf(L"n1"))
            if (n.id == id) return n.remind;
        return int64_t{-1};
    };
    // One tick answered by clicking that button; the shown alert's text.
    auto tick = [&](int button) {
        std::wstring text;
        const int before = dialogs;
        Answer(w, WM_TIMER, korv::kTimerNotes, [&](HWND dialog) {
            EXPECT_TRUE(w.ReminderAlertOpen());
            text = korvtest::ItemTextOf(dialog, korv::kReminderAlertTextId);
            Click(dialog, button);
        });
        EXPECT_LE(dialogs - before, 1) << "one alert per tick";
        EXPECT_FALSE(w.ReminderAlertOpen());
        return text;
    };
    auto shows = [](const std::wstring& text, const wchar_t* title) { return text.find(title) != std::wstring::npos; };

    // In 10 minutes: the next due one comes on the next tick.
    EXPECT_TRUE(shows(tick(IDCANCEL), L"Täglich"));
    // Done on a one-time reminder clears it.
    EXPECT_TRUE(shows(tick(korv::kReminderAlertDoneId), L"Einmal"));
    EXPECT_EQ(remindOf(L"aaaaaaaaaaa2"), 0);
    // Open shows the note and finishes the reminder.
    EXPECT_TRUE(shows(tick(IDOK), L"Öffnen"));
    EXPECT_EQ(remindOf(L"aaaaaaaaaaa3"), 0);
    auto* widget = dynamic_cast<korv::NotesWidget*>(&w.FindAreaWnd(L"n1")->AreaWidget());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Panel().OpenNoteRecord().id, L"aaaaaaaaaaa3");
    EXPECT_TRUE(shows(tick(korv::kReminderAlertTomorrowId), L"Morgen"));
    EXPECT_EQ(remindOf(L"aaaaaaaaaaa4"), due + 3) << "a snoozed reminder stays in its note";
    EXPECT_EQ(tick(IDCANCEL), L"") << "both left are snoozed";

    // Ten minutes later the daily one is back; Done moves it to tomorrow.
    now += 601;
    EXPECT_TRUE(shows(tick(korv::kReminderAlertDoneId), L"Täglich"));
    // The next date is counted from the reminder's own time, not from the click: the click comes
    // at 12:10:01, but the reminder moves from 11:00 today to 11:00 tomorrow.
    EXPECT_EQ(remindOf(L"aaaaaaaaaaa1"), due + 86400);
    EXPECT_EQ(tick(IDCANCEL), L"");

    // The next day the one put off until tomorrow returns.
    now += 86400;
    EXPECT_TRUE(shows(tick(korv::kReminderAlertDoneId), L"Morgen"));
    EXPECT_EQ(remindOf(L"aaaaaaaaaaa4"), 0);
}

// An alert would pass through the same modal handler as the quick note, so a total of 1 shows that
// the tick inside the dialog opened nothing. The second tick brings the total to 2: the reminder
// was held back, not used up.
TEST_F(MainNotes, NoReminderAlertWhileTheQuickNoteIsOpen) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Fällig", [&](Note& n) { n.remind = now - 60; });
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    int alerts = 0;
    Answer(w, WM_COMMAND, korv::kCmdQuickNote, [&](HWND dialog) {
        // Sent, so the tick has been handled completely before the click closes the quick note.
        SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerNotes, 0);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialogs, 1);
    Answer(w, WM_TIMER, korv::kTimerNotes, [&](HWND dialog) {
        ++alerts;
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(alerts, 1);
}

// Old plain note texts of every configuration move into the note store once,
// before any area window exists; the counts are logged.
TEST_F(MainNotes, StartMovesOldNoteTextsOfEveryConfigurationIntoTheStore) {
    AreaCfg shopping = NotesArea(L"n1", 60);
    shopping.noteText = L"Einkauf\r\nMilch";
    AreaCfg items = Area(L"i1", 330, 60, 200, 150);
    // Not a notes area, so its text must stay where it is: no folder is made for it and it is not
    // marked as moved.
    items.noteText = L"kein Notizbereich";
    AreaCfg distant = NotesArea(L"z1", 60);
    distant.noteText = L"Fern";
    AreaCfg clash = NotesArea(L"z2", 60);
    clash.noteText = L"Neu";
    // Occupies the id that the migration would use for z2, which makes that one area fail while n1
    // and z1 succeed. Hence the two moved and the one not moved in the log.
    WriteNote(L"z2", korv::kMigratedNoteId, L"Alt");
    Start({shopping, items}, [&](korv::Config& cfg) {
        cfg.profiles = {korv::Profile{L"p1", L"Start", {}, {}}, korv::Profile{L"p2", L"Zweit", {distant, clash}, {}}};
        cfg.activeProfile = L"p1";
    });

    const std::vector<apptest::LogLine> log = Log();
    EXPECT_EQ(apptest::LogCount(log, L"Notizen: 2 Bereich(e) in den Notizspeicher uebernommen"), 1);
    EXPECT_EQ(apptest::LogCount(log, L"Notizen: 1 Bereich(e) nicht uebernommen, neuer Versuch beim naechsten Start"),
              1);
    auto noteOf = [&](const std::wstring& areaId) {
        for (const Note& n : NotesOf(areaId))
            if (n.id == korv::kMigratedNoteId) return n.body;
        // Differs from an empty body, so a missing note cannot be mistaken for a migrated empty
        // one.
        return std::wstring(L"(keine)");
    };
    EXPECT_EQ(noteOf(L"n1"), L"Einkauf\nMilch");
    EXPECT_EQ(noteOf(L"z1"), L"Fern");
    EXPECT_EQ(noteOf(L"z2").find(L"Text von Alt"), 0u) << "an existing note is not overwritten";
    EXPECT_FALSE(korv::PathExists(data / L"Notes\\i1"));

    const korv::Config saved = Saved();
    ASSERT_EQ(saved.areas.size(), 2u);
    EXPECT_TRUE(saved.areas[0].noteMigrated);
    EXPECT_FALSE(saved.areas[1].noteMigrated);
    const korv::Profile* second = nullptr;
    for (const korv::Profile& p : saved.profiles)
        if (p.id == L"p2") second = &p;
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->areas.size(), 2u);
    EXPECT_TRUE(second->areas[0].noteMigrated);
    EXPECT_FALSE(second->areas[1].noteMigrated) << "tried again at the next start";

    // The next start moves nothing again and only retries the failed one.
    Restart();
    const std::vector<apptest::LogLine> again = Log();
    EXPECT_EQ(apptest::LogCount(again, L"Notizen: 2 Bereich(e) in den Notizspeicher uebernommen"), 1);
    EXPECT_FALSE(apptest::LogHasPrefix(again, L"Notizen: 1 Bereich(e) in den"));
    EXPECT_EQ(apptest::LogCount(again, L"Notizen: 1 Bereich(e) nicht uebernommen, neuer Versuch beim naechsten Start"),
              2);
}

// An area's quick-note, clipboard and backup calls only post their commands;
// "Save as note" stores the item's text under its title.
TEST_F(MainNotes, AreaCallsReachTheNotesGlue) {
    CMainWnd& w = Start({NotesArea(L"n1", 60), NotesArea(L"n2", 330), Area(L"i1", 600, 60, 200, 150)},
                        [](korv::Config& cfg) { cfg.noteQuickArea = L"n2"; });
    CAreaWnd* items = w.FindAreaWnd(L"i1");
    ASSERT_NE(items, nullptr);
    // The calls are made through the area without notes, since these commands are offered by other
    // kinds of area too. The reference is into the window's host, so that window has to stay
    // alive.
    const korv::AreaCallbacks& cb = items->Host().callbacks;

    bool opened = false;
    {
        // Answer is not used here because it sends a message and pumps by itself; the test has to
        // look between the call and the pump to see that nothing has run yet.
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            opened = dynamic_cast<korv::CQuickNoteDlg*>(fw::Dialog::FromHwnd(dialog)) != nullptr;
            Click(dialog, IDCANCEL);
        };
        fw::DialogSeam seam(answer);
        cb.quickNote();
        EXPECT_FALSE(opened) << "posted, not run inside the call";
        korvtest::PumpPending();
    }
    EXPECT_TRUE(opened);

    const std::wstring text = L"Vom Bereich";
    PutClipboard(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    cb.clipboardToNote();
    // Checked before the pump: the clipboard command is only waiting in the queue at this point.
    EXPECT_TRUE(NotesOf(L"n2").empty());
    korvtest::PumpPending();
    ASSERT_EQ(NotesOf(L"n2").size(), 1u);

    bool asked = false;
    saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> {
        asked = true;
        return std::nullopt;
    };
    {
        fw::DialogSeam::Handlers answer;
        answer.saveFile = saveFile;
        fw::DialogSeam seam(answer);
        cb.notesBackup();
        EXPECT_FALSE(asked);
        korvtest::PumpPending();
    }
    EXPECT_TRUE(asked);

    // Unlike the three calls before, this one stores at once, so the note is checked without
    // pumping. The line breaks around the path are trimmed.
    cb.saveAsNote(L"Rechnung.pdf", L"\r\nC:\\Ablage\\Rechnung.pdf\r\n");
    std::vector<Note> notes = NotesOf(L"n2");
    ASSERT_EQ(notes.size(), 2u);
    // Looked up by title, because n2 already holds the note from the clipboard, which has none of
    // its own.
    const auto saved =
        std::find_if(notes.begin(), notes.end(), [](const Note& n) { return n.title == L"Rechnung.pdf"; });
    ASSERT_NE(saved, notes.end());
    EXPECT_EQ(saved->body, L"C:\\Ablage\\Rechnung.pdf");
    EXPECT_EQ(saved->tags, std::vector<std::wstring>{L"Eingang"});
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1337), {L"Titel n2"}));

    // Nothing but blanks: nothing is stored and nothing more is said.
    korv::CloseToast();
    cb.saveAsNote(L"Leer", L" \r\n\t");
    EXPECT_EQ(NotesOf(L"n2").size(), 2u);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
}

// Saving an item as a note has its own message for a missing notes area, different from that of
// the quick note and the clipboard.
TEST_F(MainNotes, SaveAsNoteWithoutANotesAreaTellsSo) {
    CMainWnd& w = Start({Area(L"i1", 60, 60, 200, 150)});
    w.FindAreaWnd(L"i1")->Host().callbacks.saveAsNote(L"a.txt", L"C:\\a.txt");
    EXPECT_EQ(korv::ToastText(), korv::Tr(1338));
}

}  // namespace

namespace {

// The area must exist, as its window is used without a check. An area of another kind makes the
// reference cast throw std::bad_cast, which fails the test.
korv::CNotePanel& PanelOf(CMainWnd& w, const wchar_t* areaId) {
    return dynamic_cast<korv::NotesWidget&>(w.FindAreaWnd(areaId)->AreaWidget()).Panel();
}

}  // namespace

// The upkeep tick that arrives inside any modal loop of the program (a real
// message box here) shows no alert: the alert would act on what that loop is for.
TEST_F(MainNotes, NoReminderAlertWhileAnyModalLoopOfTheProgramRuns) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Fällig", [&](Note& n) { n.remind = now - 60; });
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    int alerts = 0;
    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND dialog) {
        ++alerts;
        Click(dialog, IDCANCEL);
    };
    fw::DialogSeam seam(answer);
    {
        // An empty handler lets the system's own message box run, with its real modal loop. Only
        // there can the timer below deliver a tick from inside that loop.
        fw::MessageBoxSeam real{fw::MessageBoxHandler{}};
        bool ticked = false;
        // Inside the box's loop: the upkeep tick, then the box's OK.
        korvtest::ThreadTimerCalls inside(30, [&] {
            const HWND box = korvtest::ShownDialogOfThread();
            // The box may not be up yet when the timer first fires; false means try again at the
            // next one.
            if (!box) return false;
            SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerNotes, 0);
            ticked = true;
            // Posted, so that the timer call returns before the box handles its OK.
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        // Blocks until the timer call above has closed the box.
        fw::ShowMessageBox(w.Hwnd(), L"Frage", L"Korvala", MB_OK);
        EXPECT_TRUE(ticked);
    }
    EXPECT_EQ(alerts, 0);
    // The same tick outside the loop does alert, so the reminder was still pending and the earlier
    // silence came from the open box.
    SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerNotes, 0);
    EXPECT_EQ(alerts, 1);
}

// "Done" that the note cannot take (its file is read-only) says so and snoozes
// the alert instead of bringing it back at every tick.
TEST_F(MainNotes, ADoneThatCannotBeStoredSaysSoAndSnoozes) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Gesperrt", [&](Note& n) { n.remind = now - 60; });
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    const std::wstring file = NoteFile(L"n1", L"aaaaaaaaaaa1");
    // Makes the write of the cleared reminder fail, while the file can still be read.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto tick = [&](int button) {
        int shown = 0;
        Answer(w, WM_TIMER, korv::kTimerNotes, [&](HWND dialog) {
            ++shown;
            Click(dialog, button);
        });
        return shown;
    };
    korv::CloseToast();
    EXPECT_EQ(tick(korv::kReminderAlertDoneId), 1);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1375), {L"Gesperrt"}));
    EXPECT_EQ(tick(IDCANCEL), 0) << "snoozed, not back at the next tick";
    // Past the ten-minute snooze the alert is back, because the note on disk still has its
    // reminder.
    now += 601;
    EXPECT_EQ(tick(IDCANCEL), 1);
    // Windows refuses to delete a read-only file, so the attribute is taken off before the
    // temporary data folder goes.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Another program wrote the note's file after the panel read it: "Done" reads
// the folder again and clears the reminder in what is on disk now.
TEST_F(MainNotes, ADoneAfterAnotherProgramWroteTheNoteTakesEffect) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Fällig", [&](Note& n) { n.remind = now - 60; });
    WriteNote(L"n1", L"aaaaaaaaaaa2", L"Andere");
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    Sleep(20);  // a later last-write time than the panel's read
    // The reminder is kept, so "Done" still has something to clear, and the body changes, so the
    // later checks can tell which version was written back.
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Fällig", [&](Note& n) {
        n.remind = now - 60;
        n.body = L"von anderswo\n";
    });
    int shown = 0;
    Answer(w, WM_TIMER, korv::kTimerNotes, [&](HWND dialog) {
        ++shown;
        Click(dialog, korv::kReminderAlertDoneId);
    });
    EXPECT_EQ(shown, 1);
    const std::vector<Note> notes = NotesOf(L"n1");
    const auto it = std::find_if(notes.begin(), notes.end(), [](const Note& n) { return n.id == L"aaaaaaaaaaa1"; });
    ASSERT_NE(it, notes.end());
    EXPECT_EQ(it->remind, 0);
    EXPECT_EQ(it->body, L"von anderswo\n");
    const korv::CNotePanel& panel = PanelOf(w, L"n1");
    // The test does not fix which of the two notes the panel has open. Only if it is this one must
    // the editor show the other program's text.
    if (panel.OpenNoteRecord().id == L"aaaaaaaaaaa1") {
        EXPECT_EQ(panel.GetEditorText(), L"von anderswo\n");
    }
}

// The session ends (log-off, shutdown): every notes area saves what was typed
// without a question, a note that cannot be saved is kept in its recovery
// file, the configuration is saved and the end is logged.
TEST_F(MainNotes, SessionEndSavesEveryNotesAreaAndTheConfigurationWithoutAQuestion) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Eins");
    WriteNote(L"n2", L"bbbbbbbbbbb1", L"Zwei");
    CMainWnd& w = Start({NotesArea(L"n1", 60), NotesArea(L"n2", 330)});
    korv::CNotePanel& one = PanelOf(w, L"n1");
    korv::CNotePanel& two = PanelOf(w, L"n2");
    ASSERT_EQ(one.OpenNoteRecord().id, L"aaaaaaaaaaa1");
    ASSERT_EQ(two.OpenNoteRecord().id, L"bbbbbbbbbbb1");
    // Typed within the save delay, and no timer runs before the session ends.
    SendMessageW(one.Field(korv::CNotePanel::kEditorId), WM_CHAR, L'1', 1);
    SendMessageW(two.Field(korv::CNotePanel::kEditorId), WM_CHAR, L'2', 1);
    // Forces the save of n2 to fail, so that one area takes the normal way and the other the way
    // through the recovery file.
    ASSERT_TRUE(SetFileAttributesW(NoteFile(L"n2", L"bbbbbbbbbbb1").c_str(), FILE_ATTRIBUTE_READONLY));
    const int saves = w.SaveCount();
    boxes.clear();
    // TRUE agrees to the end of the session; the WM_ENDSESSION that follows with TRUE says that it
    // is really ending. Both are sent, so the saving is finished when the second call returns.
    EXPECT_EQ(SendMessageW(w.Hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(w.Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // Only after the session end, as the file has to be read-only while the save is tried.
    SetFileAttributesW(NoteFile(L"n2", L"bbbbbbbbbbb1").c_str(), FILE_ATTRIBUTE_NORMAL);
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(NoteFile(L"n1", L"aaaaaaaaaaa1"), text));
    EXPECT_NE(text.find(L"1Text von Eins"), std::wstring::npos);
    ASSERT_TRUE(korv::ReadUtf8File(data / L"Notes\\n2\\bbbbbbbbbbb1.unsaved.txt", text));
    EXPECT_NE(text.find(L"2Text von Zwei"), std::wstring::npos);
    EXPECT_TRUE(boxes.empty());
    EXPECT_GT(w.SaveCount(), saves);
    EXPECT_TRUE(apptest::LogHas(Log(), L"Sitzungsende: Notizen, Konfiguration und Regelstand gesichert"));
}

// A text kept at an earlier end is named at the next start.
TEST_F(MainNotes, StartNamesTheTextsKeptAtAnEarlierEnd) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Eins");
    const std::wstring kept = data / L"Notes\\n1\\aaaaaaaaaaa1.unsaved.txt";
    // Written before the start, in the note's folder under the note's id, just as the session end
    // leaves it.
    ASSERT_TRUE(korv::WriteFileAtomic(kept, L"Eins\n\n\nverloren geglaubt"));
    korv::CloseToast();
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(1373), {kept}));
    // The panel lists the file as well, so the text can still be found after the toast has gone.
    EXPECT_EQ(PanelOf(w, L"n1").RecoveryFiles(), std::vector<std::wstring>{kept});
}

// The session ends while a note's conflict question is open: the edits go
// into the recovery file at once, and no second question is asked.
TEST_F(MainNotes, SessionEndDuringTheConflictQuestionKeepsTheEdits) {
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Eins");
    CMainWnd& w = Start({NotesArea(L"n1", 60)});
    korv::CNotePanel& panel = PanelOf(w, L"n1");
    SendMessageW(panel.Field(korv::CNotePanel::kEditorId), WM_CHAR, L'1', 1);
    Sleep(20);  // a later last-write time than the panel's read
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Eins", [](Note& n) { n.body = L"von anderswo\n"; });
    int questions = 0;
    // Replaces the conflict box and ends the session from inside it, so WM_ENDSESSION arrives
    // while FlushSave is still waiting for its answer. The counter would show a second question
    // asked by the saving at the session end.
    fw::MessageBoxSeam box([&](HWND, const std::wstring& text, const std::wstring&, UINT) {
        ++questions;
        EXPECT_EQ(text, korv::Tr(1192));
        SendMessageW(w.Hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        return IDOK;
    });
    // False because the edits did not go into the note itself: they are in the recovery file, and
    // the note keeps the other program's text.
    EXPECT_FALSE(panel.FlushSave());
    EXPECT_EQ(questions, 1);
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(data / L"Notes\\n1\\aaaaaaaaaaa1.unsaved.txt", text));
    EXPECT_NE(text.find(L"1Text von Eins"), std::wstring::npos);
    ASSERT_TRUE(korv::ReadUtf8File(NoteFile(L"n1", L"aaaaaaaaaaa1"), text));
    EXPECT_NE(text.find(L"von anderswo"), std::wstring::npos);
}
