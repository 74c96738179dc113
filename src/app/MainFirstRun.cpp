// What the main window does to get a new user started and to help when
// something looks wrong: the setup wizard and its re-run, the introduction of
// three toasts and a hint at the tray icon, the getting-started dialog, the
// help file and the explanation of missing desktop icons.
#include "app/AppMessages.h"
#include "app/DesktopHost.h"
#include "app/MainWnd.h"
#include "app/MissingIcons.h"
#include "area/AreaWnd.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/main/HelpDlg.h"
#include "dialogs/main/HelpFile.h"
#include "dialogs/main/HelpTopics.h"
#include "dialogs/main/WizardDlg.h"
#include "fw/MessageBoxSeam.h"

#include <shellapi.h>

#include <algorithm>

namespace korv {

namespace {

// Runs the setup wizard and writes its result to the configuration, then guides the user through a
// chain of toasts: the callback of each toast calls ShowIntro with the next step, and a step
// outside the range ends the chain. The wizard and the getting-started dialog each hold a flag
// while they run, so a second request in that time returns at once. The getting-started dialog
// only hands back a key; the matching action starts after it has closed, and one key restarts the
// chain at step 0.
constexpr int kIntroSteps = 3;
constexpr int kIntroToastMs = 20000;
constexpr int kIntroHintMs = 20000;
constexpr int kIntroHintAboveTray = 48;
// Keeps the last toast above the hint.
constexpr int kIntroLastToastLift = 56;
constexpr int kHelpMissingToastMs = 4000;
constexpr WORD kLangGerman = 0x07;

}  // namespace

void CMainWnd::ApplySetupWizard() {
    if (m_wizardOpen) return;
    const bool doneBefore = m_store.config.wizardDone;
    const LANGID uiLanguage = m_seams.uiLanguage ? m_seams.uiLanguage() : GetUserDefaultUILanguage();
    // PRIMARYLANGID keeps the low ten bits, so 0x0407 and 0x0C07 both yield 0x07 and give "de"; a
    // language with other low bits gives "en".
    const std::wstring detected = PRIMARYLANGID(uiLanguage) == kLangGerman ? L"de" : L"en";
    SetupWizardValues values;
    values.language = doneBefore ? m_store.config.language : detected;
    values.autostart = m_store.config.autostart;
    values.peekHotkey = m_store.config.peekHotkey;

    m_wizardOpen = true;
    const bool finished = RunSetupWizard(values, nullptr);
    m_wizardOpen = false;

    if (finished) {
        m_store.config.language = values.language;
        m_store.config.autostart = values.autostart;
        m_store.config.peekHotkey = values.peekHotkey;
        SetUiLanguage(m_store.config.language);
        // Only a first run gets the starter layout; on a re-run it would replace the areas the
        // user has built.
        if (!doneBefore) m_store.config.areas = BuildStarterLayout(1);
        // Has to follow the starter layout, because the tab goes into the first area of the list.
        if (values.downloadsView) AddDownloadsTab();
        Log::Write(Log::kInfo,
                   L"Einrichtung abgeschlossen: Sprache " + values.language + L", Peek " + values.peekHotkey);
    } else if (!doneBefore) {
        // A cancelled first run still ends with a language and areas to work with, whereas a
        // cancelled re-run changes neither.
        m_store.config.language = detected;
        SetUiLanguage(m_store.config.language);
        m_store.config.areas = BuildStarterLayout(1);
    }
    SetUiLanguage(m_store.config.language);
    // Set after a cancel too, so the next run counts as a re-run and keeps the areas.
    m_store.config.wizardDone = true;
    SaveConfig();
}

void CMainWnd::AddDownloadsTab() {
    const std::wstring folder = KnownFolderPath(FOLDERID_Downloads);
    if (folder.empty() || m_store.config.areas.empty()) return;
    AreaCfg& first = m_store.config.areas.front();
    // Makes a repeated wizard run harmless: a folder that already has a tab in this area is not
    // added again.
    if (std::any_of(first.tabs.begin(), first.tabs.end(), [&](const AreaTab& t) { return t.portal == folder; })) return;
    first.AddTab(L"Downloads", folder);
    first.activeTab = 0;
}

// Valid steps are 0, 1 and 2. The call after the last toast arrives with step 3, which removes the
// hint and shows nothing more.
void CMainWnd::ShowIntro(int step) {
    CloseIntroHint();
    if (step < 0 || step >= kIntroSteps) return;
    if (step == kIntroSteps - 1) {
        RECT tray{};
        if (TrayIconPlace(tray)) {
            // The hint is centred over the icon: a place from 1800 to 1840 with its top at 1040
            // gives x 1820 and y 992.
            m_introHint = ShowHint(IsEnglish() ? L"Tray icon \u25BC" : L"Tray-Symbol \u25BC",
                                   (tray.left + tray.right) / 2, tray.top - kIntroHintAboveTray, true);
            if (m_introHint) StartTimer(kTimerIntroHint, kIntroHintMs);
        }
    }
    if (step == 0) {
        for (const auto& w : m_windows.Live()) {
            if (w->Hwnd() && IsWindowVisible(w->Hwnd())) {
                w->Flash();
                break;
            }
        }
    }
    const bool last = step == kIntroSteps - 1;
    ShowToast(
        FirstRunTipText(step), Tr(last ? 243 : 242), [this, step] { ShowIntro(step + 1); }, kIntroToastMs,
        last ? kIntroLastToastLift : 0);
}

void CMainWnd::CloseIntroHint() {
    if (m_introHint) DestroyWindow(m_introHint);
    m_introHint = nullptr;
    StopTimer(kTimerIntroHint);
}

bool CMainWnd::TrayIconRect(RECT& rect) const {
    if (m_seams.trayIconRect) return m_seams.trayIconRect(Hwnd(), rect);
    NOTIFYICONIDENTIFIER icon{};
    icon.cbSize = sizeof(icon);
    icon.hWnd = Hwnd();
    icon.uID = kTrayIconId;
    return SUCCEEDED(Shell_NotifyIconGetRect(&icon, &rect));
}

// Shell_NotifyIconGetRect can fail or give a rectangle that is empty or on no monitor. The
// notification area of the taskbar then stands in for the icon, and false means that neither was
// found.
bool CMainWnd::TrayIconPlace(RECT& place) const {
    RECT r{};
    if (TrayIconRect(r) && !IsRectEmpty(&r) && MonitorFromRect(&r, MONITOR_DEFAULTTONULL)) {
        place = r;
        return true;
    }
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    HWND notify = taskbar ? FindWindowExW(taskbar, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
    return notify && GetWindowRect(notify, &place);
}

void CMainWnd::OnGettingStarted() {
    if (m_helpOpen) return;
    m_helpOpen = true;
    CHelpDlg dialog(Hwnd());
    SetForegroundWindow(Hwnd());
    dialog.Run();
    m_helpOpen = false;
    // A reference into the dialog object, which therefore has to outlive the comparisons below.
    const std::wstring& key = dialog.ResultKey();
    if (key == L"hub") {
        OpenHub();
    } else if (key == L"settings") {
        OpenSettings(0);
    } else if (key == L"peek") {
        OnCommand(kCmdShowDesktop);
    } else if (key == L"intro") {
        ShowIntro(0);
    }
}

void CMainWnd::OnHelp() {
    if (!OpenHelpFile()) ShowToast(HelpFileMissingText(), L"", {}, kHelpMissingToastMs);
}

void CMainWnd::OnDiagnoseMissingIcons() {
    HWND host = dhost::FindDesktopHost();
    const int rolledUp = static_cast<int>(std::count_if(m_store.config.areas.begin(), m_store.config.areas.end(),
                                                        [](const AreaCfg& a) { return a.rolledUp; }));
    // The missing host is passed as a cause of its own, next to the hidden icons and the number of
    // rolled-up areas.
    const std::vector<int> causes = DesktopIconsFixActions(DesktopIconsHidden(host), rolledUp, host == nullptr);
    fw::ShowMessageBox(Hwnd(), MissingIconsMessage(causes, rolledUp), Tr(30), MB_ICONINFORMATION);
}

}  // namespace korv
