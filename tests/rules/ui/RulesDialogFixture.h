// A temporary data folder with an items area, a rules engine that watches
// nothing by itself, and every modal window of the rules dialogs answered
// here: each dialog arriving at the seam goes to the handler of its class,
// message boxes are recorded and answered from a queue.
#pragma once

#include "rules/RulesTestSupport.h"
#include "support/MessagePump.h"
#include "support/RuleBuilders.h"
#include "support/TempDir.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "core/config/ConfigLoad.h"
#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "fw/DialogSeam.h"
#include "rules/RuleForm.h"
#include "rules/RuleHost.h"
#include "rules/ui/RuleEditDlg.h"
#include "rules/ui/RuleInputDlg.h"
#include "rules/ui/RuleLogDlg.h"
#include "rules/ui/RulePreviewDlg.h"
#include "rules/ui/RuleSuggestDlg.h"
#include "rules/ui/RuleUiEnv.h"
#include "rules/ui/RulesDlg.h"
#include "rules/ui/RulesEntry.h"
#include "support/DialogDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rulesdlg {

// Gives the dialog tests a temporary data folder, a configuration with one watched inbox, and
// scripted answers for every window that arrives at the seam. A test fills the handler slots and
// answer queues first, then opens a dialog through Seamed or RunList; Dispatch picks the handler
// by the dialog's class. What happened is recorded in counters and lists, such as saves, boxes and
// opened, to be checked afterwards. Saving writes a real config.json, which Saved loads again, so
// tests can tell the state on disk from the one in memory.
struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

using korvtest::Click;

// Picks a combo box entry and tells the dialog, as the user's choice does.
inline void SelectEntry(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent window, so the message a user's choice would cause
    // is sent by hand.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The position of a file type in the rule editor's type list.
inline int TypeIndex(const std::wstring& value) {
    const std::vector<korv::FormOption> options = korv::TypeOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == value) return static_cast<int>(i);
    // An unknown type gives -1, which CB_SETCURSEL takes as clearing the selection.
    return -1;
}

inline std::wstring CondJson(const korv::RuleCond& c) { return korv::RuleCond::ToJson(c).ToString(); }

inline std::wstring ItemText(HWND dialog, int id) { return fw::WindowText(GetDlgItem(dialog, id)); }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

inline void SetStateImage(HWND list, int row, int image) {
    LVITEMW lv{};
    lv.stateMask = LVIS_STATEIMAGEMASK;
    // State images count from 1. For the check boxes of a list view, 1 is unchecked and 2 is
    // checked.
    lv.state = INDEXTOSTATEIMAGEMASK(image);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&lv));
}

inline std::vector<std::wstring> Column(HWND list, int column) {
    fw::ListView view;
    view.AttachWindow(list);
    std::vector<std::wstring> out;
    for (int i = 0; i < view.Count(); ++i)
        out.push_back(view.ItemText(i, column));
    return out;
}

