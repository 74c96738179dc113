// Opening items through the shell seam, script errors, one real launch of the
// helper program, and the settings hand-off through the host's dialog runner.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/SettingsCarry.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "support/HostProcess.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// One message box as the seam received it, kept so that a test can check it after the call.
struct Box {
    HWND owner;
    std::wstring text;
    std::wstring caption;
    UINT type;
};

// An area with five items whose order the tests rely on: 0 file, 1 folder, 2 missing file, 3
// script, 4 group. The paths are initialised from dir, so dir has to be declared first. The area
// comes last and is destroyed first, while the list its usage callback writes to still exists.
class AreaOpen : public testing::Test {
protected:
    void SetUp() override {
        // The expected box texts and captions are German, so the language is fixed before the area
        // is built.
        korv::SetUiLanguage(L"de");
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"Brief.txt", "x"));
        ASSERT_TRUE(CreateDirectoryW((dir / L"Ablage").c_str(), nullptr));
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"Sichern.korvscript", "x"));
        // The group's single member is a path the test does not create; it only has to show up in
        // the recorder.
        ASSERT_TRUE(korvtest::WriteBytes(dir / L"Morgen.korvgroup", "C:\\nowhere\\a.txt\n"));
        korv::AreaCallbacks cb;
        cb.recordUsage = [this](const std::vector<std::wstring>& paths) { used.push_back(paths); };
        // weg.txt is listed but not written above, and the area still has to keep it as an item,
        // hence five items below.
        area = areatest::MakeAreaWith(areatest::ItemsRecord({file, folder, missing, script, group}), cb);
        ASSERT_TRUE(area);
        ASSERT_EQ(area->Items().size(), 5u);
    }

    TempDir dir;
    const std::wstring file = dir / L"Brief.txt";
    const std::wstring folder = dir / L"Ablage";
    const std::wstring missing = dir / L"weg.txt";
    const std::wstring script = dir / L"Sichern.korvscript";
    const std::wstring group = dir / L"Morgen.korvgroup";
    areatest::LogScope log;
    std::vector<std::vector<std::wstring>> used;
    std::unique_ptr<CAreaWnd> area;
};

// Runs OpenItem once for each row of the table and compares every trace it can leave: shell
// requests, usage reports, script starts, log lines and message boxes. An empty field in a row
// means that this trace must be absent, except for the log, which is then not checked.
TEST_F(AreaOpen, EachKindOfItemGoesItsOwnWay) {
    struct Case {
        const char* name;
        int index;
        std::wstring scriptError;
        std::vector<std::wstring> opened;  // on the UI thread, through the seam
        std::vector<std::wstring> usage;
        std::wstring logged;
        bool box;
    };
    // The missing file shows that a failed open is still handed to the shell but is not counted as
    // usage. The indices -1 and 5 lie just outside the five items, 0 to 4, and must do nothing at
    // all.
    const std::vector<Case> cases{
        {"a file", 0, L"", {file}, {file}, L"", false},
        {"a folder", 1, L"", {folder}, {folder}, L"", false},
        {"a missing file", 2, L"", {missing}, {}, L"Öffnen fehlgeschlagen: " + missing, false},
        {"a script that starts", 3, L"", {}, {}, L"", false},
        {"a script that cannot start",
         3,
         L"Zugriff verweigert",
         {},
         {},
         L"Script nicht gestartet: " + script + L" (Zugriff verweigert)",
         true},
        {"below the items", -1, L"", {}, {}, L"", false},
        {"past the items", 5, L"", {}, {}, L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        used.clear();
        // A new recorder in each round starts with no calls, and only the missing path fails in
        // it.
        areatest::ShellOpens shell({missing});
        std::vector<std::wstring> scripts;
        // The runner's return value is the reason for a failure, and an empty string means that
        // the script started. It is replaced in each round because it refers to that round's local
        // list.
        area->Host().runScript = [&](const std::wstring& path, HWND) {
            scripts.push_back(path);
            return c.scriptError;
        };
        std::vector<Box> boxes;
        fw::MessageBoxSeam boxSeam([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
            boxes.push_back({owner, text, caption, type});
            return IDOK;
        });
        // The log lasts for the whole test, so only the growth is compared: the count before the
        // open plus one.
        const int logged = c.logged.empty() ? 0 : log.Count(c.logged);

        area->OpenItem(c.index);

        std::vector<std::wstring> opened;
        for (const korv::ShellOpenRequest& r : shell.Calls()) {
            EXPECT_EQ(r.verb, L"open");
            EXPECT_EQ(r.owner, area->Hwnd());
            opened.push_back(r.path);
        }
        EXPECT_EQ(opened, c.opened);
        // Each entry of used is one callback call. Opening the file must give {{file}}, one call
        // with one path, whereas a failed open gives no call, not a call with an empty list.
        EXPECT_EQ(used, c.usage.empty() ? std::vector<std::vector<std::wstring>>{}
                                        : std::vector<std::vector<std::wstring>>{c.usage});
        if (!c.logged.empty()) {
            EXPECT_EQ(log.Count(c.logged), logged + 1);
        }
        // Only index 3 is the script, and its runner is called in both of its rounds, also when it
        // then reports an error.
        EXPECT_EQ(scripts.size(), c.index == 3 ? 1u : 0u);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].owner, area->Hwnd());
            // Checked twice on purpose: against text 329, and below against the German wording
            // itself, which would also reveal a changed translation. The script appears by its
            // label, without the extension.
            EXPECT_EQ(boxes[0].text, fw::FormatText(korv::Tr(329), {L"Sichern", L"Zugriff verweigert"}));
            EXPECT_EQ(boxes[0].text, L"Das Script „Sichern“ konnte nicht gestartet werden:\nZugriff verweigert");
            EXPECT_EQ(boxes[0].caption, L"Script");
            EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
        }
    }
}

