// The main window's side of the rules engine: its notify message, the rules
// timer with the toasts it turns the engine's notices into, and the undo of
// what the rules did.

#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "core/FileUtil.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "rules/RuleText.h"

#include <utility>

namespace korv {

namespace {

constexpr int kBatchToastMs = 10000;
constexpr int kRemovalToastMs = 8000;
constexpr int kGaveUpToastMs = 8000;
constexpr int kProposalsToastMs = 12000;
constexpr int kUndoLeftToastMs = 8000;

}  // namespace

// Returns whether a host was made; Start begins the one-second rules timer only on true. With the
// seam off m_rules stays null, which the callers here treat as rules being absent.
bool CMainWnd::StartRulesEngine() {
    if (!m_seams.rulesEngine) return false;
    m_rules = std::make_unique<RuleHost>(Hwnd(), kMsgRuleEvents);
    m_rules->Init(m_store.DataDir(), m_store.config);
    return true;
}

// The host object itself stays in m_rules, so the SaveConfig near the end of Shutdown still hands
// it the configuration.
void CMainWnd::StopRulesEngine() {
    if (!m_rules) return;
    m_rules->SaveLearned();
    m_rules->StopWatching();
}

void CMainWnd::ApplyConfigToRules() {
    if (m_rules) m_rules->ApplyConfig(m_store.config);
}

void CMainWnd::OnRuleEvents() {
    if (!m_rules) return;
    // Moves and proposals change no configuration: nothing to refresh or save.
    if (m_rules->ProcessPending(m_store.config).changed) {
        RefreshAreasFromConfig();
        SaveConfig();
    }
}

void CMainWnd::RulesTick() {
    if (!m_rules) return;
    // Configuration changes are applied and saved before the toasts, so their undo actions start
    // from the refreshed areas.
    if (m_rules->Tick(m_store.config)) {
        RefreshAreasFromConfig();
        SaveConfig();
    }
    ShowBatchNotice();
    ShowRemovalToasts();
    for (const std::wstring& path : m_rules->TakeGaveUp())
        ShowToast(fw::FormatText(Tr(1064), {FileNameOf(path)}), L"", {}, kGaveUpToastMs);
    const size_t proposals = m_rules->executor.proposals.size();
    // A toast needs a rise since the last tick: going from 2 to 3 shows one that says 3, while
    // falling from 3 to 1 stays quiet but is stored, so a later 2 is reported again.
    if (proposals > m_lastProposalCount)
        ShowToast(
            fw::FormatText(Tr(1009), {std::to_wstring(proposals)}), Tr(1065), [this] { OnRules(); }, kProposalsToastMs);
    m_lastProposalCount = proposals;
}

void CMainWnd::ShowBatchNotice() {
    const RuleBatchNotice notice = m_rules->executor.TakeBatchNotice(m_store.config, NowUnixSeconds());
    if (!notice.present) return;
    // The ids are copied into the action because the notice is gone by the time the user clicks.
    ShowToast(
        notice.text, Tr(1012), [this, ids = notice.ids] { UndoRuleActions(ids); }, kBatchToastMs);
}

void CMainWnd::UndoRuleActions(const std::vector<int>& ids) {
    if (!m_rules) return;
    const int undone = m_rules->executor.UndoActions(m_store.config, ids);
    RefreshAreasFromConfig();
    // With 5 ids and 3 undone, 2 are left and reported; when all were undone no toast appears.
    SaveConfig();
    // Files that stayed where the rules put them must not pass in silence.
    const int left = static_cast<int>(ids.size()) - undone;
    if (left > 0) ShowToast(fw::FormatText(Tr(1367), {std::to_wstring(left)}), L"", {}, kUndoLeftToastMs);
}

void CMainWnd::ShowRemovalToasts() {
    std::vector<IconRemoval> list = m_rules->TakeRemovals();
    // Each pass gathers the removals that share rule, area and tab with the first entry and keeps
    // the rest for the next pass. For groups A, B, A the first toast covers both A entries and the
    // second covers B. The first entry matches itself, so the list shrinks and the loop ends.
    while (!list.empty()) {
        // A copy, because its path is moved out of the list below and still needed for the label.
        const IconRemoval first = list.front();
        ClearedItems cleared;
        std::vector<IconRemoval> others;
        for (IconRemoval& r : list) {
            if (r.ruleId == first.ruleId && r.areaId == first.areaId && r.tab == first.tab) {
                if (!r.displayName.empty()) cleared.names[ToLower(r.path)] = r.displayName;
                cleared.items.push_back(std::move(r.path));
            } else {
                others.push_back(std::move(r));
            }
        }
        list = std::move(others);

        // A rule that is no longer in the configuration is named by its id.
        const RuleCfg* rule = m_store.config.FindRule(first.ruleId);
        const std::wstring ruleName = rule ? rule->name : first.ruleId;
        RuleCfg probe;
        probe.action = RuleCfg::kRemove;
        probe.targetArea = first.areaId;
        probe.targetTab = first.tab;
        const std::wstring target = RuleTargetText(m_store.config, probe);
        const size_t count = cleared.items.size();
        const std::wstring label =
            count == 1
                ? fw::FormatText(Tr(1152), {first.displayName.empty() ? FileNameOf(first.path) : first.displayName})
                : fw::FormatText(Tr(1153), {static_cast<int>(count)});
        // The toast takes back its own group, whatever was pushed since.
        const uint64_t step = PushItemsRestore(label, first.areaId, first.tab, cleared);
        ShowToast(
            fw::FormatText(Tr(1164), {ruleName, std::to_wstring(count), target}), Tr(1012),
            [this, step] { UndoStep(step); }, kRemovalToastMs);
    }
}

}  // namespace korv
