// The first run in a fresh data folder with the setup wizard answered through
// the dialog seam and the Start menus, desktops and Downloads folder of the
// test's own; the setup run again; the introduction with its hint at the tray
// icon; the getting-started dialog and the help file; the missing-icons check.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/MissingIcons.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/PopupScreen.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "dialogs/main/EntryIndex.h"
#include "dialogs/main/EntryScan.h"
#include "dialogs/main/HelpDlg.h"
#include "dialogs/main/HelpFile.h"
#include "dialogs/main/HelpTopics.h"
#include "dialogs/main/SettingsDlg.h"
#include "dialogs/main/WizOptions.h"
#include "dialogs/main/WizWelcome.h"
#include "dialogs/main/WizardDlg.h"
#include "fw/App.h"
#include "fw/ClockSeam.h"
#include "fw/DialogSeam.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"
#include "support/DialogDriving.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::LogCount;
using apptest::LogHas;
using apptest::LogHasPrefix;
using dlgtest::Click;
using dlgtest::ShownPage;
using korv::AreaCfg;
using korv::AreaTab;
using korv::CMainWnd;
using korv::Config;

constexpr LANGID kGermanUi = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
// Shares its primary language with kGermanUi but not its sublanguage. The Cancel test expects "de"
// for both, so the detection has to go by the primary language and not by the whole LANGID.
constexpr LANGID kAustrianUi = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN_AUSTRIAN);
constexpr LANGID kEnglishUi = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The path of the running test executable. The autostart test expects this path, in quotes, in the
// registry value.
std::wstring ThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// Counts the tabs of `area` that show `folder` and returns the last of them, or null when there is
// none. The count is what reveals a second Downloads tab. The pointer leads into area.tabs, so it
// is valid only as long as that vector stays unchanged.
const AreaTab* DownloadsTab(const AreaCfg& area, const std::wstring& folder, int* count) {
    const AreaTab* found = nullptr;
    *count = 0;
    for (const AreaTab& t : area.tabs) {
        if (t.portal != folder) continue;
        ++*count;
        found = &t;
    }
    return found;
}

// A program's first start: the data folder is new, the Start menu, desktop
// and Downloads folder are the test's, and the wizard is answered here.
class FirstRun : public ::testing::Test {
protected:
    // The seams are members and thus in place before this runs. The shortcuts have to exist before
    // the index is built, because the starter areas are filled from what the index found.
    void SetUp() override {
        korv::SetUiLanguage(L"de");
        for (const std::wstring& f : {programs, desktop, downloads})
            ASSERT_TRUE(korv::EnsureDirectory(f));
        // Two names that are sorted into different starter areas: the first test finds Word in the
        // first area and Eingabeaufforderung in the third. The desktop's Solitaire goes into the
        // second.
        for (const wchar_t* name : {L"Word", L"Eingabeaufforderung"})
            ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\" + name + L".lnk", "L"));
        ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\Solitaire.lnk", "L"));
        // The index is the program's one: a list of this test's places is
        // what the first start finds.
        korv::EntryIndex::Instance().StartRebuild();
        korv::EntryIndex::Instance().Shutdown();
    }
    // `main` is null when a test has already shut its window down or has not started one. The
    // language and the toast belong to the process and not to the fixture, so they are put back
    // here. The pumping comes last, to take messages still queued by the closed window.
    void TearDown() override {
        if (main) main->Shutdown();
        main.reset();
        korv::CloseToast();
        korv::SetUiLanguage(L"de");
        korvtest::PumpPending();
    }

    // Builds the main window on the fixture's folders and runs it through its start, in which
    // wizardUser answers the wizard. With registryAutostart false the autostart switch is recorded
    // in autostartCalls. With true the seam stays empty and the window writes the real registry
    // value.
    CMainWnd& Start(LANGID ui, bool registryAutostart = false) {
        korv::MainWndSeams seams;
        // Captured by value, because the window keeps the function after Start has returned.
        seams.uiLanguage = [ui] { return ui; };
        if (!registryAutostart)
            seams.setAutostart = [this](bool on) {
                autostartCalls.push_back(on);
                return true;
            };
        // Reports success without starting a process.
        seams.startProcess = [](const std::wstring&) { return true; };
        main = std::make_unique<CMainWnd>(seams);
        EXPECT_TRUE(main->Start());
        korvtest::PumpPending();
        return *main;
    }

