/*
 * Links an embedded page to the dialog that hosts it, by passing OK and Cancel on as button
 * clicks, and maps a record's kind string to the function that builds its page.
 */
#include "dialogs/area/AreaPage.h"

namespace korv {

bool CAreaPage::OnInitDialog() {
    ShowWindow(Item(IDOK), SW_HIDE);
    ShowWindow(Item(IDCANCEL), SW_HIDE);
    return true;
}

// Posted, not sent, so the page's handler has returned before the parent reacts and perhaps
// closes.
void CAreaPage::OnOK() { PostMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

void CAreaPage::OnCancel() { PostMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

ContentPage CreateContentPage(AreaCfg& record, const std::wstring& kindFolder) {
    const std::wstring& kind = record.kind;
    // Both members stay null here, so the caller tests page and apply before using them.
    if (kind == L"items") return {};
    if (kind == L"agenda") return CreateAgendaPage(record);
    if (kind == L"snippets") return CreateSnippetsPage(record);
    if (kind == L"sysinfo") return CreateSystemPage(record);
    if (kind == L"notes") return CreateNotesPage(record, kindFolder);
    if (kind == L"windows") return CreateWindowsPage(record);
    if (kind == L"mirror") return CreateMirrorPage(record, kindFolder);
    if (kind == L"rss") return CreateNewsPage(record);
    return CreateWidgetPage(record);
}

}  // namespace korv
