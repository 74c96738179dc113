// The widget of a mirror area: it owns the area's engine while it runs, hands
// it the area's pairs and options, turns its notes into toasts, refreshes
// its view from a 500 ms tick that repaints only when the state signature
// changed, and runs the commands of its buttons, menu and keys. UI thread
// only, except the note callback, which only posts.
#pragma once

#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/PairStateFiles.h"
#include "widgets/Widget.h"
#include "widgets/mirror/MirrorPairRow.h"
#include "widgets/mirror/ThroughputSampler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korv {

// The mirror commands of the buttons and the menu (1 to 11) and of a pair's menu (50 to 55).
constexpr int kMirrorCmdStart = 1;
constexpr int kMirrorCmdPause = 2;
constexpr int kMirrorCmdStop = 3;
constexpr int kMirrorCmdDifferences = 4;
constexpr int kMirrorCmdConfirm = 5;
constexpr int kMirrorCmdDiscard = 6;
constexpr int kMirrorCmdSyncAll = 7;
constexpr int kMirrorCmdHistory = 8;
constexpr int kMirrorCmdErrorsOnly = 9;
constexpr int kMirrorCmdSaveLog = 10;
constexpr int kMirrorCmdCompare = 11;

// Hands the area window a copy of the engine's note with WM_APP+18: a token
// in lParam, the copy freed here when posting fails.
bool PostMirrorNote(HWND window, const MirrorNote& note);

class MirrorWidget final : public Widget {
public:
    explicit MirrorWidget(WidgetHost& host);
    ~MirrorWidget() override;

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool UsesButtons() const override { return true; }
    void OnButton(int command) override;
    std::wstring ButtonHint(int command) const override;
    bool OnWheel(int delta, POINT client) override;
    bool OnKeyAction(int action) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    void AppendAccChildren(std::vector<acc::AccChild>& children) override;

    MirrorOptions MirrorAreaOptions() const;
    void ApplyMirrorModel(bool autoStart);
    void OnMirrorTimer();
    LRESULT OnMirrorNote(WPARAM wp, LPARAM lp);
    void ShowMirrorDeleteNotice();
    void MirrorCommand(int command);
    void MirrorPairCommand(int command);
    void LoadMirrorHistory();
    void LoadMirrorLastRuns();
    void SaveMirrorLog();
    void OpenMirrorCompare(int32_t pairIndex);
    MirrorPairRow MirrorPairStatusText(int32_t index, const PairStatus* status, int engineState) const;
    std::wstring MirrorStateSignature() const;
    int32_t MirrorPairHitTest(POINT client) const;
    void PaintMirror(HDC dc, const RECT& body, COLORREF text, COLORREF background);

    // What the widget holds, for its owner's tests.
    MirrorEngine* Engine() const { return m_mirrorEngine.get(); }
    bool ShowsDiff() const { return m_mirrorShowDiff; }
    bool ShowsHistory() const { return m_mirrorShowHistory; }
    bool ErrorsOnly() const { return m_mirrorErrorsOnly; }
    int32_t Scroll() const { return m_mirrorScroll; }
    int32_t ScrollMax() const { return m_mirrorScrollMax; }
    const std::wstring& StateFolder() const { return m_mirrorStateFolder; }
    const std::vector<uint64_t>& LastRunMs() const { return m_mirrorLastRunMs; }
    const std::vector<std::vector<MirrorRunRecord>>& History() const { return m_mirrorHistory; }
    const std::vector<ThroughputSampler>& Samplers() const { return m_mirrorSamplers; }
    const std::vector<std::pair<RECT, int32_t>>& Hits() const { return m_mirrorHits; }
    const std::wstring& Signature() const { return m_mirrorSignature; }
    int32_t ContextPair() const { return m_mirrorContextPair; }

private:
    const std::vector<MirrorPair>& Pairs() const { return m_host.Record().mirror.mirrorPairs; }
    int State() const { return m_mirrorEngine ? m_mirrorEngine->GetState() : kEngineStopped; }
    void Refresh();
    void ScrollBy(int delta);
    void OpenPairFolder(const std::wstring& stored);

    WidgetHost& m_host;
    std::unique_ptr<MirrorEngine> m_mirrorEngine;
    bool m_mirrorShowDiff = false;
    bool m_mirrorShowHistory = false;
    bool m_mirrorErrorsOnly = false;
    std::wstring m_mirrorStateFolder;
    std::vector<std::vector<MirrorRunRecord>> m_mirrorHistory;
    std::vector<uint64_t> m_mirrorLastRunMs;
    int32_t m_mirrorFilesRunCounter = -1;
    int32_t m_mirrorPanelRunCounter = 0;
    int32_t m_mirrorContextPair = -1;
    std::vector<std::pair<RECT, int32_t>> m_mirrorHits;
    std::vector<ThroughputSampler> m_mirrorSamplers;
    int32_t m_mirrorScroll = 0;
    int32_t m_mirrorScrollMax = 0;
    std::wstring m_mirrorSignature;
};

}  // namespace korv
