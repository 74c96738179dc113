/*
 * Shows toasts and hints as topmost popup windows without activating them. ShowToast closes the
 * current toast, stores text, action and DPI in the single ToastState, measures, lets
 * ComputeToastGeometry place the result, then creates the window and starts its timer. Painting,
 * the cursor and clicks read that state back, and a click or the timer ends in CloseToast, which
 * destroys the window object. A hint keeps its text in its own window title instead, and its
 * object sits in a list that the next ShowHint sweeps.
 */
#include "core/Popups.h"

#include "core/PopupScreen.h"
#include "fw/ClientDc.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/PaintDc.h"
#include "fw/SelectScope.h"
#include "fw/Timer.h"
#include "fw/Window.h"
#include "fw/WindowText.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace korv {

namespace {

constexpr wchar_t kToastClass[] = L"KorvToast";
constexpr UINT_PTR kCloseTimer = 1;
constexpr wchar_t kHintClass[] = L"KorvHint";

class ToastWnd;
class HintWnd;

// The one toast of the process (UI thread only).
struct ToastState {
    std::unique_ptr<ToastWnd> window;
    std::wstring text;
    std::wstring actionText;
    ToastAction action;
    // In client coordinates, set by ShowToast; painting, the hand cursor and the click test all
    // use this one rectangle and so agree.
    RECT actionRect{};
    // Measuring, layout and painting all scale by this value, so it must not change while a toast
    // is shown.
    UINT dpi = fw::kDefaultDpi;
    fw::Timer closeTimer;
};

ToastState& State() {
    static ToastState state;
    return state;
}

int Scaled(int value) { return fw::ScaleForDpi(value, State().dpi); }

SIZE MeasureText(HDC dc, const std::wstring& text) {
    SIZE size{};
    // An empty text measures 0 × 0.
    if (!text.empty()) GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void PaintToast(HWND hwnd, HDC dc) {
    const ToastState& s = State();
    RECT client{};
    GetClientRect(hwnd, &client);

    fw::GdiObject<HBRUSH> background(CreateSolidBrush(kPopupBackground));
    FillRect(dc, &client, background.Get());
    fw::GdiObject<HBRUSH> frame(CreateSolidBrush(kToastFrame));
    FrameRect(dc, &client, frame.Get());

    fw::GdiObject<HFONT> font(CreateToastFont());
    fw::SelectScope selectFont(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    const bool hasAction = !s.actionText.empty();

    RECT textRect = client;
    textRect.left = Scaled(14);
    // The same margins as in ComputeToastGeometry, so a text that was not cut to the maximum width
    // fits exactly; a longer one ends in an ellipsis.
    textRect.right = hasAction ? s.actionRect.left - Scaled(12) : client.right - Scaled(14);
    SetTextColor(dc, kPopupText);
    DrawTextW(dc, s.text.c_str(), static_cast<int>(s.text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_LEFT);

    if (hasAction) {
        RECT actionRect = s.actionRect;
        SetTextColor(dc, kPopupAccent);
        DrawTextW(dc, s.actionText.c_str(), static_cast<int>(s.actionText.size()), &actionRect,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kPopupAccent));
        fw::SelectScope selectPen(dc, pen.Get());
        const int y = s.actionRect.bottom - Scaled(9);
        MoveToEx(dc, s.actionRect.left + Scaled(8), y, nullptr);
        LineTo(dc, s.actionRect.right - Scaled(8), y);
    }
}

// WM_SETCURSOR carries no mouse position, so the cursor is asked for and converted to the client
// coordinates of actionRect.
bool CursorInAction(HWND hwnd) {
    const ToastState& s = State();
    if (s.actionText.empty()) return false;
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    return PtInRect(&s.actionRect, pt) != FALSE;
}

class ToastWnd : public fw::Window {
public:
    static bool Register() {
        fw::WindowClassSpec cls;
        cls.name = kToastClass;
        cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
        return fw::Window::RegisterWindowClass(cls);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDestroy() override {
        // CloseToast empties State().window and stops the timer itself, so this matches only when
        // the current toast's window is destroyed in some other way.
        if (State().window.get() == this) State().closeTimer.Stop();
    }
};

// A click or the timer may close the toast, which deletes this object: nothing
// of it is touched after CloseToast.
LRESULT ToastWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd();
    switch (msg) {
        case WM_PAINT: {
            fw::PaintDc paint(hwnd);
            PaintToast(hwnd, paint.Hdc());
            return 0;
        }
        case WM_PRINTCLIENT:
            // The caller supplies the device context in wParam, so there is no paint cycle to
            // begin or end.
            PaintToast(hwnd, reinterpret_cast<HDC>(wp));
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased: PaintToast fills the whole client area, and a
            // separate erase would flicker.
            return 1;
        case WM_SETCURSOR:
            SetCursor(LoadCursorW(nullptr, CursorInAction(hwnd) ? IDC_HAND : IDC_ARROW));
            // TRUE ends the processing here; the default handling would set the class arrow again.
            return TRUE;
        case WM_MOUSEACTIVATE:
            // Keeps the focus where it is but still delivers the click, which WM_LBUTTONUP needs.
            return MA_NOACTIVATE;
        case WM_TIMER:
            if (wp == kCloseTimer) {
                CloseToast();
                return 0;
            }
            break;
        case WM_LBUTTONUP: {
            const ToastState& s = State();
            // The packed coordinates are signed 16-bit values; without the casts a negative one
            // would turn into a large positive one.
            const POINT pt{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
            const bool onAction = !s.actionText.empty() && PtInRect(&s.actionRect, pt);
            // The action may show the next toast: run it only after this one is gone.
            ToastAction action = onAction ? s.action : ToastAction{};
            CloseToast();
            // Runs from the local copy, since a ShowToast inside the action overwrites the stored
            // one. A click beside the action leaves the copy empty and only closes the toast.
            if (action) action();
            return 0;
        }
        default:
            break;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

// The hint's text keeps its line breaks (snippet texts carry them).
constexpr UINT kHintTextFormat = DT_NOPREFIX | DT_LEFT;

// The width of the longest line and the height of all lines, in the font
// selected into the device context.
SIZE MeasureHintText(HDC dc, const std::wstring& text) {
    RECT r{};
    // DT_CALCRECT grows the rectangle instead of drawing. Without DT_WORDBREAK the zero starting
    // width causes no wrapping; only the text's own breaks start lines.
    if (!text.empty()) DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, kHintTextFormat | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The system message font, not per monitor.
HFONT CreateHintFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return nullptr;
    return CreateFontIndirectW(&ncm.lfMessageFont);
}

void PaintHint(HWND hwnd, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    fw::GdiObject<HBRUSH> background(CreateSolidBrush(kPopupBackground));
    FillRect(dc, &client, background.Get());
    fw::GdiObject<HBRUSH> frame(CreateSolidBrush(kPopupAccent));
    FrameRect(dc, &client, frame.Get());

    // ShowHint passed the text as the window title, so each hint carries its own.
    const std::wstring title = fw::WindowText(hwnd);
    fw::GdiObject<HFONT> font(CreateHintFont());
    fw::SelectScope select(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kPopupText);
    // Centred as a block: DT_VCENTER centres only a single line.
    const SIZE text = MeasureHintText(dc, title);
    RECT textRect = client;
    // ComputeHintRect adds 22 to the text width; the two insets of 10 use 20 of them.
    textRect.left += 10;
    textRect.right -= 10;
    // With a text height of 32 the window is 44 high, so the block starts 6 below the top.
    textRect.top += (client.bottom - client.top - text.cy) / 2;
    DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &textRect, kHintTextFormat);
}

// Its caller destroys the window; the object stays in the list below until
// the next hint finds its window gone.
class HintWnd : public fw::Window {
public:
    static bool Register() {
        fw::WindowClassSpec cls;
        cls.name = kHintClass;
        cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
        return fw::Window::RegisterWindowClass(cls);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

std::vector<std::unique_ptr<HintWnd>>& Hints() {
    static std::vector<std::unique_ptr<HintWnd>> hints;
    return hints;
}

LRESULT HintWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    HWND hwnd = Hwnd();
    switch (msg) {
        case WM_PAINT: {
            fw::PaintDc paint(hwnd);
            PaintHint(hwnd, paint.Hdc());
            return 0;
        }
        case WM_PRINTCLIENT:
            PaintHint(hwnd, reinterpret_cast<HDC>(wp));
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            // Windows then offers the mouse to the window underneath, provided it belongs to the
            // same thread.
            return HTTRANSPARENT;
        default:
            return fw::Window::OnMessage(msg, wp, lp);
    }
}

}  // namespace

// Places the toast from the bottom right corner. At 96 dpi, a 200 × 16 text and a 60 wide action
// give a = 84, width 14 + 200 + 12 + 84 + 6 = 316 and height 40. The action spans 226..310, which
// leaves 14..214 for the text. In a work area ending at 1920, 1040 the window starts at 1584, 980.
ToastGeometry ComputeToastGeometry(const RECT& workArea, UINT dpi, SIZE textSize, SIZE actionSize, bool hasAction,
                                   int extraBottom) {
    auto scaled = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    const int a = hasAction ? scaled(24) + actionSize.cx : 0;
    // When this limit applies, the text gives way and not the action, which is laid out from the
    // right edge. With a text of 600 in the example above, 716 is cut to 560 and the text gets
    // 444.
    const int maxWidth = std::min(static_cast<int>(workArea.right - workArea.left) - scaled(40), scaled(560));
    const int wanted = scaled(14) + textSize.cx + (hasAction ? scaled(12) + a + scaled(6) : scaled(14));
    const int width = std::min(maxWidth, wanted);
    const int height = scaled(24) + std::max(textSize.cy, hasAction ? actionSize.cy : 0);

    ToastGeometry g;
    if (hasAction) g.action = RECT{width - a - scaled(6), 0, width - scaled(6), height};
    const int x = workArea.right - scaled(20) - width;
    const int y = workArea.bottom - height - scaled(20) - scaled(extraBottom);
    g.window = RECT{x, y, x + width, y + height};
    return g;
}

void ShowToast(const std::wstring& text, const std::wstring& actionText, ToastAction action, int durationMs,
               int extraBottom) {
    // Comes before the early returns, so the current toast goes even if no new one can follow.
    CloseToast();
    if (text.empty()) return;
    if (!ToastWnd::Register()) return;

    ToastState& s = State();
    s.text = text;
    s.actionText = actionText;
    s.action = {};
    if (action) s.action = std::move(action);
    // Must be set before CreateToastFont and the geometry below, which both depend on it.
    s.dpi = PopupSystemDpi();

    SIZE textSize{};
    SIZE actionSize{};
    {
        // The toast has no window yet, so the text is measured on the screen's device context.
        fw::ClientDc screen(nullptr);
        fw::GdiObject<HFONT> font(CreateToastFont());
        fw::SelectScope select(screen.Hdc(), font.Get());
        textSize = MeasureText(screen.Hdc(), s.text);
        actionSize = MeasureText(screen.Hdc(), s.actionText);
    }
    const ToastGeometry g =
        ComputeToastGeometry(PopupPrimaryWorkArea(), s.dpi, textSize, actionSize, !s.actionText.empty(), extraBottom);
    s.actionRect = g.action;

    auto window = std::make_unique<ToastWnd>();
    fw::WindowSpec spec;
    spec.className = kToastClass;
    spec.style = WS_POPUP;
    spec.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    spec.x = g.window.left;
    spec.y = g.window.top;
    spec.width = g.window.right - g.window.left;
    spec.height = g.window.bottom - g.window.top;
    // On failure the texts and the action stay stored, but there is no window and no timer.
    if (!window->Create(spec)) return;
    HWND hwnd = window->Hwnd();
    // The state takes ownership before the window is shown, so messages handled during ShowWindow
    // already find it as the current toast.
    s.window = std::move(window);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // A negative duration counts as 0; cast directly, -1 would become a wait of weeks.
    s.closeTimer.Start(hwnd, kCloseTimer, static_cast<UINT>(std::max(durationMs, 0)));
}

void CloseToast() {
    ToastState& s = State();
    // Taken out of the state first, so that during the destruction ToastWindow returns null and a
    // nested CloseToast does nothing. The window goes when this local ends, after the timer has
    // stopped.
    std::unique_ptr<ToastWnd> window = std::move(s.window);
    if (!window) return;
    s.closeTimer.Stop();
}

// Follows the DPI of the last toast, or the default DPI before the first one.
HFONT CreateToastFont() { return CreateMessageFontForDpi(State().dpi); }

HFONT CreateMessageFontForDpi(UINT dpi, LONG weight) {
    LOGFONTW font{};
    if (!fw::MessageFontForDpi(dpi, font)) return nullptr;
    // A weight of 0 or less keeps the one the system font has.
    if (weight > 0) font.lfWeight = weight;
    return CreateFontIndirectW(&font);
}

HWND ToastWindow() {
    const ToastState& s = State();
    return s.window ? s.window->Hwnd() : nullptr;
}

// Refers to the live state: the next toast changes the string, so a caller that needs the old text
// copies it.
const std::wstring& ToastText() { return State().text; }

const std::wstring& ToastActionText() { return State().actionText; }

// The margins leave room for the insets PaintHint uses. A text 100 wide gives 122; at x = 1900 in
// a work area ending at 1920 the hint moves left to 1798.
RECT ComputeHintRect(const RECT& workArea, SIZE textSize, int x, int y, bool centre) {
    const int width = textSize.cx + 22;
    const int height = textSize.cy + 12;
    if (centre) x -= width / 2;
    // std::clamp would refuse a hint larger than the work area: the lower
    // bound wins then.
    x = std::max(static_cast<int>(workArea.left), std::min(x, static_cast<int>(workArea.right) - width));
    y = std::max(static_cast<int>(workArea.top), std::min(y, static_cast<int>(workArea.bottom) - height));
    return RECT{x, y, x + width, y + height};
}

HWND ShowHint(const std::wstring& text, int x, int y, bool centre) {
    if (text.empty()) return nullptr;
    if (!HintWnd::Register()) return nullptr;
    auto& hints = Hints();
    // Frees the objects whose windows their callers have destroyed since the last hint, so the
    // list does not keep growing.
    hints.erase(std::remove_if(hints.begin(), hints.end(), [](const auto& h) { return !h->Hwnd(); }), hints.end());

    SIZE size{};
    {
        fw::ClientDc screen(nullptr);
        fw::GdiObject<HFONT> font(CreateHintFont());
        fw::SelectScope select(screen.Hdc(), font.Get());
        size = MeasureHintText(screen.Hdc(), text);
    }
    // The monitor is chosen by the given point, before any centring, so a hint near an edge stays
    // on that point's monitor.
    const RECT r = ComputeHintRect(PopupWorkAreaNear(POINT{x, y}), size, x, y, centre);
    auto hint = std::make_unique<HintWnd>();
    fw::WindowSpec spec;
    spec.className = kHintClass;
    spec.title = text.c_str();
    spec.style = WS_POPUP;
    spec.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    spec.x = r.left;
    spec.y = r.top;
    spec.width = r.right - r.left;
    spec.height = r.bottom - r.top;
    if (!hint->Create(spec)) return nullptr;
    HWND hwnd = hint->Hwnd();
    // The list keeps the object alive after this function returns; the caller only gets the window
    // handle.
    hints.push_back(std::move(hint));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    return hwnd;
}

}  // namespace korv
