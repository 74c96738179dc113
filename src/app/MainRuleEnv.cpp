// The main window's side of the rules dialogs: the environment it hands them
// and its two entries: the rules list and a rule for one area item.

#include "app/MainWnd.h"
#include "rules/Inbox.h"
#include "rules/ui/RulesEntry.h"

#include <utility>

namespace korv {

RuleUiEnv CMainWnd::MakeRuleEnv() {
    RuleUiEnv env;
    env.config = &m_store.config;
    env.host = m_rules.get();
    env.save = [this] { SaveConfig(); };
    env.refresh = [this] {
        RefreshAreasFromConfig();
        SaveConfig();
    };
    env.pushUndo = [this](std::wstring label, std::function<void()> restore) {
        PushUndo(std::move(label), std::move(restore));
    };
    return env;
}

void CMainWnd::OnRules() {
    if (!m_rules) return;
    RulesUi::OpenRulesDialog(MakeRuleEnv(), Hwnd());
}

void CMainWnd::OnNewRuleFromItem(const std::wstring& path) {
    if (!m_rules) return;
    FileInfo file;
    if (!StatFileInfo(path, file)) return;
    RulesUi::CreateRuleForItem(MakeRuleEnv(), file, Hwnd());
}

}  // namespace korv
