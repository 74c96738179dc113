/*
 * Runs the settings dialog of one area, with an optional Content page as a child window and the
 * appearance and behaviour controls directly on the dialog. Choices of colour, tint and background
 * go into the record at once, and UpdateControls then refreshes the buttons and the contrast
 * warning. Name, layout, icon size and check boxes are read only in OnOK, after the Content page
 * has accepted its input. ShowPage switches tabs by showing and hiding groups of controls.
 */
#include "dialogs/area/AreaDlg.h"

#include "core/DialogPalette.h"
#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Looks.h"
#include "core/Texts.h"
#include "dialogs/area/PageFields.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace korv {

namespace {

// Where the colour dialogs start when nothing is chosen yet.
constexpr uint32_t kFirstAreaColor = 0x3E4656;
constexpr uint32_t kFirstTint = 0xFFAA00;
// The page below the tabs and above the bottom buttons, in dialog units.
constexpr int kPageTop = 56;
constexpr int kPageGapAboveButtons = 9;

// ShowPage shows and hides the controls of these three lists. A control added to a tab must be
// entered in its list, or it stays as it is on every tab.
constexpr int kAppearanceIds[] = {kAreaLayoutLabelId, kAreaLayoutId,           kAreaColorId,         kAreaResetColorId,
                                  kAreaBackgroundId,  kAreaRemoveBackgroundId, kAreaBackgroundPathId};
constexpr int kItemsAppearanceIds[] = {kAreaIconSizeLabelId, kAreaIconSizeId, kAreaTintId, kAreaRemoveTintId};
constexpr int kBehaviorIds[] = {kAreaOnTopId, kAreaCollapseId, kAreaAllConfigsId, kAreaAllConfigsHintId,
                                kAreaBehaviorHintId};

}  // namespace

std::wstring FormatContrastRatio(double ratio) {
    std::wstring text = fw::FormatText(L"%.1f", {ratio});
    // The format gives a point; outside English it becomes a comma, so 4.53 shows as "4.5" or
    // "4,5".
    if (!IsEnglish()) std::replace(text.begin(), text.end(), L'.', L',');
    return text;
}

// Title and layout are remembered as they were on opening, because OnOK has to tell a change by
// the user from the stored value. An area of kind "items" has no Content tab, so its appearance
// tab is 0 and behaviour 1; for other kinds they are 1 and 2.
CAreaDlg::CAreaDlg(AreaCfg& record, std::wstring kindFolder, HWND parent, ContentPageFactory pages)
    : fw::Dialog(fw::DialogTemplate::FromResource(kAreaDialog)),
      m_record(record),
      m_initialTitle(record.title),
      m_initialLayout(record.layout),
      m_kindFolder(std::move(kindFolder)),
      m_parent(parent),
      m_pages(std::move(pages)),
      m_hasContent(record.kind != L"items"),
      m_appearanceTab(m_hasContent ? 1 : 0) {}

