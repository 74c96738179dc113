// The built program filing new files by its rules, as a child process under
// Wine with a data folder and a watched folder of its own: what it leaves in
// its files, its log and its windows. The toast texts and the area window's
// items cannot be read from another process; the main window's tests in this
// program check those.
#include "AppTestSupport.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "fw/Dpi.h"
#include "rules/FileInfo.h"
#include "rules/RuleLearner.h"
#include "support/MoverHelperRun.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using apptest::KorvalaProcess;
using apptest::LogHas;
using apptest::ReadLog;
using korv::RuleCfg;
using korvtest::FileExists;
using korvtest::TempDir;

// The records of "moves.jsonl" or "rulelog.jsonl" by id: the first line of
// each ("begin" or "add") with the "state" of its latest state line.
std::map<int64_t, korv::JsonValue> Records(const std::wstring& path) {
    std::map<int64_t, korv::JsonValue> records;
    std::wstring text;
    if (!korv::ReadUtf8File(path, text)) return records;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        korv::JsonValue line;
        if (korv::JsonParse(text.substr(start, end - start), line)) {
            const auto id = static_cast<int64_t>(line.GetNumber(L"id", 0));
            const std::wstring op = line.GetString(L"op", L"");
            if (op == L"state") {
                auto it = records.find(id);
                if (it != records.end())
                    it->second.Set(L"state", korv::JsonValue::MakeString(line.GetString(L"state", L"")));
            } else {
                records[id] = line;
            }
        }
        start = end + 1;
    }
    return records;
}

// The records whose field holds the value.
std::vector<korv::JsonValue> RecordsWith(const std::wstring& file, const wchar_t* field, const std::wstring& value) {
    std::vector<korv::JsonValue> found;
    for (const auto& [id, record] : Records(file))
        if (record.GetString(field, L"") == value) found.push_back(record);
    return found;
}

