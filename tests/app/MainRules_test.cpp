// What the main window makes of the rules engine's results: refreshes and
// saves, and the toasts of the rules timer.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "core/FileUtil.h"
#include "core/Popups.h"
#include "fw/FormatText.h"
#include "rules/RuleHost.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using korv::CMainWnd;
using korv::RuleCfg;
using korv::Tr;

using RulesGlue = apptest::AreaShell;

// A reference to the builder function carries no default arguments, so each call spells out all
// five: id, file ending, mode, action and target. The target is a folder for kMove and an area id
// for kAssign and kRemove.
constexpr auto& Rule = korvtest::ExtensionRule;

korv::AreaCfg TwoTabs() {
    korv::AreaCfg a = Area(L"a", 60, 60, 200, 150);
    // Has to come before tabs[0] is named, since only this call makes sure that a tab exists.
    // Afterwards index 0 is "Eins" and index 1 is "Zwei", the indexes the removal tests refer to.
    a.EnsureTab();
    a.tabs[0].title = L"Eins";
    korv::AreaTab second;
    second.title = L"Zwei";
    a.tabs.push_back(second);
    return a;
}

struct GlueTest : RulesGlue {
    korvtest::TempDir files;
    // Only a path; the folder itself is not created here. It must stay declared after files,
    // because members are initialised in the order of their declaration.
    std::wstring target = files / L"ziel";

    // The rules go into the configuration before the window starts on it. The callback moves them
    // out of the parameter, so it can fill one configuration only.
    CMainWnd& StartWithRules(std::vector<RuleCfg> rules) {
        return Start({TwoTabs()}, [&](korv::Config& c) {
            c.rules = std::move(rules);
            // Nothing watched: every file of these tests comes from the test.
            c.ruleInput.desktop = false;
            c.ruleInput.folders.clear();
        });
    }
    // The rules engine takes a FileInfo instead of a path, so the file really has to exist to be
    // measured. The checks are EXPECT because gtest's ASSERT macros return without a value and do
    // not compile in a function that returns one.
    korv::FileInfo MakeFile(const std::wstring& name) {
        const std::wstring path = files / name;
        EXPECT_TRUE(korv::WriteFileAtomic(path, L"x"));
        korv::FileInfo f;
        EXPECT_TRUE(korv::StatFileInfo(path, f));
        return f;
    }
    // Sent, not posted: the window procedure runs the tick before this returns, so a test can
    // check its effects on the next line without waiting for the real timer.
    void Tick(CMainWnd& w) { SendMessageW(w.Hwnd(), WM_TIMER, korv::kTimerRules, 0); }
};

