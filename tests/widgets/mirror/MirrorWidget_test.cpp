// The mirror widget on a test host over real folders: the engine follows the
// settings and the commands, notes come only by token, the deletion notice
// shows once, the menu facts follow the engine's state, the log is saved
// through the dialog seam, pair folders open only when they are folders, the
// start button's hint says "Resume" only while the engine is paused, and the
// accessible pairs lie on their rows cut to the body, or on the body without one.
#include "widgets/mirror/MirrorWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaKeyActions.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/Popups.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/CommonDialogs.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/MemoryDc.h"
#include "mirror/engine/MirrorTexts.h"
#include "support/TempDir.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetTestHost.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace korv;

// Fills in just the two paths; the rest of the pair keeps its defaults, which the tests change
// where they need to.
MirrorPair PairOf(const std::wstring& src, const std::wstring& dst) {
    MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

// The member order matters: the widget works on the host, and its pairs lie in the temporary
// folder, so it is declared last and destroyed first. Each test gets two pairs over four real,
// empty folders. The engine does not start by itself unless a test sets auto start.
class MirrorWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW((dir / L"Links").c_str(), nullptr);
        for (const wchar_t* name : {L"src1", L"dst1", L"src2", L"dst2"})
            CreateDirectoryW((dir / name).c_str(), nullptr);
        host.program.linksFolder = dir / L"Links";
        host.record.kind = L"mirror";
        host.record.title = L"Backup";
        host.record.mirror.mirrorPairs = {PairOf(dir / L"src1", dir / L"dst1"), PairOf(dir / L"src2", dir / L"dst2")};
        host.record.mirror.mirrorRun = kRunManual;  // no watcher, no pass unless asked
    }

    // Replaces the widget of an earlier call. The new one is built before the old one is
    // destroyed, and a reference from the earlier call must not be used afterwards.
    MirrorWidget& Make() {
        widget = std::make_unique<MirrorWidget>(host);
        return *widget;
    }

    // The toasts and hints are compared as texts, so the language is fixed before a widget is
    // built.
    korvtest::UiLanguage english{L"en"};
    korvtest::TempDir dir;
    widgettest::TestWidgetHost host;
    std::unique_ptr<MirrorWidget> widget;
};

TEST_F(MirrorWidgetTest, TheFirstStartFollowsAutoStartAndASettingsChangeKeepsTheState) {
    MirrorWidget& w = Make();
    // The argument tells the first start (true) from a later settings change (false). Auto start
    // counts at the first start alone.
    w.ApplyMirrorModel(true);
    ASSERT_NE(w.Engine(), nullptr);
    EXPECT_EQ(w.Engine()->GetState(), kEngineStopped);
    EXPECT_EQ(w.StateFolder(), dir.Path() + L"\\Mirror");

    // Auto start is switched on only now, with the engine already made, so the change must not set
    // a stopped engine going.
    host.record.mirror.mirrorAutoStart = true;
    w.ApplyMirrorModel(false);  // stopped stays stopped
    EXPECT_EQ(w.Engine()->GetState(), kEngineStopped);

    w.MirrorCommand(kMirrorCmdStart);
    w.MirrorCommand(kMirrorCmdPause);
    w.ApplyMirrorModel(false);
    EXPECT_EQ(w.Engine()->GetState(), kEnginePaused);
    // A settings change leaves the signature empty, so that the next tick finds a difference and
    // repaints.
    EXPECT_TRUE(w.Signature().empty());

    // The second widget is made while auto start is set. The first widget is gone from here on, so
    // the checks go through the member instead of the old reference.
    Make().ApplyMirrorModel(true);
    EXPECT_EQ(widget->Engine()->GetState(), kEngineRunning);
    widget->Stop();
    EXPECT_EQ(widget->Engine(), nullptr);
}

