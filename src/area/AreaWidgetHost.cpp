/*
 * Gives a widget its window, record, timers and buttons, mostly by passing calls on to the
 * CAreaWnd it sits in. Make chooses the widget, and Start and Stop run it together with its
 * timers. Buttons are registered while they are drawn, in two lists matched by index, and the
 * mouse methods look them up there. A repaint therefore has to clear the lists before drawing, or
 * old buttons would pile up and shift the indexes that hover and press refer to.
 */
#include "area/AreaWidgetHost.h"

#include "area/AreaWnd.h"
#include "core/PaintHelpers.h"
#include "areahost/AreaCommandIds.h"
#include "areahost/AreaMessages.h"
#include "core/Texts.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/WidgetFactory.h"
#include "widgets/WidgetTimers.h"

#include <algorithm>
#include <utility>

namespace {

bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

}  // namespace

// Begins with a plain Widget so that m_widget is never null and can be called before Make has run.
AreaWidgetHost::AreaWidgetHost(CAreaWnd& area) : m_area(area), m_widget(std::make_unique<korv::Widget>()) {}

AreaWidgetHost::~AreaWidgetHost() = default;

// The program's own factory is asked first, then the built-in one. If neither knows the kind, the
// present widget stays. Replacing it destroys the old one without calling Stop.
void AreaWidgetHost::Make() {
    const std::wstring& kind = m_area.m_cfg.kind;
    std::unique_ptr<korv::Widget> widget;
    if (const auto& make = m_area.m_host.makeWidget) widget = make(kind, *this);
    if (!widget) widget = korv::MakeWidget(kind, *this);
    if (widget) m_widget = std::move(widget);
}

void AreaWidgetHost::Start() {
    if (!m_area.Hwnd()) return;
    // A period of 0 or less means the timer should be off, so a restart after a settings change
    // also ends timers no longer wanted.
    for (const korv::WidgetTimer& timer : korv::StartTimersOf(m_area.m_cfg)) {
        if (timer.ms > 0)
            ArmTimer(timer.id, timer.ms);
        else
            DisarmTimer(timer.id);
    }
    m_widget->Start();
}

// The widget stops first, then all widget timers are disarmed, including any it armed itself after
// Start.
void AreaWidgetHost::Stop() {
    if (!m_area.Hwnd()) return;
    m_widget->Stop();
    for (const UINT_PTR id : korv::area::kWidgetTimers)
        DisarmTimer(id);
    ++m_generations.agenda;
    ++m_generations.feed;
}

// Gives the index of the first button under the point, or -1. Rolled up, the rectangles of the
// last paint may still be listed, so the body's visibility is checked first.
int AreaWidgetHost::HitTestButton(POINT client) const {
    if (!BodyVisible()) return -1;
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (Contains(m_rects[i], client)) return static_cast<int>(i);
    return -1;
}

void AreaWidgetHost::Press(POINT client) { m_pressed = HitTestButton(client); }

// A click counts only if press and release hit the same button; then its command is returned,
// otherwise -1. The pressed index is reset in either case, so a release elsewhere cancels the
// click.
int AreaWidgetHost::Release(POINT client) {
    const int button = HitTestButton(client);
    const int pressed = std::exchange(m_pressed, -1);
    return button >= 0 && button == pressed ? m_ids[static_cast<size_t>(button)] : -1;
}

// True only when the hovered button has changed, which tells the caller whether a repaint is
// needed.
bool AreaWidgetHost::Hover(POINT client) {
    const int hovered = HitTestButton(client);
    if (hovered == m_hovered) return false;
    m_hovered = hovered;
    return true;
}

bool AreaWidgetHost::ClearHover() { return std::exchange(m_hovered, -1) != -1; }

HWND AreaWidgetHost::Window() const { return m_area.Hwnd(); }

const korv::AreaHost& AreaWidgetHost::Program() const { return m_area.m_host; }

fw::ModalDepth* AreaWidgetHost::ModalLoops() { return &m_area.Busy(); }

const korv::AreaCfg& AreaWidgetHost::Record() const { return m_area.m_cfg; }

korv::AreaCfg& AreaWidgetHost::EditRecord() { return m_area.m_cfg; }

void AreaWidgetHost::RecordChanged() { m_area.ReportChange(); }

UINT AreaWidgetHost::Dpi() const { return m_area.Dpi(); }

int AreaWidgetHost::Scale(int px) const { return m_area.Scale(px); }

RECT AreaWidgetHost::BodyRect() const { return m_area.BodyRect(); }

bool AreaWidgetHost::BodyVisible() const { return !m_area.RolledUpNow(); }

HFONT AreaWidgetHost::AreaFont() { return m_area.CreateTitleFont(); }

void AreaWidgetHost::ClearWidgetButtons() {
    m_rects.clear();
    m_ids.clear();
}