// Every toast this thread shows, in order, also one that the same tick
// replaces at once by the next.
class ToastRecorder {
public:
    // The hook covers the calling thread only, so the recorder has to be made on the thread that
    // shows the toasts. A hook procedure gets no user pointer, hence the static s_current.
    ToastRecorder() : m_hook(SetWindowsHookExW(WH_CBT, &Proc, nullptr, GetCurrentThreadId())) { s_current = this; }
    ~ToastRecorder() {
        if (m_hook) UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    // A copy would unhook the same handle a second time and clear s_current while the other
    // recorder still needs it.
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    // SetWindowsHookExW can fail, and texts would then simply stay empty; a test asserts this
    // first so that a missing toast means something.
    bool Hooked() const { return m_hook != nullptr; }
    bool Seen(const std::wstring& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<std::wstring> texts;

private:
    // For HCBT_CREATEWND, wp is the handle of the window being created, whose class can already be
    // read. The result of the next hook is passed on, because a nonzero value here would stop the
    // window from being made.
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) {
        if (code == HCBT_CREATEWND && s_current) {
            // GetClassNameW cuts longer names to 31 characters, which still cannot be mistaken for
            // the nine of "KorvToast".
            wchar_t cls[32] = {};
            GetClassNameW(reinterpret_cast<HWND>(wp), cls, 32);
            // The text is stored before the window is made.
            if (std::wstring(cls) == L"KorvToast") s_current->texts.push_back(korv::ToastText());
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }
    // Holds one recorder at a time: a second one would take over the recording, and its destructor
    // would end it for both.
    static inline ToastRecorder* s_current = nullptr;
    HHOOK m_hook;
};

// Reads the items the area window holds, not the configuration, so it also proves that a refresh
// reached the window. An area without a window counts as not showing the path.
bool TabShows(CMainWnd& w, const std::wstring& areaId, const std::wstring& path) {
    const CAreaWnd* area = w.FindAreaWnd(areaId);
    if (!area) return false;
    const auto& items = area->Items();
    return std::any_of(items.begin(), items.end(), [&](const korv::AreaItem& i) { return i.path == path; });
}

TEST_F(GlueTest, OnlyAssignmentsRefreshAndSave) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target),
                                  Rule(L"rule-2", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"a"),
                                  Rule(L"rule-3", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"a")});
    ASSERT_NE(w.Rules(), nullptr);
    // A baseline, so that saves made while starting do not count.
    const int saves = w.SaveCount();
    // Changed behind the area's back: only a refresh hands it to the window.
    w.GetConfig().FindArea(L"a")->title = L"Neu";
    // The pdf is moved by rule-1 and the png only becomes a proposal of rule-2. Neither changes an
    // area, so the event message below must cause no save and no refresh.
    w.Rules()->EnqueueFiles({MakeFile(L"brief.pdf"), MakeFile(L"bild.png")});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    EXPECT_EQ(w.SaveCount(), saves);
    // The old title still stands in the window although the configuration already says "Neu":
    // nothing was refreshed.
    EXPECT_EQ(w.FindAreaWnd(L"a")->Config().title, L"Titel a");
    EXPECT_TRUE(korv::PathExists(target + L"\\brief.pdf"));
    EXPECT_EQ(w.Rules()->executor.proposals.size(), 1u);

    const korv::FileInfo text = MakeFile(L"notiz.txt");
    // Assigning the txt does change area "a", so this time exactly one save follows, and the
    // refresh brings the waiting title along.
    w.Rules()->EnqueueFiles({text});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{text.path});
    EXPECT_EQ(w.FindAreaWnd(L"a")->Config().title, L"Neu");
}

TEST_F(GlueTest, OneRemovalToastAndUndoStepPerRuleAreaAndTab) {
    // The only rule is rule-1, so "rule-gone" below belongs to no configured rule, and its toast
    // has to name the id instead.
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"tmpx", RuleCfg::kAuto, RuleCfg::kRemove, L"a")});
    const size_t undos = w.Undos().Size();
    // Put straight into the host, so the paths need not exist. The fields are rule, area, path,
    // tab index and own display name. Grouped by the first two and the tab, three removals make
    // two groups: eins and drei from tab 0, zwei from tab 1.
    w.Rules()->removals = {{L"rule-1", L"a", L"C:\\x\\eins.tmpx", 0, L"Erstes"},
                           {L"rule-gone", L"a", L"C:\\x\\zwei.tmpx", 1, L""},
                           {L"rule-1", L"a", L"C:\\x\\drei.tmpx", 0, L""}};
    Tick(w);
    ASSERT_EQ(w.Undos().Size(), undos + 2);
    // A group of one is labelled with its file name; the group of two further down is labelled
    // with its count.
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(Tr(1152), {L"zwei.tmpx"}));
    // The last toast of the tick is the one left standing.
    EXPECT_EQ(korv::ToastText(),
              fw::FormatText(Tr(1164), {L"rule-gone", L"1", fw::FormatText(Tr(948), {L"Titel a", L"Zwei"})}));

    // The Undo of the toast left standing takes back its own group.
    ASSERT_TRUE(apptest::ClickToastAction());
    // The file returns to tab 1, where it came from, and the step leaves the undo list, so the
    // group of two is now the newest.
    EXPECT_EQ(w.GetConfig().FindArea(L"a")->tabs[1].items, std::vector<std::wstring>{L"C:\\x\\zwei.tmpx"});
    EXPECT_EQ(*w.Undos().NewestLabel(), fw::FormatText(Tr(1153), {2}));
    // The ordinary Undo takes the remaining group back in one step: both files in their former
    // order, and the display name of the first with them.
    w.Undo();
    const korv::AreaTab& first = w.GetConfig().FindArea(L"a")->tabs[0];
    EXPECT_EQ(first.items, (std::vector<std::wstring>{L"C:\\x\\eins.tmpx", L"C:\\x\\drei.tmpx"}));
    EXPECT_EQ(first.DisplayName(L"C:\\x\\eins.tmpx"), L"Erstes");
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items.size(), 2u);
}