TEST_F(MirrorWidgetTest, CommandsOverTheEngineStates) {
    MirrorWidget& w = Make();
    // Without ApplyMirrorModel there is no engine yet, so the command must return without touching
    // one.
    w.MirrorCommand(kMirrorCmdStart);  // no engine: nothing
    w.ApplyMirrorModel(true);
    MirrorEngine& e = *w.Engine();
    struct Step {
        int command;
        int state;
    };
    // Command 1 starts, 2 pauses and 3 stops. Starting a running engine changes nothing, and
    // pausing a stopped one leaves it stopped instead of paused. Each command asks for exactly one
    // repaint, even when the state stays the same, which is why the list is cleared before every
    // step.
    for (const Step& s :
         {Step{1, kEngineRunning}, Step{1, kEngineRunning}, Step{2, kEnginePaused}, Step{1, kEngineRunning},
          Step{3, kEngineStopped}, Step{2, kEngineStopped}, Step{1, kEngineRunning}}) {
        host.invalidated.clear();
        w.MirrorCommand(s.command);
        EXPECT_EQ(e.GetState(), s.state) << s.command;
        EXPECT_EQ(host.invalidated.size(), 1u) << s.command;
    }

    w.MirrorCommand(kMirrorCmdDifferences);
    EXPECT_TRUE(w.ShowsDiff());
    w.MirrorCommand(kMirrorCmdHistory);
    // The panels exclude each other: opening the history closes the differences.
    EXPECT_FALSE(w.ShowsDiff());
    EXPECT_TRUE(w.ShowsHistory());
    // The history holds one entry for each pair, here two, although no run has been logged yet.
    EXPECT_EQ(w.History().size(), 2u);
    // The same command again closes the panel, as it is a toggle.
    w.MirrorCommand(kMirrorCmdHistory);
    EXPECT_FALSE(w.ShowsHistory());
    w.MirrorCommand(kMirrorCmdErrorsOnly);
    EXPECT_TRUE(w.ErrorsOnly());

    // The toast after "sync all" depends on how many pairs can take part. With both paused it is
    // the text without a count; with one released it names the count, 1.
    e.SetPairPaused(0, true);
    e.SetPairPaused(1, true);
    w.MirrorCommand(kMirrorCmdSyncAll);
    EXPECT_EQ(ToastText(), Tr(869));
    e.SetPairPaused(0, false);
    w.MirrorCommand(kMirrorCmdSyncAll);
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(868), {1}));
    CloseToast();
}

