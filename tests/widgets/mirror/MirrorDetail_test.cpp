// The mirror widget's side of the detail popup over real folders: which click
// opens which popup, what the pair and differences providers list, the
// action they offer and what it tells, and that the popup goes with the
// model and the widget.
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MemoryDc.h"
#include "mirror/engine/PairLabel.h"
#include "mirror/engine/PairStateFiles.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/mirror/MirrorDetailLines.h"
#include "widgets/mirror/MirrorWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace korv;

// Each operation gets 2048 bytes, folders and deletions too, so the table below can show which
// kinds leave the size out.
MirrorOp Op(MirrorOpKind kind, const std::wstring& path, bool folder = false) {
    MirrorOp op;
    op.kind = kind;
    op.relPath = path;
    op.isFolder = folder;
    op.size = 2048;
    return op;
}

TEST(MirrorOpDetailLine, MarkArrowSizeAndSeverityPerKind) {
    // Set before any text is made, because the table holds literal texts such as "2.0 KB".
    korvtest::UiLanguage english{L"en"};
    MirrorOp toSource = Op(MirrorOpKind::Changed, L"b.txt");
    toSource.toSource = true;
    MirrorOp conflict = Op(MirrorOpKind::Changed, L"c.txt");
    conflict.conflict = true;
    struct Case {
        MirrorOp op;
        std::wstring text;
        int32_t severity;
    };
    // The size follows only new and changed files, not the folder, the rename, the deletion or the
    // two "!" kinds. The direction to the source adds an arrow after the mark, while a conflict
    // replaces the "~" itself and keeps severity 2. In the first row a backslash followed by n
    // must stay two characters and not become a line break.
    const Case cases[] = {
        {Op(MirrorOpKind::New, L"a\\n.txt"), L"+ a\\n.txt  (2.0 KB)", 1},
        {Op(MirrorOpKind::New, L"dir", true), L"+ dir", 1},
        {toSource, L"~ \u2190 b.txt  (2.0 KB)", 2},
        {Op(MirrorOpKind::Rename, L"r.txt"), L"~ r.txt", 2},
        {Op(MirrorOpKind::Delete, L"old.txt"), L"\u2212 old.txt", 3},
        {Op(MirrorOpKind::KindClash, L"k"), L"! k", 3},
        {Op(MirrorOpKind::Unsyncable, L"u"), L"! u", 3},
        {conflict, L"\u2260 c.txt  (2.0 KB)", 2},
    };
    for (const Case& c : cases) {
        const MirrorDetailLine line = MirrorOpDetailLine(c.op);
        EXPECT_EQ(line.kind, kDetailText);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.severity, c.severity) << line.text;
    }
}

TEST(MirrorRunDetail, NewestSixRunsWithMarksFailuresAndTenErrorsEach) {
    korvtest::UiLanguage english{L"en"};
    std::vector<MirrorDetailLine> lines;
    // No runs at all still give one line, so the section is never blank.
    AppendMirrorRunDetail(lines, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, Tr(859));

    // Eight runs exceed the limit of six, and the third run's twelve errors exceed the limit of
    // ten. The first is failed and the second held, so each kind of mark has its own line.
    std::vector<MirrorRunRecord> runs(8);
    runs[0].failed = true;
    runs[1].held = true;
    for (int k = 0; k < 12; ++k)
        runs[2].errorList.push_back({5, L"f" + std::to_wstring(k)});
    runs[2].errors = 12;
    lines.clear();
    AppendMirrorRunDetail(lines, runs);
    ASSERT_EQ(lines.size(), 6u + 10u);
    EXPECT_EQ(lines[0].severity, 3);
    EXPECT_EQ(lines[0].text.substr(0, 2), L"\u2717 ");
    EXPECT_NE(lines[0].text.find(Tr(675)), std::wstring::npos);
    EXPECT_EQ(lines[1].severity, 2);
    EXPECT_EQ(lines[2].severity, 3);
    EXPECT_EQ(lines[3].text.substr(0, 6), L"      ");
    EXPECT_EQ(lines[3].severity, 3);
    EXPECT_EQ(lines[13].severity, 1);  // the fourth run after its ten errors
    EXPECT_EQ(lines[13].text.substr(0, 2), L"\u2713 ");
}

