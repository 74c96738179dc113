/*
 * Edits the settings of several area kinds on one dialog template that holds the controls of all
 * of them. OnInitDialog shows the group that fits the record's kind, fills the controls and, for a
 * web page, attaches the address hint. From then on OnCommand and OnMessage route changes to the
 * address check or to the countdown helpers, which are told whether filling has finished. Apply
 * refuses while the hint reports an error and otherwise writes the controls back to the record,
 * which is held by reference and must outlive the page.
 */
#include "dialogs/area/WidgetCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "dialogs/area/AddressCheck.h"
#include "dialogs/area/CountdownControls.h"
#include "dialogs/area/PageFields.h"
#include "fw/CommonDialogs.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <algorithm>

namespace korv {

namespace {

// Each table lists the controls that are shown or hidden together. A control added to the template
// belongs in one of them, or it stays as the template has it for every kind.
constexpr int kClockIds[] = {kClock24Id, kClockSecondsId, kClockDateId};
constexpr int kDiskIds[] = {kDiskThroughputId, kDiskCapacityId};
constexpr int kStopwatchIds[] = {kStopwatchFractionId};
constexpr int kHtmlIds[] = {kHtmlLabelId, kHtmlUrlId, kHtmlBrowseId, kHtmlRefreshLabelId, kHtmlRefreshId};
constexpr int kCountdownIds[] = {kCdDurationId,
                                 kCdHoursId,
                                 kCdMinutesId,
                                 kCdSecondsId,
                                 kCdHoursSpinId,
                                 kCdMinutesSpinId,
                                 kCdSecondsSpinId,
                                 kCdHoursUnitId,
                                 kCdMinutesUnitId,
                                 kCdSecondsUnitId,
                                 1433,
                                 1434,
                                 1435,
                                 1436,
                                 1437,
                                 1438,
                                 kCdUntilId,
                                 kCdDateId,
                                 kCdTimeId,
                                 kCdMessageLabelId,
                                 kCdMessageId,
                                 kCdSoundId};
constexpr AddressRules kWebPageRules{true, false};
// One day: 24 * 60 * 60 seconds.
constexpr int kMaxRefreshSeconds = 86400;

}  // namespace

CWidgetCfgDlg::CWidgetCfgDlg(AreaCfg& record, bool embedded)
    : CAreaPage(fw::DialogTemplate::FromResource(kWidgetPageDialog)), m_record(record), m_embedded(embedded) {}

bool CWidgetCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    ShowGroupOfKind();
    const HWND d = Hwnd();
    SetItemText(d, kClock24Id, 64);
    SetItemText(d, kClockSecondsId, 65);
    SetItemText(d, kClockDateId, 66);
    SetItemText(d, kHtmlLabelId, 67);
    SetItemText(d, kHtmlBrowseId, 68);
    SetItemText(d, kHtmlRefreshLabelId, 69);
    SetItemText(d, kDiskThroughputId, 75);
    SetItemText(d, kDiskCapacityId, 76);
    SetItemText(d, kStopwatchFractionId, 113);
    SetItemText(d, kCdMessageLabelId, 119);
    SetItemText(d, kCdSoundId, 120);
    SetBoxChecked(d, kClock24Id, m_record.clock24);
    SetBoxChecked(d, kClockSecondsId, m_record.clockSeconds);
    SetBoxChecked(d, kClockDateId, m_record.clockDate);
    SetBoxChecked(d, kDiskThroughputId, m_record.diskThroughput);
    SetBoxChecked(d, kDiskCapacityId, m_record.diskCapacity);
    SetBoxChecked(d, kStopwatchFractionId, m_record.swFraction);
    // Setting the text can raise EN_CHANGE at once. The hint is attached only further down, so
    // OnAddressChange returns early for it.
    SetDlgItemTextW(d, kHtmlUrlId, m_record.url.c_str());
    SetUnsignedField(d, kHtmlRefreshId, m_record.refreshSec);
    // The countdown controls are filled for this kind alone. Apply has the same condition and must
    // keep it, or it would store controls that were never filled.
    if (m_record.kind == L"countdown") {
        SetDlgItemTextW(d, kCdMessageId, m_record.cdMessage.c_str());
        SetBoxChecked(d, kCdSoundId, m_record.cdSound);
        InitCountdownControls(d, m_record);
    }
    DialogThemeOptions theme;
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    // Set after all fields have their values, so that the countdown handlers can tell the filling
    // from a change by the user.
    m_initialised = true;
    if (m_record.kind == L"html") {
        m_hint.Init(d, kHtmlLabelId, m_embedded);
        // Checks the stored address right away, so that a wrong one is reported before the user
        // types. This needs the hint attached by the line above.
        OnAddressChange();
    }
    return true;
}