TEST_F(MirrorWidgetTest, PairCommandsActOnTheContextPair) {
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    w.MirrorCommand(kMirrorCmdStart);
    // The cards' hit rectangles come from a paint.
    fw::MemoryDc dc(300, 400);
    w.PaintMirror(dc.Hdc(), RECT{0, 0, 300, 400}, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_EQ(w.Hits().size(), 2u);
    const RECT second = w.Hits()[1].first;
    WidgetMenuFacts facts;
    // The point lies five pixels inside the second card. FillMenuFacts looks up the card under it
    // and remembers the pair as the context pair, which the later menu command acts on; the
    // command itself carries no index.
    w.FillMenuFacts(facts, POINT{second.left + 5, second.top + 5});
    EXPECT_EQ(w.ContextPair(), 1);
    EXPECT_TRUE(facts.mirrorPairRow);
    EXPECT_FALSE(facts.mirrorPairPaused);
    w.OnMenuCommand(area::kCmdMirrorPairPause);  // a pair without status counts as not paused
    EXPECT_TRUE(w.Engine()->GetPairStatuses()[1].paused);
    // The facts are filled anew, since they are a snapshot from the time the menu opens and do not
    // follow the pause by themselves.
    w.FillMenuFacts(facts, POINT{second.left + 5, second.top + 5});
    EXPECT_TRUE(facts.mirrorPairPaused);
    w.OnMenuCommand(area::kCmdMirrorPairPause);
    EXPECT_FALSE(w.Engine()->GetPairStatuses()[1].paused);
}

TEST_F(MirrorWidgetTest, MenuFactsFollowTheEngineState) {
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    // The first pair is switched off after the engine was made, so the second ApplyMirrorModel
    // call has to carry the change over.
    host.record.mirror.mirrorPairs[0].enabled = false;
    w.ApplyMirrorModel(false);
    fw::MemoryDc dc(300, 400);
    struct Case {
        int command;  // brings the engine to the state
        int state;
        bool firstGray;
        bool secondGray;
    };
    // The pair's own commands are gray for two separate reasons. The first pair is switched off
    // and so gray in each state; the second is gray only while the engine is stopped. Paused does
    // not count as stopped here, so its entries stay usable.
    for (const Case& c : {Case{3, kEngineStopped, true, true}, Case{1, kEngineRunning, true, false},
                          Case{2, kEnginePaused, true, false}}) {
        w.MirrorCommand(c.command);
        // Painted again after each command, because the rectangles used below come from the last
        // paint.
        w.PaintMirror(dc.Hdc(), RECT{0, 0, 300, 400}, RGB(255, 255, 255), RGB(0, 0, 0));
        ASSERT_EQ(w.Hits().size(), 2u);
        for (int pair = 0; pair < 2; ++pair) {
            const RECT r = w.Hits()[static_cast<size_t>(pair)].first;
            WidgetMenuFacts f;
            w.FillMenuFacts(f, POINT{r.left + 3, r.top + 3});
            EXPECT_EQ(f.mirrorState, c.state);
            EXPECT_FALSE(f.mirrorNoPairs);
            EXPECT_TRUE(f.mirrorPairRow);
            EXPECT_EQ(f.mirrorPairGray, pair == 0 ? c.firstGray : c.secondGray) << c.state << " pair " << pair;
        }
    }
    // A shown panel takes the pair rows out of the menu.
    w.MirrorCommand(kMirrorCmdHistory);
    // No paint runs between the command and this question, so the menu must know of the open panel
    // from the widget's state and not from a new layout.
    WidgetMenuFacts f;
    w.FillMenuFacts(f, POINT{20, 30});
    EXPECT_EQ(w.ContextPair(), -1);
    EXPECT_FALSE(f.mirrorPairRow);
    EXPECT_TRUE(f.mirrorHistoryShown);
}

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// A message-only window: it is never shown and serves just as a target for posted notes. The
// result of RegisterClassW is not checked, because a second call fails only for the class being
// there already, and the window can still be created. The caller destroys the window.
HWND MessageWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvMirrorNoteTest";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// Posts a note and takes its message out of the queue again without dispatching it, so a test
// decides itself when the widget gets the token, and how often. The window belongs to the calling
// thread, so the message is there at once and no waiting is needed.
LPARAM PostedToken(HWND window, const MirrorNote& note) {
    EXPECT_TRUE(PostMirrorNote(window, note));
    MSG msg{};
    EXPECT_TRUE(PeekMessageW(&msg, window, area::kMsgMirrorNote, area::kMsgMirrorNote, PM_REMOVE));
    return msg.lParam;
}

TEST_F(MirrorWidgetTest, NotesComeByTokenAndTheHeldDeletionsWin) {
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    const HWND window = MessageWindow();
    ASSERT_NE(window, nullptr);
    // The toast is not part of the widget, so one left by an earlier check could pass for the
    // result of this one.
    CloseToast();
    // The note carries both held deletions and errors. One toast has room for one message, and the
    // held deletions take precedence: the text names 12 deletions and not the 3 errors.
    MirrorNote held;
    held.pairIndex = 1;
    held.deletionsHeld = true;
    held.heldCount = 12;
    held.errorCount = 3;
    held.lastError = 5;
    // The label is made of the last folder names, not of the full paths.
    const std::wstring label = L"src2 \u2192 dst2";
    const LPARAM token = PostedToken(window, held);
    EXPECT_TRUE(w.OnAreaMessage(area::kMsgMirrorNote, 0, token));
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(611), {12, label}));
    // The same token again, a pointer, or a pair beyond the list: nothing.
    ShowToast(L"marker", {}, {}, 1000);
    // The address of a living note is passed as if it were a token. The widget must look the value
    // up and never treat it as a pointer, so this note has no effect.
    MirrorNote stray = held;
    // The first delivery used the token up. The message still counts as handled, so the return
    // value stays true although nothing is shown.
    EXPECT_TRUE(w.OnAreaMessage(area::kMsgMirrorNote, 0, token));
    EXPECT_TRUE(w.OnAreaMessage(area::kMsgMirrorNote, 0, reinterpret_cast<LPARAM>(&stray)));
    // Index 2 is the first one past a list of two pairs. Such a note can arrive when pairs were
    // removed after it was posted.
    MirrorNote beyond;
    beyond.pairIndex = 2;
    beyond.firstRunDone = true;
    EXPECT_TRUE(w.OnAreaMessage(area::kMsgMirrorNote, 0, PostedToken(window, beyond)));
    EXPECT_EQ(ToastText(), L"marker");

    // The index is left at its default, the first pair. With no held deletions the error is
    // reported, with the path and the system's text for code 5.
    MirrorNote error;
    error.errorCount = 1;
    error.lastError = 5;
    error.errorPath = L"a.txt";
    w.OnAreaMessage(area::kMsgMirrorNote, 0, PostedToken(window, error));
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(246), {L"a.txt", Win32ErrorText(5)}));
    MirrorNote done;
    done.firstRunDone = true;
    w.OnAreaMessage(area::kMsgMirrorNote, 0, PostedToken(window, done));
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(245), {L"src1 \u2192 dst1"}));
    CloseToast();
    // Without a window the note cannot be posted, and the caller learns this from the return
    // value.
    EXPECT_FALSE(PostMirrorNote(nullptr, done));
    DestroyWindow(window);
}