    // A second start on the same data folder, so the new window reads what the first one saved.
    // The old window has to be gone first: Start assigns to `main`, and that would construct the
    // new window while the old one still lives. References to the old window or its configuration
    // are invalid afterwards.
    void Restart(LANGID ui) {
        main->Shutdown();
        main.reset();
        Start(ui);
    }

    // The wizard's three pages: English, a shortcut of the test's, the
    // Downloads view, then Finish.
    static void Finish(HWND wizard, const wchar_t* language, bool downloads) {
        // ShownPage is asked again after Next, because each page is a window of its own and the
        // controls of the old one no longer count.
        dlgtest::ClickBox(ShownPage(wizard),
                          std::wstring(language) == L"en" ? korv::kWizEnglishId : korv::kWizGermanId);
        Click(wizard, korv::kWizardNextId);
        HWND options = ShownPage(wizard);
        // Typed in capitals on purpose: the tests expect the stored form "ctrl+shift+f11", which
        // shows that the input is normalised.
        dlgtest::Type(options, korv::kWizPeekId, L"CTRL+SHIFT+F11");
        dlgtest::SetChecked(options, korv::kWizDownloadsId, downloads);
        Click(wizard, korv::kWizardNextId);
        Click(wizard, korv::kWizardNextId);
    }

    // Reads the configuration back from disk, which shows what was really saved and not just what
    // the window holds in memory. It looks in `data`, so a test that redirects KORV_DATA_DIR has
    // to load its own file.
    Config Saved() const {
        Config cfg;
        EXPECT_TRUE(korv::LoadConfigFile(data / L"config.json", cfg));
        return cfg;
    }

    // Called while the member `dialogs` is being initialised. The handlers therefore use only
    // members declared above it: wizardRuns, wizardUser and boxes.
    fw::DialogSeam::Handlers Answers() {
        fw::DialogSeam::Handlers h;
        h.modal = [this](HWND d) {
            // The wizard is recognised by its caption in the language current at that moment.
            // Other dialogs are neither counted nor answered here.
            if (fw::WindowText(d) != korv::Tr(36)) return;
            ++wizardRuns;
            if (wizardUser) wizardUser(d);
        };
        // Each message box is answered with OK and its text kept, so that a test can also show
        // that none came up.
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        return h;
    }
    std::vector<apptest::LogLine> Log() const { return apptest::ReadLog(data / L"app.log"); }

    // The order of the members matters. Each one uses those above it: the paths need the temporary
    // folders, and the seams need the paths. Destruction runs backwards, so the window goes first,
    // then the seams, and the folders last.
    korvtest::TempDir data;
    apptest::EnvScope dataDir{L"KORV_DATA_DIR", data.Path()};
    korvtest::TempDir places;
    std::wstring programs = places / L"Programme";
    std::wstring desktop = places / L"Desktop";
    std::wstring downloads = places / L"Downloads";
    std::wstring links = data / L"Links";
    // A folder id not listed here gives an empty path instead of the real folder of the machine's
    // user, which would make the contents of the starter areas depend on the machine.
    korv::KnownFolderSeam folders{[this](const KNOWNFOLDERID& id) -> std::wstring {
        if (IsEqualGUID(id, FOLDERID_Programs)) return programs;
        if (IsEqualGUID(id, FOLDERID_Desktop)) return desktop;
        if (IsEqualGUID(id, FOLDERID_Downloads)) return downloads;
        return L"";
    }};
    // No entries from the apps folder, so that installed apps cannot change the item lists the
    // tests compare exactly.
    korv::AppsFolderSeam apps{[](const std::wstring&) { return korv::EntryList{}; }};
    // Each test later than any build of the entry index before it, so that
    // the index lists this test's places.
    static uint64_t NextShift() {
        static uint64_t shift = 0;
        return shift += uint64_t{1} << 40;
    }
    // NextShift runs once, when the lambda is created. Within one test the shift is therefore
    // constant and the clock goes on at its normal pace.
    fw::ClockSeam clock{[shift = NextShift()] { return GetTickCount64() + shift; }, {}};

    int wizardRuns = 0;
    std::function<void(HWND)> wizardUser;
    std::vector<std::wstring> boxes;
    fw::DialogSeam dialogs{Answers()};
    std::vector<bool> autostartCalls;
    std::unique_ptr<CMainWnd> main;
};

