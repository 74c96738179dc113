// The step-by-step dialog in which one mirror pair is made or edited:
// source, target, mode, delete behaviour, schedule and a summary with a
// preview of the first synchronisation, computed on a worker thread of its
// own with the engine's walkers and without changing anything. Every choice
// becomes a per-pair value of the pair it hands out.
#pragma once

#include "fw/Dialog.h"
#include "mirror/engine/MirrorControl.h"
#include "mirror/model/MirrorOptions.h"
#include "mirror/model/MirrorPair.h"
#include "mirror/ui/PairWizardInput.h"
#include "res/Resource.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korv {

constexpr int kPairWizardDialog = IDD_MIRROR_WIZARD;
constexpr int kWizStepLine = 1780;
constexpr int kWizQuestion = 1781;
constexpr int kWizSource = 1782;
constexpr int kWizSourceBrowse = 1783;
constexpr int kWizSourceHint = 1784;
constexpr int kWizTarget = 1785;
constexpr int kWizTargetBrowse = 1786;
constexpr int kWizTargetHint = 1787;
constexpr int kWizModeMirror = 1788;
constexpr int kWizModeUpdate = 1790;
constexpr int kWizModeTwoWay = 1792;
constexpr int kWizDeleteVersions = 1794;
constexpr int kWizDeleteRecycle = 1796;
constexpr int kWizDeletePermanent = 1798;
constexpr int kWizRunContinuous = 1800;
constexpr int kWizRunInterval = 1801;
constexpr int kWizInterval = 1802;
constexpr int kWizRunDaily = 1804;
constexpr int kWizDaily = 1805;
constexpr int kWizRunManual = 1806;
constexpr int kWizSummary = 1808;
constexpr int kWizPreview = 1809;
constexpr int kWizPreviewResult = 1810;
constexpr int kWizMessage = 1811;
constexpr int kWizBack = 1812;
constexpr int kWizNext = 1813;
constexpr int kWizSpeed = 1815;
constexpr UINT_PTR kWizPreviewTimer = 7;

class CMirrorPairWizard : public fw::Dialog {
public:
    // `elsewhere`: the pairs of the other mirror areas, which the pair must
    // not write over any more than the area's other pairs.
    CMirrorPairWizard(MirrorPair pair, bool isNew, MirrorOptions areaOptions, std::vector<MirrorPair> otherPairs,
                      HWND parent, std::wstring presetTitle, std::wstring presetText,
                      std::vector<PairReach> elsewhere = {});
    ~CMirrorPairWizard() override;

    INT_PTR Run() { return DoModal(m_parent); }
    // Valid only after the dialog ended with IDOK.
    const MirrorPair& ResultPair() const { return m_resultPair; }
    int32_t Step() const { return m_step; }
    bool PreviewRunning() const { return m_previewRunning.load(); }

    bool ValidateStep(int32_t step);
    MirrorPair BuildPairFromControls() const;
    void UpdateWarnings();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override;

private:
    // The counts of one preview, written by the worker at its end.
    struct PreviewResult {
        int32_t added = 0;
        int32_t changed = 0;
        int32_t onlyTarget = 0;
        int32_t conflicts = 0;
        uint64_t newBytes = 0;
        std::wstring error;
    };

    void ShowStep(int32_t n);
    void OnNext();
    void OnBack();
    void OnBrowse(int edit);
    void OnPreview();
    void OnOptionChanged();
    void OnTimer();
    void StopPreview();
    void WriteSummary();
    void FocusSelectedRadio(std::initializer_list<int> lastFirst);
    PairWizardChoices ChoicesFromControls() const;
    std::wstring Text(int id) const;
    bool IsChecked(int id) const;

    MirrorPair m_resultPair;
    MirrorPair m_workPair;
    bool m_isNew;
    MirrorOptions m_areaOptions;
    std::vector<MirrorPair> m_otherPairs;
    std::vector<PairReach> m_elsewhere;
    HWND m_parent;
    std::wstring m_presetTitle;
    std::wstring m_presetText;
    int32_t m_step = 0;
    int32_t m_shownDailyMinute = 120;

    std::thread m_previewThread;
    std::unique_ptr<MirrorControl> m_previewControl;
    std::atomic<bool> m_previewRunning{false};
    std::atomic<bool> m_previewDone{false};
    std::atomic<int32_t> m_previewLive{0};
    std::mutex m_resultMutex;
    PreviewResult m_result;  // guarded by m_resultMutex
};

}  // namespace korv
