// Creation, configuration updates, destruction and the message map.
#include "area/AreaWnd.h"

#include "area/AreaAccessibility.h"
#include "area/AreaDragDrop.h"
#include "area/AreaEdits.h"
#include "area/AreaGroupLauncher.h"
#include "area/AreaHoverTexts.h"
#include "area/AreaMenu.h"
#include "area/AreaPortal.h"
#include "area/AreaReveal.h"
#include "area/AreaSizing.h"
#include "area/AreaWidgetHost.h"
#include "area/BackgroundImageCache.h"
#include "area/HighContrast.h"
#include "area/IconLayerWnd.h"
#include "areahost/AreaMessages.h"
#include "core/DesktopHelpers.h"
#include "core/Log.h"
#include "fw/WindowText.h"
#include "mirror/ui/MirrorDetailPopup.h"

#include <algorithm>
#include <climits>
#include <windowsx.h>

namespace {

// Stands in until the window exists; CreateArea then sets the height from TitleBarHeight().
constexpr int kRolledUpCreateHeight = 30;
// Used when the monitor cannot be queried. It is large enough that in practice only the content
// limits the height.
constexpr int kUnknownWorkHeight = 100000;

// The macros keep the sign. Coordinates are negative on a monitor left of or above the primary
// one, where LOWORD would turn -5 into 65531.
POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

}  // namespace

// The helpers receive a reference to an area that is still being built. Their constructors may
// keep it but must not rely on members that are initialised later.
CAreaWnd::CAreaWnd(korv::AreaHost host)
    : m_host(std::move(host)),
      m_portal(std::make_unique<korv::AreaPortal>()),
      m_reveal(std::make_unique<AreaReveal>(*this)),
      m_edits(std::make_unique<AreaEdits>(*this)),
      m_dragDrop(std::make_unique<AreaDragDrop>(*this)),
      m_acc(std::make_unique<AreaAccessibility>(*this)),
      m_hoverTexts(std::make_unique<AreaHoverTexts>(*this)),
      m_launcher(std::make_unique<AreaGroupLauncher>(*this)),
      m_menu(std::make_unique<AreaMenu>(*this)),
      m_widgets(std::make_unique<AreaWidgetHost>(*this)) {}

// Takes the area down from the outside in: first whatever reads it from elsewhere, then the
// window, then its data. The host callbacks are released only after OnDestroy has run, and the
// trace function goes last so that every step before it can be reported.
CAreaWnd::~CAreaWnd() {
    // The mirror detail popup's provider reads this area's widget.
    korv::CloseMirrorDetailPopup();
    // Providers that clients still hold answer from here on that their
    // element is gone.
    Trace(L"accessibility");
    m_acc->Detach();
    if (Hwnd()) {
        // Destroyed here, while the object is still a CAreaWnd, so that its
        // own OnDestroy runs.
        Trace(L"window");
        Destroy();
    }
    Trace(L"items");
    m_view.Clear();
    Trace(L"title font");
    m_titleFont.Reset();
    m_glyphFont.Reset();
    Trace(L"widget state");
    m_background.reset();
    Trace(L"callbacks");
    m_host = korv::AreaHost{};
    m_teardownTrace = nullptr;
}

void CAreaWnd::Trace(std::wstring_view step) const {
    if (m_teardownTrace) m_teardownTrace(step);
}

bool CAreaWnd::RegisterAreaClass() {
    fw::WindowClassSpec cls;
    cls.name = kClassName;
    // Without CS_DBLCLKS the client area would get no WM_LBUTTONDBLCLK. The two redraw flags
    // repaint the whole window on a change of size.
    cls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterWindowClass(cls);
}