// A double click on an item that the shell cannot open says why, in a toast.
TEST_F(AreaOpen, AFailedOpenSaysWhyInAToast) {
    // A shell error and the number of the text that must explain it to the user.
    struct Case {
        DWORD error;
        int reasonText;
    };
    // Two languages times two errors make four rounds, each with its own recorder.
    for (const wchar_t* language : {L"de", L"en"})
        for (const Case& c : {Case{ERROR_NO_ASSOCIATION, 1003}, Case{ERROR_FILE_NOT_FOUND, 1004}}) {
            korvtest::UiLanguage speaking(language);
            // Without this the toast of the round before could satisfy the check for a toast
            // window below.
            korv::CloseToast();
            areatest::ShellOpens shell({file}, c.error);
            const RECT r = area->ItemRect(0);
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            // The sequence Windows sends for a double click: down, up, double click, up. The count
            // of one after it proves that the single click at its start does not open the item
            // too.
            SendMessageW(area->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, at);
            SendMessageW(area->Hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, at);
            ASSERT_EQ(shell.Count(), 1u);
            EXPECT_NE(korv::ToastWindow(), nullptr);
            // Text 986 is filled with the item's label and the reason in the language of this
            // round, so both parts of the toast are covered.
            EXPECT_EQ(korv::ToastText(),
                      fw::FormatText(korv::Tr(986), {area->Items()[0].label, korv::Tr(c.reasonText)}))
                << c.error;
            EXPECT_TRUE(used.empty());
        }
    korv::CloseToast();
}

