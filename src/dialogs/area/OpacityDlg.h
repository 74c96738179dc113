// The slider dialog with live preview: the transparency of areas (the value
// is an alpha 0..255, the slider shows transparency in per cent) or the
// darkening of the desktop (the value is a per cent). Every slider move hands
// the new value to the callback; the dialog itself changes nothing, so
// putting back the old value after Cancel is the caller's work.
#pragma once

#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <functional>
#include <string>

namespace korv {

constexpr int kOpacityDialog = IDD_OPACITY;
constexpr int kOpacitySliderId = 1301;
constexpr int kOpacityLabelId = 1302;

using OpacityCallback = std::function<void(int value)>;

class COpacityDlg : public fw::Dialog {
public:
    COpacityDlg(HWND parent, int value, OpacityCallback onChange, std::wstring caption, bool percentMode);

    INT_PTR Run() { return DoModal(m_parent); }
    int Value() const { return m_value; }

    // Slider position (transparency per cent) of an alpha, and back.
    static int PositionOfAlpha(int alpha);
    static int AlphaOfPosition(int position);

protected:
    bool OnInitDialog() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnSliderMoved();
    void UpdateLabel() const;

    HWND m_parent;
    int m_value;
    OpacityCallback m_onChange;
    std::wstring m_caption;
    bool m_percentMode;
    fw::Trackbar m_slider;
};

// True when the dialog ends with OK.
bool RunTransparencyDlg(int alpha, OpacityCallback onChange, HWND parent, const std::wstring& caption);
bool RunDarkenDesktopDlg(int percent, OpacityCallback onChange, HWND parent, const std::wstring& caption);

}  // namespace korv
