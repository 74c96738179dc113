/*
 * Ties area kinds to their buttons and captions through one table and runs the dialog that offers
 * them. The position in kKinds is the link: entry i belongs to button kKindButtonFirstId + i, and
 * the lookups by index and by button rely on it. A click becomes a key through KindOfButton, and
 * the key is stored before the dialog ends with IDOK.
 */
#include "dialogs/main/NewAreaTypeDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"

namespace korv {

namespace {

struct KindEntry {
    const wchar_t* key;
    int textId;
};

// The size follows from the button ids, 1485 - 1470 + 1 = 16, so a further kind needs both an
// entry here and a wider id range.
constexpr KindEntry kKinds[kKindCount] = {
    {L"items", 1},      {L"clock", 58},      {L"disks", 73},      {L"rss", 84},
    {L"agenda", 159},   {L"stopwatch", 103}, {L"countdown", 104}, {L"mirror", 135},
    {L"html", 59},      {L"unsorted", 292},  {L"recent", 333},    {L"notes", 342},
    {L"snippets", 344}, {L"windows", 415},   {L"desktops", 920},  {L"sysinfo", 418},
};

}  // namespace

const wchar_t* KindKey(int index) { return index >= 0 && index < kKindCount ? kKinds[index].key : L""; }

std::wstring KindDisplayName(const std::wstring& kind) {
    for (const KindEntry& k : kKinds)
        if (kind == k.key) return Tr(k.textId);
    return Tr(1);
}

std::wstring KindOfButton(int id) {
    // Button 1472 gives index 2, the key "disks".
    return id >= kKindButtonFirstId && id <= kKindButtonLastId ? kKinds[id - kKindButtonFirstId].key : L"";
}

void CaptionKindButtons(HWND dialog) {
    // Files, Displays, Tools
    for (int i = 0; i <= kKindHeadingLastId - kKindHeadingFirstId; ++i)
        SetDlgItemTextW(dialog, kKindHeadingFirstId + i, Tr(183 + i));
    for (int i = 0; i < kKindCount; ++i)
        if (HWND button = GetDlgItem(dialog, kKindButtonFirstId + i))
            SetWindowTextW(button, KindDisplayName(kKinds[i].key).c_str());
}

CNewAreaTypeDlg::CNewAreaTypeDlg(HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kNewAreaTypeDialog)), m_parent(parent) {}

bool CNewAreaTypeDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), Tr(182));
    SetDlgItemTextW(Hwnd(), kNewAreaTypeTitleId, Tr(1360));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    CaptionKindButtons(Hwnd());
    DialogThemeOptions theme;
    theme.titleIds = {kNewAreaTypeTitleId};
    theme.headingIds = {kKindHeadingFirstId, kKindHeadingFirstId + 1, kKindHeadingLastId};
    ApplyDialogTheme(this, theme);
    return true;
}

bool CNewAreaTypeDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED && !KindOfButton(id).empty()) {
        m_kind = KindOfButton(id);
        End(IDOK);
        return true;
    }
    return fw::Dialog::OnCommand(id, code, control);
}

}  // namespace korv
