// The compare dialog from its template over real trees, with the user played
// through the dialog seam: rows of both walkers, filters, search, sort,
// actions, the run with the engine paused, closing and destruction.
#include "mirror/ui/MirrorCompareDlg.h"

#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorFileOps.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"

#include "fw/DialogTestTemplate.h"
#include "mirror/engine/MirrorEngineSupport.h"
#include "support/DialogDriver.h"
#include "support/DialogDriving.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include "core/Texts.h"
#include "fw/PopupMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::FileText;
using mirrortest::PutFile;

constexpr uint64_t kOld = 133000000000000000ull;
// One hour after kOld. TwoWayTree adds a further hour for the target's both.txt, so its three
// write times are clearly apart.
constexpr uint64_t kNew = kOld + 3600 * mirrortest::kSecond;

HWND List(HWND dialog) { return GetDlgItem(dialog, kCompareListId); }

// Replaces the whole selection. For LVM_SETITEMSTATE the item -1 means all items, which clears the
// old selection in one call. For the same reason every entry of `items` must be a real list
// position: a -1 from ItemOf would select the whole list.
void SelectItems(HWND dialog, const std::vector<int>& items) {
    HWND list = List(dialog);
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    for (int i : items) {
        LVITEMW on{};
        on.stateMask = LVIS_SELECTED;
        on.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&on));
    }
}

// Sends the notification that a click on the column header would cause. SendMessageW returns after
// the dialog has handled it, so the new order can be read at once.
void ClickColumn(HWND dialog, int column) {
    NMLISTVIEW note{};
    note.hdr.hwndFrom = List(dialog);
    note.hdr.idFrom = kCompareListId;
    note.hdr.code = LVN_COLUMNCLICK;
    note.iItem = -1;
    note.iSubItem = column;
    SendMessageW(dialog, WM_NOTIFY, kCompareListId, reinterpret_cast<LPARAM>(&note));
}

// Gives HDF_SORTUP, HDF_SORTDOWN or 0 for a column without an arrow; the other format bits, such
// as the alignment, are masked out.
int SortFormat(HWND dialog, int column) {
    HWND header = reinterpret_cast<HWND>(SendMessageW(List(dialog), LVM_GETHEADER, 0, 0));
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
}

