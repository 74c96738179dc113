// Arrangement files and backups on the stand-in desktop: save and load give
// back the same areas and leave the settings alone, unreadable and newer
// files are refused, reset and the starter layout write a backup first (and
// ask when it cannot be written), backups never replace one another, and
// undo brings the previous areas back with their windows.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "core/config/AreaCfg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::IdsOf;
using korv::AreaCfg;
using korv::CMainWnd;

// Sends instead of posting, so the command has run to its end, with its dialogs answered by the
// seam, when this returns. The tests can therefore check results without pumping.
void Command(CMainWnd& w, UINT id) { SendMessageW(w.Hwnd(), WM_COMMAND, id, 0); }

// Comparing the JSON text covers the order of the areas and everything that is written for them in
// one step.
std::wstring AreasJson(const std::vector<AreaCfg>& areas) { return korv::AreasToJson(areas).ToString(); }

// The ids come in the order 3, 17, 9, which is sorted neither by number nor as text. A load or
// undo that sorted the areas would be noticed.
std::vector<AreaCfg> ThreeAreas() {
    AreaCfg clock = Area(L"area-17", 400, 60, 150, 100, L"clock");
    clock.layout = L"ocean";
    AreaCfg items = Area(L"area-3", 60, 60, 150, 120);
    items.EnsureTab();
    items.tabs[0].items = {L"C:\\x\\eins.txt", L"C:\\x\\zwei.txt"};
    return {items, clock, Area(L"area-9", 60, 300, 200, 100)};
}

// The values differ from those of a default document, so a load that took the settings from the
// file would show: grid would go from 12 to 0 and the layout from "paper" to "standard". The
// second profile holds an area of its own, which has to survive as well.
void Settings(korv::Config& cfg) {
    cfg.grid = 12;
    cfg.itemsAlpha = 200;
    cfg.defaultLayout = L"paper";
    cfg.profiles = {korv::Profile{L"profile-1", L"Eins", {}, {}},
                    korv::Profile{L"profile-2", L"Zwei", {Area(L"other", 1, 1, 100, 100)}, {}}};
    cfg.activeProfile = L"profile-1";
}

// The backups in the data folder's "Backup", by name.
std::vector<std::wstring> Backups(const korvtest::TempDir& data) {
    std::vector<korv::ListedFile> files;
    std::vector<std::wstring> names;
    // A folder that cannot be listed, such as one never created, counts as having no backups. That
    // is how the tests see that none was written.
    if (!korv::ListFiles(data / L"Backup", files)) return names;
    for (const auto& f : files)
        names.push_back(f.name);
    return names;
}

// What the user would answer: yes to each question by default, and an empty path for a cancelled
// file dialog. The texts of the boxes shown are collected in order.
struct Answers {
    std::vector<std::wstring> boxes;
    int box = IDYES;
    std::wstring savePath;
    std::wstring openPath;
};

// The handlers keep a reference to `a`. A test can change its answers between two commands, and
// `a` has to be declared before the seam so that it outlives it.
fw::DialogSeam::Handlers Answering(Answers& a) {
    fw::DialogSeam::Handlers h;
    h.messageBox = [&a](HWND, const std::wstring& text, const std::wstring&, UINT) {
        a.boxes.push_back(text);
        return a.box;
    };
    // The options offered to the user are checked here, so each test that saves a file also covers
    // the suggested name, extension and filter.
    h.saveFile = [&a](HWND, const fw::FileDialogOptions& o) -> std::optional<std::wstring> {
        EXPECT_EQ(o.defaultExtension, L"korv.json");
        EXPECT_EQ(o.fileName, L"Anordnung.korv.json");
        EXPECT_EQ(o.filter, korv::Tr(50));
        if (a.savePath.empty()) return std::nullopt;
        return a.savePath;
    };
    h.openFile = [&a](HWND, const fw::FileDialogOptions& o) -> std::vector<std::wstring> {
        EXPECT_EQ(o.defaultExtension, L"korv.json");
        EXPECT_TRUE(o.fileMustExist);
        if (a.openPath.empty()) return {};
        return {a.openPath};
    };
    return h;
}