// The toast window of a process, or null.
HWND ToastOf(DWORD pid) {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"KorvToast", nullptr); w;
         w = FindWindowExW(nullptr, w, L"KorvToast", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

// A click on the action of a toast, where its action text stands: it ends 6
// units before the right edge and is at least 24 units wide.
void ClickToastAction(HWND toast) {
    RECT client{};
    ASSERT_TRUE(GetClientRect(toast, &client));
    const int x = client.right - fw::ScaleForDpi(18, GetDpiForSystem());
    ASSERT_TRUE(PostMessageW(toast, WM_LBUTTONUP, 0, MAKELPARAM(x, client.bottom / 2)));
}

void Exit(KorvalaProcess& p) {
    HWND hwnd = apptest::FindMainWindowOf(p.Pid());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(PostMessageW(hwnd, WM_COMMAND, korv::kCmdExit, 0));
    ASSERT_TRUE(p.WaitForExit());
}

std::vector<std::wstring> SavedItems(const std::wstring& configPath) {
    korv::Config cfg;
    if (!korv::LoadConfigFile(configPath, cfg)) return {};
    const korv::AreaCfg* area = cfg.FindArea(L"ablage");
    return area && !area->tabs.empty() ? area->tabs[0].items : std::vector<std::wstring>{};
}

struct KorvalaRules : ::testing::Test {
    TempDir data;
    TempDir work;
    std::wstring inbox = work / L"eingang";
    std::wstring target = work / L"ziel";

    void SetUp() override {
        ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    }
    std::wstring DataFile(const wchar_t* name) const { return data / name; }
    bool Logged(const std::wstring& msg) const { return LogHas(ReadLog(DataFile(L"app.log")), msg); }
};

TEST_F(KorvalaRules, FilesDroppedFilesAndUndoesTheMoveFromItsToast) {
    korv::Config cfg;
    cfg.autostart = false;
    cfg.introShown = true;
    korv::AreaCfg area;
    area.id = L"ablage";
    area.title = L"Ablage";
    area.x = 80;
    area.y = 80;
    area.w = 220;
    area.h = 160;
    area.EnsureTab();
    area.tabs[0].title = L"Eingang";
    cfg.areas = {area};
    cfg.rules = {korvtest::ExtensionRule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target),
                 korvtest::ExtensionRule(L"rule-2", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"ablage"),
                 korvtest::ExtensionRule(L"rule-3", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"ablage")};
    // Under Wine the desktop may be the host's own.
    cfg.ruleInput.desktop = false;
    cfg.ruleInput.folders = {inbox};
    ASSERT_TRUE(cfg.Save(DataFile(L"config.json")));

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    // Written once the watcher stands.
    ASSERT_TRUE(apptest::WaitUntil([&] { return Logged(L"Regeln: Eingang laeuft fuer 1 Ordner"); }));
    // The quick-note hotkey is the last thing start-up writes about; a toast
    // of start-up (a hotkey that is taken) has to go first.
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return apptest::LogHasPrefix(ReadLog(DataFile(L"app.log")), L"Schnellnotiz-Kuerzel"); }));
    int quiet = 0;
    ASSERT_TRUE(apptest::WaitUntil([&] {
        quiet = ToastOf(p.Pid()) ? 0 : quiet + 1;
        return quiet >= 2;
    }));

    // The move first and alone: the one toast that can come is its notice.
    const std::wstring pdf = inbox + L"\\brief.pdf";
    const std::wstring movedPdf = target + L"\\brief.pdf";
    ASSERT_TRUE(korvtest::WriteBytes(pdf, "pdf"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return FileExists(movedPdf) && !FileExists(pdf); }));
    // The rule log is written once the move and its journal entry are done.
    std::vector<korv::JsonValue> logged;
    ASSERT_TRUE(apptest::WaitUntil([&] {
        logged = RecordsWith(DataFile(L"rulelog.jsonl"), L"path", pdf);
        return !logged.empty();
    }));
    const std::vector<korv::JsonValue> moves = RecordsWith(DataFile(L"moves.jsonl"), L"from", pdf);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].GetString(L"to", L""), movedPdf);
    EXPECT_EQ(moves[0].GetString(L"state", L""), L"done");
    EXPECT_EQ(moves[0].GetString(L"rule", L""), L"rule-1");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].GetString(L"action", L""), L"move");
    EXPECT_EQ(logged[0].GetString(L"state", L""), L"done");
    EXPECT_EQ(logged[0].GetString(L"target", L""), target);

    HWND toast = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (toast = ToastOf(p.Pid())) != nullptr; }));
    ClickToastAction(toast);
    ASSERT_TRUE(apptest::WaitUntil([&] {
        const auto entries = RecordsWith(DataFile(L"rulelog.jsonl"), L"path", pdf);
        return entries.size() == 1 && entries[0].GetString(L"state", L"") == L"undone";
    }));
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_FALSE(FileExists(movedPdf));
    EXPECT_EQ(RecordsWith(DataFile(L"moves.jsonl"), L"from", pdf)[0].GetString(L"state", L""), L"undone");

    // Then a text file and an image, dropped together after the PDF came back.
    const std::wstring txt = inbox + L"\\notiz.txt";
    const std::wstring png = inbox + L"\\bild.png";
    ASSERT_TRUE(korvtest::WriteBytes(txt, "txt"));
    ASSERT_TRUE(korvtest::WriteBytes(png, "png"));
    ASSERT_TRUE(apptest::WaitUntil([&] { return SavedItems(DataFile(L"config.json")) == std::vector{txt}; }));
    ASSERT_TRUE(apptest::WaitUntil([&] {
        logged = RecordsWith(DataFile(L"rulelog.jsonl"), L"path", txt);
        return !logged.empty();
    }));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].GetString(L"action", L""), L"assign");
    // The notices of the two (the assignment and the proposal) come as toasts.
    EXPECT_TRUE(apptest::WaitUntil([&] { return ToastOf(p.Pid()) != nullptr; }));
    // A proposal only: the image stays, unlogged and in no area.
    EXPECT_TRUE(FileExists(png));
    EXPECT_TRUE(RecordsWith(DataFile(L"rulelog.jsonl"), L"path", png).empty());

    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
    // The undone PDF went through the same passes: it was left where it is.
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_FALSE(FileExists(movedPdf));
    EXPECT_EQ(RecordsWith(DataFile(L"moves.jsonl"), L"from", pdf).size(), 1u);
    EXPECT_EQ(RecordsWith(DataFile(L"rulelog.jsonl"), L"path", pdf).size(), 1u);
    EXPECT_EQ(SavedItems(DataFile(L"config.json")), std::vector{txt});
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// Two moves killed half-way, one after its rename and one right after its
// journal line: the next start settles both before the rules run.
TEST_F(KorvalaRules, StartAfterAMoverKilledMidMoveSettlesTheMovesAndSaysSo) {
    const std::wstring journal = DataFile(L"moves.jsonl");
    const std::wstring renamed = inbox + L"\\umbenannt.pdf";
    const std::wstring begun = inbox + L"\\begonnen.pdf";
    ASSERT_TRUE(korvtest::WriteBytes(renamed, "eins"));
    ASSERT_TRUE(korvtest::WriteBytes(begun, "zwei"));
    ASSERT_TRUE(korvtest::RunMoverHelperAndKill(L"move " + Quoted(journal) + L" " + Quoted(renamed) + L" " +
                                                Quoted(target) + L" renamed"));
    ASSERT_TRUE(korvtest::RunMoverHelperAndKill(L"move " + Quoted(journal) + L" " + Quoted(begun) + L" " +
                                                Quoted(target) + L" begun"));
    korvtest::WriteBytes(DataFile(L"config.json"),
                         "{\"schemaVersion\": 5, \"autostart\": false, \"wizardDone\": true}");

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    ASSERT_TRUE(apptest::WaitUntil(
        [&] { return Logged(L"Regeln: Wiederanlauf: 1 abgeschlossen, 1 zurueckgesetzt, 0 zu pruefen"); }));
    EXPECT_FALSE(Logged(L"Regeln: Verschiebungen mit Quelle und Ziel gefunden, bitte pruefen (siehe moves.jsonl)"));
    Exit(p);

    // Each file once, with its bytes: the renamed one at the target, the other
    // where it was.
    EXPECT_FALSE(FileExists(renamed));
    EXPECT_EQ(korvtest::ReadBytes(target + L"\\umbenannt.pdf"), "eins");
    EXPECT_EQ(korvtest::ReadBytes(begun), "zwei");
    EXPECT_FALSE(FileExists(target + L"\\begonnen.pdf"));
    EXPECT_EQ(RecordsWith(journal, L"from", renamed)[0].GetString(L"state", L""), L"done");
    EXPECT_EQ(RecordsWith(journal, L"from", begun)[0].GetString(L"state", L""), L"failed");

    // Settled once: the next start finds nothing left to do.
    KorvalaProcess again;
    ASSERT_TRUE(again.Start(data.Path()));
    ASSERT_NE(again.WaitForMainWindow(), nullptr);
    Exit(again);
    EXPECT_EQ(apptest::LogCount(ReadLog(DataFile(L"app.log")),
                                L"Regeln: Wiederanlauf: 1 abgeschlossen, 1 zurueckgesetzt, 0 zu pruefen"),
              1);
}

// The learner's store is read at start and written at exit: a store laid out
// by another hand comes back in the program's own form, with the same patterns.
TEST_F(KorvalaRules, LearnedStoreIsReadAtStartAndWrittenBackAtExit) {
    korv::Config cfg;
    korv::RuleLearner learner;
    learner.ObserveMove(cfg, korv::MakeFileInfo(inbox + L"\\rechnung.pdf", 10, 1'700'000'000, 1'700'000'000, false),
                        target, 1'700'000'000);
    ASSERT_EQ(learner.patterns.size(), 1u);
    const std::wstring saved = learner.Save();
    ASSERT_TRUE(korv::WriteFileAtomic(DataFile(L"rulelearn.json"), L"\n  " + saved + L"\n\n"));
    korvtest::WriteBytes(DataFile(L"config.json"),
                         "{\"schemaVersion\": 5, \"autostart\": false, \"wizardDone\": true}");

    KorvalaProcess p;
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    Exit(p);
    EXPECT_EQ(p.ExitCode(), 0u);
    std::wstring written;
    ASSERT_TRUE(korv::ReadUtf8File(DataFile(L"rulelearn.json"), written));
    EXPECT_EQ(written, saved);
}

}  // namespace