TEST_F(GlueTest, TheRemovalToastUndoesItsOwnGroupWhateverWasDoneSince) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"tmpx", RuleCfg::kAuto, RuleCfg::kRemove, L"a")});
    w.Rules()->removals = {{L"rule-1", L"a", L"C:\\x\\eins.tmpx", 0, L""}};
    Tick(w);
    // Counted after the tick, so the removal's own step is included. The push below adds one and
    // the toast's Undo takes one away, which has to lead back to this number.
    const size_t undos = w.Undos().Size();
    bool laterUndone = false;
    w.PushUndo(L"Später", [&] { laterUndone = true; });

    ASSERT_TRUE(apptest::ClickToastAction());
    EXPECT_EQ(w.GetConfig().FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{L"C:\\x\\eins.tmpx"});
    // The later step was neither run nor dropped: it is still the newest entry on the list.
    EXPECT_FALSE(laterUndone);
    ASSERT_EQ(w.Undos().Size(), undos);
    EXPECT_EQ(*w.Undos().NewestLabel(), L"Später");
}

TEST_F(GlueTest, GivenUpFilesAreNamed) {
    CMainWnd& w = StartWithRules({});
    korv::RetryItem item;
    item.path = L"C:\\x\\offen.pdf";
    // Filled by hand in place of real failed attempts. The tick has to take the list as it reports
    // it, or the next tick would show the same toast again; hence the check that nothing is left.
    w.Rules()->retry.gaveUp = {item};
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1064), {L"offen.pdf"}));
    EXPECT_TRUE(w.Rules()->TakeGaveUp().empty());
}

TEST_F(GlueTest, ProposalsToastOnlyOnARise) {
    CMainWnd& w = StartWithRules({});
    auto& proposals = w.Rules()->executor.proposals;
    // The tick compares the number with that of the tick before. Going 0, 2, 2, 1, 2 it shows a
    // toast at the first and the last 2 only; the fall to 1 has to be remembered, or the last step
    // would not count as a rise.
    proposals.resize(2);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1009), {L"2"}));
    // A different toast in between makes it visible if a tick shows its own again: the text would
    // no longer be "anderes".
    korv::ShowToast(L"anderes", L"", {}, 1000);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), L"anderes");
    proposals.resize(1);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), L"anderes");
    proposals.resize(2);
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1009), {L"2"}));
}

// An Undo that leaves files where the rules put them has to say so.
TEST_F(GlueTest, BatchUndoThatCouldNotUndoEveryFileSaysHowManyAreLeft) {
    CMainWnd& w = StartWithRules({Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target)});
    korv::RuleExecutor& ex = w.Rules()->executor;
    w.Rules()->EnqueueFiles({MakeFile(L"a.pdf"), MakeFile(L"b.pdf")});
    SendMessageW(w.Hwnd(), korv::kMsgRuleEvents, 0, 0);
    ASSERT_EQ(ex.recent.size(), 2u);
    // Setting the times back makes the two moves look older to the tick below, without the test
    // having to sleep.
    for (auto& action : ex.recent)
        action.time -= 5;
    Tick(w);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1014), {L"2", target}));
    // The second file was taken away from its new place: it cannot go back.
    ASSERT_TRUE(DeleteFileW((target + L"\\b.pdf").c_str()));
    const int saves = w.SaveCount();
    // One of the two moves can be reversed, so the toast reports 1 left. The batch is saved once,
    // not once per file.
    w.UndoRuleActions({ex.recent[0].id, ex.recent[1].id});
    EXPECT_EQ(w.SaveCount(), saves + 1);
    EXPECT_TRUE(korv::PathExists(files / L"a.pdf"));
    EXPECT_EQ(korv::ToastText(), fw::FormatText(Tr(1367), {L"1"}));
}