// The complete path of a first start: answers in the wizard, their storing in memory, file and
// registry, the four starter areas, and a second start that finds all of it.
TEST_F(FirstRun, FinishStoresTheAnswersBuildsTheStarterAreasAndTheNextStartAsksNothing) {
    apptest::AutostartValueGuard keepAutostart;
    wizardUser = [](HWND d) { Finish(d, L"en", true); };
    CMainWnd& w = Start(kGermanUi, true);
    EXPECT_EQ(wizardRuns, 1);
    EXPECT_TRUE(boxes.empty());

    // Checks the configuration in memory and the one on disk by the same rules, so that a value
    // which is applied but not saved is noticed.
    for (const Config& c : {w.GetConfig(), Saved()}) {
        EXPECT_EQ(c.language, L"en");
        EXPECT_TRUE(c.autostart);
        EXPECT_EQ(c.peekHotkey, L"ctrl+shift+f11") << "in its normal text form";
        EXPECT_TRUE(c.wizardDone);
    }
    EXPECT_TRUE(korv::IsEnglish());
    // The path is stored in quotes, so that one with spaces is still read as a single program
    // name.
    EXPECT_EQ(apptest::ReadAutostartValue(), L"\"" + ThisProgram() + L"\"");
    EXPECT_EQ(korv::FormatHotkey(w.PeekHotkey()), L"ctrl+shift+f11");
    EXPECT_TRUE(LogHas(Log(), L"Peek-Kuerzel: ctrl+shift+f11 (RegisterHotKey)"));
    EXPECT_TRUE(LogHas(Log(), L"Einrichtung abgeschlossen: Sprache en, Peek ctrl+shift+f11"));

    const std::vector<AreaCfg>& areas = w.GetConfig().areas;
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].title, korv::Tr(494)) << "built in the chosen language";
    EXPECT_EQ(areas[3].kind, L"clock");
    // Start menu shortcuts are listed by their copies in the Links folder of the data folder,
    // while the desktop shortcut is listed at its own place on the desktop.
    EXPECT_EQ(areas[0].tabs[0].items, std::vector<std::wstring>{links + L"\\Word.lnk"});
    EXPECT_EQ(areas[1].tabs[0].items, std::vector<std::wstring>{desktop + L"\\Solitaire.lnk"});
    EXPECT_EQ(areas[2].tabs[0].items, std::vector<std::wstring>{links + L"\\Eingabeaufforderung.lnk"});
    EXPECT_TRUE(korvtest::FileExists(links + L"\\Word.lnk"));
    int tabs = 0;
    const AreaTab* tab = DownloadsTab(areas[0], downloads, &tabs);
    // Has to end the test on failure, because `tab` is null when no Downloads tab exists.
    ASSERT_EQ(tabs, 1);
    EXPECT_EQ(tab->title, L"Downloads");
    // The Downloads tab was added, but the tab with the shortcuts is still the one in front.
    EXPECT_EQ(areas[0].activeTab, 0);
    EXPECT_EQ(w.AreaWindows().size(), 4u);
    EXPECT_TRUE(w.GetConfig().introShown) << "a first start with areas starts the introduction";

    // A copy, taken before Restart destroys the window that `w` and `areas` refer to. From there
    // on the test goes through `main`.
    const std::vector<std::wstring> ids = apptest::IdsOf(areas);
    Restart(kGermanUi);
    EXPECT_EQ(wizardRuns, 1) << "the next start shows no wizard";
    EXPECT_EQ(apptest::IdsOf(main->GetConfig().areas), ids);
    EXPECT_EQ(main->GetConfig().language, L"en");
}

