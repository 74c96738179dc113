// Copies or moves areas from one configuration to another. The dialog lists
// the configurations and their areas straight from the configuration document
// and does every transfer through the main window's callback; it stays open
// for several transfers and ends only with Close.
#pragma once

#include "core/config/Config.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int kConfigOrgDialog = IDD_CONFIG_ORG;
constexpr int kConfigOrgSourceId = 2002;
constexpr int kConfigOrgSwapId = 2003;
constexpr int kConfigOrgTargetId = 2005;
constexpr int kConfigOrgSourceListId = 2007;
constexpr int kConfigOrgAllId = 2008;
constexpr int kConfigOrgNoneId = 2009;
constexpr int kConfigOrgTargetListId = 2011;
constexpr int kConfigOrgCopyId = 2012;
constexpr int kConfigOrgMoveId = 2013;
constexpr int kConfigOrgHintId = 2014;
constexpr int kConfigOrgStatusId = 2015;
constexpr int kConfigOrgRunId = 2016;

// (source id, target id, area ids, move) -> the number transferred; 0 or
// less when nothing was done.
using AreaTransfer = std::function<int(const std::wstring& from, const std::wstring& to,
                                       const std::vector<std::wstring>& ids, bool move)>;

class CConfigOrgDlg : public fw::Dialog {
public:
    // The document must outlive the dialog; its transfers change it.
    CConfigOrgDlg(Config& config, AreaTransfer transfer, HWND parent);

    INT_PTR Run() { return DoModal(m_parent); }

protected:
    bool OnInitDialog() override;
    // Enter: the transfer.
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The id of the configuration selected in that list; empty for none.
    std::wstring SelectedId(int comboId) const;
    void FillProfileLists(const std::wstring& sourceId, const std::wstring& targetId);
    void FillAreaLists();
    void FillAreaList(int listId, const std::wstring& profileId, std::vector<std::wstring>* ids);
    std::vector<std::wstring> TickedIds() const;
    bool Moving() const;
    void UpdateState();
    void TickAll(bool tick);
    void Swap();
    void RunTransfer();
    void OnListChanged(const NMLISTVIEW& change);

    Config& m_config;
    AreaTransfer m_transfer;
    HWND m_parent;
    // One id per row of the source list; none for the "(no areas)" row.
    std::vector<std::wstring> m_sourceIds;
    bool m_filling = false;
};

}  // namespace korv