// Creates the window, places it, then loads its content and finally fits its size. It returns
// false if a window already exists or if registering the class or creating the window fails. A
// failed drop target is only logged, and the area works on without it.
bool CAreaWnd::CreateArea(const korv::AreaCfg& record, HWND desktopHost, int grid, korv::AreaOrigin origin) {
    if (Hwnd()) return false;
    m_cfg = record;
    // Comes before anything that asks for the active tab, such as ReadPortal() below.
    m_cfg.EnsureTab();
    m_expandedHeight = m_cfg.h;
    gridSize = grid;

    const korv::DesktopPort& port = m_host.desktop;
    const korv::MonitorLayout screens = korv::ReadMonitors(m_host.desktop);
    // The stored position may lie on a monitor that is no longer connected. Only the window uses
    // the clamped rectangle; m_cfg keeps the stored one at this point.
    const RECT r = korv::ClampRectToWorkAreas(RECT{m_cfg.x, m_cfg.y, m_cfg.x + m_cfg.w, m_cfg.y + m_cfg.h},
                                              screens.monitors, screens.workAreas, screens.primary);

    if (!RegisterAreaClass()) return false;
    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.title = m_cfg.title.c_str();
    // Shown right after creation without activation: a visible popup would take
    // the focus from whatever the user works in whenever areas are (re)made.
    spec.style = WS_POPUP | WS_THICKFRAME;
    // A layered window can be drawn with an opacity, and the tool window style keeps the area out
    // of the taskbar and Alt+Tab.
    spec.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW;
    spec.x = r.left;
    spec.y = r.top;
    spec.width = r.right - r.left;
    spec.height = m_cfg.rolledUp ? kRolledUpCreateHeight : r.bottom - r.top;
    if (!Create(spec)) return false;
    ShowWindow(Hwnd(), SW_SHOWNOACTIVATE);
    if (m_cfg.rolledUp) {
        SetWindowPos(Hwnd(), nullptr, 0, 0, r.right - r.left, TitleBarHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Attaching needs both a desktop window and a host that offers the function. Otherwise the
    // area is a free window, and m_embedded decides about its placement below.
    if (desktopHost && port.attach) {
        m_embedded = port.attach(Hwnd(), desktopHost, EffectiveAlpha()).embedded;
    } else {
        m_embedded = false;
    }
    if (m_cfg.onTop) {
        RestorePlacement(true);
    } else {
        // Made on top of every window: a free area belongs below them.
        if (!m_embedded) PlaceFreeWindow();
        RefreshFrame();
    }
    ApplyOpacity();

    if (!m_dragDrop->RegisterArea()) korv::Log::Write(korv::Log::kWarn, L"Drop-Ziel nicht registrierbar: " + m_cfg.id);
    ReadPortal();
    // The watch is given the window handle, so it can start only after creation.
    StartPortalWatch();
    m_widgets->Make();
    StartWidget();
    // Comes after the items are read and the widget is started, because the fitting asks for the
    // height of the content.
    FitSizeOnCreation(origin);
    if (origin == korv::AreaOrigin::kDrawn) BringToFront();
    return true;
}

// Enlarges an area that is too small and never shrinks one. An area drawn by the user is only
// raised to the minimum height, others to their content as far as the work area allows: with a
// work height of 1040 and a minimum of 80, content of 300 gives 300 and content of 1500 gives
// 1040.
void CAreaWnd::FitSizeOnCreation(korv::AreaOrigin origin) {
    int workHeight = kUnknownWorkHeight;
    // These vertical limits apply if the monitor query fails. They are so wide that the clamp
    // below leaves the top edge where it is.
    RECT work{0, INT_MIN / 2, 0, INT_MAX / 2};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(MonitorFromWindow(Hwnd(), MONITOR_DEFAULTTONEAREST), &info)) {
        work = info.rcWork;
        workHeight = work.bottom - work.top;
    }
    const int minWidth = Scale(korv::kMinAreaWidth);
    const int wanted =
        origin == korv::AreaOrigin::kDrawn ? MinHeight() : std::max(MinHeight(), std::min(workHeight, ContentHeight()));
    const bool wider = m_cfg.w < minWidth;
    const bool taller = m_expandedHeight < wanted;
    if (!wider && !taller) return;
    const RECT r = WindowRect();
    const int width = std::max<int>(korv::RectWidth(r), minWidth);
    int top = r.top;
    int height = korv::RectHeight(r);
    if (taller) {
        // A rolled-up area only remembers the new height for when it expands; its window keeps the
        // present one.
        m_expandedHeight = wanted;
        if (!m_cfg.rolledUp) {
            // Moves the window up just far enough for its lower edge to fit, but not above the
            // work area. With a work area from 0 to 1040, a top of 900 and a wanted height of 300,
            // the new top is 740.
            top = std::max<int>(work.top, std::min<int>(r.top, work.bottom - wanted));
            height = wanted;
        }
    }
    MoveToScreenRect(r.left, top, width, height);
    // The record holds what the window shows; the main window takes it over
    // from Config() once the window exists.
    if (wider) m_cfg.w = width;
    if (taller) m_cfg.h = wanted;
    if (top != r.top) m_cfg.y = top;
}

// Takes over a changed record but keeps position, size and rolled-up state, which belong to the
// living window. A change of settings therefore cannot move or resize it. The list is always read
// again, while the watch is restarted only if the active tab or its portal has changed.
void CAreaWnd::ApplyConfig(const korv::AreaCfg& record) {
    // A full copy, because m_cfg is overwritten before the old values are compared and put back.
    const korv::AreaCfg old = m_cfg;
    // The stored index may lie outside the list: 5 with three tabs becomes 2, and without tabs the
    // result is 0.
    const int oldTab = std::clamp(old.activeTab, 0, std::max(0, static_cast<int>(old.tabs.size()) - 1));
    const std::wstring oldPortal = old.ActiveTabOrEmpty().portal;
    if (record.bgImage != old.bgImage) m_background.reset();
    m_cfg = record;
    m_cfg.x = old.x;
    m_cfg.y = old.y;
    m_cfg.w = old.w;
    m_cfg.h = old.h;
    m_cfg.rolledUp = old.rolledUp;
    m_cfg.EnsureTab();
    // Without a window the record is merely stored; the steps below all serve a visible area.
    if (!Hwnd()) return;
    SyncWindowTitle();
    ReadPortal();
    if (m_cfg.activeTab != oldTab || m_cfg.ActiveTabOrEmpty().portal != oldPortal) {
        StopPortalWatch();
        StartPortalWatch();
    }
    ApplyOpacity();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// Runs while the window handle is still valid, which the drop target and the timers need for their
// release. The widget and the watchers are stopped here too, so that they do not go on working for
// a window that is gone.
void CAreaWnd::OnDestroy() {
    Trace(L"icon layer");
    DestroyIconLayer();
    Trace(L"hover popup");
    HideTooltip();
    Trace(L"widget");
    StopWidget();
    Trace(L"portal watchers");
    StopPortalWatch();
    Trace(L"drop target");
    m_dragDrop->RevokeArea();
    // Only the timers entered in m_armedTimers are killed, so a timer started past that map would
    // be missed here.
    for (const auto& [id, period] : m_armedTimers)
        KillTimer(Hwnd(), id);
    m_armedTimers.clear();
}

void CAreaWnd::ApplyLanguage() {
    if (!Hwnd()) return;
    HideTooltip();
    // The status line of an empty or unreadable portal is a text of the old language.
    if (m_cfg.kind == L"items") ReadPortal();
    m_widgets->Widget().OnLanguageChanged();
    m_widgets->SetDisplayKey({});
    // RDW_ALLCHILDREN includes the child controls, which may show texts of the old language as
    // well.
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CAreaWnd::OnSettingChange() {
    // The remembered high contrast state has to go before the repaint, or the area would be
    // painted with the old one.
    korv::ForgetHighContrast();
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

// A case that returns has dealt with the message completely. A case that breaks out of the switch
// leaves it to the base class, as the right button and cursor cases do when their handler
// declines.
LRESULT CAreaWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, so it is not filled before WM_PAINT and the area
            // does not flicker.
            return TRUE;
        case WM_NCHITTEST:
            return OnNcHitTest(PointOf(lp));
        case WM_NCCALCSIZE:
            return 0;  // the client area is the whole window
        case WM_NCPAINT:
            // Nothing is drawn for the frame, although WS_THICKFRAME gives the window one.
            return 0;
        case WM_NCACTIVATE:
            // TRUE lets the change of activation go ahead without the default handling, which
            // would draw a standard caption.
            return TRUE;
        case WM_NCLBUTTONDBLCLK:
            OnNcLButtonDblClk(wp, PointOf(lp));
            return 0;
        case WM_NCMOUSEMOVE:
            OnNcMouseMove(wp, PointOf(lp));
            return 0;
        case WM_NCRBUTTONDOWN:
            // The default handling of a press on the caption waits for the
            // release itself on some systems, and the release never arrives.
            if (wp == HTCAPTION) return 0;
            break;
        case WM_NCRBUTTONUP:
            if (OnNcRButtonUp(wp, PointOf(lp))) return 0;
            break;
        case WM_NCMOUSELEAVE:
            OnNcMouseLeave();
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE:
        case WM_MOUSEWHEEL:
            OnMouseInput(msg, wp, lp);
            return 0;
        case WM_KEYDOWN:
            OnKeyDown(wp);
            return 0;
        case WM_SETFOCUS:
            InvalidateRect(Hwnd(), nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus();
            return 0;
        case WM_SETTINGCHANGE:
        case WM_SYSCOLORCHANGE: {
            const LRESULT result = fw::Window::OnMessage(msg, wp, lp);
            OnSettingChange();
            return result;
        }
        case WM_CONTEXTMENU:
            OnContextMenu(PointOf(lp));
            return 0;
        case WM_GETMINMAXINFO:
        case WM_MOVING:
        case WM_SIZING:
        case WM_SIZE:
        case WM_EXITSIZEMOVE:
        case WM_DPICHANGED:
            return OnGeometry(msg, wp, lp);
        case WM_WINDOWPOSCHANGED: {
            // The default handling derives WM_SIZE from this message, so it runs first and the
            // icon layer is placed after the new size has been processed.
            const LRESULT result = fw::Window::OnMessage(msg, wp, lp);
            PlaceIconLayer();
            // SWP_NOMOVE is set when the position did not change, so mere changes of size or
            // stacking order are not reported as a move.
            if (!(reinterpret_cast<const WINDOWPOS*>(lp)->flags & SWP_NOMOVE)) OnMovedOnScreen();
            return result;
        }
        case WM_TIMER:
            OnTimer(wp);
            return 0;
        case WM_GETOBJECT:
            return OnGetObject(wp, lp);
        case WM_COMMAND:
            // The edit fields see the notification first; only what they do not claim goes on to
            // the widget.
            if (!m_edits->OnEditNotify(wp)) OnCommand(wp, lp);
            return 0;
        case WM_MOUSEACTIVATE:
            return OnMouseActivate(wp, lp);
        case WM_MOUSELEAVE:
            OnMouseLeave();
            return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(wp, lp)) return TRUE;
            break;
        default:
            if (msg >= korv::area::kMsgFirst && msg <= korv::area::kMsgLast) {
                OnPrivateMessage(msg, wp, lp);
                return 0;
            }
            break;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

// The widget is asked first and can consume any message of the private range. The area handles its
// own messages only if the widget declines, so a widget must not claim those numbers by accident.
void CAreaWnd::OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (m_widgets->Widget().OnAreaMessage(msg, wp, lp)) return;
    switch (msg) {
        case korv::area::kMsgPortalChanged:
            OnPortalChanged();
            break;
        case korv::area::kMsgRenameDone:
            m_edits->OnRenameDone(wp == 1);
            break;
        case korv::area::kMsgSearchEscape:
            m_edits->OnSearchEscape();
            break;
        case korv::area::kMsgGroupLaunched:
            m_launcher->OnLaunched(lp);
            break;
        default:
            break;
    }
}

// WM_COMMAND carries only the notifications of the area's own controls: no
// other process can post a menu command.
void CAreaWnd::OnCommand(WPARAM wp, LPARAM lp) {
    const HWND control = reinterpret_cast<HWND>(lp);
    const int id = LOWORD(wp);
    // Menu and accelerator commands carry no control handle and stop here. A handle must also
    // belong to a direct child of this window, and its id must match the one in the message.
    if (!control || GetParent(control) != Hwnd() || GetDlgCtrlID(control) != id) return;
    m_widgets->Widget().OnControl(id, HIWORD(wp));
}

// The window title is brought up to date before the host hears of the change, so a callback that
// looks at the window finds the new title.
void CAreaWnd::ReportChange() {
    SyncWindowTitle();
    if (m_host.callbacks.areaChanged) m_host.callbacks.areaChanged(m_cfg);
}

void CAreaWnd::SyncWindowTitle() {
    // Other programs know the area by its window title.
    if (Hwnd() && fw::WindowText(Hwnd()) != m_cfg.title) SetWindowTextW(Hwnd(), m_cfg.title.c_str());
}

// Without a window there is nothing to repaint, and a null handle would invalidate all windows on
// the screen.
void CAreaWnd::Repaint(bool erase) {
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, erase ? TRUE : FALSE);
}
