// Arrangements: the areas of the active configuration saved to and loaded
// from "*.korv.json" files, a fresh start without areas, the starter layout,
// and the backups written before areas are replaced.
#include "app/MainWnd.h"
#include "core/ProgramPath.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "core/config/ConfigIds.h"
#include "core/config/DefaultAreas.h"
#include "dialogs/main/StarterShortcuts.h"
#include "fw/ClockSeam.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/WaitCursor.h"

#include <utility>

namespace korv {

namespace {

// Replaces, saves and loads the list of areas in the active configuration. The three commands that
// replace it share one order: ask, copy the old areas, write a backup, assign the new list,
// rebuild with RestoreAreas(), save, push an undo step and show a toast whose button calls Undo().
// The list is not assigned until the backup has succeeded or the user has agreed to go on without
// one. Backups and saved files are built by the same function, so a backup can be loaded like a
// saved arrangement.
constexpr int kResetToastMs = 12000;
constexpr int kSavedToastMs = 4000;
constexpr int kLoadedToastMs = 10000;
constexpr int kStarterToastMs = 12000;
constexpr int kMaxBackupSuffix = 999;
// "The backup could not be written. Continue without one?"
constexpr int kBackupFailedQuestion = 1048;

// An arrangement file: a default document holding these areas alone.
std::wstring ArrangementText(const std::vector<AreaCfg>& areas) {
    // Starting from a fresh Config keeps the user's other settings out of the file. OnLoadFile
    // takes nothing but the areas from it.
    Config arrangement;
    arrangement.areas = areas;
    return arrangement.ToJson().ToString(true);
}

// The local time to the second names the backup; a second backup within the
// same second gets "-2", "-3" and so on instead of replacing the first.
std::wstring BackupPath(const std::wstring& folder) {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    const std::wstring stem = folder + fw::FormatText(L"Anordnung-%04d%02d%02d-%02d%02d%02d",
                                                      {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond});
    std::wstring path = stem + L".korv.json";
    // The plain name is tried first, then "-2" up to "-999". If all of them exist, the last one is
    // returned although it is taken, so the caller has to check again before writing.
    for (int n = 2; PathExists(path) && n <= kMaxBackupSuffix; ++n)
        path = stem + L"-" + std::to_wstring(n) + L".korv.json";
    return path;
}

fw::FileDialogOptions ArrangementDialogOptions() {
    fw::FileDialogOptions options;
    options.filter = Tr(50);
    options.defaultExtension = L"korv.json";
    return options;
}

}  // namespace

// The result and the path are read together. True with an empty path means there were no areas to
// back up, true with a path names the file written, and false leaves the name that was tried, for
// the log and the question.
bool CMainWnd::WriteBackup(std::wstring& path) {
    path.clear();
    if (m_store.config.areas.empty()) return true;
    const std::wstring full = BackupPath(m_store.DataDir() + L"\\Backup\\");
    // The second existence check covers the case where BackupPath ran out of suffixes; an earlier
    // backup is then kept and the call fails.
    if (!PathExists(full) && WriteFileAtomic(full, ArrangementText(m_store.config.areas))) {
        path = full;
        return true;
    }
    path = full;
    return false;
}

bool CMainWnd::ConfirmWithoutBackup(const std::wstring& path) {
    const std::wstring question = fw::FormatText(Tr(kBackupFailedQuestion), {path});
    // No is the default button, so pressing Enter at once keeps the areas.
    return fw::ShowMessageBox(Hwnd(), question, Tr(0), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

// The old list is moved into the undo step, which holds its own copy for as long as the step
// exists. Running the step copies from it and leaves it intact.
void CMainWnd::PushAreasRestore(const std::wstring& label, std::vector<AreaCfg> before) {
    PushUndo(label, [this, before = std::move(before)] {
        m_store.config.areas = before;
        RestoreAreas();
    });
}

void CMainWnd::OnNewAll() {
    if (fw::ShowMessageBox(Hwnd(), Tr(46), Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    std::vector<AreaCfg> before = m_store.config.areas;
    std::wstring backup;
    if (!WriteBackup(backup)) {
        Log::Write(Log::kWarn, L"Sicherung nicht schreibbar: " + backup);
        // The areas would be gone but for the undo step, which ends with the
        // program: without a backup the user decides.
        if (!ConfirmWithoutBackup(backup)) return;
        // From here on an empty path means that no file exists, so neither the log nor the toast
        // names a backup that was not written.
        backup.clear();
    }
    m_store.config.areas.clear();
    RestoreAreas();
    SaveConfig();
    Log::Write(Log::kInfo, L"Alle Bereiche gelöscht" + (backup.empty() ? L"" : L" (Sicherung: " + backup + L")"));
    // The step has to be pushed before the toast appears, because the toast's button runs the
    // general Undo().
    PushAreasRestore(Tr(224), std::move(before));
    const std::wstring text = backup.empty() ? std::wstring(Tr(231)) : fw::FormatText(Tr(230), {backup});
    ShowToast(
        text, Tr(227), [this] { Undo(); }, kResetToastMs);
}

void CMainWnd::OnSaveFile() {
    fw::FileDialogOptions options = ArrangementDialogOptions();
    options.fileName = L"Anordnung.korv.json";
    options.overwritePrompt = true;
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(Hwnd(), options);
    if (!path) return;
    if (!WriteFileAtomic(*path, ArrangementText(m_store.config.areas))) {
        fw::ShowMessageBox(Hwnd(), Tr(48), Tr(0), MB_ICONWARNING);
        return;
    }
    Log::Write(Log::kInfo, L"Anordnung gespeichert: " + *path);
    ShowToast(Tr(232), L"", {}, kSavedToastMs);
}

void CMainWnd::OnLoadFile() {
    fw::FileDialogOptions options = ArrangementDialogOptions();
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
    if (chosen.empty()) return;
    std::wstring text;
    JsonValue root;
    Config loaded;
    // The file is parsed into a separate Config, so a failure at any stage leaves the active
    // configuration as it was.
    if (!ReadUtf8File(chosen.front(), text) || !JsonParse(text, root) || !root.IsObject() ||
        !Config::FromJson(root, loaded)) {
        fw::ShowMessageBox(Hwnd(), Tr(49), Tr(0), MB_ICONWARNING);
        return;
    }
    if (!m_store.config.areas.empty() && fw::ShowMessageBox(Hwnd(), Tr(47), Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    std::vector<AreaCfg> before = m_store.config.areas;
    std::wstring backup;
    if (!WriteBackup(backup)) {
        Log::Write(Log::kWarn, L"Sicherung nicht schreibbar: " + backup);
        if (!ConfirmWithoutBackup(backup)) return;
    }
    // The loaded areas are checked against the configuration before they enter it, since areas and
    // their windows are looked up by id.
    RenumberAreasHeldElsewhere(m_store.config, loaded.areas);
    m_store.config.areas = std::move(loaded.areas);
    RestoreAreas();
    SaveConfig();
    Log::Write(Log::kInfo, L"Anordnung geladen: " + std::to_wstring(m_store.config.areas.size()) + L" Bereiche");
    PushAreasRestore(Tr(225), std::move(before));
    ShowToast(
        Tr(233), Tr(227), [this] { Undo(); }, kLoadedToastMs);
}

void CMainWnd::OnRestoreStarter() {
    if (fw::ShowMessageBox(Hwnd(), Tr(498), Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    // The state in which all areas are hidden is ended first, before the old list is copied and
    // the starter areas are built.
    if (m_allHidden) HideAllAreas(false);
    std::vector<AreaCfg> before = m_store.config.areas;
    std::wstring backup;
    if (!WriteBackup(backup)) {
        Log::Write(Log::kWarn, L"Sicherung nicht schreibbar");
        if (!ConfirmWithoutBackup(backup)) return;
    }
    m_store.config.areas = BuildStarterLayout(fw::TickCount());
    RestoreAreas();
    SaveConfig();
    Log::Write(Log::kInfo, L"Startkonfiguration wiederhergestellt");
    PushAreasRestore(Tr(499), std::move(before));
    ShowToast(
        Tr(500), Tr(227), [this] { Undo(); }, kStarterToastMs);
}

std::vector<AreaCfg> CMainWnd::BuildStarterLayout(uint64_t tick) {
    RECT work{};
    // If the work area cannot be read or is empty, a fixed rectangle stands in, so the layout gets
    // a real width and height.
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) || IsRectEmpty(&work)) work = RECT{0, 0, 1920, 1040};
    const std::wstring module = ModuleFilePath();
    const size_t slash = module.rfind(L'\\');
    // The pictures folder lies beside the program: "C:\App\x.exe" gives "C:\App\Background". A
    // path without a backslash gives an empty folder name.
    const std::wstring pictures = slash == std::wstring::npos ? L"" : module.substr(0, slash) + L"\\Background";
    std::vector<AreaCfg> areas =
        MakeDefaultAreas(work.left, work.top, work.right - work.left, work.bottom - work.top, tick, pictures);
    // A first build of the program-entry index may take a while.
    fw::WaitCursor wait;
    CreateStarterShortcuts(areas, m_store.DataDir() + L"\\Links");
    return areas;
}

}  // namespace korv
