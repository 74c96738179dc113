/*
 * Moves the system settings of one AreaCfg between the record and the controls of a page.
 * OnInitDialog copies the record into the controls and Apply reads them back, so the two must list
 * the same fields and use the same row numbers. The record is held by reference and is written
 * nowhere but in Apply, so it must outlive the page. Values are forced into range instead of being
 * refused, which is why Apply returns true every time.
 */
#include "dialogs/area/SysCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/area/PageFields.h"
#include "fw/Controls.h"

#include <algorithm>
#include <initializer_list>

namespace korv {

namespace {

// The rows keep the order of the texts, and that position is what Apply later reads, so reordering
// a list changes what is stored.
void Fill(HWND dialog, int id, std::initializer_list<int> texts, int selected) {
    fw::ComboBox list(dialog, id);
    for (int text : texts)
        list.Add(Tr(text));
    list.Select(selected);
}

int Selection(HWND dialog, int id) { return fw::ComboBox(dialog, id).Selected(); }

}  // namespace

CSysCfgDlg::CSysCfgDlg(AreaCfg& record)
    : CAreaPage(fw::DialogTemplate::FromResource(kSysPageDialog)), m_record(record) {}

bool CSysCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    const HWND d = Hwnd();
    SetItemText(d, kSysCpuId, 420);
    SetItemText(d, kSysRamId, 421);
    SetItemText(d, kSysNetId, 422);
    SetItemText(d, kSysBatteryId, 423);
    SetBoxChecked(d, kSysCpuId, m_record.sysCpu);
    SetBoxChecked(d, kSysRamId, m_record.sysRam);
    SetBoxChecked(d, kSysNetId, m_record.sysNet);
    SetBoxChecked(d, kSysBatteryId, m_record.sysBattery);
    SetItemText(d, kSysStyleLabelId, 456);
    // The style is stored as the row number, so a record value outside the four rows is brought to
    // the nearest one: 7 selects row 3.
    Fill(d, kSysStyleId, {457, 458, 459, 460}, std::clamp(m_record.sysStyle, 0, 3));
    SetItemText(d, kSysIntervalLabelId, 461);
    // Rows 0, 1 and 2 stand for 1, 2 and 5 seconds. Any other stored value, such as 3, shows as
    // row 0 and becomes 1 on Apply.
    Fill(d, kSysIntervalId, {462, 463, 464}, m_record.sysIntervalSec == 5 ? 2 : m_record.sysIntervalSec == 2 ? 1 : 0);
    SetItemText(d, kSysUnitLabelId, 465);
    Fill(d, kSysUnitId, {466, 467}, m_record.sysBits ? 1 : 0);
    SetItemText(d, kSysThresholdLabelId, 468);
    SetUnsignedField(d, kSysWarnId, m_record.sysWarn);
    SetUnsignedField(d, kSysCritId, m_record.sysCrit);
    SetItemText(d, kSysGpuId, 476);
    SetItemText(d, kSysTempId, 477);
    SetBoxChecked(d, kSysGpuId, m_record.sysGpu);
    SetBoxChecked(d, kSysTempId, m_record.sysTemp);
    DialogThemeOptions theme;
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return true;
}

bool CSysCfgDlg::Apply() {
    const HWND d = Hwnd();
    m_record.sysCpu = IsBoxChecked(d, kSysCpuId);
    m_record.sysRam = IsBoxChecked(d, kSysRamId);
    m_record.sysNet = IsBoxChecked(d, kSysNetId);
    m_record.sysBattery = IsBoxChecked(d, kSysBatteryId);
    // A negative result from the list is stored as style 0.
    m_record.sysStyle = std::max(Selection(d, kSysStyleId), 0);
    const int interval = Selection(d, kSysIntervalId);
    m_record.sysIntervalSec = interval == 2 ? 5 : interval == 1 ? 2 : 1;
    m_record.sysBits = Selection(d, kSysUnitId) == 1;
    m_record.sysGpu = IsBoxChecked(d, kSysGpuId);
    m_record.sysTemp = IsBoxChecked(d, kSysTempId);
    m_record.sysWarn = std::clamp(UnsignedField(d, kSysWarnId), 1, 99);
    // Needs the new sysWarn from the line above. The critical value ends at most at 100 and at
    // least one above the warning: 90 and 50 become 90 and 91, 99 and 300 become 99 and 100.
    m_record.sysCrit = std::max(std::min(UnsignedField(d, kSysCritId), 100), m_record.sysWarn + 1);
    return true;
}

ContentPage CreateSystemPage(AreaCfg& record) { return MakeContentPage<CSysCfgDlg>(record); }

}  // namespace korv