TEST_F(FirstRun, TheSetupRunAgainKeepsTheAreasAndAddsNoSecondDownloadsTab) {
    wizardUser = [](HWND d) { Finish(d, L"en", true); };
    CMainWnd& w = Start(kEnglishUi);
    // A copy as well: GetConfig gives a view of the live configuration, which the second run
    // changes.
    const std::vector<AreaCfg> before = w.GetConfig().areas;
    ASSERT_EQ(before.size(), 4u);

    // Replaces the user for the second run. The system language is English here as well, so the
    // first answer is given in English and the second in German to make a difference visible.
    wizardUser = [](HWND d) {
        EXPECT_EQ(fw::WindowText(GetDlgItem(ShownPage(d), korv::kWizEnglishId)), L"English");
        EXPECT_TRUE(dlgtest::Checked(ShownPage(d), korv::kWizEnglishId)) << "the stored language, not the detected one";
        Finish(d, L"de", true);
    };
    // SendMessageW returns when the command is done, so the wizard has been answered and closed by
    // the next line.
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdRerunSetup, 0);
    EXPECT_EQ(wizardRuns, 2);
    EXPECT_EQ(w.GetConfig().language, L"de");
    EXPECT_FALSE(korv::IsEnglish());
    const std::vector<AreaCfg>& after = w.GetConfig().areas;
    ASSERT_EQ(apptest::IdsOf(after), apptest::IdsOf(before));
    for (size_t i = 0; i < after.size(); ++i) {
        // The titles were written in English and stay so although the language is now German.
        // Rebuilt areas would carry German titles.
        EXPECT_EQ(after[i].title, before[i].title) << "not rebuilt";
        EXPECT_EQ(after[i].tabs.size(), before[i].tabs.size());
    }
    int tabs = 0;
    DownloadsTab(after[0], downloads, &tabs);
    EXPECT_EQ(tabs, 1);
    // The first run logged its own line with "en", so exactly one line with "de" belongs to the
    // second run.
    EXPECT_EQ(LogCount(Log(), L"Einrichtung abgeschlossen: Sprache de, Peek ctrl+shift+f11"), 1);
    EXPECT_EQ(w.AreaWindows().size(), 4u);
}

// Cancel still counts as an answer: the starter areas are built and the wizard is marked as done,
// but the choices made in it are dropped.
TEST_F(FirstRun, CancelBuildsTheStarterAreasInTheDetectedLanguage) {
    struct Case {
        LANGID ui;
        const wchar_t* language;
    };
    for (const Case& c : {Case{kGermanUi, L"de"}, Case{kAustrianUi, L"de"}, Case{kEnglishUi, L"en"}}) {
        SCOPED_TRACE(c.ui);
        // Each case gets a data folder of its own, because a folder used before would have
        // wizardDone set and show no wizard. The environment value covers the fixture's own until
        // the end of the loop body.
        korvtest::TempDir fresh;
        apptest::EnvScope freshData(L"KORV_DATA_DIR", fresh.Path());
        // Starts in the opposite language, so the check inside the wizard passes only if the start
        // itself switched to the detected one.
        korv::SetUiLanguage(std::wstring(c.language) == L"de" ? L"en" : L"de");
        wizardUser = [&](HWND d) {
            EXPECT_EQ(korv::IsEnglish(), std::wstring(c.language) == L"en") << "the wizard speaks the proposal";
            // Chooses English, goes one page on and then cancels. In the German cases the language
            // checked below is still "de", so a choice on a page left with Next is not kept.
            dlgtest::ClickBox(ShownPage(d), korv::kWizEnglishId);
            Click(d, korv::kWizardNextId);
            Click(d, IDCANCEL);
        };
        CMainWnd& w = Start(c.ui);
        EXPECT_EQ(w.GetConfig().language, c.language);
        EXPECT_EQ(korv::IsEnglish(), std::wstring(c.language) == L"en");
        ASSERT_EQ(w.GetConfig().areas.size(), 4u);
        EXPECT_EQ(w.GetConfig().areas[0].title, korv::Tr(494));
        EXPECT_EQ(w.GetConfig().areas[0].tabs[0].items.size(), 1u) << "with the shortcuts";
        EXPECT_EQ(w.GetConfig().areas[0].tabs.size(), 1u) << "no Downloads view on Cancel";
        EXPECT_FALSE(LogHasPrefix(apptest::ReadLog(fresh / L"app.log"), L"Einrichtung abgeschlossen"));
        Config saved;
        ASSERT_TRUE(korv::LoadConfigFile(fresh / L"config.json", saved));
        EXPECT_TRUE(saved.wizardDone);
        EXPECT_EQ(saved.language, c.language);
        main->Shutdown();
        main.reset();
        // The counter runs on across all three cases, so it is compared with its value before this
        // start and not with a fixed number.
        const int runs = wizardRuns;
        Start(c.ui);
        EXPECT_EQ(wizardRuns, runs) << "no wizard at the next start";
        // The window has to be closed inside the loop, since `fresh` and its environment value end
        // with this pass.
        main->Shutdown();
        main.reset();
    }
}

// ---------------------------------------------------------------------------
// The introduction, the getting-started dialog, the help file and the check
// of missing icons, on the stand-in desktop

