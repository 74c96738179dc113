// Where the area sits (embedded, in front, free, raised), its opacity, fades
// and the icon layer that keeps icons opaque over a translucent area.
#include "area/AreaWnd.h"

#include "area/AreaAlpha.h"
#include "area/AreaReveal.h"
#include "area/IconLayerWnd.h"
#include "areahost/AreaMessages.h"
#include "areahost/DesktopPort.h"
#include "core/Log.h"
#include "fw/ClockSeam.h"
#include "fw/DialogsInFront.h"

#include <algorithm>

namespace {

void RemoveLayered(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
}

void AddLayered(HWND hwnd) {
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
}

// The clamp comes before the narrowing to BYTE, which would wrap: 300 would turn into 44 and -1
// into 255, fully opaque.
void SetLayeredAlpha(HWND hwnd, int alpha) {
    SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(std::clamp(alpha, 0, 255)), LWA_ALPHA);
}

}  // namespace

int CAreaWnd::ConfiguredAlpha() const { return korv::ConfiguredAlpha(m_cfg.kind, itemsAlpha, otherAlpha); }

// Worked out anew from the current state on each call and stored nowhere. Code that changes the
// raise, the hover fade or the rename state therefore has to call ApplyOpacity or FadeTo
// afterwards, or the window keeps its old alpha.
int CAreaWnd::EffectiveAlpha() const {
    return korv::EffectiveAlpha(ConfiguredAlpha(), m_raised, m_reveal->IsHoverFadedIn(), IsRenaming());
}

// Jumps to the effective alpha without a fade. A running fade is cancelled first, because its next
// timer step would overwrite the value set here.
void CAreaWnd::ApplyOpacity() {
    if (!Hwnd()) return;
    CancelFade();
    SetAlpha(EffectiveAlpha());
}

// m_currentAlpha keeps the clamped value the window really got, so that a later fade starts from
// what is on screen. A negative value can't come from here; FadeTo and the hover code read it as
// "nothing set yet".
void CAreaWnd::SetAlpha(int alpha) {
    if (!Hwnd()) return;
    SetLayeredAlpha(Hwnd(), alpha);
    m_currentAlpha = std::clamp(alpha, 0, 255);
    SettleIconLayer();
}

