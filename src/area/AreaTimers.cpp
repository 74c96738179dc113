// The area's timers and their dispatch, the frame flash and the keyboard
// focus; and the way into its roll-up and hover reveal (AreaReveal) and its
// hover texts (AreaHoverTexts).
#include "area/AreaGroupLauncher.h"
#include "area/AreaHoverTexts.h"
#include "area/AreaReveal.h"
#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"

// Records the period only once the timer has started. Arming an id again replaces its period,
// which TimerPeriod then reports.
void CAreaWnd::Arm(UINT_PTR id, UINT ms) {
    if (Hwnd() && StartTimer(id, ms)) m_armedTimers[id] = ms;
}

// The record is dropped even without a window, so TimerPeriod reports 0 from then on.
void CAreaWnd::Disarm(UINT_PTR id) {
    if (Hwnd()) StopTimer(id);
    m_armedTimers.erase(id);
}

// 0 means the timer isn't armed. The lookup uses find because indexing the map would insert an
// entry.
UINT CAreaWnd::TimerPeriod(UINT_PTR id) const {
    const auto it = m_armedTimers.find(id);
    return it == m_armedTimers.end() ? 0 : it->second;
}

// Each id goes to the object that armed it or owns its work. A timer keeps firing until its
// handler disarms it, so one-shot handlers such as HoverRevealStart do that first.
void CAreaWnd::OnTimer(UINT_PTR id) {
    switch (id) {
        case korv::area::kTimerHoverLeave:
            m_reveal->HoverLeaveCheck();
            break;
        case korv::area::kTimerAutoExpand:
            m_reveal->AutoExpand();
            break;
        case korv::area::kTimerAutoCollapse:
            m_reveal->AutoCollapseCheck();
            break;
        case korv::area::kTimerHoverText:
            m_hoverTexts->ShowAtCursor();
            break;
        case korv::area::kTimerFlash:
            FlashStep();
            break;
        case korv::area::kTimerHoverReveal:
            m_reveal->HoverRevealStart();
            break;
        case korv::area::kTimerFade:
            FadeStep();
            break;
        case korv::area::kTimerPortalRefresh:
            OnPortalTimer();
            break;
        case korv::area::kTimerArrangement:
            m_launcher->ApplyPendingPlacements();
            break;
        // Unlisted ids are the widget's own, so a new area timer needs a case here or it ends up
        // in the widget.
        default:
            m_widgets->Widget().OnTimer(id);
            break;
    }
}

// Restarts the countdown from 8 even during a running flash. The frame is repainted at once
// instead of waiting for the first tick.
void CAreaWnd::Flash() {
    if (!Hwnd()) return;
    m_flashCounter = 8;
    Arm(korv::area::kTimerFlash, 160);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// After the eighth tick the counter is 0 and the timer stops. That last tick still repaints, so
// the frame is drawn once more with the counter at 0.
void CAreaWnd::FlashStep() {
    if (m_flashCounter > 0) --m_flashCounter;
    if (m_flashCounter == 0) Disarm(korv::area::kTimerFlash);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// Moves the keyboard focus here even when another thread owns the foreground window. If there is
// no foreground window, or attaching fails, SetFocus is tried directly.
void CAreaWnd::FocusArea() {
    if (!Hwnd()) return;
    const HWND foreground = GetForegroundWindow();
    const DWORD self = GetCurrentThreadId();
    const DWORD other = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (other && other != self && AttachThreadInput(self, other, TRUE)) {
        // The focus can only be set while this thread shares the foreground's input state.
        ::SetFocus(Hwnd());
        // Has to follow each successful attach, or both threads would keep a common input state.
        AttachThreadInput(self, other, FALSE);
    } else {
        ::SetFocus(Hwnd());
    }
    const int count = static_cast<int>(m_view.Items().size());
    const int focus = m_view.FocusIndex();
    // An index left over from a longer list, or a negative one, is set to the first item so that
    // the keyboard has somewhere to start.
    if (m_cfg.kind == L"items" && count > 0 && (focus < 0 || focus >= count)) m_view.SetFocusIndex(0);
    Flash();
    InvalidateRect(Hwnd(), nullptr, TRUE);
    RaiseAccFocus(GetFocusedChild());
}

// The title bar is outside the client area, so hovering over it has to arm the reveal and the
// opening from here. The leave request is used up once reported and is therefore made again on
// each move.
void CAreaWnd::OnNcMouseMove(WPARAM, POINT) {
    ArmHoverReveal();
    ArmAutoExpand();
    RestartHoverDelay();
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_NONCLIENT | TME_LEAVE;
    track.hwndTrack = Hwnd();
    TrackMouseEvent(&track);
}

// Raising and opening aren't undone here, because the cursor may only have moved into the client
// area. Their timers check for that.
void CAreaWnd::OnNcMouseLeave() { HideTooltip(); }

void CAreaWnd::ToggleRollUp() { m_reveal->ToggleRollUp(); }
void CAreaWnd::SetHoverReveal(bool on) { m_reveal->SetHoverReveal(on); }
void CAreaWnd::ArmHoverReveal() { m_reveal->ArmHoverReveal(); }
void CAreaWnd::ArmAutoExpand() { m_reveal->ArmAutoExpand(); }
bool CAreaWnd::IsHoverExpanded() const { return m_reveal->IsHoverExpanded(); }
bool CAreaWnd::IsExpandedUpward() const { return m_reveal->IsExpandedUpward(); }
bool CAreaWnd::IsHoverRaised() const { return m_reveal->IsHoverRaised(); }
bool CAreaWnd::IsHoverFadedIn() const { return m_reveal->IsHoverFadedIn(); }

void CAreaWnd::UpdateHoverText() { m_hoverTexts->Update(); }
void CAreaWnd::RestartHoverDelay() { m_hoverTexts->RestartDelay(); }
void CAreaWnd::HideTooltip() { m_hoverTexts->Hide(); }
const std::vector<korv::HoverTextRegion>& CAreaWnd::HoverRegions() const { return m_hoverTexts->Regions(); }
HWND CAreaWnd::HoverPopup() const { return m_hoverTexts->Popup(); }