TEST(MissingIconsCauses, AreListedInTheirOrderWithTheirTexts) {
    // No fixture here, so the test sets the language itself and puts German back at its end.
    korv::SetUiLanguage(L"en");
    struct Case {
        bool hidden;
        int rolledUp;
        bool noHost;
        std::vector<int> causes;
    };
    // The causes come in the order hidden icons (1), rolled-up areas (2), no host (0), which is
    // not the order of their numbers. One rolled-up area without a host, for example, gives {2,
    // 0}.
    for (const Case& c : {Case{false, 0, false, {}}, Case{true, 2, false, {1, 2}}, Case{false, 1, true, {2, 0}},
                          Case{true, 0, true, {1, 0}}, Case{false, 0, true, {0}}}) {
        EXPECT_EQ(korv::DesktopIconsFixActions(c.hidden, c.rolledUp, c.noHost), c.causes);
    }
    // With no causes the heading and the bullets are left out and a single sentence remains.
    EXPECT_EQ(korv::MissingIconsMessage({}, 0), L"No known cause was found.");
    // The 3 is the number of rolled-up areas and appears only in the text of cause 2. Each bullet,
    // the last one too, is followed by an empty line.
    EXPECT_EQ(
        korv::MissingIconsMessage({1, 2, 0}, 3),
        L"Possible causes:\n\n\u2022 " + std::wstring(korv::Tr(32)) +
            L"\n\n\u2022 Some areas are rolled up (3). Click the plus in the title bar to expand them.\n\n\u2022 " +
            korv::Tr(34) + L"\n\n");
    korv::SetUiLanguage(L"de");
}

// Explorer's "HideIcons" under the test's control, put back afterwards.
class HideIconsValue {
public:
    // Remembers whether the value existed at all, because "absent" and "0" are different states to
    // put back.
    HideIconsValue() {
        DWORD size = sizeof(m_old);
        m_had = RegGetValueW(HKEY_CURRENT_USER, kKey, L"HideIcons", RRF_RT_REG_DWORD, nullptr, &m_old, &size) ==
                ERROR_SUCCESS;
    }
    ~HideIconsValue() {
        if (m_had) {
            Set(m_old);
        } else {
            // The value was not there before, so it is removed again instead of being left at what
            // the test had set.
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"HideIcons");
        }
    }
    // A copy would put the old value back a second time, possibly while another test is using its
    // own.
    HideIconsValue(const HideIconsValue&) = delete;
    HideIconsValue& operator=(const HideIconsValue&) = delete;

    static bool Set(DWORD value) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"HideIcons", REG_DWORD, &value, sizeof(value)) ==
               ERROR_SUCCESS;
    }
    // A value that is already absent counts as success, because absence is the state asked for.
    static bool Remove() {
        const LSTATUS s = RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"HideIcons");
        return s == ERROR_SUCCESS || s == ERROR_FILE_NOT_FOUND;
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    DWORD m_old = 0;
    bool m_had = false;
};

// Adds two helpers to AreaShell that send a command to the main window and collect what it shows.
// Both rely on SendMessageW returning only after the dialog has closed.
class HelpShell : public AreaShell {
protected:
    void TearDown() override {
        korv::SetUiLanguage(L"de");
        AreaShell::TearDown();
    }

    // The message box of the check, caption and type included.
    struct ShownBox {
        std::wstring text;
        std::wstring caption;
        UINT type = 0;
    };
    // The seam lives for this one command and answers with OK. When no message box comes up, the
    // returned box has empty texts and type 0.
    ShownBox Diagnose(CMainWnd& w) {
        ShownBox box;
        fw::DialogSeam::Handlers h;
        h.messageBox = [&](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            box = ShownBox{text, caption, type};
            return IDOK;
        };
        fw::DialogSeam seam(h);
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdDiagnoseMissingIcons, 0);
        return box;
    }

    // The getting-started dialog with `act` as its user; the captions of
    // every dialog that came up, in order.
    std::vector<std::wstring> GettingStarted(CMainWnd& w, const std::function<void(HWND)>& act) {
        std::vector<std::wstring> shown;
        fw::DialogSeam::Handlers h;
        h.modal = [&](HWND d) {
            shown.push_back(fw::WindowText(d));
            // Only the first dialog is handed to the user of the test. Later ones are just
            // recorded, so that `act` does not look for its controls in a settings dialog.
            if (shown.size() == 1) act(d);
            // A settings dialog coming after it shows its first tab.
            if (shown.back() == korv::Tr(63)) {
                EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(d, korv::kSettingsTabsId)), 0);
            }
        };
        fw::DialogSeam seam(h);
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdGettingStarted, 0);
        return shown;
    }
};