// Gives each test a temporary folder, trees with known differences and a way to play the user. A
// test lays out its trees, builds the dialog and hands RunDialog a function that works on the open
// window. Message boxes are answered by the fixture and recorded in m_boxes, and m_statusAtBox
// takes one entry along with each, so after a clear of m_boxes alone their indices no longer
// match.
class CompareDlg : public ::testing::Test {
protected:
    // The tests compare whole English texts, so the language has to be set before a dialog is
    // built. TearDown sets German, whatever was active before.
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        SetUiLanguage(L"en");
    }
    void TearDown() override { SetUiLanguage(L"de"); }

    std::wstring At(const std::wstring& rel) const { return m_dir / rel; }
    // deleteExtra is on here, so target-only files start as deletions unless a pair turns its own
    // deleteExtra off. The state folder lies in the temporary folder, where the tests also write
    // sync states and run logs for the dialog to find.
    MirrorOptions Area() const {
        MirrorOptions o;
        o.stateFolder = m_dir / L"state";
        o.deleteExtra = true;
        return o;
    }
    static MirrorPair Pair(const std::wstring& src, const std::wstring& dst, int mode) {
        MirrorPair p;
        p.src = src;
        p.dst = dst;
        p.mode = mode;
        p.run = kRunManual;
        return p;
    }
    // The shared tree with a file to leave alone and a second target-only
    // file to bring back.
    void OneWayTree(const std::wstring& src, const std::wstring& dst) {
        // The tests rely on the names this lays down: new.txt, changed.txt, extra.txt, clash and
        // two files in Fresh.
        mirrortest::PutOneWayTree(src, dst, kOld, kNew);
        ASSERT_TRUE(PutFile(src + L"\\skipme.txt", "skip", kOld));
        ASSERT_TRUE(PutFile(dst + L"\\back.txt", "bring me back", kOld));
    }
    // A two-way pair after a pass that saw both.txt and gone.txt: both.txt
    // changed on both sides since (a conflict kept on both sides), gone.txt
    // deleted in the source, only.txt new in the target.
    void TwoWayTree(const MirrorPair& pair) {
        // Both versions differ from the 3 bytes recorded below, "source!" with 7 and "target!!"
        // with 8, so each side counts as changed since the last pass.
        ASSERT_TRUE(PutFile(pair.src + L"\\both.txt", "source!", kNew));
        ASSERT_TRUE(PutFile(pair.dst + L"\\both.txt", "target!!", kNew + 3600 * mirrortest::kSecond));
        ASSERT_TRUE(PutFile(pair.dst + L"\\gone.txt", "gone", kOld));
        ASSERT_TRUE(PutFile(pair.dst + L"\\only.txt", "only", kOld));
        // The state is what makes this a two-way history. gone.txt matches its record of 4 bytes
        // at kOld and is absent from the source, which reads as a deletion there. only.txt has no
        // record and therefore reads as new.
        SyncStateMap state;
        state[L"both.txt"] = {false, 3, kOld};
        state[L"gone.txt"] = {false, 4, kOld};
        ASSERT_TRUE(EnsureMirrorFolder(At(L"state")));
        // The identities of both root folders are stored with the state. They are taken here
        // because the files written above have created the roots.
        const SyncRoots roots{IdentityOf(pair.src), IdentityOf(pair.dst)};
        // The file name is derived from the pair, so the dialog must be given a pair with the same
        // roots to find this state.
        ASSERT_TRUE(WriteSyncState(PairStateFile(At(L"state"), pair, L".sync"), state, roots));
    }
    // Runs the dialog; `act` plays the user once the first comparison ended.
    void RunDialog(CMirrorCompareDlg& dlg, const std::function<void(HWND)>& act, int answer = IDYES) {
        // The modal handler stands in for the user: it runs while the dialog is open, and Run
        // returns after it. An ASSERT inside a handler leaves just that handler, so code after
        // RunDialog still executes when one fails.
        fw::DialogSeam::Handlers h;
        h.modal = [&](HWND dialog) {
            // The comparison works in the background, and its end reaches the dialog while
            // messages are pumped. A plain wait would not see Comparing() change.
            ASSERT_TRUE(korvtest::PumpUntil([&] { return !dlg.Comparing(); }));
            act(dialog);
        };
        // Notes the status line at the moment the box opens, because a comparison after a run
        // replaces that text before the test could read it.
        h.messageBox = [this, answer](HWND owner, const std::wstring& text, const std::wstring&, UINT type) {
            m_boxes.push_back({text, type});
            m_statusAtBox.push_back(dlgtest::TextOf(owner, kCompareStatusId));
            return answer;
        };
        // The handlers refer to locals of this function, so the seam has to end here, after Run
        // has returned.
        fw::DialogSeam seam(h);
        dlg.Run();
    }
    // The list's cells of a column, as shown.
    static std::vector<std::wstring> Column(HWND dialog, int column) {
        std::vector<std::wstring> cells;
        for (int i = 0; i < korvtest::ListRows(List(dialog)); ++i)
            cells.push_back(korvtest::ListCell(List(dialog), i, column));
        return cells;
    }
    // The shown item whose path cell reads `path`, or -1.
    static int ItemOf(HWND dialog, const std::wstring& path) {
        // Finds the first match. both.txt stands in two rows, and with the list sorted by path the
        // second is the next item. A row hidden by a filter gives -1 as well.
        const std::vector<std::wstring> paths = Column(dialog, kCompareColPath);
        const auto it = std::find(paths.begin(), paths.end(), path);
        return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
    }
    static std::wstring ActionOf(HWND dialog, const std::wstring& path) {
        const int item = ItemOf(dialog, path);
        return item < 0 ? L"<none>" : korvtest::ListCell(List(dialog), item, kCompareColAction);
    }
    // A pair with a file of several copy chunks.
    MirrorPair BigPair() {
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void and this one
        // returns the pair.
        EXPECT_TRUE(PutFile(At(L"src\\big.bin"), mirrortest::RandomBytes(9 * 1048576, 3), kOld));
        EXPECT_TRUE(EnsureMirrorFolder(At(L"dst")));
        return Pair(At(L"src"), At(L"dst"), kMirrorModeMirror);
    }
    // Copies wait after their first chunk until released.
    struct HeldCopy {
        // Set in the copy's callback and read by the test, hence atomic. Both flags stand before
        // the seam so that they exist before its callback can run and outlive it at destruction.
        std::atomic<bool> inCopy{false};
        std::atomic<bool> release{false};
        MirrorCopyChunkSeam seam{[this](uint64_t) {
            inCopy = true;
            // Holds the copying side and not the test, which goes on pumping messages and can look
            // at the dialog in the middle of a run.
            mirrortest::WaitUntil([this] { return release.load(); });
        }};
    };
    // A run is followed by a new comparison. Waiting for both flags lets the caller read the list
    // as it stands after the run.
    static bool WaitRunEnded(const CMirrorCompareDlg& dlg) {
        return korvtest::PumpUntil([&] { return !dlg.Running() && !dlg.Comparing(); });
    }

    korvtest::TempDir m_dir;
    std::vector<dlgtest::Box> m_boxes;
    std::vector<std::wstring> m_statusAtBox;
};