// Other fields keep their defaults, including enabled, which tests switch off themselves where
// they need a disabled pair.
MirrorPair PairOf(const std::wstring& src, const std::wstring& dst) {
    MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

// Gives each test a widget with two pairs over four empty folders. Tests change the host's record
// and then call ApplyMirrorModel to pass the change on; popup and toast are reached through free
// functions and not through the widget, so they are closed around each test.
class MirrorDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A popup left by an earlier test would otherwise be taken for one opened by this test.
        CloseMirrorDetailPopup();
        CreateDirectoryW((dir / L"Links").c_str(), nullptr);
        for (const wchar_t* name : {L"src1", L"dst1", L"src2", L"dst2"})
            CreateDirectoryW((dir / name).c_str(), nullptr);
        // The host is filled before the widget is made and the model applied, since the pairs come
        // from its record.
        host.program.linksFolder = dir / L"Links";
        host.record.kind = L"mirror";
        host.record.mirror.mirrorPairs = {PairOf(dir / L"src1", dir / L"dst1"), PairOf(dir / L"src2", dir / L"dst2")};
        host.record.mirror.mirrorRun = kRunManual;
        host.body = RECT{0, 0, 300, 400};
        widget = std::make_unique<MirrorWidget>(host);
        widget->ApplyMirrorModel(true);
    }
    void TearDown() override {
        CloseMirrorDetailPopup();
        CloseToast();
    }

    // Hit rectangles come from a paint.
    void Paint() {
        fw::MemoryDc dc(300, 400);
        widget->PaintMirror(dc.Hdc(), host.body, RGB(255, 255, 255), RGB(0, 0, 0));
    }

    // Paints first, because the hit rectangles would otherwise be missing or belong to an earlier
    // panel. The point lies 4 pixels inside the rectangle's top left corner. If the pair has no
    // rectangle, the test is marked failed and gets (-1, -1), but it goes on.
    POINT OnPair(int32_t pair) {
        Paint();
        for (const auto& [rect, index] : widget->Hits())
            if (index == pair) return POINT{rect.left + 4, rect.top + 4};
        ADD_FAILURE() << "no hit rectangle for pair " << pair;
        return POINT{-1, -1};
    }

    // Pumps messages until the engine's comparison has ended and this pair's result is complete.
    // The size is checked before indexing, as the result may not hold the pair yet. A caller must
    // have asked for the differences first, by building the pair's details for example.
    bool DiffDone(size_t pair) {
        return korvtest::PumpUntil([&] {
            const MirrorDiffResult d = widget->Engine()->GetDiffResult();
            return !d.running && pair < d.pairs.size() && d.pairs[pair].done;
        });
    }

    // Keeps the order and adds one text per line, spacers included, so an index into the texts is
    // also an index into d.lines.
    static std::vector<std::wstring> Texts(const MirrorDetailData& d) {
        std::vector<std::wstring> texts;
        for (const MirrorDetailLine& l : d.lines)
            texts.push_back(l.text);
        return texts;
    }

    // Returns the position of the first line equal to the text, or texts.size() when there is
    // none. That is why the tests check that the result is less than the size before they index
    // with it.
    static size_t CountFrom(const std::vector<std::wstring>& texts, const std::wstring& text) {
        return static_cast<size_t>(std::find(texts.begin(), texts.end(), text) - texts.begin());
    }

    // Members are destroyed in reverse order: the widget goes before the host it was built on, and
    // both before the folder and the language setting.
    korvtest::UiLanguage english{L"en"};
    korvtest::TempDir dir;
    widgettest::TestWidgetHost host;
    std::unique_ptr<MirrorWidget> widget;
};

TEST_F(MirrorDetailTest, AClickOnAPairOpensItsPopupAndTheDifferencesPanelItsList) {
    EXPECT_TRUE(widget->OnMouse(WM_LBUTTONUP, OnPair(1), 0));
    // The popup's id is the pair's index here; the differences list of pair 0, opened further
    // down, has the id 1000, so the two kinds can be told apart.
    EXPECT_EQ(MirrorDetailId(), 1);
    ASSERT_NE(MirrorDetailShown(), nullptr);
    EXPECT_EQ(MirrorDetailShown()->lines[1].text, Tr(856));
    EXPECT_FALSE(widget->OnMouse(WM_LBUTTONDOWN, OnPair(1), 0));  // presses do not open
    CloseMirrorDetailPopup();

    EXPECT_FALSE(widget->MirrorDetailClick(POINT{299, 399}));  // on no pair
    host.visible = false;                                      // rolled up
    EXPECT_FALSE(widget->MirrorDetailClick(OnPair(0)));
    host.visible = true;

    widget->MirrorCommand(kMirrorCmdDifferences);
    // The point is kept and used again after the switch to the history panel: the place that
    // opened a list here must open nothing there.
    const POINT p = OnPair(0);
    EXPECT_TRUE(widget->MirrorDetailClick(p));
    EXPECT_EQ(MirrorDetailId(), 1000);
    CloseMirrorDetailPopup();

    widget->MirrorCommand(kMirrorCmdHistory);
    EXPECT_FALSE(widget->MirrorDetailClick(p));
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
}

