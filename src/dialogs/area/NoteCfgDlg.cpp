/*
 * Moves the settings of a notes area between the record and the page's controls. OnInitDialog
 * fills the controls from the record, the number fields by way of one table, and Apply reads them
 * back, brings the numbers into range and writes straight into the caller's record. Apply has no
 * failing path: unusable input is replaced by a limit, zero or an empty name rather than refused.
 */
#include "dialogs/area/NoteCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "dialogs/area/PageFields.h"
#include "fw/FormatText.h"
#include "fw/WindowText.h"

#include <algorithm>
#include <utility>

#include <utility>

namespace korv {

namespace {

// Win32 font structures hold 32 characters with the closing null, so a face name may have at most
// 31.
constexpr size_t kFontFaceLimit = 32;

struct NumberRow {
    int label;
    int edit;
    int text;
    int AreaCfg::*field;
};

// The table serves the filling alone. Apply reads the same fields one by one because their ranges
// differ, so a new row needs a line there as well.
constexpr NumberRow kNumberRows[] = {
    {2402, kNoteTrashDaysId, 1300, &AreaCfg::noteTrashDays},
    {2404, kNoteHistoryCountId, 1301, &AreaCfg::noteHistoryCount},
    {2406, kNoteHistoryMinutesId, 1302, &AreaCfg::noteHistoryMinutes},
    {2408, kNoteAutoLockId, 1303, &AreaCfg::noteAutoLockMinutes},
    {2412, kNoteFontPtId, 1305, &AreaCfg::noteFontPt},
    {2414, kNoteLineSpacingId, 1306, &AreaCfg::noteLineSpacing},
    {2416, kNoteMarginId, 1307, &AreaCfg::noteMargin},
    {2418, kNoteZoomId, 1308, &AreaCfg::noteZoom},
};

}  // namespace

CNoteCfgDlg::CNoteCfgDlg(AreaCfg& record, std::wstring notesFolder)
    : CAreaPage(fw::DialogTemplate::FromResource(kNotePageDialog)),
      m_record(record),
      m_notesFolder(std::move(notesFolder)) {}

bool CNoteCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    const HWND d = Hwnd();
    SetDlgItemTextW(d, kNoteFolderId, fw::FormatText(Tr(1298), {m_notesFolder}).c_str());
    SetItemText(d, kNoteToolbarId, 1299);
    SetBoxChecked(d, kNoteToolbarId, m_record.noteToolbar);
    for (const NumberRow& row : kNumberRows) {
        SetItemText(d, row.label, row.text);
        SetUnsignedField(d, row.edit, m_record.*row.field);
    }
    SetItemText(d, kNoteFontFaceLabelId, 1304);
    SetDlgItemTextW(d, kNoteFontFaceId, m_record.noteFontFace.c_str());
    DialogThemeOptions theme;
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    return true;
}

bool CNoteCfgDlg::Apply() {
    const HWND d = Hwnd();
    // Empty or non-numeric text arrives as 0 from UnsignedField, so fields that allow 0 need just
    // the upper bound.
    const auto capped = [d](int id, int high) { return std::min(UnsignedField(d, id), high); };
    m_record.noteToolbar = IsBoxChecked(d, kNoteToolbarId);
    m_record.noteTrashDays = capped(kNoteTrashDaysId, 3650);
    m_record.noteHistoryCount = capped(kNoteHistoryCountId, 200);
    m_record.noteHistoryMinutes = capped(kNoteHistoryMinutesId, 1440);
    m_record.noteAutoLockMinutes = capped(kNoteAutoLockId, 1440);
    // 0 is kept as a value of its own; other sizes are raised to at least 6, so 4 becomes 6 and 90
    // becomes 72.
    const int pt = capped(kNoteFontPtId, 72);
    m_record.noteFontPt = pt == 0 ? 0 : std::max(pt, 6);
    // An empty field reads as 0 and therefore ends at the lower limit, 100.
    m_record.noteLineSpacing = std::max(capped(kNoteLineSpacingId, 200), 100);
    m_record.noteMargin = capped(kNoteMarginId, 40);
    m_record.noteZoom = std::max(capped(kNoteZoomId, 300), 50);
    const std::wstring face = TrimSpaces(fw::WindowText(Item(kNoteFontFaceId)));
    // A name that is too long is dropped as a whole, since a cut name would denote another font or
    // none.
    m_record.noteFontFace = face.size() < kFontFaceLimit ? face : std::wstring();
    return true;
}

ContentPage CreateNotesPage(AreaCfg& record, const std::wstring& notesFolder) {
    return MakeContentPage<CNoteCfgDlg>(record, notesFolder);
}

}  // namespace korv
