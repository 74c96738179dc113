// Group launch of an area: the members opened on a worker, the outcome told
// in a toast and recorded as used, and the remembered windows of the group's
// programs put back as they appear (timer 94).
#pragma once

#include "area/GroupLaunch.h"
#include "area/WindowArrangement.h"
#include "fw/Win32.h"

#include <string>
#include <vector>

class CAreaWnd;

class AreaGroupLauncher {
public:
    explicit AreaGroupLauncher(CAreaWnd& area) : m_area(area) {}
    AreaGroupLauncher(const AreaGroupLauncher&) = delete;
    AreaGroupLauncher& operator=(const AreaGroupLauncher&) = delete;

    // One launch at a time.
    void Launch(int index);
    // kMsgGroupLaunched: only a result this area's own worker handed in counts.
    void OnLaunched(LPARAM token);
    // A tick of timer 94.
    void ApplyPendingPlacements();
    // The windows of the group's programs saved into the group file; the count is shown.
    void RememberArrangement(const std::wstring& groupFile);
    bool IsRunning() const { return m_running; }
    const std::vector<korv::PendingPlacement>& PendingPlacements() const { return m_pendingPlacements; }

private:
    CAreaWnd& m_area;
    bool m_running = false;
    std::vector<korv::PendingPlacement> m_pendingPlacements;
    std::vector<HWND> m_arrangedWindows;
    korv::GroupLaunchInbox m_inbox;
};