TEST_F(CompareDlg, RowsOfBothWalkersFiltersSearchAndSort) {
    MirrorPair oneWay = Pair(At(L"s1"), At(L"d1"), kMirrorModeMirror);
    // Overrides the deleteExtra of Area() for this pair, which is why extra.txt is expected as
    // "Keep" and not as a deletion.
    oneWay.deleteExtra = false;
    OneWayTree(oneWay.src, oneWay.dst);
    MirrorPair twoWay = Pair(At(L"s2"), At(L"d2"), kMirrorModeTwoWay);
    twoWay.conflict = kConflictBoth;
    TwoWayTree(twoWay);
    MirrorPair disabled = Pair(At(L"s1"), At(L"d3"), kMirrorModeMirror);
    disabled.enabled = false;
    // No engine is given, and -1 opens with all pairs shown. A pair's index is one less than its
    // place in the box, because "All pairs" takes entry 0.
    CMirrorCompareDlg dlg({oneWay, twoWay, disabled}, Area(), nullptr, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        EXPECT_EQ(korvtest::TextOf(d), L"Compare source and target");
        EXPECT_EQ(
            dlgtest::ComboTexts(d, kComparePairBoxId),
            (std::vector<std::wstring>{L"All pairs", oneWay.src + L"  →  " + oneWay.dst,
                                       twoWay.src + L"  →  " + twoWay.dst, disabled.src + L"  →  " + disabled.dst}));
        EXPECT_EQ(dlgtest::ComboSelection(d, kComparePairBoxId), 0);
        EXPECT_EQ(dlgtest::ComboTexts(d, kCompareKindBoxId).size(), 5u);
        EXPECT_EQ(dlgtest::TextOf(d, kCompareStatusId), L"Comparison finished");
        // Sorted by path, ascending; the new folders are not rows, their files
        // are. The conflict of both.txt is two ops: its copy to the source
        // (under a dated name) and the copy over the target.
        const std::vector<std::wstring> paths = {L"back.txt", L"both.txt",  L"both.txt",     L"changed.txt",
                                                 L"clash",    L"extra.txt", L"Fresh\\a.bin", L"Fresh\\b.bin",
                                                 L"gone.txt", L"new.txt",   L"only.txt",     L"skipme.txt"};
        // Eight rows come from the one-way pair and four from the two-way pair, the conflict
        // counting twice. They are sorted as one list and not pair by pair.
        EXPECT_EQ(Column(d, kCompareColPath), paths);
        EXPECT_EQ(SortFormat(d, kCompareColPath), HDF_SORTUP);
        EXPECT_EQ(SortFormat(d, kCompareColSource), 0);
        // Both conflict rows read as conflicts; the copy goes to the source.
        const int both = ItemOf(d, L"both.txt");
        // A set, because two rows with the same path tie in this sort and their order does not
        // matter here.
        std::set<std::wstring> bothActions;
        for (int item : {both, both + 1}) {
            EXPECT_EQ(korvtest::ListCell(List(d), item, kCompareColKind), L"≠ Conflict");
            bothActions.insert(korvtest::ListCell(List(d), item, kCompareColAction));
        }
        EXPECT_EQ(bothActions, (std::set<std::wstring>{L"← Copy to source", L"→ Copy to target"}));

        struct Expect {
            std::wstring path;
            const wchar_t* action;
            const wchar_t* kind;
        } expected[] = {
            {L"new.txt", L"→ Copy to target", L"+ New"},
            {L"changed.txt", L"→ Copy to target", L"~ Changed"},
            {L"extra.txt", L"Keep", L"− Only in target"},  // deletions off for the pair
            {L"clash", L"Skip", L"≠ Conflict"},
            {L"gone.txt", L"Delete in target", L"− Deleted on the other side"},
            {L"only.txt", L"← Copy to source", L"+ New"},
        };
        for (const Expect& e : expected) {
            const int item = ItemOf(d, e.path);
            // Stops before a cell is read at -1. It leaves just this lambda, so the checks after
            // RunDialog still run.
            ASSERT_GE(item, 0) << WideToUtf8(e.path);
            EXPECT_EQ(korvtest::ListCell(List(d), item, kCompareColAction), e.action) << WideToUtf8(e.path);
            EXPECT_EQ(korvtest::ListCell(List(d), item, kCompareColKind), e.kind) << WideToUtf8(e.path);
        }
        const int newItem = ItemOf(d, L"new.txt");
        EXPECT_EQ(korvtest::ListCell(List(d), newItem, kCompareColTarget), L"–");
        // rfind with position 0 tests for a prefix. The time behind the size depends on the
        // machine's zone and format, so it is left out.
        EXPECT_EQ(korvtest::ListCell(List(d), newItem, kCompareColSource).rfind(L"5 B · ", 0), 0u);

        // Kind filters; a two-way conflict is listed under its kind only.
        struct Filter {
            int kind;
            std::vector<std::wstring> paths;
        } filters[] = {
            {kKindFilterNew, {L"both.txt", L"Fresh\\a.bin", L"Fresh\\b.bin", L"new.txt", L"only.txt", L"skipme.txt"}},
            {kKindFilterChanged, {L"both.txt", L"changed.txt"}},
            {kKindFilterMissing, {L"back.txt", L"extra.txt", L"gone.txt"}},
            {kKindFilterProblems, {L"clash"}},
            {kKindFilterAll, paths},
        };
        for (const Filter& f : filters) {
            // The kind constants serve as positions in the box. This works while the box lists its
            // five entries in the order of those constants.
            dlgtest::ChooseInCombo(d, kCompareKindBoxId, f.kind);
            EXPECT_EQ(Column(d, kCompareColPath), f.paths) << f.kind;
        }
        // The pair filter: the disabled pair stays choosable and shows nothing.
        dlgtest::ChooseInCombo(d, kComparePairBoxId, 3);
        EXPECT_EQ(korvtest::ListRows(List(d)), 0);
        // Entry 2 is the pair with index 1, the two-way one: both.txt twice, gone.txt and
        // only.txt.
        dlgtest::ChooseInCombo(d, kComparePairBoxId, 2);
        EXPECT_EQ(korvtest::ListRows(List(d)), 4);
        dlgtest::ChooseInCombo(d, kComparePairBoxId, 0);
        // Search in lower case.
        dlgtest::Type(d, kCompareSearchId, L"FRESH\\");
        EXPECT_EQ(Column(d, kCompareColPath), (std::vector<std::wstring>{L"Fresh\\a.bin", L"Fresh\\b.bin"}));
        // The first number counts all rows, the second those passing the filters. The 24
        // characters end with the line break, leaving out the run line below it.
        EXPECT_EQ(dlgtest::TextOf(d, kCompareSummaryId).substr(0, 24), L"12 differences, 2 shown\n");
        // Without clearing the search, the sort checks below would see two rows instead of twelve.
        dlgtest::Type(d, kCompareSearchId, L"");

        // Path again: descending; Source: ascending by size, ties by path.
        ClickColumn(d, kCompareColPath);
        EXPECT_EQ(Column(d, kCompareColPath).front(), L"skipme.txt");
        EXPECT_EQ(SortFormat(d, kCompareColPath), HDF_SORTDOWN);
        // A different column starts ascending again, although the path column was descending
        // before.
        ClickColumn(d, kCompareColSource);
        EXPECT_EQ(SortFormat(d, kCompareColPath), 0);
        EXPECT_EQ(SortFormat(d, kCompareColSource), HDF_SORTUP);
        const std::vector<std::wstring> bySource = Column(d, kCompareColPath);
        // Target-only entries have no source size: first, by path.
        EXPECT_EQ(std::vector<std::wstring>(bySource.begin(), bySource.begin() + 4),
                  (std::vector<std::wstring>{L"back.txt", L"extra.txt", L"gone.txt", L"only.txt"}));
        // a.bin has 1000 bytes, the largest source in either tree.
        EXPECT_EQ(bySource.back(), L"Fresh\\a.bin");
    });
    EXPECT_FALSE(dlg.Comparing());
    // The comparison changed nothing on disk.
    EXPECT_EQ(FileText(At(L"d1\\new.txt")), "<missing>");
    EXPECT_EQ(FileText(At(L"d1\\extra.txt")), "extra!");
    // Even the target folder of the disabled pair was not created.
    EXPECT_EQ(FileText(At(L"d3")), "<missing>");
}

