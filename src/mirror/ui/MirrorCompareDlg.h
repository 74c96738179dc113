// The differences between source and target of a mirror area's pairs, with
// an action chosen per entry and a run of exactly those choices. A compare
// worker walks the pairs as a dry run; a run worker applies the chosen ops
// while the area's engine is paused. Workers never touch a window: timer 1
// picks up their results.
#pragma once

#include "mirror/engine/CompareRow.h"
#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorRunStats.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"
#include "mirror/ui/CompareHandOver.h"
#include "mirror/ui/CompareList.h"

#include "fw/Dialog.h"
#include "fw/ListCellTip.h"
#include "res/Resource.h"

#include <commctrl.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korv {

constexpr int kCompareDialog = IDD_MIRROR_COMPARE;
constexpr int kComparePairLabelId = 1740;
constexpr int kComparePairBoxId = 1741;
constexpr int kCompareSearchLabelId = 1742;
constexpr int kCompareSearchId = 1743;
constexpr int kCompareKindBoxId = 1744;
constexpr int kCompareAgainId = 1745;
constexpr int kCompareToTargetId = 1746;
constexpr int kCompareToSourceId = 1747;
constexpr int kCompareDeleteId = 1748;
constexpr int kCompareSkipId = 1749;
constexpr int kCompareResetId = 1750;
constexpr int kCompareListId = 1751;
constexpr int kCompareSummaryId = 1752;
constexpr int kCompareStatusId = 1753;
constexpr int kCompareHintId = 1754;
constexpr int kCompareRunId = 1755;

constexpr UINT_PTR kCompareTimerId = 1;
constexpr UINT kCompareTimerMs = 150;
// Rows one pair contributes at most.
constexpr size_t kMaxCompareRowsPerPair = 200000;

class CMirrorCompareDlg : public fw::Dialog {
public:
    // `initialPair` -1 (or out of range) shows all pairs first; `engine` may
    // be null.
    CMirrorCompareDlg(std::vector<MirrorPair> pairs, MirrorOptions areaOptions, MirrorEngine* engine,
                      int32_t initialPair, HWND owner);
    ~CMirrorCompareDlg() override;

    INT_PTR Run() { return DoModal(m_owner); }

    bool PreTranslateMessage(MSG& msg) override;

    // What the dialog holds, for its owner's tests.
    const std::vector<CompareRow>& Rows() const { return m_rows; }
    const std::vector<int32_t>& Visible() const { return m_visible; }
    bool Comparing() const { return m_compareRunning; }
    bool Running() const { return m_runRunning; }
    double Throughput() const { return m_throughput; }
    int32_t RunnableCount() const { return m_runnableCount; }
    int32_t DeleteCount() const { return m_deleteCount; }
    // The text of a list cell, as the list shows it.
    std::wstring CellText(int item, int column) const;
    const fw::ListCellTip& CellTip() const { return m_cellTip; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    void StartCompare();
    void CompareWorker() noexcept;
    void RunWorker(std::vector<std::vector<MirrorOp>> ops) noexcept;
    void OnTimer();
    void FlushPendingRows(bool force);
    void ShowCompareProgress();
    void OnCompareFinished();
    void ApplyFilterAndSort();
    void OnFilterChange();
    void OnColumnClick(int column);
    void ShowSortArrow() const;
    void UpdateSummary();
    void UpdateButtons() const;
    void OnActionButton(int id);
    void OnContextMenu(HWND window, POINT at);
    void OnRun();
    void OnRunFinished();
    void OnSize(UINT type);
    void SetColumnWidths() const;
    void ReadThroughput();
    void FillDispInfo(LVITEMW& item) const;
    INT_PTR OnNotify(const NMHDR& header);
    std::vector<int> SelectedItems() const;
    void SetStatus(const std::wstring& text) const;
    int EnabledPairCount() const;
    void JoinWorkers();
    void ResumeEngineAfterRun();

    HWND m_owner;
    const std::vector<MirrorPair> m_pairs;
    const MirrorOptions m_areaOptions;
    std::vector<MirrorOptions> m_effective;  // per pair
    MirrorEngine* m_engine;
    const int32_t m_initialPair;

    std::vector<CompareRow> m_rows;
    std::vector<int32_t> m_visible;
    int32_t m_sortColumn = kCompareColPath;
    bool m_sortAscending = true;
    bool m_listTruncated = false;
    double m_throughput = 0;
    int32_t m_runnableCount = 0;
    int32_t m_deleteCount = 0;
    bool m_listReady = false;

    std::thread m_compareThread;
    MirrorControl m_compareControl;
    std::atomic<bool> m_compareRunning{false};
    std::atomic<bool> m_compareDone{false};
    std::atomic<int32_t> m_foundCount{0};
    std::atomic<int32_t> m_currentPairIndex{-1};
    CompareHandOver m_handOver;

    std::thread m_runThread;
    MirrorControl m_runControl;
    std::atomic<bool> m_runRunning{false};
    std::atomic<bool> m_runDone{false};
    std::atomic<uint64_t> m_runProgress{0};
    int32_t m_runTotal = 0;
    MirrorRunStats m_runStats;
    bool m_enginePausedByRun = false;

    SIZE m_initialClient{};
    SIZE m_minTrack{};
    std::map<int, RECT> m_layout;

    fw::ListCellTip m_cellTip;
};

}  // namespace korv
