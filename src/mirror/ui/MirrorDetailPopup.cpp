/*
 * Shows one topmost detail popup beside an anchor rectangle and keeps its content fresh.
 * ShowMirrorDetailPopup asks a provider callback for data, creates the window, sizes it and starts
 * a one-second timer; each tick asks the provider again, then places and repaints the popup. Its
 * state lives in a single registry that the window's handlers look up anew, because closing
 * deletes both the state and the window. Deactivation, Escape, a click inside or showing the same
 * id again closes it. Measuring, hit testing and painting walk the same list of lines and must
 * agree on every height.
 */
#include "mirror/ui/MirrorDetailPopup.h"

#include "core/PopupScreen.h"
#include "core/Popups.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"
#include "fw/SelectScope.h"
#include "fw/Window.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kClassName[] = L"KorvMirrorDetail";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;
// The click that deactivated (and so closed) a popup reaches its area as a
// new click on the same pair within this time.
constexpr uint64_t kReopenGuardMs = 400;
constexpr int kMargin = 10;
constexpr int kWidth = 460;
constexpr int kGap = 8;
constexpr int kInner = 14;
constexpr int kLabelColumn = 110;
constexpr int kWheelStep = 54;
// 60 samples have 59 steps between them, so sample 0 lies on the right edge and sample 59 on the
// left.
constexpr size_t kGraphSpan = 59;  // a minute of samples spans the graph
constexpr COLORREF kActionFill = RGB(46, 128, 84);
constexpr COLORREF kGraphLine = RGB(0, 120, 212);

// The ok, attention and error colours belong to line severities 1, 2 and 3; another severity
// leaves a label's value in the plain text colour.
struct Palette {
    COLORREF background;
    COLORREF text;
    COLORREF ok;
    COLORREF attention;
    COLORREF error;
    COLORREF border;
};

constexpr Palette kLight{RGB(250, 250, 252), RGB(30, 30, 34),  RGB(30, 130, 70),
                         RGB(170, 105, 0),   RGB(190, 40, 40), RGB(170, 175, 185)};
constexpr Palette kDark{RGB(32, 36, 44),   RGB(240, 242, 246), RGB(95, 190, 125),
                        RGB(235, 170, 50), RGB(235, 105, 95),  RGB(120, 190, 255)};

// a × percentA + b × (100 − percentA), per channel.
COLORREF Mix(COLORREF a, COLORREF b, int percentA) {
    // Integer division drops the fraction: 250 and 30 at 92 percent give (23000 + 240) / 100 =
    // 232.
    auto ch = [percentA](int x, int y) { return static_cast<BYTE>((x * percentA + y * (100 - percentA)) / 100); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

class MirrorDetailWnd;

// All that belongs to one shown popup. The scroll and both heights are in pixels already scaled
// for dpi; Place sets them together and OnWheel relies on the heights of the last placement.
struct PopupState {
    std::unique_ptr<MirrorDetailWnd> window;
    HWND owner = nullptr;
    int32_t id = -1;
    RECT anchor{};
    UINT dpi = fw::kDefaultDpi;
    bool dark = false;
    MirrorDetailProvider provider;
    MirrorDetailData data;
    int32_t scroll = 0;
    int32_t contentHeight = 0;
    int32_t visibleHeight = 0;
};

// At most one popup is open. The tick and id of the last close outlive it, so that
// ShowMirrorDetailPopup can recognise the click that closed it.
struct Registry {
    std::unique_ptr<PopupState> open;
    uint64_t lastCloseTick = 0;
    int32_t lastClosedId = -1;
};

// The registry is created on first use and has no lock, so calls must stay on the thread that owns
// the popup window.
Registry& Popups() {
    static Registry registry;
    return registry;
}

void FillRectWith(HDC dc, const RECT& r, COLORREF colour) {
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.Get());
}

// The rectangle is taken by value because DrawTextW wants a writable one. DT_NOPREFIX keeps an
// ampersand in a name or path visible instead of turning it into an underline.
void DrawLineText(HDC dc, const std::wstring& text, RECT r, COLORREF colour, UINT format) {
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | format);
}