TEST_F(CompareDlg, ActionsPerRowAndInBulk) {
    MirrorPair oneWay = Pair(At(L"s1"), At(L"d1"), kMirrorModeMirror);
    OneWayTree(oneWay.src, oneWay.dst);
    MirrorPair twoWay = Pair(At(L"s2"), At(L"d2"), kMirrorModeTwoWay);
    TwoWayTree(twoWay);
    // The source-side deletion of a two-way pair: a file deleted in the target.
    ASSERT_TRUE(PutFile(At(L"s2\\left.txt"), "left", kOld));
    // The state is read, extended and written back with the same roots, so the entries for
    // both.txt and gone.txt stay valid.
    SyncStateMap state;
    SyncRoots roots;
    ASSERT_TRUE(ReadSyncState(PairStateFile(At(L"state"), twoWay, L".sync"), state, &roots));
    // Matches left.txt as written above, 4 bytes at kOld, so the source looks unchanged since the
    // last pass and the missing target file reads as a deletion.
    state[L"left.txt"] = {false, 4, kOld};
    ASSERT_TRUE(WriteSyncState(PairStateFile(At(L"state"), twoWay, L".sync"), state, roots));
    // Start index 0 is the first pair, which is entry 1 of the box.
    CMirrorCompareDlg dlg({oneWay, twoWay}, Area(), nullptr, 0, nullptr);
    RunDialog(dlg, [&](HWND d) {
        // The first pair is shown at start.
        EXPECT_EQ(dlgtest::ComboSelection(d, kComparePairBoxId), 1);
        EXPECT_FALSE(dlgtest::Enabled(d, kCompareToTargetId)) << "nothing selected";
        EXPECT_TRUE(dlgtest::Enabled(d, kCompareRunId));
        dlgtest::ChooseInCombo(d, kComparePairBoxId, 0);
        // Looks the paths up among the shown rows, so all of them must pass the current filters.
        auto select = [&](std::initializer_list<const wchar_t*> paths) {
            std::vector<int> items;
            for (const wchar_t* p : paths)
                items.push_back(ItemOf(d, p));
            SelectItems(d, items);
        };
        select({L"new.txt"});
        EXPECT_TRUE(dlgtest::Enabled(d, kCompareToTargetId));
        // A button leaves a row alone when its op does not allow that action. new.txt has no
        // target file to delete and nothing to bring back to the source.
        dlgtest::Click(d, kCompareDeleteId);
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"→ Copy to target") << "a new file is not deleted";
        dlgtest::Click(d, kCompareToSourceId);
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"→ Copy to target") << "nor copied against its way";
        select({L"only.txt"});
        dlgtest::Click(d, kCompareToTargetId);
        EXPECT_EQ(ActionOf(d, L"only.txt"), L"← Copy to source");
        select({L"back.txt"});
        dlgtest::Click(d, kCompareToSourceId);
        EXPECT_EQ(ActionOf(d, L"back.txt"), L"← Copy to source") << "the target-only file comes back";
        select({L"left.txt"});
        dlgtest::Click(d, kCompareDeleteId);
        // One Delete button serves both sides: the direction of the op decides, and here the
        // remaining file is in the source.
        EXPECT_EQ(ActionOf(d, L"left.txt"), L"Delete in source");
        // Bulk: Skip on several rows, Reset brings back each default.
        select({L"new.txt", L"changed.txt", L"extra.txt", L"back.txt"});
        dlgtest::Click(d, kCompareSkipId);
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"Skip");
        EXPECT_EQ(ActionOf(d, L"changed.txt"), L"Skip");
        EXPECT_EQ(ActionOf(d, L"extra.txt"), L"Keep");
        EXPECT_EQ(ActionOf(d, L"back.txt"), L"Keep");
        // Counts both directions over all pairs. extra.txt and back.txt were deletions by default
        // and have just been skipped.
        EXPECT_EQ(dlg.DeleteCount(), 2) << "gone.txt and left.txt";
        // The four rows are still selected after Skip, so Reset reaches the same ones.
        dlgtest::Click(d, kCompareResetId);
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"→ Copy to target");
        EXPECT_EQ(ActionOf(d, L"extra.txt"), L"Delete in target");
        // Reset goes back to the default and not to the earlier choice, which was the copy to the
        // source.
        EXPECT_EQ(ActionOf(d, L"back.txt"), L"Delete in target");

        // A hidden row keeps its action and counts in the summary.
        select({L"new.txt"});
        dlgtest::Click(d, kCompareSkipId);
        // Taken after new.txt was skipped, so the later comparison tests the filter alone.
        const int32_t runnable = dlg.RunnableCount();
        dlgtest::ChooseInCombo(d, kCompareKindBoxId, kKindFilterMissing);
        EXPECT_EQ(ItemOf(d, L"new.txt"), -1);
        EXPECT_EQ(dlg.RunnableCount(), runnable);
        dlgtest::ChooseInCombo(d, kCompareKindBoxId, kKindFilterAll);
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"Skip");

        // The context menu from the keyboard opens 40 pixels inside the list.
        RECT r{};
        GetWindowRect(List(d), &r);
        POINT at{};
        std::vector<std::pair<UINT, bool>> items;
        // Takes the place of the real menu, which would wait for input. It notes position, command
        // and greyed state of each entry, and its return value counts as the entry chosen.
        fw::MenuTrackSeam menuSeam([&](HMENU menu, HWND, POINT p) -> UINT {
            at = p;
            items.clear();
            for (int i = 0; i < GetMenuItemCount(menu); ++i)
                items.emplace_back(GetMenuItemID(menu, i), (GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) != 0);
            return kCompareResetId;
        });
        select({L"new.txt"});
        // Windows reports a context menu opened from the keyboard with the position -1, -1, so the
        // dialog has to choose a place itself.
        SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List(d)), MAKELPARAM(-1, -1));
        EXPECT_EQ(at.x, r.left + 40);
        EXPECT_EQ(at.y, r.top + 40);
        ASSERT_EQ(items.size(), 6u);
        EXPECT_EQ(items[0], std::make_pair(static_cast<UINT>(kCompareToTargetId), false));
        EXPECT_EQ(items[5], std::make_pair(static_cast<UINT>(kCompareResetId), false));
        // new.txt was still on Skip from the filter check above, which makes the effect of Reset
        // visible.
        EXPECT_EQ(ActionOf(d, L"new.txt"), L"→ Copy to target") << "the chosen entry acts as its button";
        SelectItems(d, {});
        SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List(d)), MAKELPARAM(r.left + 5, r.top + 50));
        // With a real mouse position the menu opens there, not at the fixed offset.
        EXPECT_EQ(at.x, r.left + 5);
        EXPECT_TRUE(items[0].second) << "greyed without a selection";
        // Only for the list.
        at = {};
        SendMessageW(d, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(d), MAKELPARAM(-1, -1));
        // `at` was cleared just before and is still zero, so no menu was opened for a message that
        // names the dialog itself.
        EXPECT_EQ(at.x, 0);
    });
}