AreaCfg Rolled(const wchar_t* id, int x) {
    AreaCfg a = Area(id, x, 60, 180, 140);
    a.rolledUp = true;
    return a;
}

TEST_F(HelpShell, TheMissingIconsCheckExplainsWhatItFinds) {
    // Declared first, so that the user's own value comes back even when an ASSERT leaves the test
    // early.
    HideIconsValue keep;
    ASSERT_TRUE(HideIconsValue::Remove());
    CMainWnd& w = Start({Area(L"a", 60, 60, 180, 140)});
    ShownBox box = Diagnose(w);
    EXPECT_EQ(box.text, korv::Tr(35)) << "everything normal";
    EXPECT_EQ(box.caption, korv::Tr(30));
    EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION));

    main->Shutdown();
    main.reset();
    // Explorer hides the desktop icons when this value is 1. It is set before the second start,
    // which also brings two rolled-up areas.
    ASSERT_TRUE(HideIconsValue::Set(1));
    CMainWnd& again = Start({Rolled(L"r1", 60), Area(L"b", 260, 60, 180, 140), Rolled(L"r2", 460)});
    box = Diagnose(again);
    EXPECT_EQ(box.text, std::wstring(korv::Tr(31)) + L"\n\n\u2022 " + korv::Tr(32) + L"\n\n\u2022 " +
                            fw::FormatText(korv::Tr(33), {int64_t{2}}) + L"\n\n");
    EXPECT_EQ(again.GetConfig().areas.size(), 3u) << "the check changes nothing";
    EXPECT_TRUE(again.GetConfig().areas[0].rolledUp);
}

TEST_F(HelpShell, TheIntroductionWalksThroughThreeToastsWithTheHintAtTheTrayIcon) {
    // The icon's rectangle runs from x 700 to 724, so its centre is at 712, and its top edge is at
    // 800. The hint's place is derived from these numbers below.
    trayIconRect = [](HWND, RECT& r) {
        r = RECT{700, 800, 724, 824};
        return true;
    };
    CMainWnd& w = Start({Area(L"a", 60, 60, 180, 140), Area(L"b", 300, 60, 180, 140)});
    // Sends the timer message by hand instead of waiting for the introduction to begin.
    SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerIntro, 0);
    ASSERT_NE(korv::ToastWindow(), nullptr);
    EXPECT_EQ(korv::ToastText(), korv::FirstRunTipText(0));
    EXPECT_EQ(korv::ToastActionText(), korv::Tr(242));
    EXPECT_GT(w.AreaWindows().front()->FlashCounter(), 0) << "the first area flashes";
    EXPECT_EQ(w.AreaWindows().back()->FlashCounter(), 0);
    EXPECT_EQ(FindWindowW(L"KorvHint", nullptr), nullptr);

    // The first toast's place is kept, because the last toast is compared with it.
    RECT first{};
    GetWindowRect(korv::ToastWindow(), &first);
    ASSERT_TRUE(apptest::ClickToastAction());
    EXPECT_EQ(korv::ToastText(), korv::FirstRunTipText(1));
    EXPECT_EQ(korv::ToastActionText(), korv::Tr(242));
    ASSERT_TRUE(apptest::ClickToastAction());
    EXPECT_EQ(korv::ToastText(), korv::FirstRunTipText(2));
    EXPECT_EQ(korv::ToastActionText(), korv::Tr(243));

    HWND hint = FindWindowW(L"KorvHint", nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(fw::WindowText(hint), L"Tray-Symbol \u25BC");
    RECT r{};
    GetWindowRect(hint, &r);
    // One pixel of tolerance, because the halved sum is rounded when the hint has an odd width.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - 712), 1) << "centred on the icon";
    EXPECT_EQ(r.top, 800 - 48);
    RECT last{};
    GetWindowRect(korv::ToastWindow(), &last);
    // The lower edges are compared, because the tips may differ in height and that would shift the
    // upper edges. The lift is scaled with the DPI of the popups.
    EXPECT_EQ(first.bottom - last.bottom, fw::ScaleForDpi(56, korv::PopupSystemDpi())) << "lifted above the hint";

    // Timer 63 ends the hint; the toast stays until its button or its time.
    SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerIntroHint, 0);
    EXPECT_FALSE(IsWindow(hint));
    EXPECT_NE(korv::ToastWindow(), nullptr);
    ASSERT_TRUE(apptest::ClickToastAction());
    EXPECT_EQ(korv::ToastWindow(), nullptr) << "Got it ends the introduction";
}