// Each test gets its own object of this class, so queues, counters and the data folder start
// fresh.
class RulesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list view class has to be registered before a dialog template that uses it can be
        // created.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(CreateDirectoryW(inbox.c_str(), nullptr));
        config = korvtest::OfficeConfig();
        // Together with the empty desktop folder list below, this keeps the files of whoever runs
        // the tests out of the engine; only the inbox is an input.
        config.ruleInput.desktop = false;
        config.ruleInput.folders = {inbox};
        host.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        // The environment holds pointers to members of the fixture, and the lambdas below capture
        // it, so none of them may be used after the test.
        env.config = &config;
        env.host = &host;
        env.save = [this] {
            ++saves;
            EXPECT_TRUE(config.Save(ConfigPath()));
        };
        // A refresh also saves, so it raises both counters; a test that counts saves has to
        // include the refreshes.
        env.refresh = [this] {
            ++refreshes;
            env.save();
        };
        // The step is recorded, not run. A label and its restore function share the same index in
        // the two lists, and a test calls the function itself to undo.
        env.pushUndo = [this](std::wstring label, std::function<void()> restore) {
            undoLabels.push_back(std::move(label));
            undos.push_back(std::move(restore));
        };
    }

    std::wstring ConfigPath() const { return data / L"config.json"; }

    // Loads from disk on every call, so a result taken before a click does not show what the click
    // saved.
    korv::Config Saved() const {
        korv::Config saved;
        EXPECT_TRUE(korv::LoadConfigFile(ConfigPath(), saved));
        return saved;
    }

    std::vector<std::wstring> SavedIds() const {
        std::vector<std::wstring> ids;
        for (const korv::RuleCfg& r : Saved().rules)
            ids.push_back(r.id);
        return ids;
    }

    void AddFile(const std::wstring& name) { ASSERT_TRUE(korv::WriteFileAtomic(inbox + L"\\" + name, L"x")); }

    // A rule on one extension targeting the office area, switched as asked.
    korv::RuleCfg& AddRule(const std::wstring& id, const std::wstring& ext, bool active = true,
                           int mode = korv::RuleCfg::kAuto) {
        korv::RuleCfg r = korvtest::ExtensionRule(id, ext, mode, korv::RuleCfg::kAssign, L"area-1");
        r.active = active;
        config.rules.push_back(r);
        // The reference points into the vector and may become invalid with the next AddRule, so
        // use it at once or go through config.rules.
        return config.rules.back();
    }

    // Runs the rules list with `act` as the user; the other dialogs go to
    // their handlers (an unhandled one is cancelled).
    void RunList(const std::function<void(HWND)>& act) {
        rules = act;
        Seamed([this] { korv::RulesUi::OpenRulesDialog(env, nullptr); });
    }

    // The answers are in force only while run executes; a dialog opened outside this call does not
    // reach them. The handlers read the members when they are called, so a test may still add
    // answers while a dialog is open.
    void Seamed(const std::function<void()>& run) {
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [this](HWND dialog) { Dispatch(dialog); };
        handlers.folder = [this](HWND, const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
            // An empty queue answers like a user who cancels the folder choice.
            if (folders.empty()) return std::nullopt;
            std::wstring f = folders.front();
            folders.pop_front();
            return f;
        };
        // Saving and opening share filePath. While it is unset, both behave as cancelled, but the
        // options are recorded either way.
        handlers.saveFile = [this](HWND, const fw::FileDialogOptions& o) -> std::optional<std::wstring> {
            fileOptions.push_back(o);
            return filePath;
        };
        handlers.openFile = [this](HWND, const fw::FileDialogOptions& o) {
            fileOptions.push_back(o);
            return filePath ? std::vector<std::wstring>{*filePath} : std::vector<std::wstring>{};
        };
        handlers.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            boxes.push_back({text, caption, type});
            // Without a prepared answer a yes/no box gets No and other boxes get OK. The mask
            // removes icon and default-button bits, so MB_YESNO with a warning icon is still
            // recognised.
            if (answers.empty()) return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
            const int a = answers.front();
            answers.pop_front();
            return a;
        };
        fw::DialogSeam seam(handlers);
        run();
    }

    void Dispatch(HWND dialog) {
        fw::Dialog* d = fw::Dialog::FromHwnd(dialog);
        auto call = [&](const char* kind, const std::function<void(HWND)>& handler) {
            // Recorded before the handler runs, so a dialog opened from within another one follows
            // it in the list, and dialogs without a handler are listed too.
            opened.push_back(kind);
            if (handler) handler(dialog);
        };
        if (dynamic_cast<korv::CRulesDlg*>(d))
            call("rules", rules);
        else if (dynamic_cast<korv::CRuleEditDlg*>(d))
            call("editor", editor);
        else if (dynamic_cast<korv::CRulePreviewDlg*>(d))
            call("preview", preview);
        else if (dynamic_cast<korv::CRuleInputDlg*>(d))
            call("input", input);
        else if (dynamic_cast<korv::CRuleSuggestDlg*>(d))
            call("suggest", suggest);
        else if (dynamic_cast<korv::CRuleLogDlg*>(d))
            call("log", log);
        else
            call("other", {});
    }

    static std::function<void(HWND)> Press(int id) {
        return [id](HWND dialog) { Click(dialog, id); };
    }

    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> out;
        for (const Box& b : boxes)
            out.push_back(b.text);
        return out;
    }

    // Has to be declared before inbox, whose initial value is built from it; members are
    // initialised in the order of declaration.
    korvtest::TempDir data;
    std::wstring inbox = data / L"Eingang";
    korv::Config config;
    // The handle is a made-up value and not a window of the test, so no test window receives the
    // host's messages.
    korv::RuleHost host{reinterpret_cast<HWND>(1), WM_APP + 60};
    korv::RuleUiEnv env;
    int saves = 0;
    int refreshes = 0;
    std::vector<std::wstring> undoLabels;
    std::vector<std::function<void()>> undos;
    std::vector<Box> boxes;
    std::deque<int> answers;
    std::deque<std::wstring> folders;
    std::optional<std::wstring> filePath;
    std::vector<fw::FileDialogOptions> fileOptions;
    std::vector<std::string> opened;
    // An empty slot is allowed: Dispatch then records the dialog without acting on it.
    std::function<void(HWND)> rules, editor, preview, input, suggest, log;
    // Set for the whole life of the fixture, since tests compare with literal English texts such
    // as "2 suggestions".
    rulestest::LanguageScope english{L"en"};
};

}  // namespace rulesdlg