// Draws the samples as a filled curve scaled to their own peak, so the highest one always reaches
// the top. The caption is drawn last, over the curve, and also appears when there is no curve.
void PaintGraph(HDC dc, const RECT& g, const MirrorDetailData& data, const Palette& pal, UINT dpi) {
    auto scale = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    FillRectWith(dc, g, Mix(pal.background, pal.text, 92));
    const std::vector<float>& samples = data.samples;
    const float peak = samples.empty() ? 0.0f : *std::max_element(samples.begin(), samples.end());
    // A line needs two points, and a peak of zero would make the height calculation below divide
    // by zero.
    if (samples.size() >= 2 && peak > 0.0f) {
        const int base = g.bottom - scale(2);
        const int width = g.right - g.left;
        // Two scaled pixels stay free at the top and at the bottom, leaving room for the thickness
        // of the line.
        const int height = g.bottom - g.top - scale(4);
        std::vector<POINT> points;  // newest first
        points.reserve(samples.size());
        for (size_t j = 0; j < samples.size(); ++j) {
            const float value = samples[samples.size() - 1 - j];
            // Samples run leftwards from the right edge: in a graph 590 pixels wide, the one ten
            // steps back lies 590 * 10 / 59 = 100 pixels from it. Samples older than the span are
            // held at the left edge. The 64-bit product cannot overflow.
            const int x = std::max(static_cast<int>(g.left),
                                   static_cast<int>(g.right - static_cast<int64_t>(width) * static_cast<int64_t>(j) /
                                                                  static_cast<int64_t>(kGraphSpan)));
            const int y = base - static_cast<int>(static_cast<double>(height) * value / peak);
            points.push_back(POINT{x, y});
        }
        // The outline is closed along the base line: bottom right, the curve from newest to
        // oldest, then straight down below the oldest point.
        std::vector<POINT> area;
        area.reserve(points.size() + 2);
        area.push_back(POINT{g.right, base});
        area.insert(area.end(), points.begin(), points.end());
        area.push_back(POINT{points.back().x, base});
        {
            fw::GdiObject<HBRUSH> fill(CreateSolidBrush(Mix(pal.background, kGraphLine, 60)));
            fw::SelectScope selectBrush(dc, fill.Get());
            // Without the null pen, Polygon would also outline the sides and the base.
            fw::SelectScope selectPen(dc, GetStockObject(NULL_PEN));
            Polygon(dc, area.data(), static_cast<int>(area.size()));
        }
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, scale(2)), kGraphLine));
        fw::SelectScope selectPen(dc, pen.Get());
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    }
    RECT text{g.left + scale(6), g.top + scale(2), g.right, g.bottom};
    SetTextColor(dc, pal.text);
    DrawTextW(dc, data.graphText.c_str(), static_cast<int>(data.graphText.size()), &text,
              DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
}

void Place(PopupState& s, bool first);