TEST_F(CompareDlg, RunAppliesTheChoicesWhileTheEnginePauses) {
    MirrorPair pair = Pair(At(L"src"), At(L"dst"), kMirrorModeMirror);
    OneWayTree(pair.src, pair.dst);
    // The trees as they must be after the run, built apart.
    OneWayTree(At(L"want-src"), At(L"want-dst"));
    // The expected trees start as the same one-way tree and get by hand what the run should do.
    // skipme.txt and Fresh\b.bin are not added to the target, because both are skipped below.
    ASSERT_TRUE(PutFile(At(L"want-dst\\new.txt"), "12345"));
    ASSERT_TRUE(PutFile(At(L"want-dst\\changed.txt"), "newer text"));
    ASSERT_TRUE(PutFile(At(L"want-dst\\Fresh\\a.bin"), std::string(1000, 'a')));
    ASSERT_TRUE(PutFile(At(L"want-src\\back.txt"), "bring me back"));
    // The edit made after the comparison must survive, so the expected target keeps extra.txt with
    // the new text.
    ASSERT_TRUE(PutFile(At(L"want-dst\\extra.txt"), "edited meanwhile"));

    MirrorEngine engine;
    engine.SetModel({pair}, Area());
    ASSERT_TRUE(engine.Start());
    CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        auto select = [&](const wchar_t* p) { SelectItems(d, {ItemOf(d, p)}); };
        select(L"skipme.txt");
        dlgtest::Click(d, kCompareSkipId);
        select(L"Fresh\\b.bin");
        dlgtest::Click(d, kCompareSkipId);
        select(L"back.txt");
        dlgtest::Click(d, kCompareToSourceId);
        // Defaults: new.txt, changed.txt and Fresh\a.bin copied, extra.txt
        // deleted, the clash skipped.
        EXPECT_EQ(dlg.RunnableCount(), 5);
        // back.txt was a deletion by default too; copying it back leaves extra.txt as the one
        // deletion.
        EXPECT_EQ(dlg.DeleteCount(), 1);
        // extra.txt is edited after the comparison: it must not be deleted.
        ASSERT_TRUE(PutFile(At(L"dst\\extra.txt"), "edited meanwhile"));
        // The click returns once the question has been answered with Yes, the default of
        // RunDialog, and the run is then under way.
        dlgtest::Click(d, kCompareRunId);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, L"Run 5 actions now, 1 of them deletions?");
        EXPECT_EQ(m_boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        EXPECT_TRUE(dlg.Running());
        // The dialog pauses a running engine for the length of its run and resumes it afterwards,
        // so the two do not work on the same trees at once.
        EXPECT_EQ(engine.GetState(), kEnginePaused);
        EXPECT_FALSE(dlgtest::Enabled(d, kCompareRunId));
        EXPECT_FALSE(dlgtest::Enabled(d, kCompareAgainId));
        ASSERT_TRUE(WaitRunEnded(dlg));
        EXPECT_EQ(engine.GetState(), kEngineRunning);
        ASSERT_EQ(m_boxes.size(), 2u);
        // Read from the note taken when the box opened; by now the new comparison has written its
        // own status.
        EXPECT_EQ(m_statusAtBox[1], L"Done: 4 copied, 0 deleted, 1 errors");
        EXPECT_EQ(m_boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        // The four copies are new.txt, changed.txt, Fresh\a.bin and back.txt. extra.txt no longer
        // matches what was compared, so its deletion is refused and reported by name.
        EXPECT_EQ(m_boxes[1].text,
                  L"Done: 4 copied, 0 deleted, 1 errors\nextra.txt – " + Win32ErrorText(kEntryChangedError));
        // Compared again: what was skipped, and the edited file.
        std::vector<std::wstring> left = Column(d, kCompareColPath);
        // std::sort goes by character code, which puts the capital F before the small c. The
        // expected list is written in that order.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::wstring>{L"Fresh\\b.bin", L"clash", L"extra.txt", L"skipme.txt"}));
    });
    engine.Stop();
    std::string out;
    // Both sides are compared, since the run wrote to the source as well. `out` holds the
    // differences for the failure message.
    EXPECT_EQ(mirrortest::HostDiff(At(L"dst"), At(L"want-dst"), &out), 0) << out;
    EXPECT_EQ(mirrortest::HostDiff(At(L"src"), At(L"want-src"), &out), 0) << out;
}