TEST_F(MirrorWidgetTest, TheDeletionNoticeShowsOnceAndNeverWithoutPairs) {
    host.record.mirror.mirrorNoticeDone = false;
    MirrorWidget& w = Make();
    // A WPARAM of 1 asks for the deletion notice, with no token; the notes above came with 0.
    w.OnAreaMessage(area::kMsgMirrorNote, 1, 0);
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(851), {L"Backup"}));
    // The mark is kept in the record and reported to the host as one change. The second message
    // finds it set and neither shows the notice nor reports a change.
    EXPECT_TRUE(host.record.mirror.mirrorNoticeDone);
    EXPECT_EQ(host.changes, 1);
    w.OnAreaMessage(area::kMsgMirrorNote, 1, 0);
    EXPECT_EQ(host.changes, 1);
    CloseToast();

    // With the mark reset and the pairs removed, the call must not set the mark again. Otherwise
    // the notice would be used up before there is a pair it could warn about.
    host.record.mirror.mirrorNoticeDone = false;
    host.record.mirror.mirrorPairs.clear();
    w.ShowMirrorDeleteNotice();
    EXPECT_FALSE(host.record.mirror.mirrorNoticeDone);
    EXPECT_EQ(host.changes, 1);
}

TEST_F(MirrorWidgetTest, TheSavedLogReadsBackAsTheRunHistory) {
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    // The run is written straight into the log, so the test needs no real copying and knows the
    // contents: four files copied, one error, five seconds long.
    MirrorRunRecord run;
    run.startMs = 1741608000000;
    run.endMs = run.startMs + 5000;
    run.copied = 4;
    run.errors = 1;
    run.errorList = {{5, L"x.bin"}};
    ASSERT_TRUE(AppendRunLog(w.StateFolder(), host.record.mirror.mirrorPairs[0], run, 50));
    const std::wstring target = dir / L"log.txt";
    // A plain file that the second half uses as if it were a folder, which makes the save fail.
    korvtest::WriteBytes(dir / L"plain.txt", "x");
    fw::FileDialogOptions asked;
    fw::DialogSeam::Handlers handlers;
    // Stands in for the save dialog: it keeps the options for the checks below and answers with
    // the target path. The seam lives only in the inner block, so the handler is in force for that
    // one command.
    handlers.saveFile = [&](HWND, const fw::FileDialogOptions& o) -> std::optional<std::wstring> {
        asked = o;
        return target;
    };
    {
        fw::DialogSeam seam(handlers);
        w.MirrorCommand(kMirrorCmdSaveLog);
    }
    EXPECT_EQ(asked.fileName, L"Mirroring-log.txt");
    EXPECT_EQ(asked.defaultExtension, L"txt");
    EXPECT_TRUE(asked.overwritePrompt);
    std::wstring text;
    ASSERT_TRUE(ReadUtf8File(target, text));
    // The expected text is built from the history the widget holds, so the file must match it in
    // full, not just contain the run.
    EXPECT_EQ(text, RunHistoryText(host.record.mirror.mirrorPairs, w.History(), false));
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(678), {target}));

    handlers.saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> {
        return dir / L"plain.txt\\log.txt";  // below a file
    };
    {
        fw::DialogSeam seam(handlers);
        w.MirrorCommand(kMirrorCmdSaveLog);
    }
    EXPECT_EQ(ToastText(), Tr(679));
    CloseToast();
}

