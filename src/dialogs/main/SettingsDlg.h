// The program-wide settings: language, the five shortcuts, text expansion,
// the layout for new areas, autostart and hover reveal on four tabs, and
// buttons for the data actions. It edits its own copy of the values; the
// caller applies them after OK and then runs the chosen after-close action.
#pragma once

#include "dialogs/main/HotkeyEdit.h"
#include "dialogs/main/SettingsRecords.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <array>
#include <functional>
#include <vector>

namespace korv {

constexpr int kSettingsDialog = IDD_SETTINGS;
constexpr int kSettingsTabsId = 1481;
constexpr int kSettingsLanguageId = 1483;
constexpr int kSettingsAutostartId = 1484;
constexpr int kSettingsPeekId = 1487;
constexpr int kSettingsPeekDefaultId = 1560;
constexpr int kSettingsSearchId = 1520;
constexpr int kSettingsSearchDefaultId = 1521;
constexpr int kSettingsFocusId = 1658;
constexpr int kSettingsFocusDefaultId = 1659;
constexpr int kSettingsSnippetId = 1941;
constexpr int kSettingsSnippetDefaultId = 1942;
constexpr int kSettingsNoteId = 1947;
constexpr int kSettingsNoteDefaultId = 1948;
constexpr int kSettingsExpandId = 1943;
constexpr int kSettingsExcludeId = 1945;
constexpr int kSettingsLayoutId = 1490;
constexpr int kSettingsApplyLayoutId = 1491;
constexpr int kSettingsNoHoverId = 1562;
constexpr int kSettingsSaveArrangementId = 1500;
constexpr int kSettingsLoadArrangementId = 1501;
constexpr int kSettingsResetId = 1502;
constexpr int kSettingsMissingIconsId = 1503;
constexpr int kSettingsWizardId = 1504;
constexpr int kSettingsRestartId = 1505;
constexpr int kSettingsOpenLogId = 1506;
constexpr int kSettingsStarterId = 1566;
constexpr int kSettingsDataFolderId = 1507;
constexpr int kSettingsVersionId = 1508;
constexpr int kSettingsPrivacyId = 1509;

constexpr int kSettingsTabGeneral = 0;
constexpr int kSettingsTabAppearance = 1;
constexpr int kSettingsTabData = 2;
constexpr int kSettingsTabInfo = 3;
constexpr int kSettingsTabCount = 4;

// The controls of each tab, by tab index.
const std::array<std::vector<int>, kSettingsTabCount>& SettingsTabControls();

class CSettingsDlg : public fw::Dialog {
public:
    CSettingsDlg(SettingsValues values, SettingsActions actions, HWND parent);

    // 0 General, 1 Appearance, 2 Data, 3 Info; before Run.
    void SetStartTab(int tab) { m_startTab = tab; }
    INT_PTR Run() { return DoModal(m_parent); }

    // After IDOK: the edited values and the action chosen to run after them.
    const SettingsValues& Values() const { return m_values; }
    const std::function<void()>& PendingAction() const { return m_pending; }

    void ShowTab(int tab);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // True when the values were stored and the dialog ends.
    bool Accept();
    void RunAfterClose(const std::function<void()>& action);
    void Refuse(int textId, int focusId);
    void SetDefaultShortcut(int editId, const wchar_t* text);
    void ApplyLayoutToAll();

    HWND m_parent;
    SettingsValues m_values;
    SettingsActions m_actions;
    int m_startTab = kSettingsTabGeneral;
    std::function<void()> m_pending;
    std::array<CHotkeyEdit, 5> m_hotkeys;
};

}  // namespace korv
