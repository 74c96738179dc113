/*
 * Edits an agenda area's sources and refresh interval. Opening the page fills the fields from the
 * record; typing or adding a file runs the whole source text through ValidateAddressList and shows
 * the first problem in the hint. Apply relies on that hint's state, so each change to the field
 * has to pass through OnSourcesChange, and only Apply writes to the record.
 */
#include "dialogs/area/AgendaCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/area/AddressCheck.h"
#include "dialogs/area/PageFields.h"
#include "fw/CommonDialogs.h"
#include "fw/WindowText.h"
#include "widgets/feeds/FeedLists.h"

#include <algorithm>

namespace korv {

namespace {

constexpr AddressRules kCalendarRules{true, true};

std::wstring LinesWithBreaks(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    return text;
}

}  // namespace

CAgendaCfgDlg::CAgendaCfgDlg(AreaCfg& record)
    : CAreaPage(fw::DialogTemplate::FromResource(kAgendaPageDialog)), m_record(record) {}

bool CAgendaCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    SetItemText(Hwnd(), kAgendaSourcesLabelId, 171);
    SetItemText(Hwnd(), kAgendaAddFileId, 172);
    SetItemText(Hwnd(), kAgendaMinutesLabelId, 173);
    SetItemText(Hwnd(), kAgendaNoteId, 174);
    SetDlgItemTextW(Hwnd(), kAgendaSourcesId, LinesWithBreaks(ParseUrlList(m_record.url)).c_str());
    SetUnsignedField(Hwnd(), kAgendaMinutesId, m_record.calMinutes);
    DialogThemeOptions theme;
    theme.mutedIds = {kAgendaNoteId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    m_hint.Init(Hwnd(), kAgendaSourcesLabelId, true);
    // Runs after the hint is set up, so that a stored list with a wrong line is flagged as soon as
    // the page opens.
    OnSourcesChange();
    return true;
}

bool CAgendaCfgDlg::OnCommand(int id, int code, HWND control) {
    if (id == kAgendaSourcesId && code == EN_CHANGE) {
        OnSourcesChange();
        return true;
    }
    if (id == kAgendaAddFileId && code == BN_CLICKED) {
        OnAddFile();
        return true;
    }
    return CAreaPage::OnCommand(id, code, control);
}

void CAgendaCfgDlg::OnSourcesChange() {
    if (!m_hint.IsAttached()) return;
    const std::wstring text = fw::WindowText(Item(kAgendaSourcesId));
    m_hint.Show(AddressErrorText(ValidateAddressList(text, kCalendarRules), true));
}

void CAgendaCfgDlg::OnAddFile() {
    fw::FileDialogOptions options;
    options.filter = Tr(175);
    options.defaultExtension = L"ics";
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Hwnd(), options);
    if (chosen.empty()) return;
    std::wstring text = fw::WindowText(Item(kAgendaSourcesId));
    // An unfinished last line is closed first, or the path would be glued to it: "a" becomes "a",
    // a break, then the path on its own line.
    if (!text.empty() && text.back() != L'\n') text += L"\r\n";
    text += chosen.front() + L"\r\n";
    SetDlgItemTextW(Hwnd(), kAgendaSourcesId, text.c_str());
    // A multi-line edit reports no change for text set by the program.
    OnSourcesChange();
}

bool CAgendaCfgDlg::Apply() {
    // Leaves before the record is touched, so a refused page changes nothing in it.
    if (m_hint.HasError()) {
        SetFocus(Item(kAgendaSourcesId));
        return false;
    }
    std::wstring url;
    for (const std::wstring& line : ParseUrlList(fw::WindowText(Item(kAgendaSourcesId)))) {
        // The record holds the lines joined by a bare LF with none at the end, while the field
        // shows CR LF behind each.
        if (!url.empty()) url += L"\n";
        url += line;
    }
    m_record.url = url;
    // Keeps the interval between one minute and one day: 0 becomes 1 and 5000 becomes 1440.
    m_record.calMinutes = std::clamp(UnsignedField(Hwnd(), kAgendaMinutesId), 1, 1440);
    return true;
}

ContentPage CreateAgendaPage(AreaCfg& record) { return MakeContentPage<CAgendaCfgDlg>(record); }

}  // namespace korv