TEST_F(MirrorWidgetTest, OnlyExistingFoldersWithAFullPathAreOpened) {
    korvtest::WriteBytes(dir / L"tool.exe", "MZ");
    struct Case {
        std::wstring src;
        bool opened;
    };
    // Only the first case may open. The second exists but is a file, here a program that must not
    // be started. The third is the name of an existing folder without its full path, and the
    // fourth has a full path but does not exist.
    const std::vector<Case> cases = {
        {dir / L"src1", true}, {dir / L"tool.exe", false}, {L"src1", false}, {dir / L"nothing", false}};
    for (const Case& c : cases) {
        host.record.mirror.mirrorPairs[0].src = c.src;
        MirrorWidget& w = Make();
        w.ApplyMirrorModel(true);
        fw::MemoryDc dc(300, 400);
        w.PaintMirror(dc.Hdc(), RECT{0, 0, 300, 400}, RGB(255, 255, 255), RGB(0, 0, 0));
        WidgetMenuFacts f;
        w.FillMenuFacts(f, POINT{w.Hits()[0].first.left + 2, w.Hits()[0].first.top + 2});
        std::vector<ShellOpenRequest> opened;
        // Catches the request instead of passing it to the shell, so no folder window opens during
        // the test; true reports success to the widget.
        ShellOpenSeam seam([&](const ShellOpenRequest& r) {
            opened.push_back(r);
            return true;
        });
        w.OnMenuCommand(area::kCmdMirrorPairSource);
        // An assertion that ends the test, because the lines below read the first request and need
        // it to exist.
        ASSERT_EQ(opened.size(), c.opened ? 1u : 0u) << c.src;
        if (c.opened) {
            EXPECT_EQ(opened[0].verb, L"open");
            EXPECT_EQ(opened[0].path, c.src);
        }
    }
}

