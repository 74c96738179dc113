/*
 * Runs a modal slider dialog that reports a value while the user drags. Both public functions end
 * in RunOpacityDialog and differ in the mode flag, which decides whether the value is an alpha or
 * the slider's per cent itself. A move goes from OnMessage to OnSliderMoved, which converts the
 * position, renews the label and then calls the callback, all before Run returns.
 */
#include "dialogs/area/OpacityDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace korv {

namespace {

bool RunOpacityDialog(int value, OpacityCallback onChange, HWND parent, const std::wstring& caption, bool percentMode) {
    // The trackbar's window class must be registered before a dialog containing one is created.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    COpacityDlg dialog(parent, value, std::move(onChange), caption, percentMode);
    return dialog.Run() == IDOK;
}

}  // namespace

COpacityDlg::COpacityDlg(HWND parent, int value, OpacityCallback onChange, std::wstring caption, bool percentMode)
    : fw::Dialog(fw::DialogTemplate::FromResource(kOpacityDialog)),
      m_parent(parent),
      m_value(value),
      m_onChange(std::move(onChange)),
      m_caption(std::move(caption)),
      m_percentMode(percentMode) {}

// Adding 127 rounds to the nearest per cent: alpha 128 gives 12927 / 255 = 50, so position 50.
// Alpha 0 gives 100, and an alpha above 255 is held at 0.
int COpacityDlg::PositionOfAlpha(int alpha) {
    const int p = (alpha * 100 + 127) / 255;
    return std::max(0, p > 0 ? 100 - p : 100);
}

// Division truncates, so position 50 gives alpha 127, which PositionOfAlpha turns back into 50.
// Positions survive the round trip, but an alpha of 128 does not.
int COpacityDlg::AlphaOfPosition(int position) { return std::clamp((100 - position) * 255 / 100, 0, 255); }

bool COpacityDlg::OnInitDialog() {
    SetWindowTextW(Hwnd(), m_caption.c_str());
    SetDlgItemTextW(Hwnd(), IDOK, Tr(11));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(12));
    m_slider.Attach(Hwnd(), kOpacitySliderId);
    m_slider.SetRange(0, 100);
    // m_value keeps the exact value passed in until the slider is moved, even where the position
    // is rounded.
    m_slider.SetPosition(m_percentMode ? std::clamp(m_value, 0, 100) : PositionOfAlpha(m_value));
    UpdateLabel();
    ApplyDialogTheme(this, DialogThemeOptions{});
    return true;
}

INT_PTR COpacityDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Trackbars report through WM_HSCROLL with their window handle in lp.
    if (msg == WM_HSCROLL && reinterpret_cast<HWND>(lp) == m_slider.Hwnd() && m_slider) {
        OnSliderMoved();
        return TRUE;
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

void COpacityDlg::OnSliderMoved() {
    const int position = m_slider.Position();
    m_value = m_percentMode ? position : AlphaOfPosition(position);
    UpdateLabel();
    if (m_onChange) m_onChange(m_value);
}

void COpacityDlg::UpdateLabel() const {
    SetDlgItemTextW(Hwnd(), kOpacityLabelId, (std::to_wstring(m_slider.Position()) + L" %").c_str());
}

bool RunTransparencyDlg(int alpha, OpacityCallback onChange, HWND parent, const std::wstring& caption) {
    return RunOpacityDialog(alpha, std::move(onChange), parent, caption, false);
}

bool RunDarkenDesktopDlg(int percent, OpacityCallback onChange, HWND parent, const std::wstring& caption) {
    return RunOpacityDialog(percent, std::move(onChange), parent, caption, true);
}

}  // namespace korv
