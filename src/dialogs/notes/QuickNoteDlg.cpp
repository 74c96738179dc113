/*
 * Takes a short note, the area it goes to and whether its source is added, then hands all three to
 * the save callback. OnInitDialog fills the controls from the constructor's values, and OnOK reads
 * them back, whether it was reached by the button or by Enter in the text box. The result fields
 * are set after the callback has succeeded, so a failed save leaves the dialog open with the typed
 * text in place.
 */
#include "dialogs/notes/QuickNoteDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/Controls.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <string>

namespace korv {

// With the limit of 60, a source of 60 characters is shown whole, while one of 61 becomes its
// first 59 and an ellipsis, 60 again. Only the caption is cut.
std::wstring QuickNoteSourceCaption(const std::wstring& source) {
    if (source.empty()) return {};
    const std::wstring shown =
        source.size() > kQuickNoteSourceShown ? source.substr(0, kQuickNoteSourceShown - 1) + L"\u2026" : source;
    return fw::FormatText(Tr(1229), {shown});
}

CQuickNoteDlg::CQuickNoteDlg(std::vector<QuickNoteArea> areas, std::wstring preselected, bool addSource,
                             std::wstring source, std::wstring text, QuickNoteSave save, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(IDD_QUICK_NOTE)),
      addSource(addSource),
      m_areas(std::move(areas)),
      m_preselected(std::move(preselected)),
      m_source(std::move(source)),
      m_text(std::move(text)),
      m_save(std::move(save)),
      m_owner(owner) {}

bool CQuickNoteDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetWindowTextW(Hwnd(), Tr(1227));
    SetDlgItemTextW(Hwnd(), kQuickNoteAreaLabelId, Tr(1228));
    SetDlgItemTextW(Hwnd(), kQuickNoteHintId, Tr(1231));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(1232));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    const fw::ComboBox list(Hwnd(), kQuickNoteAreaId);
    // An id that matches no area leaves the first one chosen. Entries are added in the order of
    // m_areas, so OnOK can use the selected entry as an index.
    int chosen = 0;
    for (size_t i = 0; i < m_areas.size(); ++i) {
        list.Add(m_areas[i].title.empty() ? m_areas[i].id : m_areas[i].title);
        if (m_areas[i].id == m_preselected) chosen = static_cast<int>(i);
    }
    if (!m_areas.empty()) list.Select(chosen);
    const fw::CheckBox source(Hwnd(), kQuickNoteSourceId);
    if (!m_source.empty()) {
        source.SetText(QuickNoteSourceCaption(m_source));
        source.SetChecked(addSource);
    } else {
        source.SetText(Tr(1230));
        source.SetChecked(false);
        source.Enable(false);
    }
    SetDlgItemTextW(Hwnd(), kQuickNoteTextId, ConvertToCrLf(m_text).c_str());
    DialogThemeOptions theme;
    theme.mutedIds = {kQuickNoteHintId};
    ApplyDialogTheme(this, theme);
    SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Hwnd());
    // The focus is set by hand, hence the false below: a true from dialog initialisation would let
    // the system move it to the default control.
    SetFocus(Item(kQuickNoteTextId));
    return false;
}

bool CQuickNoteDlg::PreTranslateMessage(MSG& msg) {
    // Enter in the text box saves and Shift+Enter breaks the line at the caret. Returning true
    // ends the handling of the key here, and Enter in other controls goes to the base class.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && msg.hwnd == Item(kQuickNoteTextId)) {
        if (GetKeyState(VK_SHIFT) < 0)
            SendMessageW(msg.hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n"));
        else
            OnOK();
        return true;
    }
    return fw::Dialog::PreTranslateMessage(msg);
}

void CQuickNoteDlg::OnOK() {
    // Note text keeps LF line ends only.
    std::wstring text = fw::WindowText(Item(kQuickNoteTextId));
    std::erase(text, L'\r');
    // Trimming serves only this test: the text handed to the callback keeps its leading and
    // trailing spaces.
    if (TrimSpaces(text).empty()) {
        MessageBeep(MB_ICONINFORMATION);
        return;
    }
    const int chosen = fw::ComboBox(Hwnd(), kQuickNoteAreaId).Selected();
    if (chosen < 0 || chosen >= static_cast<int>(m_areas.size())) return;
    const bool withSource = fw::CheckBox(Hwnd(), kQuickNoteSourceId).IsChecked() && !m_source.empty();
    const std::wstring& id = m_areas[static_cast<size_t>(chosen)].id;
    if (m_save && !m_save(id, text, withSource)) {
        fw::ShowMessageBox(Hwnd(), Tr(1191), Tr(1227), MB_OK | MB_ICONWARNING);
        return;
    }
    areaId = id;
    // Without a source the box was forced off, which says nothing about the user's wish, so the
    // flag keeps the value given to the constructor.
    if (!m_source.empty()) addSource = withSource;
    End(IDOK);
}

}  // namespace korv