bool CAreaDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), fw::FormatText(Tr(214), {m_record.title}).c_str());
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    SetDlgItemTextW(Hwnd(), kAreaNameLabelId, Tr(217));
    SetDlgItemTextW(Hwnd(), kAreaNameId, m_record.title.c_str());

    m_tabs.Attach(Hwnd(), kAreaTabsId);
    // The order of these calls fixes the tab numbers that ShowPage and m_appearanceTab rely on.
    if (m_hasContent) m_tabs.Add(Tr(215));
    m_tabs.Add(Tr(192));
    m_tabs.Add(Tr(216));
    if (m_hasContent) CreatePage();

    SetDlgItemTextW(Hwnd(), kAreaLayoutLabelId, Tr(218));
    m_layouts.Attach(Hwnd(), kAreaLayoutId);
    FillLayouts();
    SetDlgItemTextW(Hwnd(), kAreaColorId, Tr(20));
    SetDlgItemTextW(Hwnd(), kAreaResetColorId, Tr(179));
    SetDlgItemTextW(Hwnd(), kAreaBackgroundId, Tr(177));
    SetDlgItemTextW(Hwnd(), kAreaRemoveBackgroundId, Tr(178));

    SetDlgItemTextW(Hwnd(), kAreaIconSizeLabelId, Tr(52));
    m_iconSizes.Attach(Hwnd(), kAreaIconSizeId);
    FillIconSizes();
    SetDlgItemTextW(Hwnd(), kAreaTintId, Tr(21));
    SetDlgItemTextW(Hwnd(), kAreaRemoveTintId, Tr(22));

    SetDlgItemTextW(Hwnd(), kAreaOnTopId, Tr(83));
    CheckDlgButton(Hwnd(), kAreaOnTopId, m_record.onTop ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(Hwnd(), kAreaCollapseId, Tr(244));
    CheckDlgButton(Hwnd(), kAreaCollapseId, m_record.collapseOnStart ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(Hwnd(), kAreaAllConfigsId, Tr(927));
    CheckDlgButton(Hwnd(), kAreaAllConfigsId, m_record.allConfigs ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemTextW(Hwnd(), kAreaAllConfigsHintId, Tr(928));
    SetDlgItemTextW(Hwnd(), kAreaBehaviorHintId, Tr(220));

    UpdateControls();
    // Comes after the page and the lists exist, since it hides the groups of the other tabs and
    // works out the contrast warning from the chosen layout.
    ShowPage(0);
    DialogThemeOptions theme;
    theme.mutedIds = {kAreaBehaviorHintId, kAreaBackgroundPathId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CAreaDlg::CreatePage() {
    if (!m_pages) return;
    m_page = m_pages(m_record, m_kindFolder);
    if (!m_page.page) return;
    if (!m_page.page->Create(Hwnd())) {
        // Dropping the whole entry also drops its apply function, so OnOK does not ask a page that
        // has no window.
        m_page = {};
        return;
    }
    // The rectangle only carries two heights through MapDialogRect, which turns dialog units into
    // pixels for the dialog's font: the page's top and its gap above the buttons.
    RECT units{0, kPageTop, 0, kPageGapAboveButtons};
    MapDialogRect(Hwnd(), &units);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    RECT ok{};
    GetWindowRect(Item(IDOK), &ok);
    // GetWindowRect gives screen coordinates, while the child page is placed in the dialog's
    // client area.
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&ok), 2);
    const int top = client.top + units.top;
    // In a very low dialog the button may lie above the page's top; the height then becomes 0
    // instead of negative.
    const int bottom = std::max(top, static_cast<int>(ok.top - units.bottom));
    SetWindowPos(m_page.page->Hwnd(), nullptr, client.left, top, client.right - client.left, bottom - top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CAreaDlg::FillLayouts() const {
    int selected = 0;
    for (unsigned i = 0; i < LayoutCount(); ++i) {
        const Layout& layout = LayoutByIndex(i);
        // The item data holds the layout's index, and ChosenLayout reads it back from there, not
        // from the position in the list.
        m_layouts.Add(layout.DisplayName(), static_cast<LPARAM>(i));
        // If no layout has the stored id, the first one stays selected.
        if (m_record.layout == layout.id) selected = static_cast<int>(i);
    }
    m_layouts.Select(selected);
}

void CAreaDlg::FillIconSizes() const {
    for (int text : {53, 54, 55})
        m_iconSizes.Add(Tr(text));
    // The positions 0, 1 and 2 stand for small, medium and large, and OnOK maps them back the same
    // way. Any other stored value shows as medium.
    m_iconSizes.Select(m_record.iconSize == L"small" ? 0 : m_record.iconSize == L"large" ? 2 : 1);
}

void CAreaDlg::ShowPage(int tab) {
    const bool appearance = tab == m_appearanceTab;
    ShowItems(Hwnd(), kAppearanceIds, appearance);
    // Icon size and tint apply to items areas only, so they stay hidden for the other kinds even
    // on the appearance tab.
    ShowItems(Hwnd(), kItemsAppearanceIds, appearance && IsItems());
    ShowItems(Hwnd(), kBehaviorIds, tab == m_appearanceTab + 1);
    if (m_page.page) ShowWindow(m_page.page->Hwnd(), m_hasContent && tab == 0 ? SW_SHOW : SW_HIDE);
    m_tabs.Select(tab);
    // Must be set before UpdateControls, which shows the warning and the suggestion button only
    // while this tab is open.
    m_appearanceShowing = appearance;
    UpdateControls();
}

// Call after each change to colour, tint, background or layout. A colour or tint of 0 means none
// is set, and its reset button is then disabled.
void CAreaDlg::UpdateControls() {
    SetDlgItemTextW(Hwnd(), kAreaBackgroundPathId, m_record.bgImage.empty() ? Tr(219) : m_record.bgImage.c_str());
    EnableWindow(Item(kAreaRemoveBackgroundId), !m_record.bgImage.empty());
    EnableWindow(Item(kAreaResetColorId), m_record.color != 0);
    EnableWindow(Item(kAreaRemoveTintId), m_record.tint != 0);
    UpdateContrastWarning();
}

std::wstring CAreaDlg::ChosenLayout() const {
    const int selected = m_layouts.Selected();
    // With nothing selected the stored layout counts, so the contrast check still has one to work
    // with.
    if (selected < 0) return m_record.layout;
    return LayoutByIndex(static_cast<unsigned>(m_layouts.ItemData(selected))).id;
}

void CAreaDlg::UpdateContrastWarning() {
    const std::wstring layout = ChosenLayout();
    // OK clears the custom colour when the layout changes: the check already
    // looks at what will be stored.
    const uint32_t color = layout != m_initialLayout ? 0 : m_record.color;
    const uint32_t tint = IsItems() ? m_record.tint : 0;
    const ContrastReport report = CheckAreaContrast(layout, color, tint);
    // Old suggestions are cleared first, so that the button cannot apply one that belonged to an
    // earlier choice.
    m_suggestedColor = 0;
    m_suggestedTint = 0;
    std::wstring message;
    // One message at a time: unreadable text comes before a weak tint, and the background note
    // appears only when both ratios pass.
    if (!report.textOk) {
        message = fw::FormatText(Tr(579), {FormatContrastRatio(report.textRatio)});
        m_suggestedColor = report.suggestedColor;
    } else if (report.tintOk) {
        if (!m_record.bgImage.empty()) message = Tr(583);
    } else {
        message = fw::FormatText(Tr(580), {FormatContrastRatio(report.tintRatio)});
        m_suggestedTint = report.suggestedTint;
    }
    SetDlgItemTextW(Hwnd(), kAreaContrastId, message.c_str());
    // The button's caption says which of the two it changes. At most one suggestion is set, as the
    // branches above exclude each other.
    SetDlgItemTextW(Hwnd(), kAreaSuggestionId, Tr(m_suggestedTint != 0 ? 582 : 581));
    ShowWindow(Item(kAreaContrastId), m_appearanceShowing && !message.empty() ? SW_SHOW : SW_HIDE);
    const bool suggestion = m_suggestedColor != 0 || m_suggestedTint != 0;
    ShowWindow(Item(kAreaSuggestionId), m_appearanceShowing && suggestion ? SW_SHOW : SW_HIDE);
}

void CAreaDlg::OnChooseColor() {
    const uint32_t start = m_record.color != 0 ? m_record.color : kFirstAreaColor;
    const std::optional<COLORREF> chosen = fw::ShowColorDialog(Hwnd(), RgbToColorRef(start), true);
    // A cancelled colour dialog leaves the record as it was.
    if (!chosen) return;
    m_record.color = StoredAreaColor(ColorRefToRgb(*chosen));
    UpdateControls();
}

void CAreaDlg::OnResetColor() {
    m_record.color = 0;
    UpdateControls();
}

void CAreaDlg::OnChooseBackground() {
    fw::FileDialogOptions options;
    options.filter = Tr(180);
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
    if (chosen.empty()) return;
    m_record.bgImage = chosen.front();
    UpdateControls();
}

void CAreaDlg::OnRemoveBackground() {
    m_record.bgImage.clear();
    UpdateControls();
}

void CAreaDlg::OnChooseTint() {
    const uint32_t start = m_record.tint != 0 ? m_record.tint : kFirstTint;
    const std::optional<COLORREF> chosen = fw::ShowColorDialog(Hwnd(), RgbToColorRef(start), true);
    if (!chosen) return;
    m_record.tint = StoredTint(ColorRefToRgb(*chosen));
    UpdateControls();
}

void CAreaDlg::OnRemoveTint() {
    m_record.tint = 0;
    UpdateControls();
}

// Applies the one suggestion on offer. The check then runs again, so after a colour is fixed a
// weak tint can be reported next.
void CAreaDlg::OnUseSuggestion() {
    if (m_suggestedColor != 0) {
        m_record.color = m_suggestedColor;
    } else if (m_suggestedTint != 0) {
        m_record.tint = StoredTint(m_suggestedTint);
    } else {
        return;
    }
    UpdateControls();
}

void CAreaDlg::OnOK() {
    // The page goes first, as it can refuse. The dialog then stays open on the Content tab, and
    // none of the values below are stored.
    if (m_page.apply && !m_page.apply()) {
        ShowPage(0);
        return;
    }
    const std::wstring name = TrimSpaces(fw::WindowText(Item(kAreaNameId)));
    // An unchanged name leaves a title that the page may have set.
    if (!name.empty() && name != m_initialTitle) m_record.title = name;
    if (m_layouts.Selected() >= 0) {
        m_record.layout = ChosenLayout();
        // Compared with the layout at opening, so trying another layout and going back to the
        // first keeps the custom colour.
        if (m_record.layout != m_initialLayout) m_record.color = 0;
    }
    m_record.onTop = IsBoxChecked(Hwnd(), kAreaOnTopId);
    m_record.collapseOnStart = IsBoxChecked(Hwnd(), kAreaCollapseId);
    m_record.allConfigs = IsBoxChecked(Hwnd(), kAreaAllConfigsId);
    if (IsItems()) {
        const int size = m_iconSizes.Selected();
        // No selection ends up as medium, like position 1.
        m_record.iconSize = size == 0 ? L"small" : size == 2 ? L"large" : L"medium";
    }
    End(IDOK);
}

bool CAreaDlg::OnCommand(int id, int code, HWND control) {
    // Has to be handled before the next test, which passes everything but button clicks to the
    // base class.
    if (id == kAreaLayoutId && code == CBN_SELCHANGE) {
        UpdateControls();
        return true;
    }
    if (code != BN_CLICKED) return fw::Dialog::OnCommand(id, code, control);
    switch (id) {
        case kAreaColorId:
            OnChooseColor();
            return true;
        case kAreaResetColorId:
            OnResetColor();
            return true;
        case kAreaBackgroundId:
            OnChooseBackground();
            return true;
        case kAreaRemoveBackgroundId:
            OnRemoveBackground();
            return true;
        case kAreaTintId:
            OnChooseTint();
            return true;
        case kAreaRemoveTintId:
            OnRemoveTint();
            return true;
        case kAreaSuggestionId:
            OnUseSuggestion();
            return true;
        // Ids not listed here, such as OK and Cancel, are left to the base class.
        default:
            return fw::Dialog::OnCommand(id, code, control);
    }
}

INT_PTR CAreaDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lp);
        if (header.idFrom == kAreaTabsId && header.code == TCN_SELCHANGE) {
            // TCN_SELCHANGE arrives after the switch, so Selected already gives the new tab.
            ShowPage(m_tabs.Selected());
            return TRUE;
        }
    }
    if (msg == WM_HSCROLL) {
        // A slider moved: the warning follows what it changed.
        const INT_PTR result = fw::Dialog::OnMessage(msg, wp, lp);
        UpdateControls();
        return result;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

namespace areadlg {

// True only after OK. The dialog works on the caller's record itself, so after Cancel it may
// already hold a colour, tint or background chosen before.
bool RunAreaSettingsDlg(AreaCfg& record, HWND owner, const std::wstring& kindFolder,
                        std::vector<PairReach> mirrorElsewhere) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    // Registers the tab control's window class, which must exist before the dialog is created from
    // its template.
    InitCommonControlsEx(&icc);
    // The factory holds mirrorElsewhere by reference. That works because the dialog is local and
    // has finished running before the parameter goes away.
    auto pages = [&mirrorElsewhere](AreaCfg& r, const std::wstring& folder) {
        if (r.kind == L"mirror") return CreateMirrorPage(r, folder, mirrorElsewhere);
        return CreateContentPage(r, folder);
    };
    CAreaDlg dialog(record, kindFolder, owner, pages);
    return dialog.Run() == IDOK;
}

}  // namespace areadlg

}  // namespace korv