// A taskbar of the test's own, in front of any other, with or without its
// notification area.
class StandInTaskbar {
public:
    explicit StandInTaskbar(bool withNotificationArea) {
        for (const wchar_t* name : {L"Shell_TrayWnd", L"TrayNotifyWnd"})
            apptest::RegisterStandInClass(name);
        // FindWindowW goes through the windows from front to back, so a topmost bar is found
        // before the system's own. The bar is shown without being activated, which leaves the
        // focus where it is.
        m_bar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"Shell_TrayWnd", L"", WS_POPUP, 0,
                                960, 1600, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // The notification area covers x 1400 to 1600 of the bar, so its centre is at 1500.
        if (m_bar && withNotificationArea)
            CreateWindowExW(0, L"TrayNotifyWnd", L"", WS_CHILD | WS_VISIBLE, 1400, 0, 200, 40, m_bar, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
        if (m_bar) ShowWindow(m_bar, SW_SHOWNA);
    }
    ~StandInTaskbar() {
        // Destroying the bar also destroys its child window.
        if (m_bar) DestroyWindow(m_bar);
    }
    StandInTaskbar(const StandInTaskbar&) = delete;
    StandInTaskbar& operator=(const StandInTaskbar&) = delete;

    // Tests ask this first, since another topmost taskbar could stand in front and the hint would
    // then be placed by that one.
    bool Found() const { return m_bar && FindWindowW(L"Shell_TrayWnd", nullptr) == m_bar; }

private:
    HWND m_bar = nullptr;
};

// The fallback when the icon's rectangle is unknown: the hint stands over the notification area of
// the taskbar, and without one there is no hint at all.
TEST_F(HelpShell, WithoutTheIconsRectangleTheHintStandsOverTheNotificationAreaOrNowhere) {
    trayIconRect = [](HWND, RECT& r) {
        r = RECT{};
        return false;
    };
    CMainWnd& w = Start({Area(L"a", 60, 60, 180, 140)});
    korv::SetUiLanguage(L"en");
    fw::DialogSeam::Handlers h;
    h.modal = [](HWND d) { Click(d, korv::kHelpTipsId); };
    auto replayToTheLastTip = [&] {
        fw::DialogSeam seam(h);
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdGettingStarted, 0);
        EXPECT_EQ(korv::ToastText(), korv::FirstRunTipText(0)) << "the tips start again";
        // An ASSERT in a lambda leaves only the lambda, so the checks after the call still run.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(apptest::ClickToastAction());
        EXPECT_EQ(korv::ToastText(), L"Left-click the tray icon (maybe under ^) to open the hub.");
    };
    {
        StandInTaskbar taskbar(true);
        ASSERT_TRUE(taskbar.Found());
        replayToTheLastTip();
        EXPECT_GT(w.AreaWindows().front()->FlashCounter(), 0);
        HWND hint = FindWindowW(L"KorvHint", nullptr);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(fw::WindowText(hint), L"Tray icon \u25BC");
        RECT r{};
        GetWindowRect(hint, &r);
        // The centre of the notification area, 1400 + 200 / 2. The hint's top is 48 above the
        // bar's at 960, thus at 912.
        EXPECT_LE(std::abs((r.left + r.right) / 2 - 1500), 1);
        EXPECT_EQ(r.top, 960 - 48);
    }
    {
        StandInTaskbar taskbar(false);
        ASSERT_TRUE(taskbar.Found());
        replayToTheLastTip();
        // This also shows that the replay took away the hint of the first block, which FindWindowW
        // would otherwise still find.
        EXPECT_EQ(FindWindowW(L"KorvHint", nullptr), nullptr) << "the last tip comes without a hint";
        EXPECT_NE(korv::ToastWindow(), nullptr);
    }
}