// With no runner set, the script takes the same path as a failed start, with a log line and a
// warning box, but the reason is a fixed text instead of one from the runner.
TEST_F(AreaOpen, AScriptWithoutARunnerIsReportedAsNotStarted) {
    area->Host().runScript = nullptr;
    areatest::ShellOpens shell;
    std::vector<Box> boxes;
    fw::MessageBoxSeam boxSeam([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        boxes.push_back({owner, text, caption, type});
        return IDOK;
    });
    const std::wstring logged = L"Script nicht gestartet: " + script + L" (Kein Script-Ausführer vorhanden)";
    area->OpenItem(3);
    EXPECT_EQ(log.Count(logged), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Das Script „Sichern“ konnte nicht gestartet werden:\nKein Script-Ausführer vorhanden");
    EXPECT_EQ(boxes[0].caption, L"Script");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(shell.Count(), 0u) << "nor handed to the shell instead";
}

// OpenItem only starts the launch of a group, and a worker opens the members. The recorder is
// therefore read after the launch has ended; before that the list of calls could still be empty.
TEST_F(AreaOpen, AGroupStartsItsLaunchAndRecordsNothingOnTheUiThread) {
    areatest::ShellOpens shell;
    area->OpenItem(4);
    // Looked at directly after OpenItem returns, before any message is pumped.
    EXPECT_TRUE(used.empty());
    // Pumping keeps this thread's message loop going while it waits for the worker.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !area->IsGroupLaunchRunning(); }));
    const std::vector<korv::ShellOpenRequest> calls = shell.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The line written into Morgen.korvgroup, without its line break. The recorder lets every open
    // succeed here, so the path need not exist.
    EXPECT_EQ(calls[0].path, L"C:\\nowhere\\a.txt");
    EXPECT_EQ(calls[0].owner, nullptr) << "members open without an owner, from the worker";
}

// The only test here that installs no recorder before opening an item, so the request goes to the
// real shell and a process starts.
TEST(AreaOpenReal, TheShellStartsTheHelperProgram) {
    TempDir dir;
    const std::wstring helper = areatest::CopyOpenHelper(dir, L"helper.exe");
    ASSERT_FALSE(helper.empty());
    std::vector<std::wstring> used;
    korv::AreaCallbacks cb;
    cb.recordUsage = [&](const std::vector<std::wstring>& paths) { used = paths; };
    auto area = areatest::MakeAreaWith(areatest::ItemsRecord({helper}), cb);
    ASSERT_TRUE(area);
    area->OpenItem(0);
    // The helper leaves this file beside its copy, which proves that the program ran and not
    // merely that the shell accepted the request.
    EXPECT_TRUE(korvtest::WaitForFile(helper + L".ran", korvtest::kWaitLimitMs));
    EXPECT_EQ(used, std::vector<std::wstring>{helper});
    // The helper has ended once it has written; wait so the folder can go.
    EXPECT_TRUE(areatest::PollUntil([&] { return DeleteFileW(helper.c_str()) != FALSE; }));
}

// ---------------------------------------------------------------------------
// The settings hand-off

korv::AreaCfg Edited(korv::AreaCfg a) {
    // The argument is a copy, so the caller's record stays as it was. This first group holds the
    // settings that an area of any tested kind takes over. Switches are inverted and not set where
    // a fixed value might equal the old one and hide a missing change.
    a.title = L"Neu";
    a.color = 0x112233;
    a.layout = L"graphite";
    a.bgImage = L"C:\\bild.png";
    a.tint = 0x445567;
    a.iconSize = L"large";
    a.onTop = !a.onTop;
    a.allConfigs = true;
    a.collapseOnStart = true;
    // What stays the area's own.
    a.id = L"anderes";
    // Offsets instead of fixed numbers, so that place and size surely differ from the original.
    a.x += 50;
    a.y += 60;
    a.w += 70;
    a.h += 80;
    a.rolledUp = !a.rolledUp;
    a.tabs.push_back(korv::AreaTab{L"Fremd", {}, L"", {}});
    a.activeTab = 3;
    a.listView = !a.listView;
    a.hidden = true;
    a.kind = L"clock";
    a.swElapsedMs = 1;
    a.swStartedAt = 1;
    a.swLaps = {1};
    a.feedRead = {L"gelesen"};
    a.noteSelected = L"n9";
    // Widget settings.
    a.clock24 = !a.clock24;
    a.url = L"https://example.org/";
    a.calMinutes = 45;
    a.snippetText = L"Neu";
    a.noteZoom = 150;
    a.swFraction = !a.swFraction;
    a.feedMinutes = 99;
    a.mirror.mirrorKeepDays = 7;
    return a;
}

// Edited changes fields of all groups at once, and the table says which of the widget groups may
// get through for a kind. That catches a setting that fails to arrive as well as one that reaches
// the wrong kind.
TEST(SettingsCarry, WhatEachKindTakesFromTheDialogAndWhatStays) {
    struct Case {
        const wchar_t* kind;
        bool widget;  // clock, url, feeds, fraction
        bool agenda;  // url and calMinutes
        bool snippets;
        bool notes;
        bool mirror;
    };
    // For example, agenda takes url and calMinutes but leaves feedMinutes alone, whereas rss takes
    // url and feedMinutes but not calMinutes. A plain items area takes none of the widget
    // settings.
    const Case cases[] = {
        {L"items", false, false, false, false, false},   {L"stopwatch", true, false, false, false, false},
        {L"rss", true, false, false, false, false},      {L"agenda", false, true, false, false, false},
        {L"snippets", false, false, true, false, false}, {L"notes", false, false, false, true, false},
        {L"mirror", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.kind, c.kind + wcslen(c.kind)));
        korv::AreaCfg live = areatest::ItemsRecord({L"C:\\x\\a.txt"});
        // The record is built as an items area and only its kind is exchanged. The stopwatch
        // values are set for every kind, so that the 1 in each of Edited's fields can be told from
        // the area's own values.
        live.kind = c.kind;
        live.swElapsedMs = 4000;
        live.swStartedAt = 123456;
        live.swLaps = {1000, 2500};
        const korv::AreaCfg before = live;
        // Changes live in place; before keeps the state to compare with. The result tells the
        // caller which changes need more than a new value in the record.
        const korv::CarriedSettings carried = korv::CarryBackSettings(live, Edited(before));
        EXPECT_TRUE(carried.iconSizeChanged);
        EXPECT_TRUE(carried.onTopChanged);
        EXPECT_EQ(live.title, L"Neu");
        EXPECT_EQ(live.color, 0x112233u);
        EXPECT_EQ(live.layout, L"graphite");
        EXPECT_EQ(live.bgImage, L"C:\\bild.png");
        EXPECT_EQ(live.tint, 0x445567u);
        EXPECT_EQ(live.iconSize, L"large");
        EXPECT_NE(live.onTop, before.onTop);
        EXPECT_TRUE(live.allConfigs);
        EXPECT_TRUE(live.collapseOnStart);

        // From here on the area's own fields: the dialog's copy had other values in them, and none
        // may arrive.
        EXPECT_EQ(live.id, before.id);
        EXPECT_EQ(live.x, before.x);
        EXPECT_EQ(live.y, before.y);
        EXPECT_EQ(live.w, before.w);
        EXPECT_EQ(live.h, before.h);
        EXPECT_EQ(live.rolledUp, before.rolledUp);
        // Edited appended a tab, so an equal count means that the tab list was not taken over.
        EXPECT_EQ(live.tabs.size(), before.tabs.size());
        EXPECT_EQ(live.activeTab, before.activeTab);
        EXPECT_EQ(live.listView, before.listView);
        EXPECT_EQ(live.hidden, before.hidden);
        EXPECT_EQ(live.kind, before.kind);
        EXPECT_EQ(live.swElapsedMs, 4000) << "a running stopwatch keeps running";
        EXPECT_EQ(live.swStartedAt, 123456);
        EXPECT_EQ(live.swLaps, (std::vector<int64_t>{1000, 2500}));
        EXPECT_TRUE(live.feedRead.empty());
        EXPECT_TRUE(live.noteSelected.empty());

        // Each line compares "has changed" with "may change", so a false in the table is tested as
        // strictly as a true.
        EXPECT_EQ(live.clock24 != before.clock24, c.widget);
        EXPECT_EQ(live.swFraction != before.swFraction, c.widget);
        EXPECT_EQ(live.feedMinutes == 99, c.widget);
        // The one field that two groups share.
        EXPECT_EQ(live.url == L"https://example.org/", c.widget || c.agenda);
        EXPECT_EQ(live.calMinutes == 45, c.agenda);
        EXPECT_EQ(live.snippetText == L"Neu", c.snippets);
        EXPECT_EQ(live.noteZoom == 150, c.notes);
        EXPECT_EQ(live.mirror.mirrorKeepDays == 7, c.mirror);
    }
}

