// The Content page of a mirror area: its folder pairs (added and edited in
// the pair wizard, from templates, as text, or switched on and off in the
// list) and the area-wide mirror settings in five sections, mirror profiles
// saved and loaded. The page works on its own pair list and its controls;
// only Apply writes the record.
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/Config.h"
#include "dialogs/area/AreaPage.h"
#include "fw/Controls.h"
#include "fw/ListCellTip.h"
#include "mirror/engine/MirrorPresets.h"
#include "mirror/engine/PairOverlap.h"
#include "mirror/model/MirrorOptions.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kMirrorCfgDialog = IDD_MIRROR_CFG;
constexpr int kMirrorCfgTabsId = 1690;
constexpr int kMirrorCfgListId = 1760;
constexpr int kMirrorCfgAddId = 1443;
constexpr int kMirrorCfgTemplateId = 1767;
constexpr int kMirrorCfgEditId = 1761;
constexpr int kMirrorCfgRemoveId = 1762;
constexpr int kMirrorCfgProfileId = 1763;
constexpr int kMirrorCfgPairWarningId = 1764;
constexpr int kMirrorCfgAutoStartId = 1447;
constexpr int kMirrorCfgModeId = 1692;
constexpr int kMirrorCfgConflictId = 1694;
constexpr int kMirrorCfgDeleteExtraId = 1446;
constexpr int kMirrorCfgDeleteModeId = 1671;
constexpr int kMirrorCfgGuardFilesId = 1678;
constexpr int kMirrorCfgGuardPercentId = 1680;
constexpr int kMirrorCfgDefaultsHintId = 1695;
constexpr int kMirrorCfgRunId = 1712;
constexpr int kMirrorCfgIntervalId = 1714;
constexpr int kMirrorCfgDailyId = 1717;
constexpr int kMirrorCfgExceptionTemplateId = 1696;
constexpr int kMirrorCfgExcludeId = 1445;
constexpr int kMirrorCfgIncludeId = 1698;
constexpr int kMirrorCfgSpeedId = 1769;
constexpr int kMirrorCfgAdvancedId = 1765;
// The commands of the profile menu.
constexpr UINT kMirrorProfileSave = 1;
constexpr UINT kMirrorProfileLoad = 2;
constexpr UINT kMirrorProfileText = 3;
// The largest profile file the page reads.
constexpr uint64_t kMaxMirrorProfileBytes = 4194304;

// The enabled pairs of every mirror area of the document (of every
// configuration) but the one with the id, each with its area's options and
// named with its area's title.
std::vector<PairReach> MirrorPairsOfOtherAreas(const Config& config, const std::wstring& areaId);

class CMirrorCfgDlg : public CAreaPage {
public:
    // `stateFolder`: where the area's engine keeps the pairs' files (the
    // wizard's preview reads a two-way pair's state there). `elsewhere`: the
    // pairs of the configuration's other mirror areas, which no pair of this
    // one may write over (MirrorPairsOfOtherAreas).
    CMirrorCfgDlg(AreaCfg& record, std::wstring stateFolder, std::vector<PairReach> elsewhere = {});

    // Validates and writes every mirror setting and the pair list into the
    // record; false after a message, with the section concerned shown and
    // its field focused, the record unchanged.
    bool Apply();
    bool PreTranslateMessage(MSG& msg) override;

    const std::vector<MirrorPair>& Pairs() const { return m_pairs; }
    int Section() const { return m_section; }
    const std::vector<int>& Sections() const { return m_sections; }
    const fw::ListCellTip& CellTip() const { return m_cellTip; }
    // Reads every control into the record's mirror keys (not the pairs).
    void StoreSettings(AreaCfg& record) const;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    MirrorOptions BaseOptions() const;
    void FillControls(const MirrorSettings& s);
    void RebuildSectionTabs(int section);
    void ShowSection(int section);
    void UpdateOptionControls();
    void UpdateDefaultsHint();
    void FillPairList(int select);
    int SelectedPair() const;
    void UpdatePairWarning();
    void UpdatePairButtons();
    void OnOptionChange();
    void OnAdvancedToggle();
    void OnPairItemChanged(const NMLISTVIEW& change);
    void OnAddPair();
    void OnEditPair();
    void OnRemovePair();
    void EditPair(int index, const MirrorPreset* preset);
    void OnPairTemplate();
    void OnExceptionTemplate();
    void OnProfileMenu();
    void SaveProfile();
    void LoadProfile();
    void ApplyLoadedProfile(const AreaCfg& loaded);
    void EditPairsAsText();
    HWND Owner() const;
    POINT BelowButton(int id) const;
    int ListEntry(int id, int fallback, int count) const;

    AreaCfg& m_record;
    std::wstring m_stateFolder;
    std::vector<PairReach> m_elsewhere;
    fw::TabControl m_tabs;
    fw::ListView m_list;
    fw::ListCellTip m_cellTip;
    std::vector<MirrorPair> m_pairs;
    std::vector<int> m_sections;
    int m_section = 0;
    bool m_advanced = false;
    bool m_filling = false;
};

}  // namespace korv