TEST_F(HelpShell, EachTryItReachesItsActionOfTheMainWindow) {
    CMainWnd& w = Start({Area(L"a", 60, 60, 180, 140)});
    // Returns a user that picks a row and presses "try it". LB_SETCURSEL does not notify the
    // parent window, so LBN_SELCHANGE is sent by hand; without it the dialog would not learn of
    // the new row.
    auto tryTopic = [](int row) {
        return [row](HWND d) {
            SendDlgItemMessageW(d, korv::kHelpTopicListId, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            SendMessageW(d, WM_COMMAND, MAKEWPARAM(korv::kHelpTopicListId, LBN_SELCHANGE), 0);
            Click(d, korv::kHelpTryId);
        };
    };
    // "settings": the settings dialog on its first tab.
    EXPECT_EQ(GettingStarted(w, tryTopic(2)), (std::vector<std::wstring>{korv::Tr(238), korv::Tr(63)}));

    // "peek": all areas in front, for three seconds.
    EXPECT_EQ(GettingStarted(w, tryTopic(4)).size(), 1u);
    EXPECT_TRUE(w.Peeking());
    // Stands for the end of the three seconds.
    SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerShowDesktop, 0);
    EXPECT_FALSE(w.Peeking());

    // "intro": the first tip again.
    korv::CloseToast();
    EXPECT_EQ(GettingStarted(w, [](HWND d) { Click(d, korv::kHelpTipsId); }).size(), 1u);
    EXPECT_EQ(korv::ToastText(), korv::FirstRunTipText(0));

    // Close: nothing follows.
    korv::CloseToast();
    EXPECT_EQ(GettingStarted(w, [](HWND d) { Click(d, IDCANCEL); }).size(), 1u);
    EXPECT_EQ(korv::ToastWindow(), nullptr);
    EXPECT_FALSE(w.Peeking());
}

// Handles this thread's queued messages as the program's loop does.
void RunLoopUntilIdle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        fw::App::ProcessMessage(msg);
}

TEST_F(HelpShell, TheHelpCommandAndF1InAnAreaOpenTheHelpFileAndOnlyTheCommandSaysItIsMissing) {
    korvtest::TempDir program;
    // Places the program in a temporary folder, so the test decides whether a help file lies next
    // to it.
    korv::ProgramFileSeam programFile([&] { return program / L"Korvala.exe"; });
    std::vector<std::wstring> opened;
    // Records the path and reports success without opening anything.
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.path);
        return true;
    });
    CMainWnd& w = Start({Area(L"a", 60, 60, 180, 140), Area(L"c", 300, 60, 180, 140, L"clock")});
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHelp, 0);
    EXPECT_EQ(korv::ToastText(), L"hilfe.chm wurde neben dem Programm nicht gefunden.");
    EXPECT_NE(korv::ToastWindow(), nullptr);
    // The language changes while the window runs, and the next toast has to follow it.
    korv::SetUiLanguage(L"en");
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHelp, 0);
    EXPECT_EQ(korv::ToastText(), L"hilfe.chm not found next to the program.");
    EXPECT_TRUE(opened.empty());

    korv::CloseToast();
    // The content does not matter here, since the file is only looked for and its path handed to
    // the seam.
    ASSERT_TRUE(korvtest::WriteBytes(program / L"hilfe.chm", "ITSF"));
    SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdHelp, 0);
    EXPECT_EQ(opened, std::vector<std::wstring>{program / L"hilfe.chm"});
    EXPECT_EQ(korv::ToastWindow(), nullptr);

    // F1 pressed in an area, of any kind, through the program's message loop.
    for (const wchar_t* id : {L"a", L"c"}) {
        opened.clear();
        // Posted and not sent: SendMessageW would go straight to the window procedure and pass by
        // App::ProcessMessage, through which F1 has to run here.
        PostMessageW(w.FindAreaWnd(id)->Hwnd(), WM_KEYDOWN, VK_F1, 0);
        RunLoopUntilIdle();
        EXPECT_EQ(opened, std::vector<std::wstring>{program / L"hilfe.chm"});
    }
    // The same key with the file gone: unlike the command, F1 then stays silent.
    ASSERT_TRUE(DeleteFileW((program / L"hilfe.chm").c_str()));
    opened.clear();
    PostMessageW(w.FindAreaWnd(L"a")->Hwnd(), WM_KEYDOWN, VK_F1, 0);
    RunLoopUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(korv::ToastWindow(), nullptr) << "F1 shows nothing when the file is missing";
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