TEST_F(CompareDlg, EnginesThatDoNotRunStayAsTheyAre) {
    MirrorPair pair = Pair(At(L"src"), At(L"dst"), kMirrorModeMirror);
    ASSERT_TRUE(PutFile(At(L"src\\a.txt"), "a", kOld));
    ASSERT_TRUE(EnsureMirrorFolder(At(L"dst")));
    MirrorEngine engine;
    engine.SetModel({pair}, Area());
    ASSERT_TRUE(engine.Start());
    // Paused before the dialog exists, so the dialog finds an engine that it did not pause itself.
    engine.Pause();
    {
        CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
        RunDialog(dlg, [&](HWND d) {
            dlgtest::Click(d, kCompareRunId);
            EXPECT_EQ(engine.GetState(), kEnginePaused);
            ASSERT_TRUE(WaitRunEnded(dlg));
            // The run must not resume an engine that was already paused.
            EXPECT_EQ(engine.GetState(), kEnginePaused);
        });
    }
    engine.Stop();
    // The first dialog has copied a.txt, so a new file is needed to give the second run something
    // to do.
    ASSERT_TRUE(PutFile(At(L"src\\b.txt"), "b", kOld));
    CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        dlgtest::Click(d, kCompareRunId);
        ASSERT_TRUE(WaitRunEnded(dlg));
        EXPECT_EQ(dlgtest::TextOf(d, kCompareStatusId), L"No differences: source and target match.");
    });
    // An engine that was stopped is not started by the run either.
    EXPECT_EQ(engine.GetState(), kEngineStopped);
    EXPECT_EQ(FileText(At(L"dst\\b.txt")), "b");
}

TEST_F(CompareDlg, CloseDuringARunStopsItFirst) {
    // big.bin can be held between chunks, and small.txt makes a second op, so the progress text
    // can read "0 of 2".
    const MirrorPair pair = BigPair();
    ASSERT_TRUE(PutFile(At(L"src\\small.txt"), "small", kOld));
    HeldCopy held;
    std::atomic<bool>& inCopy = held.inCopy;
    std::atomic<bool>& release = held.release;
    MirrorEngine engine;
    engine.SetModel({pair}, Area());
    ASSERT_TRUE(engine.Start());
    bool closed = false;
    CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        dlgtest::Click(d, kCompareRunId);
        // Waits until the first chunk has been copied. Closing earlier could stop the run before
        // any copy had begun.
        ASSERT_TRUE(korvtest::PumpUntil([&] { return inCopy.load(); }));
        EXPECT_EQ(engine.GetState(), kEnginePaused);
        // Timer 1 shows the run's progress: the first of the two copies is held.
        EXPECT_TRUE(korvtest::PumpUntil([&] { return dlgtest::TextOf(d, kCompareStatusId) == L"Running … 0 of 2"; }));
        dlgtest::Click(d, IDCANCEL);
        EXPECT_TRUE(IsWindow(d)) << "Close only asks the run to stop";
        EXPECT_TRUE(dlg.Running());
        // Released after Cancel, so the stop request is already there when the copy goes on. In
        // the other order big.bin might be finished first.
        release = true;
        ASSERT_TRUE(WaitRunEnded(dlg));
        EXPECT_EQ(engine.GetState(), kEngineRunning);
        // big.bin was not copied, so it turns up again as a difference.
        EXPECT_GE(korvtest::ListRows(List(d)), 1) << "compared again";
        closed = true;
        // With the run and the new comparison over, the same button may now close the dialog.
        dlgtest::Click(d, IDCANCEL);
    });
    EXPECT_TRUE(closed);
    // A copy stopped halfway leaves nothing under the final name.
    EXPECT_EQ(FileText(At(L"dst\\big.bin")), "<missing>");
    engine.Stop();
}