TEST_F(MirrorDetailTest, TwentyDifferencesListTwelveInThePairPopupAndAllInTheList) {
    // The files exist only on the source side, so the comparison must find 20 new files and
    // nothing else.
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(korvtest::WriteBytes(dir / (L"src1\\f" + std::to_wstring(100 + k) + L".txt"), "data"));
    MirrorWidget::MirrorRunCache cache;
    MirrorDetailData first = widget->MirrorPairDetail(0, cache);  // asks for the differences
    // The engine's worker computes them; a worker faster than this thread has them in the text at once.
    const std::wstring firstLast = Texts(first).back();
    EXPECT_TRUE(firstLast == Tr(148) || firstLast == Tr(152)) << firstLast;
    ASSERT_TRUE(DiffDone(0));

    const std::vector<std::wstring> pair = Texts(widget->MirrorPairDetail(0, cache));
    // The counts line serves as an anchor, so the test does not depend on how many status and run
    // lines come before it.
    const size_t counts = CountFrom(pair, fw::FormatText(Tr(150), {20, 0, 0}));
    ASSERT_LT(counts, pair.size());
    // After the counts line come 12 of the 20 operations and one closing line, so the size is the
    // anchor's index plus 14.
    ASSERT_EQ(pair.size(), counts + 1 + 12 + 1);
    EXPECT_EQ(pair[counts + 1].substr(0, 2), L"+ ");
    EXPECT_EQ(pair.back(), Tr(152));

    const MirrorDetailData list = widget->MirrorDiffDetail(0);
    const std::vector<std::wstring> texts = Texts(list);
    ASSERT_EQ(texts.size(), 1u + 1u + 1u + 1u + 20u);  // action, heading, counts, spacer, ops
    EXPECT_EQ(list.lines[0].kind, kDetailAction);
    EXPECT_EQ(texts[0], Tr(107));  // the engine is stopped
    EXPECT_EQ(texts[1], FormatPairText(host.record.mirror.mirrorPairs[0]));
    EXPECT_EQ(list.lines[3].kind, kDetailSpacer);
    EXPECT_EQ(texts.back().substr(0, 2), L"+ ");
}

TEST_F(MirrorDetailTest, ThePairPopupShowsStatusRunsAndNoDifferences) {
    MirrorRunRecord run;
    run.startMs = 1700000000000;
    run.endMs = run.startMs + 5000;
    run.copied = 3;
    // The run is logged before the details are first built with a fresh cache, so they can already
    // list it.
    ASSERT_TRUE(AppendRunLog(widget->StateFolder(), host.record.mirror.mirrorPairs[1], run, 50));
    widget->MirrorCommand(kMirrorCmdStart);
    widget->OnMirrorTimer();  // a sampler per pair
    MirrorWidget::MirrorRunCache cache;
    // The first call only sets off the comparison; the details are built again once it is done,
    // and that second result is checked.
    widget->MirrorPairDetail(1, cache);
    ASSERT_TRUE(DiffDone(1));
    const MirrorDetailData d = widget->MirrorPairDetail(1, cache);
    const std::vector<std::wstring> texts = Texts(d);
    ASSERT_GE(texts.size(), 8u);
    EXPECT_EQ(texts[0], Tr(689));
    EXPECT_TRUE(d.action);
    EXPECT_EQ(d.lines[2].text, Tr(854));
    EXPECT_EQ(d.lines[2].value, host.record.mirror.mirrorPairs[1].src);
    EXPECT_EQ(d.lines[3].value, host.record.mirror.mirrorPairs[1].dst);
    EXPECT_EQ(d.lines[5].text, Tr(856));
    EXPECT_EQ(d.lines[5].value.substr(0, 2), L"\u2713 ");
    EXPECT_LT(CountFrom(texts, Tr(863)), texts.size());  // the peak beside the graph
    EXPECT_LT(CountFrom(texts, Tr(862)), texts.size());  // the totals
    EXPECT_EQ(d.graphText, L"0 B/s");
    const size_t runs = CountFrom(texts, Tr(858));
    ASSERT_LT(runs + 1, texts.size());
    EXPECT_EQ(texts[runs + 1].substr(0, 2), L"\u2713 ");
    // Both folders of the second pair are empty, so the finished comparison ends in a single line
    // with a check mark in place of counts and operations.
    EXPECT_EQ(texts.back(), L"\u2713 " + std::wstring(Tr(861)));
}