// The conditions exclude each other, so exactly one group is visible. Hidden controls still exist
// and keep their values, which Apply relies on.
void CWidgetCfgDlg::ShowGroupOfKind() {
    const std::wstring& kind = m_record.kind;
    const bool clock = kind == L"clock";
    const bool disks = kind == L"disks";
    const bool stopwatch = kind == L"stopwatch";
    const bool countdown = kind == L"countdown";
    const HWND d = Hwnd();
    ShowItems(d, kClockIds, clock);
    ShowItems(d, kDiskIds, disks);
    ShowItems(d, kStopwatchIds, stopwatch);
    ShowItems(d, kCountdownIds, countdown);
    // Kinds without a group of their own get the web page's, unchecked.
    ShowItems(d, kHtmlIds, !clock && !disks && !stopwatch && !countdown);
}

bool CWidgetCfgDlg::OnCommand(int id, int code, HWND control) {
    if (id == kHtmlUrlId && code == EN_CHANGE) {
        OnAddressChange();
        return true;
    }
    if (id == kHtmlBrowseId && code == BN_CLICKED) {
        OnBrowseHtml();
        return true;
    }
    // Comes after the page's own controls and before the base class, which gets only what neither
    // of them handled.
    if (OnCountdownCommand(Hwnd(), id, code, m_initialised)) return true;
    return CAreaPage::OnCommand(id, code, control);
}

INT_PTR CWidgetCfgDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The null test must come before the cast pointer is dereferenced. A notification that the
    // countdown helper does not take goes on to the base class.
    if (msg == WM_NOTIFY && lp && OnCountdownNotify(Hwnd(), *reinterpret_cast<const NMHDR*>(lp), m_initialised))
        return TRUE;
    return CAreaPage::OnMessage(msg, wp, lp);
}

void CWidgetCfgDlg::OnAddressChange() {
    // The hint is attached for the kind "html" only. Other kinds that show the address field get
    // no check.
    if (!m_hint.IsAttached()) return;
    const AddressCheck check = ValidateAddress(fw::WindowText(Item(kHtmlUrlId)), kWebPageRules);
    m_hint.Show(AddressErrorText(check, false));
}

void CWidgetCfgDlg::OnBrowseHtml() {
    fw::FileDialogOptions options;
    options.filter = Tr(70);
    options.defaultExtension = L"html";
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
    // Nothing chosen leaves the old address in place. A chosen path goes into the field like typed
    // text, and the change notification of the edit control then leads to its check.
    if (!chosen.empty()) SetDlgItemTextW(Hwnd(), kHtmlUrlId, chosen.front().c_str());
}

bool CWidgetCfgDlg::Apply() {
    const HWND d = Hwnd();
    // Stands before the first assignment, so a refused Apply leaves the record untouched.
    if (m_hint.HasError()) {
        SetFocus(Item(kHtmlUrlId));
        return false;
    }
    // The clock and disk boxes are read for every kind. OnInitDialog filled them from the record
    // even when hidden, so for other kinds the same values go back.
    m_record.clock24 = IsBoxChecked(d, kClock24Id);
    m_record.clockSeconds = IsBoxChecked(d, kClockSecondsId);
    m_record.clockDate = IsBoxChecked(d, kClockDateId);
    m_record.diskThroughput = IsBoxChecked(d, kDiskThroughputId);
    m_record.diskCapacity = IsBoxChecked(d, kDiskCapacityId);
    if (m_record.kind == L"stopwatch") m_record.swFraction = IsBoxChecked(d, kStopwatchFractionId);
    if (m_record.kind == L"countdown") {
        ReadCountdownControls(d, m_record);
        m_record.cdMessage = fw::WindowText(Item(kCdMessageId));
        m_record.cdSound = IsBoxChecked(d, kCdSoundId);
    }
    m_record.url = TrimSpaces(fw::WindowText(Item(kHtmlUrlId)));
    // Only the upper end is limited: 100000 becomes 86400, while 0 stays 0.
    m_record.refreshSec = std::min(UnsignedField(d, kHtmlRefreshId), kMaxRefreshSeconds);
    return true;
}

ContentPage CreateWidgetPage(AreaCfg& record) {
    // The template's pickers and up-down controls need their classes before the page is created.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_DATE_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&icc);
    return MakeContentPage<CWidgetCfgDlg>(record, true);
}

}  // namespace korv
