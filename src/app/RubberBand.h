// The overlay on which the user draws the frame of a new area: translucent
// over the whole virtual screen, with a hint line at the top of the monitor
// under the cursor. Releasing the left button hands the frame (screen
// coordinates) to the callback; Esc, the right button or a frame below the
// minimum size hand over the empty rectangle. The callback is called once.
// Its owner deletes the object only later, outside the callback. Works in
// physical pixels. UI thread only.
#pragma once

#include "fw/Window.h"

#include <functional>

namespace korv {

constexpr BYTE kRubberBandAlpha = 60;
constexpr int kRubberBandMinWidth = 60;
constexpr int kRubberBandMinHeight = 40;
// In desktop mode a frame starts once the mouse is this far from the press.
constexpr int kRubberBandHoldSlop = 6;
constexpr COLORREF kRubberBandFill = 0x00C87846;
constexpr COLORREF kRubberBandBorder = 0x00FFC8A0;

// The rectangle of two corners: left and top the smaller coordinates.
RECT NormalizedFrame(POINT a, POINT b);
bool IsFrameLargeEnough(POINT a, POINT b);
// What the callback receives for a frame in overlay client coordinates.
RECT RubberBandResult(POINT start, POINT current, POINT origin, bool accept);
// The whole client area black, the frame (while dragging) filled and outlined.
void PaintRubberBand(HDC dc, const RECT& client, bool dragging, const RECT& frame);

class CRubberBandWnd : public fw::Window {
public:
    using ResultFn = std::function<void(const RECT&)>;

    static constexpr const wchar_t* kClassName = L"KorvRubberBand";
    static constexpr const wchar_t* kTitle = L"RubberBand";

    CRubberBandWnd() = default;
    ~CRubberBandWnd() override;

    void SetCallback(ResultFn callback) { m_callback = std::move(callback); }
    // held: the left button is down already (desktop mode) at pressPoint
    // (screen coordinates). False when the overlay cannot be made, and for
    // a band that is open or has ended already.
    bool Begin(bool held, POINT pressPoint = POINT{0, 0});
    void End(bool accept);

    bool Dragging() const { return m_dragging; }
    bool Held() const { return m_held; }
    POINT StartPoint() const { return m_start; }
    POINT CurrentPoint() const { return m_current; }
    POINT Origin() const { return m_origin; }
    HWND HintWindow() const { return m_hint; }
    bool Ended() const { return m_ended; }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Takes away a hint and a mouse capture that an unfinished band holds.
    void OnDestroy() override;

private:
    LRESULT OnPaint();
    LRESULT OnLButtonDown(POINT pt);
    LRESULT OnMouseMove(POINT pt);
    LRESULT OnLButtonUp(POINT pt);
    LRESULT OnKeyDown(WPARAM key);
    void DestroyHint();

    ResultFn m_callback;
    HWND m_hint = nullptr;
    bool m_dragging = false;
    bool m_held = false;
    bool m_ended = false;
    POINT m_start{0, 0};
    POINT m_current{0, 0};
    POINT m_press{0, 0};
    POINT m_origin{0, 0};
};

}  // namespace korv