// For buttons the widget draws itself: registers the rectangle and says how to paint it. Hover and
// press are remembered as indexes, so buttons must be added in the same order on each paint.
korv::WidgetButtonState AreaWidgetHost::AddWidgetButton(const RECT& r, int command) {
    const int index = static_cast<int>(m_ids.size());
    m_rects.push_back(r);
    m_ids.push_back(command);
    // A pressed button looks pressed only while the cursor is on it.
    if (index != m_hovered) return korv::WidgetButtonState::kIdle;
    return index == m_pressed ? korv::WidgetButtonState::kPressed : korv::WidgetButtonState::kHot;
}

void AreaWidgetHost::DrawWidgetButtons(HDC dc, const RECT& r, const std::vector<korv::WidgetButton>& buttons,
                                       COLORREF base) {
    if (buttons.empty()) return;
    const int n = static_cast<int>(buttons.size());
    const int gap = Scale(6);
    // The gaps are taken off before dividing: 300 wide with 3 buttons and a gap of 6 gives (300 -
    // 12) / 3 = 96. Any remainder stays free at the right.
    const int w = (r.right - r.left - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        const korv::WidgetButton& b = buttons[static_cast<size_t>(i)];
        const RECT br{r.left + (w + gap) * i, r.top, r.left + (w + gap) * i + w, r.bottom};
        // The index this button will get if it is enabled. Disabled buttons aren't registered and
        // use up no index, so i can't be compared with m_hovered.
        const int registeredIndex = static_cast<int>(m_ids.size());
        COLORREF fill = b.color;
        if (!b.enabled) {
            fill = korv::AddToChannels(base, 14, 16, 20);
        } else if (registeredIndex == m_hovered) {
            fill = registeredIndex == m_pressed ? korv::MulChannels(b.color, 1, 2)
                                                : korv::AddToChannels(b.color, 28, 28, 28);
        }
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, korv::MulChannels(fill, 1, 2)));
        fw::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
        {
            // The inner block selects the old pen and brush back before the new ones are
            // destroyed, since GDI objects must not be deleted while selected.
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            RoundRect(dc, br.left, br.top, br.right, br.bottom, Scale(8), Scale(8));
        }
        RECT text = br;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        korv::DrawTextIn(dc, b.label, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                         b.enabled ? RGB(245, 247, 250) : RGB(110, 118, 130));
        SetBkMode(dc, oldMode);
        if (b.enabled) {
            m_rects.push_back(br);
            m_ids.push_back(b.command);
        }
    }
}

void AreaWidgetHost::DrawSetupPlaceholder(HDC dc, const RECT& rect, const std::wstring& message, COLORREF text,
                                          COLORREF base) {
    RECT r = rect;
    InflateRect(&r, -Scale(8), -Scale(4));
    const int buttonHeight = Scale(28);
    const int gap = Scale(10);
    // DT_CALCRECT draws nothing and only extends the rectangle to the height of the wrapped text.
    RECT measure{r.left, 0, r.right, 0};
    korv::DrawTextIn(dc, message, measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT, text);
    const int textHeight = measure.bottom - measure.top;
    // Text, gap and button are centred as one block. If they are taller than the space, the block
    // starts at the top, so the message's beginning stays visible.
    const int top = r.top + std::max(0, static_cast<int>(r.bottom - r.top - textHeight - gap - buttonHeight) / 2);
    RECT textRect{r.left, top, r.right, top + textHeight};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    korv::DrawTextIn(dc, message, textRect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, text);
    SetBkMode(dc, oldMode);
    const int width = std::min<int>(r.right - r.left, Scale(140));
    const int left = r.left + (r.right - r.left - width) / 2;
    const RECT button{left, top + textHeight + gap, left + width, top + textHeight + gap + buttonHeight};
    // Drawn through DrawWidgetButtons, so the setup button is registered and can be clicked like
    // the others.
    DrawWidgetButtons(dc, button, {korv::WidgetButton{korv::area::kSetupButton, korv::Tr(195), true, RGB(46, 128, 84)}},
                      base);
}

void AreaWidgetHost::ArmTimer(UINT_PTR id, UINT ms) { m_area.Arm(id, ms); }

void AreaWidgetHost::DisarmTimer(UINT_PTR id) { m_area.Disarm(id); }

// A null rectangle repaints the whole client area.
void AreaWidgetHost::Invalidate(const RECT* r, bool erase) {
    if (m_area.Hwnd()) InvalidateRect(m_area.Hwnd(), r, erase ? TRUE : FALSE);
}

void AreaWidgetHost::ShowSettings() { m_area.ShowSettings(); }

void AreaWidgetHost::SetCountdownTime() { m_area.SetCountdownTime(); }

void AreaWidgetHost::OpenMirrorCompare(int pairIndex, korv::MirrorEngine* engine) {
    m_area.OpenMirrorCompare(pairIndex, engine);
}