// An items area with 40 entries, enough to scroll, and a RunDialog that plays the user's part in
// the settings dialog. Reports of changes gather in reported over several dialogs, so a test can
// count them.
class SettingsHandOff : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::wstring> paths;
        for (int i = 0; i < 40; ++i)
            paths.push_back(L"C:\\nowhere\\item" + std::to_wstring(i) + L".txt");
        korv::AreaCallbacks cb;
        cb.areaChanged = [this](const korv::AreaCfg& cfg) { reported.push_back(cfg); };
        korv::AreaHost host = areatest::Host(cb);
        // Set although this is an items area: only then does an empty folder in the dialog show
        // that it was withheld and not merely unknown.
        host.notesFolder = L"C:\\Daten\\Notes";
        area = areatest::MakeAreaWithHost(areatest::ItemsRecord(paths, RECT{200, 150, 420, 300}), host);
        ASSERT_TRUE(area);
    }

    // Answers the dialog once with `edit`, or cancels it when it is empty.
    void RunDialog(const std::function<void(korv::AreaCfg&)>& edit) {
        // Stands in for the dialog and runs inside ShowSettings. It edits the copy it is given;
        // returning true accepts the changes and false discards them.
        area->Host().runSettingsDialog = [&](korv::AreaCfg& copy, HWND parent, const std::wstring& notes) {
            EXPECT_EQ(parent, area->Hwnd());
            EXPECT_TRUE(area->IsModal()) << "hover states are held while the dialog is open";
            notesFolder = notes;
            if (!edit) return false;
            edit(copy);
            return true;
        };
        area->ShowSettings();
        // The runner refers to edit, which may be a temporary of the caller, so it must not
        // outlive this call.
        area->Host().runSettingsDialog = nullptr;
        EXPECT_FALSE(area->IsModal());
    }

    std::vector<korv::AreaCfg> reported;
    std::wstring notesFolder;
    std::unique_ptr<CAreaWnd> area;
};

