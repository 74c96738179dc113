// The hub: starts a new area of a chosen kind and lists the areas of the
// active configuration with their kind and state, acting on the selected one.
// It changes nothing itself: every action is a callback of the caller, and
// the results (a kind, the settings request, a command of the display menu)
// are read after the dialog has ended.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int kHubDialog = IDD_HUB;
constexpr int kHubNewAreaTitleId = 1461;
constexpr int kHubListTitleId = 1465;
constexpr int kHubListId = 1466;
constexpr int kHubShowId = 1467;
constexpr int kHubDeleteId = 1468;
constexpr int kHubHintId = 1469;
constexpr int kHubSettingsId = 1510;
constexpr int kHubMoreId = 1514;
constexpr int kHubBringToPointerId = 1515;
constexpr int kHubResetPositionId = 1516;
constexpr int kHubFilterId = 1517;
constexpr int kHubFilterLabelId = 1518;
constexpr int kHubHideId = 1521;

struct HubItem {
    std::wstring id;
    std::wstring title;
    std::wstring kind;
    bool hidden = false;
    // Shown, with a window that fitting to the monitors would move.
    bool offScreen = false;
};

// "Hidden", "Off screen" or "Visible".
std::wstring HubStatusText(const HubItem& item);

class CHubDlg : public fw::Dialog {
public:
    using ListItems = std::function<std::vector<HubItem>()>;
    using AreaAction = std::function<void(const std::wstring& areaId)>;
    // True when the area was deleted.
    using DeleteAction = std::function<bool(const std::wstring& areaId)>;
    // The command chosen in the display menu shown over the hub, 0 for none.
    using MoreMenu = std::function<UINT(HWND hub)>;

    CHubDlg(ListItems listItems, AreaAction show, DeleteAction deleteArea, HWND parent);

    // Set before Run; an empty one makes its button do nothing.
    AreaAction bringToPointer;
    AreaAction resetPosition;
    AreaAction hide;
    MoreMenu moreMenu;

    // IDOK with Kind() set; IDCANCEL otherwise.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::wstring& Kind() const { return m_kind; }
    bool SettingsRequested() const { return m_settingsRequested; }
    UINT MoreCommand() const { return m_moreCommand; }

    // Reads the rows again through the list callback and refills the list,
    // keeping the selected area selected where it is still listed.
    void RefreshList();
    // Row i of the list control is element i.
    const std::vector<HubItem>& Rows() const { return m_rows; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void SizeColumns() const;
    void UpdateButtons() const;
    // The selected row, null when there is none.
    const HubItem* SelectedRow() const;
    // Runs the action on the selected area, then refreshes the list.
    void ActOnSelection(const AreaAction& action);
    void OnDelete();
    void OnMore();

    HWND m_parent;
    ListItems m_listItems;
    AreaAction m_show;
    DeleteAction m_deleteArea;
    std::wstring m_kind;
    bool m_settingsRequested = false;
    UINT m_moreCommand = 0;
    std::vector<HubItem> m_rows;
    fw::ListView m_list;
};

}  // namespace korv