TEST_F(CompareDlg, DestroyedMidRunJoinsAndResumes) {
    const MirrorPair pair = BigPair();
    HeldCopy held;
    std::atomic<bool>& inCopy = held.inCopy;
    std::atomic<bool>& release = held.release;
    MirrorEngine engine;
    engine.SetModel({pair}, Area());
    ASSERT_TRUE(engine.Start());
    {
        CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
        RunDialog(dlg, [&](HWND) {
            dlgtest::Click(dlg.Hwnd(), kCompareRunId);
            ASSERT_TRUE(korvtest::PumpUntil([&] { return inCopy.load(); }));
            EXPECT_EQ(engine.GetState(), kEnginePaused);
            // Must come before Destroy, which waits for the run to end. The held copy would
            // otherwise wait for a release that this thread could no longer give.
            release = true;
            dlg.Destroy();
        });
        // The dialog object is still alive here, so its flags can be read although its window is
        // gone.
        EXPECT_FALSE(dlg.Running());
        EXPECT_EQ(engine.GetState(), kEngineRunning) << "resumed when the dialog went";
    }
    // Destroyed while the first comparison runs.
    {
        CMirrorCompareDlg dlg({pair}, Area(), &engine, -1, nullptr);
        // RunDialog would first wait for the comparison to end. These handlers destroy the window
        // at once, while it is still going on.
        fw::DialogSeam::Handlers h;
        h.modal = [&](HWND) { dlg.Destroy(); };
        fw::DialogSeam seam(h);
        dlg.Run();
        EXPECT_FALSE(dlg.Comparing());
    }
    EXPECT_EQ(engine.GetState(), kEngineRunning);
    engine.Stop();
}

TEST_F(CompareDlg, NothingToRunUnreachablePairsAndEqualTrees) {
    ASSERT_TRUE(PutFile(At(L"same1\\a.txt"), "a", kOld));
    ASSERT_TRUE(PutFile(At(L"same2\\a.txt"), "a", kOld));
    const MirrorPair equal = Pair(At(L"same1"), At(L"same2"), kMirrorModeMirror);
    {
        CMirrorCompareDlg dlg({equal}, Area(), nullptr, -1, nullptr);
        RunDialog(dlg, [&](HWND d) {
            EXPECT_EQ(dlgtest::TextOf(d, kCompareStatusId), L"No differences: source and target match.");
            EXPECT_EQ(korvtest::ListRows(List(d)), 0);
            EXPECT_FALSE(dlgtest::Enabled(d, kCompareRunId));
            dlgtest::Click(d, kCompareRunId);  // the button's handler itself
        });
        // The box appears even though Run is greyed, because the handler checks for itself whether
        // there is anything to do.
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, L"Nothing is selected to run.");
        EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    }
    // The box count below starts again from zero.
    m_boxes.clear();
    // Gives the reachable pair one difference, so the list is not empty while the other two pairs
    // fail.
    ASSERT_TRUE(PutFile(At(L"same1\\b.txt"), "b", kOld));
    const MirrorPair missing = Pair(At(L"nowhere"), At(L"same2"), kMirrorModeMirror);
    // An absent target makes a two-way pair unreachable. For a one-way pair it is no obstacle: the
    // target dst2 in RowLimitPerPair is never created by the test, and its row is still expected.
    const MirrorPair twoWayMissing = Pair(At(L"same1"), At(L"absent"), kMirrorModeTwoWay);
    CMirrorCompareDlg dlg({missing, equal, twoWayMissing}, Area(), nullptr, -1, nullptr);
    RunDialog(
        dlg,
        [&](HWND d) {
            // Each unreachable pair is named in pair order with the side that is absent: the
            // source of the first, the target of the last. The pair between them is compared all
            // the same.
            EXPECT_EQ(dlgtest::TextOf(d, kCompareStatusId), L"Comparison finished · Not reachable: " + missing.src +
                                                                L" · Not reachable: " + twoWayMissing.dst);
            ASSERT_EQ(korvtest::ListRows(List(d)), 1);
            SelectItems(d, {0});
            dlgtest::Click(d, kCompareSkipId);
            // The one row is skipped, so nothing is left to run.
            EXPECT_FALSE(dlgtest::Enabled(d, kCompareRunId));
            dlgtest::Click(d, kCompareRunId);
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, L"Nothing is selected to run.");
            SelectItems(d, {0});
            dlgtest::Click(d, kCompareResetId);
            // After Reset there is something to run, so this click brings the question, which is
            // answered with No.
            dlgtest::Click(d, kCompareRunId);
            EXPECT_FALSE(dlg.Running()) << "No to the question";
        },
        IDNO);
    EXPECT_EQ(FileText(At(L"absent")), "<missing>");
    EXPECT_EQ(FileText(At(L"same2\\b.txt")), "<missing>");
}