using ArrangementShell = AreaShell;

TEST_F(ArrangementShell, ASavedArrangementLoadsBackIdenticallyAndLeavesTheSettingsAlone) {
    CMainWnd& w = Start(ThreeAreas(), Settings);
    const std::wstring original = AreasJson(w.GetConfig().areas);
    Answers a;
    a.savePath = data / L"mine.korv.json";
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdSaveFile);
    ASSERT_TRUE(korvtest::FileExists(a.savePath));
    EXPECT_EQ(korv::ToastText(), korv::Tr(232));

    // The file is a default document with these areas alone.
    korv::Config file;
    ASSERT_TRUE(korv::LoadConfigFile(a.savePath, file));
    EXPECT_EQ(AreasJson(file.areas), original);
    // The file must not carry the running program's settings: 12 and "paper" are in use, yet the
    // defaults 0 and "standard" are what was written.
    EXPECT_EQ(file.grid, 0);
    EXPECT_EQ(file.defaultLayout, L"standard");
    const std::string bytes = korvtest::ReadBytes(a.savePath);
    EXPECT_EQ(bytes.rfind("{", 0), 0u);  // no byte-order mark
    // A line break means that the file is written in its indented form, readable in an editor.
    EXPECT_NE(bytes.find('\n'), std::string::npos);

    // The areas change; loading the file brings them back, ids included.
    Command(w, korv::kCmdNewAll);
    ASSERT_TRUE(w.GetConfig().areas.empty());
    // The reset asked its own question. Without clearing it, the check that loading asks nothing
    // would fail.
    a.boxes.clear();
    a.openPath = a.savePath;
    Command(w, korv::kCmdLoadFile);
    EXPECT_TRUE(a.boxes.empty());  // nothing to replace, nothing asked
    EXPECT_EQ(AreasJson(w.GetConfig().areas), original);
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"area-3", L"area-17", L"area-9"}));
    const korv::Config saved = Saved();
    EXPECT_EQ(AreasJson(saved.areas), original);
    EXPECT_EQ(saved.grid, 12);
    EXPECT_EQ(saved.itemsAlpha, 200);
    EXPECT_EQ(saved.defaultLayout, L"paper");
    ASSERT_EQ(saved.profiles.size(), 2u);
    EXPECT_EQ(IdsOf(saved.FindProfile(L"profile-2")->areas), (std::vector<std::wstring>{L"other"}));
    // The reset pushed an entry too, so it matters that the newest one bears the label of the
    // load.
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(225));
    EXPECT_EQ(korv::ToastText(), korv::Tr(233));
    EXPECT_TRUE(apptest::LogHas(Log(), L"Anordnung geladen: 3 Bereiche"));
}

TEST_F(ArrangementShell, ALoadedAreaWithTheIdOfAnotherConfigurationsAreaGetsAnIdOfItsOwn) {
    CMainWnd& w = Start(ThreeAreas(), Settings);
    // This id is already used by the area in "profile-2". The second area of the file has a free
    // id and serves as the contrast: it must keep it.
    AreaCfg taken = Area(L"other", 80, 80, 150, 100);
    taken.title = L"Aus der Datei";
    const std::wstring path = data / L"fremd.korv.json";
    korv::Config file;
    file.areas = {taken, Area(L"area-40", 300, 80, 150, 100)};
    ASSERT_TRUE(korv::WriteFileAtomic(path, file.ToJson().ToString(true)));
    Answers a;
    a.openPath = path;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdLoadFile);

    // Read again as at the next start: each configuration keeps its own areas.
    const korv::Config saved = Saved();
    ASSERT_EQ(saved.areas.size(), 2u);
    // Only the id is replaced; the title shows that it is still the area from the file.
    EXPECT_NE(saved.areas[0].id, L"other");
    EXPECT_EQ(saved.areas[0].title, L"Aus der Datei");
    EXPECT_EQ(saved.areas[1].id, L"area-40");
    const korv::Profile* second = saved.FindProfile(L"profile-2");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->areas.size(), 1u);
    EXPECT_EQ(second->areas[0].id, L"other");
    // The title from the file must not have reached the area in the other profile, which a lookup
    // by the shared id could have caused.
    EXPECT_EQ(second->areas[0].title, Area(L"other", 1, 1, 100, 100).title);
    EXPECT_EQ(WindowIds(), IdsOf(saved.areas));
}