// Decides by the configured alpha, not the effective one, so a hover fade alone neither creates
// nor destroys the layer. A layer that exists is merely placed again; the other paths repaint the
// area, because where the icons are drawn may have changed.
void CAreaWnd::SettleIconLayer() {
    if (korv::WantsIconLayer(Hwnd() != nullptr, m_cfg.kind, m_raised, IsRenaming(), ConfiguredAlpha())) {
        if (m_iconLayer) {
            PlaceIconLayer();
            return;
        }
        CreateIconLayer();
    } else {
        DestroyIconLayer();
    }
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// The target is fixed at the call, so state that EffectiveAlpha reads must be updated before it.
// Calling this during a fade starts a new one from the alpha reached so far, without a jump. With
// no alpha set yet, a start equal to the target or a zero duration, the target is applied at once.
void CAreaWnd::FadeTo(int durationMs) {
    if (!Hwnd()) return;
    const int target = EffectiveAlpha();
    const int start = m_currentAlpha < 0 ? target : m_currentAlpha;
    if (start != target && durationMs > 0) {
        m_fade = Fade{start, target, durationMs, fw::TickCount()};
        Arm(korv::area::kTimerFade, 25);
        return;
    }
    CancelFade();
    SetAlpha(target);
}

// A duration of 0 marks "no fade". A timer message that was already queued when the timer was
// disarmed finds it in FadeStep and changes nothing.
void CAreaWnd::CancelFade() {
    Disarm(korv::area::kTimerFade);
    m_fade.durationMs = 0;
}

void CAreaWnd::FadeStep() {
    if (m_fade.durationMs < 1) {
        Disarm(korv::area::kTimerFade);
        return;
    }
    const double t = korv::FadeProgress(fw::TickCount(), m_fade.startTick, m_fade.durationMs);
    const int alpha = korv::FadeAlphaAt(m_fade.start, m_fade.target, t);
    // Intermediate steps bypass SetAlpha, which would settle the icon layer at each tick. The last
    // step goes through SetAlpha and so ends exactly on the target with the layer settled.
    SetLayeredAlpha(Hwnd(), alpha);
    m_currentAlpha = alpha;
    if (t >= 1.0) {
        const int target = m_fade.target;
        CancelFade();
        SetAlpha(target);
    }
}

// Lifts the window but leaves m_raised alone, since both SetRaised and the hover reveal use it and
// keep their own flags. The icon layer goes first because its parent and child style were chosen
// for the old placement. Taking WS_EX_LAYERED off and on again drops the window's alpha, so the
// caller must set one afterwards: SetRaised does it with ApplyOpacity, the hover reveal with
// SetAlpha.
void CAreaWnd::Raise(int alpha) {
    if (!Hwnd()) return;
    DestroyIconLayer();
    RemoveLayered(Hwnd());
    const korv::DesktopPort& port = m_host.desktop;
    if (port.detach) {
        port.detach(Hwnd(), std::clamp(alpha, 0, 255));
    } else {
        SetWindowPos(Hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    fw::KeepDialogsInFront(Hwnd());
    m_embedded = false;
    AddLayered(Hwnd());
    RefreshFrame();
}

// Does nothing while m_raised is set, so SetRaised clears the flag before calling. With
// applyOpacity false the caller has to set the alpha itself, as the layered style has just been
// renewed; the hover leave uses this to fade on from the old value.
void CAreaWnd::RestorePlacement(bool applyOpacity) {
    if (!Hwnd() || m_raised) return;
    m_reveal->ForgetRaise();
    DestroyIconLayer();
    RemoveLayered(Hwnd());
    const korv::DesktopPort& port = m_host.desktop;
    if (m_cfg.onTop) {
        if (port.detach) port.detach(Hwnd(), EffectiveAlpha());
        fw::KeepDialogsInFront(Hwnd());
        m_embedded = false;
    } else {
        const HWND host = port.findHost ? port.findHost() : nullptr;
        // Embedded needs a host window, an attach function and its report of success. If one of
        // them is lacking, the area becomes a free window just above the desktop.
        m_embedded = host && port.attach && port.attach(Hwnd(), host, EffectiveAlpha()).embedded;
        if (!m_embedded) PlaceFreeWindow();
    }
    AddLayered(Hwnd());
    RefreshFrame();
    if (applyOpacity) ApplyOpacity();
}

void CAreaWnd::PlaceFreeWindow() {
    const HWND self = Hwnd();
    if (GetWindowLongPtrW(self, GWL_STYLE) & WS_CHILD) {
        // A failed attach may have left the child style behind.
        SetWindowLongPtrW(self, GWL_STYLE,
                          (GetWindowLongPtrW(self, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
        SetParent(self, nullptr);
    }
    constexpr UINT kInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    SetWindowPos(self, HWND_NOTOPMOST, 0, 0, 0, 0, kInPlace);
    const korv::DesktopPort& port = m_host.desktop;
    HWND start = port.findHost ? port.findHost() : nullptr;
    if (!start) start = FindWindowW(L"Progman", nullptr);
    if (!start) {
        // No desktop window to lie on: not topmost alone would leave the area
        // on top of every window, the program's dialogs among them.
        SetWindowPos(self, HWND_BOTTOM, 0, 0, 0, 0, kInPlace);
        return;
    }
    // GW_HWNDPREV walks upwards from the desktop window. SetWindowPos puts the area directly below
    // the window it is given, so the first visible one found leaves the area between that window
    // and the desktop. Hidden windows are passed over, as is the area itself.
    for (HWND w = ::GetWindow(start, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV)) {
        if (w != self && IsWindowVisible(w)) {
            SetWindowPos(self, w, 0, 0, 0, 0, kInPlace);
            return;
        }
    }
}

void CAreaWnd::BringToFront() {
    if (!Hwnd()) return;
    const HWND self = Hwnd();
    const auto topmost = [](HWND w) { return (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    const bool mineTopmost = topmost(self);
    const RECT mine = WindowRect();
    // The highest of the areas above this one in its layer that it overlaps.
    CAreaWnd* highest = nullptr;
    // The walk goes upwards and doesn't stop at a hit, so the last match is the highest. Areas
    // that merely touch at an edge don't count, because IntersectRect reports an empty
    // intersection as false.
    for (HWND w = ::GetWindow(self, GW_HWNDPREV); w; w = ::GetWindow(w, GW_HWNDPREV)) {
        CAreaWnd* other = AreaOfWindow(w);
        if (!other || !IsWindowVisible(w) || topmost(w) != mineTopmost) continue;
        const RECT theirs = other->WindowRect();
        RECT both{};
        if (IntersectRect(&both, &mine, &theirs)) highest = other;
    }
    if (!highest) return;
    // Directly above it and its icon layer, without leaving the layer.
    HWND above = ::GetWindow(highest->Hwnd(), GW_HWNDPREV);
    if (above && above == highest->IconLayerWindow()) above = ::GetWindow(above, GW_HWNDPREV);
    // With nothing above, or a window of the other topmost state there, HWND_TOP puts the area
    // first within its own group.
    if (!above || topmost(above) != mineTopmost) above = HWND_TOP;
    SetWindowPos(self, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CAreaWnd::SetRaised(bool on) {
    if (!Hwnd() || on == m_raised) return;
    // Set before the calls below, because RestorePlacement returns early while it is true and
    // EffectiveAlpha depends on it.
    m_raised = on;
    if (!on) {
        RestorePlacement(true);
        return;
    }
    Raise(EffectiveAlpha());
    ApplyOpacity();
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CAreaWnd::SetStartMenuMode(bool on) {
    if (on == m_startMenuMode) return;
    m_startMenuMode = on;
    if (Hwnd() && on != m_raised) SetRaised(on);
}

// While the area is raised, RestorePlacement returns at once: the new setting is stored and
// reported, but the window takes it up when the raise ends.
void CAreaWnd::ToggleOnTop() {
    m_cfg.onTop = !m_cfg.onTop;
    RestorePlacement(true);
    ReportChange();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CAreaWnd::RefreshFrame() {
    if (!Hwnd()) return;
    // Windows caches frame data, so changed style bits take full effect after a call with
    // SWP_FRAMECHANGED; the other flags keep size, position and z-order.
    SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

// Parent and child style are read from the area as it is placed now, hence the layer is rebuilt
// after a change of placement. If creation fails, the area goes on without a layer and the next
// SettleIconLayer tries again.
void CAreaWnd::CreateIconLayer() {
    if (m_iconLayer || !Hwnd()) return;
    const HWND parent = GetParent(Hwnd());
    const bool child = (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_CHILD) && parent;
    auto layer = std::make_unique<CIconLayerWnd>();
    if (!layer->CreateLayer(parent, child, m_cfg.onTop, [this] { PaintBuffered(); })) {
        korv::Log::Write(korv::Log::kWarn, L"Ebenenfenster nicht erstellbar: " + m_cfg.id);
        return;
    }
    m_iconLayer = std::move(layer);
    PlaceIconLayer();
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CAreaWnd::DestroyIconLayer() { m_iconLayer.reset(); }

HWND CAreaWnd::IconLayerWindow() const { return m_iconLayer ? m_iconLayer->Hwnd() : nullptr; }

void CAreaWnd::PlaceIconLayer() {
    if (!m_iconLayer || !Hwnd()) return;
    m_iconLayer->Place(Hwnd(), IconLayerRect(), IsWindowVisible(Hwnd()) && !RolledUpNow());
}