TEST_F(CompareDlg, SummaryTipsAndLayout) {
    // The 80 letters make the path wider than its column, which the tip check below needs.
    const std::wstring longName = L"a folder with a rather long name\\" + std::wstring(80, L'x') + L".txt";
    ASSERT_TRUE(PutFile(At(L"src\\") + longName, std::string(2048, 'z'), kOld));
    ASSERT_TRUE(PutFile(At(L"src\\s.txt"), "s", kOld));
    ASSERT_TRUE(PutFile(At(L"dst\\gone.txt"), "g", kOld));
    const MirrorPair pair = Pair(At(L"src"), At(L"dst"), kMirrorModeMirror);
    // Past passes at 2 MiB/s.
    MirrorRunRecord record;
    // 4 MiB in 3000 - 1000 = 2000 ms give the 2 MiB/s expected from Throughput().
    record.startMs = 1000;
    record.endMs = 3000;
    record.bytes = 4 * 1048576;
    // Logged for the same pair and state folder that the dialog gets, so it finds the record when
    // it estimates the duration.
    ASSERT_TRUE(AppendRunLog(At(L"state"), pair, record, 50));
    CMirrorCompareDlg dlg({pair}, Area(), nullptr, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        EXPECT_DOUBLE_EQ(dlg.Throughput(), 2.0 * 1048576);
        // 2049 bytes at 2 MiB/s and 8 ms for each of the 3 ops: below a second.
        EXPECT_EQ(
            dlgtest::TextOf(d, kCompareSummaryId),
            L"3 differences, 3 shown\nRun: 2 to copy (2.0 KB), 1 to delete, 0 to rename · skipped: 0 · about < 1 s");
        const int item = ItemOf(d, longName);
        ASSERT_GE(item, 0);
        // The tip gives text where the cell is cut off and an empty string where it fits, while
        // CellText gives the full text in either case.
        EXPECT_EQ(dlg.CellTip().CellText(item, kCompareColPath), longName) << "cut off";
        EXPECT_EQ(dlg.CellTip().CellText(item, kCompareColKind), L"") << "fits";
        EXPECT_EQ(dlg.CellText(item, kCompareColKind), L"+ New");

        // Resizing: the list grows, the buttons move, the columns follow.
        RECT before{}, list{}, run{};
        GetWindowRect(d, &before);
        GetWindowRect(List(d), &list);
        GetWindowRect(GetDlgItem(d, kCompareRunId), &run);
        const int pathWidth = korvtest::ListColumnWidth(List(d), kCompareColPath);
        // SWP_NOMOVE keeps the top left corner in place, so the screen positions before and after
        // can be subtracted directly.
        SetWindowPos(d, nullptr, 0, 0, before.right - before.left + 100, before.bottom - before.top + 60,
                     SWP_NOMOVE | SWP_NOZORDER);
        RECT list2{}, run2{};
        GetWindowRect(List(d), &list2);
        GetWindowRect(GetDlgItem(d, kCompareRunId), &run2);
        EXPECT_EQ((list2.right - list2.left) - (list.right - list.left), 100);
        EXPECT_EQ((list2.bottom - list2.top) - (list.bottom - list.top), 60);
        // The button keeps its size and its distance from the lower right corner, so it moves by
        // exactly what the dialog grew.
        EXPECT_EQ(run2.left - run.left, 100);
        EXPECT_EQ(run2.top - run.top, 60);
        // The path column takes what the others leave, at least the action's width.
        RECT client{};
        // Measured after the resize, and as the client area, so the list's border does not count
        // as room for columns.
        GetClientRect(List(d), &client);
        int others = 0;
        for (int c : {kCompareColAction, kCompareColKind, kCompareColSource, kCompareColTarget})
            others += korvtest::ListColumnWidth(List(d), c);
        const int action = korvtest::ListColumnWidth(List(d), kCompareColAction);
        // The action column's width is the lower bound, which keeps the path readable when the
        // others leave little or nothing.
        EXPECT_EQ(korvtest::ListColumnWidth(List(d), kCompareColPath), std::max<int>(client.right - others, action));
        EXPECT_GE(korvtest::ListColumnWidth(List(d), kCompareColPath), pathWidth);
        // Never smaller than at opening.
        SetWindowPos(d, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
        RECT small{};
        GetWindowRect(d, &small);
        // The 50 by 50 asked for is raised to the size the dialog had when it opened.
        EXPECT_EQ(small.right - small.left, before.right - before.left);
        EXPECT_EQ(small.bottom - small.top, before.bottom - before.top);
        // IDOK (Enter) never closes the dialog.
        SendMessageW(d, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(IsWindow(d));
    });
}

// One pair gives at most 200,000 rows; the summary says so.
TEST_F(CompareDlg, RowLimitPerPair) {
    ASSERT_TRUE(EnsureMirrorFolder(At(L"big\\many")));
    ASSERT_TRUE(EnsureMirrorFolder(At(L"dst")));
    ASSERT_TRUE(PutFile(At(L"other\\one.txt"), "1", kOld));
    // 200005 files are five more than one pair may show.
    ASSERT_TRUE(mirrortest::OnTheHost(At(L"big\\many"), {"--many", "f", "200005"}));
    const MirrorPair many = Pair(At(L"big\\many"), At(L"dst"), kMirrorModeMirror);
    const MirrorPair other = Pair(At(L"other"), At(L"dst2"), kMirrorModeMirror);
    CMirrorCompareDlg dlg({many, other}, Area(), nullptr, -1, nullptr);
    RunDialog(dlg, [&](HWND d) {
        // 200000 rows from the first pair and one from the second: the limit holds for each pair
        // and not for the whole list.
        EXPECT_EQ(dlg.Rows().size(), kMaxCompareRowsPerPair + 1) << "the other pair's row as well";
        EXPECT_EQ(korvtest::ListRows(List(d)), static_cast<int>(kMaxCompareRowsPerPair + 1));
        const std::wstring summary = dlgtest::TextOf(d, kCompareSummaryId);
        // The text up to the line break is compared; the run line that follows is left out.
        EXPECT_EQ(summary.substr(0, summary.find(L'\n')),
                  L"200001 differences, 200001 shown · list limited to 200000 entries per pair");
        // The first rows the walker reported, in its (name) order.
        dlgtest::ChooseInCombo(d, kComparePairBoxId, 1);
        EXPECT_EQ(korvtest::ListCell(List(d), 0, kCompareColPath), L"f000000.dat");
        // The last position is 200000 - 1. The five files left out are f200000.dat to f200004.dat.
        EXPECT_EQ(korvtest::ListCell(List(d), static_cast<int>(kMaxCompareRowsPerPair - 1), kCompareColPath),
                  L"f199999.dat");
    });
    // Removed on the host: through Wine it takes most of a minute.
    EXPECT_TRUE(mirrortest::OnTheHost(At(L"big"), {"--rmtree", "many"}));
}

}  // namespace
}  // namespace korv