TEST_F(ArrangementShell, LoadingOverAreasAsksAndUndoBringsThemBack) {
    CMainWnd& w = Start(ThreeAreas());
    const std::wstring original = AreasJson(w.GetConfig().areas);
    korv::Config other;
    other.areas = {Area(L"area-100", 10, 10, 120, 90)};
    ASSERT_TRUE(other.Save(data / L"other.korv.json"));
    Answers a;
    a.openPath = data / L"other.korv.json";
    a.box = IDNO;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdLoadFile);
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0], korv::Tr(47));
    EXPECT_EQ(AreasJson(w.GetConfig().areas), original);

    a.box = IDYES;
    Command(w, korv::kCmdLoadFile);
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"area-100"}));
    // Called directly, not through a posted message, so file and windows can be checked at once.
    w.Undo();
    EXPECT_EQ(AreasJson(Saved().areas), original);
    EXPECT_EQ(WindowIds(), (std::vector<std::wstring>{L"area-3", L"area-17", L"area-9"}));
}

TEST_F(ArrangementShell, UnreadableInvalidAndNewerFilesAreRefusedWithText49) {
    CMainWnd& w = Start(ThreeAreas());
    const std::string before = korvtest::ReadBytes(data / L"config.json");
    struct Case {
        const wchar_t* name;
        const char* bytes;  // null: no file
    };
    // Four different failures: no file, JSON cut off in the middle, valid JSON that is not an
    // object, and a well-formed document with a newer schema version.
    for (const Case c :
         {Case{L"missing.korv.json", nullptr}, Case{L"broken.korv.json", "{\"areas\": ["},
          Case{L"array.korv.json", "[1, 2]"}, Case{L"newer.korv.json", "{\"schemaVersion\": 6, \"areas\": []}"}}) {
        if (c.bytes) {
            ASSERT_TRUE(korvtest::WriteBytes(data / c.name, c.bytes));
        }
        Answers a;
        a.openPath = data / c.name;
        fw::DialogSeam seam(Answering(a));
        Command(w, korv::kCmdLoadFile);
        // One box, although three areas are there to be replaced: the file is checked first, and
        // the question about replacing them is not asked for a file that cannot be used.
        ASSERT_EQ(a.boxes.size(), 1u) << c.name;
        EXPECT_EQ(a.boxes[0], korv::Tr(49));
        EXPECT_EQ(w.GetConfig().areas.size(), 3u);
    }
    // Comparing the bytes shows that the refused loads left the configuration file exactly as it
    // was.
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
    EXPECT_TRUE(w.Undos().Empty());
}

TEST_F(ArrangementShell, ResetWritesABackupFirstAndUndoRecreatesTheWindows) {
    CMainWnd& w = Start(ThreeAreas());
    const std::wstring original = AreasJson(w.GetConfig().areas);
    Answers a;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdNewAll);
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0], korv::Tr(46));
    EXPECT_TRUE(w.GetConfig().areas.empty());
    EXPECT_TRUE(w.AreaWindows().empty());
    EXPECT_TRUE(Saved().areas.empty());
    const std::vector<std::wstring> backups = Backups(data);
    ASSERT_EQ(backups.size(), 1u);
    const std::wstring backup = data / (L"Backup\\" + backups[0]);
    korv::Config kept;
    ASSERT_TRUE(korv::LoadConfigFile(backup, kept));
    // The backup holds the three areas as they were, so it must have been written before they were
    // cleared.
    EXPECT_EQ(AreasJson(kept.areas), original);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(230), {backup}));
    EXPECT_TRUE(apptest::LogHas(Log(), L"Alle Bereiche gelöscht (Sicherung: " + backup + L")"));
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(224));

    w.Undo();
    EXPECT_EQ(AreasJson(Saved().areas), original);
    EXPECT_EQ(w.AreaWindows().size(), 3u);
}

