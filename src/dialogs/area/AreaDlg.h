// The settings dialog of one area: a Content tab with the page of the area's
// kind (file areas have none), Appearance (layout, colour, background image,
// icon size and tint, with a live contrast warning) and Behavior. Every
// handler writes into the caller's copy of the record at once, so the caller
// drops that copy unless the dialog ends with OK.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr int kAreaDialog = IDD_AREA;
constexpr int kAreaNameLabelId = 1520;
constexpr int kAreaNameId = 1521;
constexpr int kAreaTabsId = 1522;
constexpr int kAreaLayoutLabelId = 1523;
constexpr int kAreaLayoutId = 1524;
constexpr int kAreaColorId = 1525;
constexpr int kAreaResetColorId = 1526;
constexpr int kAreaBackgroundId = 1527;
constexpr int kAreaRemoveBackgroundId = 1528;
constexpr int kAreaBackgroundPathId = 1529;
constexpr int kAreaIconSizeLabelId = 1533;
constexpr int kAreaIconSizeId = 1534;
constexpr int kAreaTintId = 1535;
constexpr int kAreaRemoveTintId = 1536;
constexpr int kAreaOnTopId = 1537;
constexpr int kAreaBehaviorHintId = 1539;
constexpr int kAreaCollapseId = 1540;
constexpr int kAreaContrastId = 1541;
constexpr int kAreaSuggestionId = 1542;
constexpr int kAreaAllConfigsId = 1543;
constexpr int kAreaAllConfigsHintId = 1544;

// A contrast ratio with one decimal, with a decimal comma outside English.
std::wstring FormatContrastRatio(double ratio);

class CAreaDlg : public fw::Dialog {
public:
    CAreaDlg(AreaCfg& record, std::wstring kindFolder, HWND parent, ContentPageFactory pages = CreateContentPage);

    // IDOK when the record holds the values to take over.
    INT_PTR Run() { return DoModal(m_parent); }

    bool HasContentTab() const { return m_hasContent; }
    int AppearanceTab() const { return m_appearanceTab; }
    fw::Dialog* Page() const { return m_page.page.get(); }
    uint32_t SuggestedColor() const { return m_suggestedColor; }
    uint32_t SuggestedTint() const { return m_suggestedTint; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool IsItems() const { return m_record.kind == L"items"; }
    void CreatePage();
    void FillLayouts() const;
    void FillIconSizes() const;
    void ShowPage(int tab);
    void UpdateControls();
    void UpdateContrastWarning();
    // The id of the layout chosen in the list, the record's when none is.
    std::wstring ChosenLayout() const;
    void OnChooseColor();
    void OnResetColor();
    void OnChooseBackground();
    void OnRemoveBackground();
    void OnChooseTint();
    void OnRemoveTint();
    void OnUseSuggestion();

    AreaCfg& m_record;
    const std::wstring m_initialTitle;
    const std::wstring m_initialLayout;
    const std::wstring m_kindFolder;
    HWND m_parent;
    ContentPageFactory m_pages;
    const bool m_hasContent;
    const int m_appearanceTab;
    ContentPage m_page;
    // What the contrast check suggests; 0 for nothing.
    uint32_t m_suggestedColor = 0;
    uint32_t m_suggestedTint = 0;
    bool m_appearanceShowing = false;
    fw::TabControl m_tabs;
    fw::ComboBox m_layouts;
    fw::ComboBox m_iconSizes;
};

namespace areadlg {

// Runs the area dialog modally over its area window on the record, which it
// edits in place; true when it ended with OK. The record may have changed
// on false too. `mirrorElsewhere`: for a mirror area, the pairs of the other
// mirror areas (MirrorPairsOfOtherAreas), which its pairs must not write over.
bool RunAreaSettingsDlg(AreaCfg& record, HWND owner, const std::wstring& kindFolder,
                        std::vector<PairReach> mirrorElsewhere = {});

}  // namespace areadlg

}  // namespace korv