// The window keeps no popup data of its own; handlers fetch it from the registry and cope with
// finding none.
class MirrorDetailWnd final : public fw::Window {
public:
    static bool Register() {
        fw::WindowClassSpec cls;
        cls.name = kClassName;
        cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
        return fw::Window::RegisterWindowClass(cls);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnPaint();
    void OnTick();
    void OnClick(int y);
    void OnWheel(int delta);
};

// Closing the popup deletes this object: no handler touches it afterwards.
LRESULT MirrorDetailWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_ACTIVATE:
            if (LOWORD(wp) == WA_INACTIVE) {
                CloseMirrorDetailPopup();
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE) {
                CloseMirrorDetailPopup();
                return 0;
            }
            break;
        case WM_TIMER:
            if (wp == kRefreshTimer) {
                OnTick();
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            OnClick(static_cast<short>(HIWORD(lp)));
            return 0;
        case WM_MOUSEWHEEL:
            OnWheel(GET_WHEEL_DELTA_WPARAM(wp));
            return 0;
        case WM_ERASEBKGND:
            // Claiming the background as erased avoids flicker, since painting fills the whole
            // client area from a buffer.
            return 1;
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_PRINTCLIENT:
            if (const PopupState* s = Popups().open.get()) {
                RECT client{};
                GetClientRect(Hwnd(), &client);
                // For this message wp carries the device context to draw into, so the popup is
                // painted there directly, without the buffer.
                PaintMirrorDetail(reinterpret_cast<HDC>(wp), client, s->data, s->dpi, s->dark, s->scroll);
            }
            return 0;
        default:
            break;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

void MirrorDetailWnd::OnPaint() {
    fw::PaintDc paint(Hwnd());
    const PopupState* s = Popups().open.get();
    if (!s) return;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    fw::MemoryDc buffer(paint.Hdc(), client);
    PaintMirrorDetail(buffer.Hdc(), client, s->data, s->dpi, s->dark, s->scroll);
}

void MirrorDetailWnd::OnTick() {
    PopupState* s = Popups().open.get();
    if (!s || !s->window || !IsWindow(s->window->Hwnd())) {
        CloseMirrorDetailPopup();
        return;
    }
    // The result is held in a local because the provider can close the popup while it runs, which
    // frees the state that s points to.
    MirrorDetailData data = s->provider ? s->provider() : MirrorDetailData{};
    // The provider may have closed the popup (its area went).
    s = Popups().open.get();
    if (!s) return;
    s->data = std::move(data);
    // New data can change the number of lines, so size, position and scroll limit are worked out
    // again, this time without activating the window.
    Place(*s, false);
    InvalidateRect(s->window->Hwnd(), nullptr, FALSE);
}

// Finds the clicked line by repeating the painter's layout: start at the margin less the scroll,
// then add each line's height. Unscaled and unscrolled, a heading covers 10 to 36 and an action
// line after it 36 to 64. A click on any other line just closes the popup.
void MirrorDetailWnd::OnClick(int y) {
    const PopupState* s = Popups().open.get();
    std::function<void()> action;
    if (s && s->data.action) {
        int top = fw::ScaleForDpi(kMargin, s->dpi) - s->scroll;
        for (const MirrorDetailLine& line : s->data.lines) {
            const int h = MirrorDetailLineHeight(line.kind, s->dpi);
            if (line.kind == kDetailAction && y >= top && y < top + h) {
                // Copied, because closing destroys the data that holds the original. The action
                // then runs with this popup already gone, so nothing after it may use a member.
                action = s->data.action;
                break;
            }
            top += h;
        }
    }
    CloseMirrorDetailPopup();
    if (action) action();
}

void MirrorDetailWnd::OnWheel(int delta) {
    PopupState* s = Popups().open.get();
    if (!s) return;
    // Turning the wheel forward gives a positive delta and scrolls up. Multiplying before dividing
    // keeps the small deltas of fine wheels: unscaled, a delta of 40 moves 54 * 40 / 120 = 18
    // pixels.
    const int32_t next = s->scroll - fw::ScaleForDpi(kWheelStep, s->dpi) * delta / WHEEL_DELTA;
    s->scroll = std::clamp(next, 0, std::max(0, s->contentHeight - s->visibleHeight));
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// Measures the current lines and moves the window to fit them. The window must already exist and
// the anchor must be in screen coordinates. Only the first call shows and activates the window;
// later ones must not take the focus.
void Place(PopupState& s, bool first) {
    s.contentHeight = MirrorDetailContentHeight(s.data.lines, s.dpi);
    const POINT centre{(s.anchor.left + s.anchor.right) / 2, (s.anchor.top + s.anchor.bottom) / 2};
    const MirrorDetailPlacement p =
        PlaceMirrorDetail(s.anchor, PopupWorkAreaNear(centre), s.dpi, s.contentHeight, s.scroll);
    // The scroll comes back clamped, so a list that became shorter does not leave the view beyond
    // its end.
    s.scroll = p.scroll;
    s.visibleHeight = p.visible;
    const RECT& w = p.window;
    SetWindowPos(s.window->Hwnd(), HWND_TOPMOST, w.left, w.top, w.right - w.left, w.bottom - w.top,
                 SWP_NOOWNERZORDER | (first ? SWP_SHOWWINDOW : SWP_NOACTIVATE));
}

}  // namespace

// The single source of line heights for measuring, clicking and painting. Label lines and unknown
// kinds get the default of 20; an unknown kind thus takes up space though nothing is drawn for it.
int MirrorDetailLineHeight(int32_t kind, UINT dpi) {
    int h = 20;
    switch (kind) {
        case kDetailHeading:
            h = 26;
            break;
        case kDetailText:
            h = 18;
            break;
        case kDetailSpacer:
            h = 8;
            break;
        case kDetailGraph:
            h = 70;
            break;
        case kDetailAction:
            h = 28;
            break;
        default:
            break;
    }
    return fw::ScaleForDpi(h, dpi);
}

// Adds the scaled lines one by one, with a margin above and below, so rounding matches the
// painter's. Unscaled, a heading, two labels and an action give 20 + 26 + 40 + 28 = 114.
int MirrorDetailContentHeight(const std::vector<MirrorDetailLine>& lines, UINT dpi) {
    int h = 2 * fw::ScaleForDpi(kMargin, dpi);
    for (const MirrorDetailLine& line : lines)
        h += MirrorDetailLineHeight(line.kind, dpi);
    return h;
}

MirrorDetailPlacement PlaceMirrorDetail(const RECT& anchor, const RECT& work, UINT dpi, int contentHeight,
                                        int32_t scroll) {
    const int gap = fw::ScaleForDpi(kGap, dpi);
    const int width = fw::ScaleForDpi(kWidth, dpi);
    // Prefers the right side of the anchor and otherwise goes left. Unscaled, an anchor from 1300
    // to 1500 in a work area ending at 1920 would need 1500 + 8 + 460 = 1968, so x becomes 1300 -
    // 468 = 832.
    int x = anchor.right + gap + width <= work.right ? anchor.right + gap : anchor.left - gap - width;
    // If neither side has room, the popup is pushed into the work area and may cover the anchor.
    // The left edge wins when the area is narrower than the popup.
    x = std::max(static_cast<int>(work.left), std::min(x, static_cast<int>(work.right) - width));
    // The popup takes at most 80 percent of the work area's height and scrolls the rest: with 1040
    // pixels available and 1000 of content, 832 are visible and the scroll ends at 168.
    const int visible = std::min(contentHeight, static_cast<int>((work.bottom - work.top) * 8 / 10));
    MirrorDetailPlacement p;
    p.visible = visible;
    p.scroll = std::clamp(scroll, 0, std::max(0, contentHeight - visible));
    // The top lines up with the anchor unless the popup would then run past the bottom, in which
    // case it moves up.
    const int y = std::max(static_cast<int>(work.top),
                           std::min(static_cast<int>(anchor.top), static_cast<int>(work.bottom) - visible));
    p.window = RECT{x, y, x + width, y + visible};
    return p;
}

// Draws everything from its arguments alone, without the registry, so it works for any device
// context. The client rectangle is expected to start at 0, 0.
void PaintMirrorDetail(HDC dc, const RECT& client, const MirrorDetailData& data, UINT dpi, bool dark, int32_t scroll) {
    const Palette& pal = dark ? kDark : kLight;
    auto scale = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
    FillRectWith(dc, client, pal.background);
    fw::GdiObject<HFONT> font(CreateMessageFontForDpi(dpi));
    fw::GdiObject<HFONT> heading(CreateMessageFontForDpi(dpi, 600));
    fw::SelectScope selectFont(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    const COLORREF muted = Mix(pal.text, pal.background, 60);
    const int inner = scale(kInner);
    const int column = scale(kLabelColumn);
    int y = scale(kMargin) - scroll;
    for (const MirrorDetailLine& line : data.lines) {
        const int h = MirrorDetailLineHeight(line.kind, dpi);
        // Lines wholly outside the view are skipped, but y still advances past them below, which
        // keeps later lines where OnClick expects them.
        if (y + h >= 0 && y <= client.bottom) {
            const RECT r{inner, y, client.right - inner, y + h};
            COLORREF colour = pal.text;
            if (line.severity == 1) colour = pal.ok;
            if (line.severity == 2) colour = pal.attention;
            if (line.severity == 3) colour = pal.error;
            switch (line.kind) {
                case kDetailHeading: {
                    fw::SelectScope selectHeading(dc, heading.Get());
                    DrawLineText(dc, line.text, RECT{r.left, r.top + scale(4), r.right, r.bottom}, pal.text,
                                 DT_END_ELLIPSIS);
                    break;
                }
                case kDetailLabel:
                    DrawLineText(dc, line.text, RECT{inner, y, inner + column, y + h}, muted, DT_END_ELLIPSIS);
                    // DT_PATH_ELLIPSIS shortens a long value in the middle, so the part after the
                    // last backslash is kept where possible.
                    DrawLineText(dc, line.value, RECT{inner + column, y, r.right, y + h}, colour, DT_PATH_ELLIPSIS);
                    break;
                case kDetailText:
                    DrawLineText(dc, line.text, r, line.severity != 0 ? colour : muted, DT_END_ELLIPSIS);
                    break;
                case kDetailGraph:
                    PaintGraph(dc, RECT{r.left, r.top, r.right, r.bottom - scale(4)}, data, pal, dpi);
                    break;
                case kDetailAction: {
                    const RECT box{inner, y + scale(2), r.right, y + h - scale(2)};
                    FillRectWith(dc, box, kActionFill);
                    DrawLineText(dc, L"\u25B6  " + line.text, box, RGB(255, 255, 255), DT_CENTER | DT_END_ELLIPSIS);
                    break;
                }
                default:
                    break;
            }
        }
        y += h;
    }
    // The border comes last, so that lines scrolled partly out of view cannot paint over it.
    fw::GdiObject<HBRUSH> border(CreateSolidBrush(pal.border));
    FrameRect(dc, &client, border.Get());
}

// Works as a toggle: showing the id that is open closes it, while another id replaces it.
void ShowMirrorDetailPopup(int32_t id, HWND owner, const RECT& anchor, UINT dpi, bool dark,
                           MirrorDetailProvider provider) {
    Registry& reg = Popups();
    if (reg.open) {
        // Read before closing, which destroys the state that holds it.
        const int32_t openId = reg.open->id;
        CloseMirrorDetailPopup();
        if (openId == id) return;
    } else if (id == reg.lastClosedId && fw::TickCount() - reg.lastCloseTick < kReopenGuardMs) {
        return;
    }
    if (!MirrorDetailWnd::Register()) return;

    auto state = std::make_unique<PopupState>();
    state->owner = owner;
    state->id = id;
    state->anchor = anchor;
    state->dpi = dpi ? dpi : fw::kDefaultDpi;
    state->dark = dark;
    state->provider = std::move(provider);
    // The data must be there before Place, which derives the window's height from it. Without a
    // provider the popup stays empty.
    if (state->provider) state->data = state->provider();

    auto window = std::make_unique<MirrorDetailWnd>();
    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.style = WS_POPUP;
    spec.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // A placeholder size: the window is created hidden, and Place gives it its real bounds before
    // it is seen.
    spec.width = 10;
    spec.height = 10;
    if (!window->Create(spec)) return;
    const HWND hwnd = window->Hwnd();
    state->window = std::move(window);
    // Place and the handlers find the window through the registry, so the state is handed over
    // before the window is shown.
    reg.open = std::move(state);
    Place(*reg.open, true);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    // Changing activation and focus sends messages, and a deactivation among them closes the
    // popup. The registry is therefore checked again, and the calls above use a copied handle.
    if (reg.open && reg.open->window) reg.open->window->StartTimer(kRefreshTimer, kRefreshMs);
}

void CloseMirrorDetailPopup() {
    Registry& reg = Popups();
    // Taking the state out first makes a nested call return at the check below, so the close is
    // recorded once and the window is not destroyed twice.
    std::unique_ptr<PopupState> state = std::move(reg.open);
    if (!state) return;
    reg.lastCloseTick = fw::TickCount();
    reg.lastClosedId = state->id;
    if (state->window) state->window->StopTimer(kRefreshTimer);
    // Destroying an active window deactivates it: the WM_ACTIVATE that comes
    // then finds no popup open.
    state.reset();
}

HWND MirrorDetailWindow() {
    const PopupState* s = Popups().open.get();
    return s && s->window ? s->window->Hwnd() : nullptr;
}

int32_t MirrorDetailId() {
    const PopupState* s = Popups().open.get();
    return s ? s->id : -1;
}

int32_t MirrorDetailScroll() {
    const PopupState* s = Popups().open.get();
    return s ? s->scroll : 0;
}

// The pointer leads into the live state: a refresh replaces the content behind it, and closing the
// popup leaves it dangling, so it should not be kept.
const MirrorDetailData* MirrorDetailShown() {
    const PopupState* s = Popups().open.get();
    return s ? &s->data : nullptr;
}

}  // namespace korv