TEST_F(ArrangementShell, ResettingWithoutAreasWritesNoBackupAndStillPushesUndo) {
    CMainWnd& w = Start({});
    Answers a;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdNewAll);
    EXPECT_TRUE(Backups(data).empty());
    EXPECT_EQ(korv::ToastText(), korv::Tr(231));
    // Even a reset that removes nothing can be undone, although there was nothing to back up.
    ASSERT_NE(w.Undos().NewestLabel(), nullptr);

    // Declined this time: neither a save nor a second undo entry may follow. The handler reads the
    // new answer through its reference.
    a.box = IDNO;
    korv::CloseToast();
    const int saves = w.SaveCount();
    Command(w, korv::kCmdNewAll);
    EXPECT_EQ(w.SaveCount(), saves);
    EXPECT_EQ(w.Undos().Size(), 1u);
}

TEST_F(ArrangementShell, BackupsWithinTheSameSecondKeepTheirOwnNames) {
    CMainWnd& w = Start(ThreeAreas());
    // Files already holding the names of this second and the next ones: the
    // backup must take a name of its own instead of replacing any of them.
    ASSERT_TRUE(korv::EnsureDirectory(data / L"Backup"));
    std::vector<std::wstring> taken;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME ft{};
    SystemTimeToFileTime(&now, &ft);
    // As one 64-bit number, a `FILETIME` counts steps of 100 nanoseconds, so 10,000,000 of them
    // make a second. Adding in this form carries correctly over the end of a minute or a day.
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    // Takes the current second and the two after it, so a name is in the way even if the reset
    // runs a little later than the clock was read.
    for (int s = 0; s < 3; ++s) {
        ULARGE_INTEGER u = t;
        u.QuadPart += static_cast<ULONGLONG>(s) * 10000000ULL;
        FILETIME f{u.LowPart, u.HighPart};
        SYSTEMTIME st{};
        FileTimeToSystemTime(&f, &st);
        const std::wstring name = fw::FormatText(L"Anordnung-%04d%02d%02d-%02d%02d%02d.korv.json",
                                                 {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond});
        ASSERT_TRUE(korvtest::WriteBytes(data / (L"Backup\\" + name), "keep"));
        taken.push_back(name);
    }
    Answers a;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdNewAll);
    // The undo brings the areas back; without them the second reset would have nothing to back up
    // and would write no file.
    w.Undo();
    Command(w, korv::kCmdNewAll);
    for (const std::wstring& name : taken)
        EXPECT_EQ(korvtest::ReadBytes(data / (L"Backup\\" + name)), "keep") << korv::WideToUtf8(name);
    const std::vector<std::wstring> backups = Backups(data);
    // Three files placed beforehand and one backup from each of the two resets make five.
    EXPECT_EQ(backups.size(), taken.size() + 2);
    for (const std::wstring& name : backups) {
        // The content tells the files apart: those placed by the test are skipped, and what
        // remains must load as a full backup with three areas.
        if (korvtest::ReadBytes(data / (L"Backup\\" + name)) == "keep") continue;
        korv::Config kept;
        EXPECT_TRUE(korv::LoadConfigFile(data / (L"Backup\\" + name), kept)) << korv::WideToUtf8(name);
        EXPECT_EQ(kept.areas.size(), 3u);
    }
}