TEST_F(MirrorWidgetTest, KeysAndTheWheelScrollWithinTheLimit) {
    host.record.mirror.mirrorPairs.clear();
    // Thirty cards are far higher than the 300 pixels painted, so there is something to scroll.
    for (int i = 0; i < 30; ++i)
        host.record.mirror.mirrorPairs.push_back(PairOf(dir / L"src1", dir / L"dst1"));
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    fw::MemoryDc dc(300, 300);
    w.PaintMirror(dc.Hdc(), RECT{0, 0, 300, 300}, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_GT(w.ScrollMax(), 0);
    w.OnKeyAction(kKeyLineDown);
    // One line is 34 pixels. The wheel sends 120 per notch, so -240 means two notches down, 68
    // more pixels, and 34 + 68 = 102 in all.
    EXPECT_EQ(w.Scroll(), 34);
    w.OnWheel(-240, POINT{});
    EXPECT_EQ(w.Scroll(), 34 + 68);
    for (int i = 0; i < 100; ++i)
        w.OnKeyAction(kKeyPageDown);
    // A hundred pages lead far past the end, and a thousand notches up far past the start. Both
    // stop at the limits, ScrollMax and 0.
    EXPECT_EQ(w.Scroll(), w.ScrollMax());
    w.OnWheel(120 * 1000, POINT{});
    EXPECT_EQ(w.Scroll(), 0);
    // The key starts a stopped engine but pauses a running one; it does not stop it.
    w.OnKeyAction(kKeyStartStop);
    EXPECT_EQ(w.Engine()->GetState(), kEngineRunning);
    w.OnKeyAction(kKeyStartStop);
    EXPECT_EQ(w.Engine()->GetState(), kEnginePaused);
    w.OnKeyAction(kKeyDifferences);
    EXPECT_TRUE(w.ShowsDiff());
}

TEST_F(MirrorWidgetTest, TheTickRepaintsOnlyWhenTheSignatureChanges) {
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    // The first tick finds an empty signature and repaints, and it sets up one sampler for each
    // pair. The second finds the same signature and leaves the count at 1.
    w.OnTimer(area::kTimerMirror);
    EXPECT_EQ(host.invalidated.size(), 1u);
    EXPECT_EQ(w.Samplers().size(), 2u);
    w.OnTimer(area::kTimerMirror);
    EXPECT_EQ(host.invalidated.size(), 1u);
    w.MirrorCommand(kMirrorCmdStart);
    // The command has asked for a repaint of its own; clearing the list leaves only what the tick
    // adds.
    host.invalidated.clear();
    w.OnTimer(area::kTimerMirror);
    EXPECT_EQ(host.invalidated.size(), 1u);
    // The state changes again, but a hidden widget must not ask for a repaint.
    host.visible = false;
    w.MirrorCommand(kMirrorCmdStop);
    host.invalidated.clear();
    w.OnTimer(area::kTimerMirror);
    EXPECT_TRUE(host.invalidated.empty());
}

TEST_F(MirrorWidgetTest, AccessibleChildrenNameEveryPair) {
    MirrorWidget& w = Make();
    std::vector<acc::AccChild> children;
    // Before ApplyMirrorModel the widget offers no children, although the record already has
    // pairs.
    w.AppendAccChildren(children);
    EXPECT_TRUE(children.empty());
    w.ApplyMirrorModel(true);
    w.AppendAccChildren(children);
    ASSERT_EQ(children.size(), 2u);
    const std::wstring expected = host.record.mirror.mirrorPairs[0].src + L"  \u2192  " +
                                  host.record.mirror.mirrorPairs[0].dst + L", off: " + Tr(141) + L". ";
    // Only the beginning is compared, so the name may go on with further details.
    EXPECT_EQ(children[0].name.substr(0, expected.size()), expected);
}

TEST_F(MirrorWidgetTest, AccessiblePairsAreCutToTheBodyAndStandForItWithoutARow) {
    const widgettest::ScreenWindow window(host, 360, 400);
    ASSERT_TRUE(window.Hwnd());
    // The body inside the client rectangle, as below an area's title bar.
    host.body = RECT{20, 40, 320, 340};
    const RECT body = window.OnScreen(host.body);
    host.record.mirror.mirrorPairs.clear();
    for (int i = 0; i < 30; ++i)
        host.record.mirror.mirrorPairs.push_back(PairOf(dir / L"src1", dir / L"dst1"));
    MirrorWidget& w = Make();
    w.ApplyMirrorModel(true);
    std::vector<acc::AccChild> children;
    w.AppendAccChildren(children);
    ASSERT_EQ(children.size(), 30u);
    for (const acc::AccChild& child : children) {
        EXPECT_TRUE(EqualRect(&child.bounds, &body)) << "not painted yet: the body";
        EXPECT_FALSE(child.offScreen);
    }

    // The cards: a painted pair has its card, one scrolled below the list the body.
    fw::MemoryDc dc(360, 400);
    w.PaintMirror(dc.Hdc(), host.body, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_GT(w.ScrollMax(), 0);
    children.clear();
    w.AppendAccChildren(children);
    ASSERT_EQ(children.size(), 30u);
    ASSERT_FALSE(w.Hits().empty());
    ASSERT_EQ(w.Hits()[0].second, 0);
    const RECT firstCard = window.OnScreen(w.Hits()[0].first);
    EXPECT_TRUE(EqualRect(&children[0].bounds, &firstCard));
    // The last of thirty pairs has no painted card, so it takes the whole body as its place and is
    // still not marked off-screen.
    EXPECT_TRUE(EqualRect(&children[29].bounds, &body));
    EXPECT_FALSE(children[29].offScreen);

    // The differences: scrolled by a line, the first pair's row reaches above the body and is cut by it.
    w.MirrorCommand(kMirrorCmdDifferences);
    w.PaintMirror(dc.Hdc(), host.body, RGB(255, 255, 255), RGB(0, 0, 0));
    w.OnKeyAction(kKeyLineDown);
    // The rows are laid out by painting, so the scrolled position shows in the hits only after
    // this second paint.
    w.PaintMirror(dc.Hdc(), host.body, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_GT(w.Scroll(), 0);
    ASSERT_FALSE(w.Hits().empty());
    const auto& [row, pair] = w.Hits()[0];
    ASSERT_LT(row.top, host.body.top) << "the test needs a row that reaches above the body";
    children.clear();
    w.AppendAccChildren(children);
    ASSERT_GT(children.size(), static_cast<size_t>(pair));
    // The bounds must be the part of the row inside the body, moved to the screen. A row from 30
    // to 64 with a body starting at 40 would leave 40 to 64.
    RECT visible{};
    ASSERT_TRUE(IntersectRect(&visible, &row, &host.body));
    const acc::AccChild& cut = children[static_cast<size_t>(pair)];
    const RECT expected = window.OnScreen(visible);
    EXPECT_TRUE(EqualRect(&cut.bounds, &expected))
        << cut.bounds.top << ".." << cut.bounds.bottom << " for " << row.top << ".." << row.bottom;
    EXPECT_EQ(cut.bounds.top, body.top);
    EXPECT_FALSE(cut.offScreen);
    // The window is local and goes before the fixture's widget does, so the widget is stopped
    // while the window still exists.
    widget->Stop();
}

TEST_F(MirrorWidgetTest, ButtonHintsNameTheKeysAndResumeOnlyWhileTheEngineIsPaused) {
    struct Hint {
        int command;
        const wchar_t* english;
        const wchar_t* german;
    };
    // Hints that must be the same in every engine state. Commands with an empty text have no hint,
    // and neither have the numbers 0 and 12.
    const Hint fixed[] = {
        {kMirrorCmdPause, L"Pause (Space)", L"Pause (Leertaste)"},
        {kMirrorCmdStop, L"Stop", L"Stopp"},
        {kMirrorCmdDifferences, L"Show differences (I)", L"Differenz anzeigen (I)"},
        {kMirrorCmdConfirm, L"Carry out the held deletions in the target now",
         L"Angehaltene Löschungen im Ziel jetzt ausführen"},
        {kMirrorCmdDiscard, L"Discard the held deletions (until the next sync)",
         L"Angehaltene Löschungen verwerfen (bis zum nächsten Abgleich)"},
        {kMirrorCmdSyncAll, L"Synchronize all now", L"Alle jetzt abgleichen"},
        {kMirrorCmdHistory, L"Log of the most recent runs", L"Protokoll der letzten Läufe"},
        {kMirrorCmdErrorsOnly, L"", L""},
        {kMirrorCmdSaveLog, L"", L""},
        {kMirrorCmdCompare, L"Review the differences, choose actions and run them",
         L"Abweichungen prüfen, Aktionen wählen und ausführen"},
        {0, L"", L""},
        {12, L"", L""},
    };
    const Hint start{kMirrorCmdStart, L"Start (Space)", L"Start (Leertaste)"};
    const Hint resume{kMirrorCmdStart, L"Resume (Space)", L"Fortsetzen (Leertaste)"};
    MirrorWidget& w = Make();
    // Asks the same widget in both languages, so a hint kept from an earlier call would be
    // noticed. The language object is made anew in each round and holds for that round alone.
    auto check = [&](const Hint& first, const char* state) {
        for (const wchar_t* language : {L"en", L"de"}) {
            korvtest::UiLanguage ui(language);
            const bool english = language[0] == L'e';
            EXPECT_EQ(w.ButtonHint(first.command), english ? first.english : first.german) << state;
            for (const Hint& h : fixed)
                EXPECT_EQ(w.ButtonHint(h.command), english ? h.english : h.german) << state << " " << h.command;
        }
    };
    check(start, "no engine");
    w.ApplyMirrorModel(true);
    check(start, "stopped");
    w.MirrorCommand(kMirrorCmdStart);
    // A paused pair leaves the engine running: the button still starts.
    w.Engine()->SetPairPaused(0, true);
    check(start, "running");
    w.MirrorCommand(kMirrorCmdPause);
    ASSERT_EQ(w.Engine()->GetState(), kEnginePaused);
    check(resume, "paused");
    w.MirrorCommand(kMirrorCmdStart);
    check(start, "resumed");
    w.MirrorCommand(kMirrorCmdPause);
    w.MirrorCommand(kMirrorCmdStop);
    // Stopping a paused engine must bring "Start" back; the hint follows the present state, not
    // the pause before it.
    check(start, "stopped from paused");
}

}  // namespace