// Files dropped into a watched folder, through the real intake and the rules
// timer: moved, assigned and proposed, with the toasts, and a move undone from
// its toast that later passes leave alone.
TEST_F(GlueTest, DroppedFilesAreFiledShownAndTheMoveUndoneFromItsToast) {
    const std::wstring inbox = files / L"eingang";
    ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    // Made before the window starts, so that no toast of this run escapes it.
    ToastRecorder toasts;
    ASSERT_TRUE(toasts.Hooked());
    CMainWnd& w = Start({TwoTabs()}, [&](korv::Config& c) {
        c.rules = {Rule(L"rule-1", L"pdf", RuleCfg::kAuto, RuleCfg::kMove, target),
                   Rule(L"rule-2", L"txt", RuleCfg::kAuto, RuleCfg::kAssign, L"a"),
                   Rule(L"rule-3", L"png", RuleCfg::kSuggest, RuleCfg::kAssign, L"a")};
        c.ruleInput.desktop = false;
        c.ruleInput.folders = {inbox};
    });
    ASSERT_NE(w.Rules(), nullptr);
    EXPECT_TRUE(apptest::LogHas(Log(), L"Regeln: Eingang laeuft fuer 1 Ordner"));

    // The move first and alone: its toast is the only one and stays up.
    const std::wstring pdf = inbox + L"\\brief.pdf";
    const std::wstring movedPdf = target + L"\\brief.pdf";
    ASSERT_TRUE(korvtest::WriteBytes(pdf, "pdf"));
    const std::wstring moveText = fw::FormatText(Tr(1013), {L"1", target});
    // Waits for the window as well as the text, since the click on its Undo needs a toast that is
    // really up.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return korv::ToastText() == moveText && korv::ToastWindow(); }));
    EXPECT_TRUE(korv::PathExists(movedPdf));
    EXPECT_FALSE(korv::PathExists(pdf));
    korv::RuleHost& host = *w.Rules();
    ASSERT_EQ(host.log.Query({}).size(), 1u);
    EXPECT_EQ(host.log.Query({})[0].state, korv::kLogDone);
    ASSERT_TRUE(apptest::ClickToastAction());
    EXPECT_TRUE(korv::PathExists(pdf));
    EXPECT_FALSE(korv::PathExists(movedPdf));
    EXPECT_EQ(host.log.Query({})[0].state, korv::kLogUndone);
    ASSERT_FALSE(host.journal.Entries().empty());
    EXPECT_EQ(host.journal.Entries()[0].state, korv::kMoveUndone);

    // Then a text file and an image, together.
    const std::wstring txt = inbox + L"\\notiz.txt";
    const std::wstring png = inbox + L"\\bild.png";
    ASSERT_TRUE(korvtest::WriteBytes(txt, "txt"));
    ASSERT_TRUE(korvtest::WriteBytes(png, "png"));
    const std::wstring assignText = fw::FormatText(Tr(1010), {L"1", fw::FormatText(Tr(948), {L"Titel a", L"Eins"})});
    const std::wstring proposalsText = fw::FormatText(Tr(1009), {L"1"});
    // Both toasts may come from one tick, where the second replaces the first at once. ToastText
    // would then show only the last, so the recorder is asked.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return toasts.Seen(assignText) && toasts.Seen(proposalsText); }));
    EXPECT_TRUE(TabShows(w, L"a", txt));
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, std::vector<std::wstring>{txt});
    ASSERT_EQ(host.executor.proposals.size(), 1u);
    EXPECT_EQ(host.executor.proposals[0].file.path, png);
    // A proposal alone leaves the file where it was dropped.
    EXPECT_TRUE(korv::PathExists(png));

    // The undone file came back into the watched folder before the other two
    // and was handed over again: it stays where it is.
    EXPECT_TRUE(korv::PathExists(pdf));
    EXPECT_FALSE(korv::PathExists(movedPdf));
    EXPECT_EQ(host.journal.Entries().size(), 2u);  // the move and its way back
    // The recorder has run since before the start, so moving the undone file again would show the
    // same text and make this 2.
    EXPECT_EQ(std::count(toasts.texts.begin(), toasts.texts.end(), moveText), 1);
}

TEST_F(GlueTest, ShutdownWritesTheLearnedPatterns) {
    CMainWnd& w = StartWithRules({});
    w.Rules()->learner.ObserveMove(w.GetConfig(), MakeFile(L"a.pdf"), L"D:\\Ziel", 1'700'000'000);
    // Taken before Shutdown, as the text the file has to match exactly.
    const std::wstring expected = w.Rules()->learner.Save();
    w.Shutdown();
    std::wstring saved;
    ASSERT_TRUE(korv::ReadUtf8File(data / L"rulelearn.json", saved));
    EXPECT_EQ(saved, expected);
    // The host can still be asked after Shutdown; only its watching has ended.
    EXPECT_FALSE(w.Rules()->watching);
}

}  // namespace