TEST_F(ArrangementShell, ABackupThatCannotBeWrittenAsksBeforeAnythingIsLost) {
    CMainWnd& w = Start(ThreeAreas());
    // A file where the folder should be: no backup can be written.
    ASSERT_TRUE(korvtest::WriteBytes(data / L"Backup", "not a folder"));
    const std::string before = korvtest::ReadBytes(data / L"config.json");
    korv::Config other;
    other.areas = {Area(L"area-100", 10, 10, 120, 90)};
    ASSERT_TRUE(other.Save(data / L"other.korv.json"));

    struct Step {
        UINT command;  // 0: the starter layout
        size_t boxes;  // question, then the backup question
    };
    // The three operations that replace all areas run through the same checks. The seam and the
    // counter are new in each round, so the first question is always the one about the operation.
    for (const Step s : {Step{korv::kCmdNewAll, 2}, Step{korv::kCmdLoadFile, 2}, Step{0, 2}}) {
        Answers a;
        a.openPath = data / L"other.korv.json";
        int asked = 0;
        fw::DialogSeam::Handlers h = Answering(a);
        // Only the box handler is replaced; the file dialog from `Answering` is still needed for
        // the load.
        h.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT) {
            a.boxes.push_back(text);
            return ++asked == 1 ? IDYES : IDNO;  // yes to the operation, no to going on without a backup
        };
        fw::DialogSeam seam(h);
        if (s.command) {
            Command(w, s.command);
        } else {
            w.OnRestoreStarter();
        }
        ASSERT_EQ(a.boxes.size(), s.boxes) << s.command;
        // The second question names the path that could not be written, so the user knows which
        // backup is missing.
        EXPECT_NE(a.boxes[1].find(data / L"Backup\\Anordnung-"), std::wstring::npos) << s.command;
        EXPECT_EQ(IdsOf(w.GetConfig().areas), (std::vector<std::wstring>{L"area-3", L"area-17", L"area-9"}));
        EXPECT_EQ(w.AreaWindows().size(), 3u);
    }
    // After three declined operations the file is unchanged byte for byte and there is nothing to
    // undo.
    EXPECT_EQ(korvtest::ReadBytes(data / L"config.json"), before);
    EXPECT_TRUE(w.Undos().Empty());

    // With consent the reset goes on, and its toast names no backup.
    Answers a;
    fw::DialogSeam seam(Answering(a));
    Command(w, korv::kCmdNewAll);
    EXPECT_TRUE(w.GetConfig().areas.empty());
    EXPECT_EQ(korv::ToastText(), korv::Tr(231));
    EXPECT_TRUE(apptest::LogHasPrefix(Log(), L"Sicherung nicht schreibbar: "));
}

TEST_F(ArrangementShell, TheStarterLayoutShowsHiddenAreasAgainAndUndoes) {
    CMainWnd& w = Start(ThreeAreas());
    // Starts from the hidden state, because restoring the starter layout has to end it; otherwise
    // the new layout would not be seen.
    Command(w, korv::kCmdHideAll);
    ASSERT_TRUE(w.AllHidden());
    Answers a;
    fw::DialogSeam seam(Answering(a));
    w.OnRestoreStarter();
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0], korv::Tr(498));
    EXPECT_FALSE(w.AllHidden());
    ASSERT_EQ(w.GetConfig().areas.size(), 4u);
    EXPECT_EQ(w.GetConfig().areas[3].kind, L"clock");
    EXPECT_EQ(w.AreaWindows().size(), 4u);
    EXPECT_EQ(Backups(data).size(), 1u);
    EXPECT_EQ(*w.Undos().NewestLabel(), korv::Tr(499));
    EXPECT_EQ(korv::ToastText(), korv::Tr(500));
    w.Undo();
    EXPECT_EQ(IdsOf(Saved().areas), (std::vector<std::wstring>{L"area-3", L"area-17", L"area-9"}));
    EXPECT_EQ(w.AreaWindows().size(), 3u);
}

TEST_F(ArrangementShell, AFailedSaveSaysSoAndACancelledOneDoesNothing) {
    CMainWnd& w = Start(ThreeAreas());
    Answers a;
    fw::DialogSeam seam(Answering(a));
    // The save path is still empty, which the handler turns into a cancelled dialog.
    Command(w, korv::kCmdSaveFile);  // cancelled
    EXPECT_TRUE(a.boxes.empty());
    // A folder stands where the file should go.
    a.savePath = data / L"taken.korv.json";
    // A folder under the chosen name makes the write fail without depending on access rights.
    ASSERT_TRUE(korv::EnsureDirectory(a.savePath));
    Command(w, korv::kCmdSaveFile);
    ASSERT_EQ(a.boxes.size(), 1u);
    EXPECT_EQ(a.boxes[0], korv::Tr(48));
}

}  // namespace