// Two dialogs in a row: the first changes only the title and must leave row 3 at the top, the
// second changes the icon size and must bring the list back to row 0.
TEST_F(SettingsHandOff, ANewIconSizeReReadsTheItemsAndScrollsToTheTop) {
    area->SetScrollRow(3);
    RunDialog([](korv::AreaCfg& c) { c.title = L"Nur der Titel"; });
    EXPECT_EQ(area->ScrollRow(), 3) << "a title alone neither scrolls nor re-reads";
    EXPECT_EQ(area->Config().title, L"Nur der Titel");
    ASSERT_EQ(reported.size(), 1u);

    area->SetSelection({2});
    RunDialog([](korv::AreaCfg& c) { c.iconSize = L"small"; });
    EXPECT_EQ(area->ScrollRow(), 0);
    EXPECT_EQ(area->Config().iconSize, L"small");
    EXPECT_EQ(area->Items().size(), 40u);
    // One report for each accepted dialog, so two by now.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].iconSize, L"small");
    EXPECT_TRUE(notesFolder.empty()) << "only notes areas get their folder";
}

// The test reads the style of the window itself, not the record, to show that accepting the dialog
// is enough to place the area.
TEST_F(SettingsHandOff, OnTopPlacesTheAreaAtOnce) {
    // Exchanged after the start, so that the placing goes through the real port.
    area->Host().desktop = areatest::RealDesktopPort();
    // Makes sure that the first dialog brings a real change.
    ASSERT_FALSE(areatest::HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    RunDialog([](korv::AreaCfg& c) { c.onTop = true; });
    EXPECT_TRUE(areatest::HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
    RunDialog([](korv::AreaCfg& c) { c.onTop = false; });
    EXPECT_FALSE(areatest::HasExStyle(area->Hwnd(), WS_EX_TOPMOST));
}

TEST_F(SettingsHandOff, CancelChangesAndReportsNothing) {
    const RECT before = areatest::WindowRectOf(*area);
    // An empty function makes the runner return false, as a cancelled dialog does.
    RunDialog({});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(area->Config().title, L"Testbereich");
    EXPECT_EQ(areatest::Text(areatest::WindowRectOf(*area)), areatest::Text(before));
}

// The same rule as in the SettingsCarry test, but through a live area with its widget: the
// dialog's copy loses start time and laps, and the reported record must still have them.
TEST(SettingsHandOffStopwatch, ARunningStopwatchKeepsRunningWithItsLaps) {
    korv::AreaCfg record = areatest::Record(L"stopwatch");
    record.swElapsedMs = 4000;
    record.swStartedAt = 1700000000000;
    record.swLaps = {1000, 2500};
    std::vector<korv::AreaCfg> reported;
    korv::AreaCallbacks cb;
    cb.areaChanged = [&](const korv::AreaCfg& c) { reported.push_back(c); };
    auto area = areatest::MakeAreaWith(record, cb);
    ASSERT_TRUE(area);
    area->Host().runSettingsDialog = [](korv::AreaCfg& copy, HWND, const std::wstring&) {
        // The one change that is meant to arrive, which shows that the dialog's result was not
        // simply dropped.
        copy.swFraction = false;
        copy.swStartedAt = 0;  // whatever the copy says, the run state is the widget's
        copy.swLaps.clear();
        return true;
    };
    area->ShowSettings();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_FALSE(reported[0].swFraction);
    EXPECT_EQ(reported[0].swStartedAt, 1700000000000);
    EXPECT_EQ(reported[0].swElapsedMs, 4000);
    EXPECT_EQ(reported[0].swLaps, (std::vector<int64_t>{1000, 2500}));
}

// The dialog gets the folder of this one area, the host's notes folder with the area's id
// appended: C:\Daten\Notes and n-1 give C:\Daten\Notes\n-1.
TEST(SettingsHandOffNotes, ANotesAreaHandsItsNotesFolderToTheDialog) {
    korv::AreaCfg record = areatest::Record(L"notes");
    record.id = L"n-1";
    korv::AreaHost host = areatest::Host();
    host.notesFolder = L"C:\\Daten\\Notes";
    auto area = areatest::MakeAreaWithHost(record, host);
    ASSERT_TRUE(area);
    std::wstring folder;
    area->Host().runSettingsDialog = [&](korv::AreaCfg&, HWND, const std::wstring& notes) {
        folder = notes;
        // Cancelling is enough, since the folder is handed over before the dialog answers.
        return false;
    };
    area->ShowSettings();
    EXPECT_EQ(folder, L"C:\\Daten\\Notes\\n-1");
}

}  // namespace
