// Darkening of the desktop background: one black, translucent, click-through
// window per monitor, embedded into the desktop host and kept directly above
// the icon view, so that it lies over the wallpaper and the icons and below
// every other child of the host (the embedded areas among them). The main
// window owns one. UI thread only.
#pragma once

#include "fw/Timer.h"
#include "fw/Win32.h"

#include <functional>
#include <memory>
#include <vector>

namespace korv {

class DesktopBackdrop {
public:
    // The monitor rectangles in the system's order; the default reads them
    // from the system (dhost::GetMonitors).
    using MonitorSource = std::function<std::vector<RECT>()>;

    static constexpr const wchar_t* kClassName = L"KorvDesktopBackdrop";
    static constexpr UINT kRestackMs = 1000;

    explicit DesktopBackdrop(MonitorSource monitors = {});
    ~DesktopBackdrop();
    DesktopBackdrop(const DesktopBackdrop&) = delete;
    DesktopBackdrop& operator=(const DesktopBackdrop&) = delete;

    // Darkening 0..100 per cent (clamped); 0 removes every window.
    void SetPercent(int percent);
    void SetPeekPause(bool pause);
    void SetHiddenPause(bool pause);
    // After a display change.
    void Refresh();
    // After the area windows were re-created: everything built anew.
    void Reset();
    // The 1000 ms timer's work: every window put back above the icon view.
    void Restack();

    int Percent() const { return m_percent; }
    HWND Host() const { return m_host; }
    // One per monitor, in the monitors' order; null where a window could not
    // be made or embedded.
    std::vector<HWND> Windows() const;
    bool TimerRunning() const { return m_restackTimer.Running(); }

    // percent × 255 / 100
    static BYTE AlphaOf(int percent);

private:
    class Shade;
    struct Entry {
        explicit Entry(const RECT& r);
        ~Entry();
        Entry(Entry&&) noexcept;
        Entry& operator=(Entry&&) noexcept;
        // Null where no window could be made or embedded.
        HWND Hwnd() const;

        RECT monitor;
        std::unique_ptr<Shade> window;
    };

    void Update();
    bool Rebuild();
    void DestroyWindows();
    void PlaceAboveIconView(HWND window, HWND iconView) const;
    bool IsOwnWindow(HWND window) const;

    MonitorSource m_monitors;
    std::vector<Entry> m_entries;
    HWND m_host = nullptr;
    int m_percent = 0;
    bool m_peekPause = false;
    bool m_hiddenPause = false;
    fw::Timer m_restackTimer;
};

}  // namespace korv