TEST_F(MirrorDetailTest, ADisabledPairOffersNoAction) {
    host.record.mirror.mirrorPairs[0].enabled = false;
    widget->ApplyMirrorModel(false);
    MirrorWidget::MirrorRunCache cache;
    // Both providers must leave out the callback and the action line alike: a line without a
    // callback would do nothing when clicked.
    for (const MirrorDetailData& d : {widget->MirrorPairDetail(0, cache), widget->MirrorDiffDetail(0)}) {
        EXPECT_FALSE(d.action);
        for (const MirrorDetailLine& l : d.lines)
            EXPECT_NE(l.kind, kDetailAction);
    }
    // Outside the pairs, or without an engine: empty data.
    EXPECT_TRUE(widget->MirrorPairDetail(2, cache).lines.empty());
    EXPECT_TRUE(widget->MirrorDiffDetail(-1).lines.empty());
    // Unlike Engine()->Stop() in the next test, this leaves the widget without an engine, so even
    // a valid pair gives no lines.
    widget->Stop();
    EXPECT_TRUE(widget->MirrorPairDetail(0, cache).lines.empty());
}

TEST_F(MirrorDetailTest, TheActionStartsAStoppedEngineAndSaysWhetherThePairRuns) {
    MirrorWidget::MirrorRunCache cache;
    MirrorDetailData d = widget->MirrorPairDetail(0, cache);
    ASSERT_TRUE(d.action);
    // Cleared so that the entry checked below can come only from the action.
    host.invalidated.clear();
    d.action();
    EXPECT_EQ(widget->Engine()->GetState(), kEngineRunning);
    // The value 1 appears here for pair 0 and again below for pair 1, so it is not the pair's
    // index.
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(868), {1}));
    EXPECT_FALSE(host.invalidated.empty());
    EXPECT_TRUE(widget->Signature().empty());

    // Paused engine: resumed first.
    widget->MirrorCommand(kMirrorCmdPause);
    d = widget->MirrorDiffDetail(1);
    d.action();
    EXPECT_EQ(widget->Engine()->GetState(), kEngineRunning);
    EXPECT_EQ(ToastText(), fw::FormatText(Tr(868), {1}));

    // A pair that starts no pass is not reported as started.
    widget->MirrorCommand(kMirrorCmdStop);
    // The action is taken while the pair is still enabled, since a disabled pair offers none. The
    // pair is then disabled and the model given straight to the engine, so the action meets a pair
    // that can no longer start a pass, as when settings change under an open popup.
    d = widget->MirrorPairDetail(0, cache);
    host.record.mirror.mirrorPairs[0].enabled = false;
    widget->Engine()->Stop();
    widget->Engine()->SetModel(host.record.mirror.mirrorPairs, widget->MirrorAreaOptions());
    // Removes the earlier toast, so the text checked next must come from this action.
    CloseToast();
    d.action();
    EXPECT_EQ(ToastText(), Tr(869));
}

TEST_F(MirrorDetailTest, ThePopupGoesWithANewModelAndWithTheWidget) {
    ASSERT_TRUE(widget->MirrorDetailClick(OnPair(0)));
    ASSERT_NE(MirrorDetailWindow(), nullptr);
    widget->ApplyMirrorModel(false);
    EXPECT_EQ(MirrorDetailWindow(), nullptr);

    // This popup is opened directly, with an id that belongs to neither pair and a provider that
    // returns no lines. Destroying the widget must close it all the same.
    ShowMirrorDetailPopup(7, nullptr, RECT{}, 96, false, [] { return MirrorDetailData{}; });
    ASSERT_NE(MirrorDetailWindow(), nullptr);
    widget.reset();
    EXPECT_EQ(MirrorDetailWindow(), nullptr);
}

}  // namespace
