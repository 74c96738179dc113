/*
 * Starts the members of a group item and puts their windows where they were remembered. Launch
 * queues the placements, arms the timer and hands the paths to a worker. The worker's message
 * leads to OnLaunched, which ends the running state and tells the outcome, while timer ticks work
 * through the queued placements independently of it. RememberArrangement saves the placements that
 * a later Launch reads.
 */
#include "area/AreaGroupLauncher.h"

#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

namespace {

constexpr UINT kArrangementTickMs = 400;
constexpr int kStartingToastMs = 15000;
constexpr int kStartedToastMs = 3000;

}  // namespace

void AreaGroupLauncher::Launch(int index) {
    // A launch still running refuses the next one, as does an index outside the items.
    if (m_running || index < 0 || static_cast<size_t>(index) >= m_area.m_view.Items().size()) return;
    const korv::AreaItem& item = m_area.m_view.Items()[static_cast<size_t>(index)];
    const std::vector<korv::GroupWindowPlacement> placements = korv::ReadGroupPlacements(item.path);
    std::vector<std::wstring> paths;
    for (const korv::GroupMember& member : item.members) {
        paths.push_back(member.path);
        const std::wstring lower = korv::ToLower(member.path);
        for (const korv::GroupWindowPlacement& p : placements) {
            // Paths are compared in lower case, so a different spelling of the same path still
            // matches.
            if (korv::ToLower(p.path) != lower) continue;
            const std::wstring program = korv::ProgramOfEntry(member.path);
            // Without a known program there is no window to wait for, so the member is started but
            // not placed.
            if (!program.empty()) {
                m_pendingPlacements.push_back(
                    korv::PendingPlacement{program, p.path, p.x, p.y, p.width, p.height, p.maximized,
                                           fw::TickCount() + korv::kPlacementWaitMs, 0, nullptr});
                m_area.Arm(korv::area::kTimerArrangement, kArrangementTickMs);
            }
            // Only the first placement saved for a path is used, even if the file lists it twice.
            break;
        }
    }
    if (paths.empty()) return;
    korv::ShowToast(fw::FormatText(korv::Tr(412), {item.label}), L"", {}, kStartingToastMs);
    // Set before the worker starts. If the start fails it is taken back at once, because no result
    // will ever arrive to clear it and every later launch would be refused.
    m_running = true;
    // The job carries the window, the message and the result store, which is all the worker needs
    // to report back. The paths are moved out and must not be used afterwards.
    korv::GroupLaunchJob job{m_area.Hwnd(),     korv::area::kMsgGroupLaunched, std::move(paths), item.label,
                             m_inbox.Results(), korv::CurrentShellOpener()};
    if (!korv::StartGroupLaunch(std::move(job))) {
        m_running = false;
        korv::Log::Write(korv::Log::kError, L"Gruppenstart: kein Thread");
    }
}

void AreaGroupLauncher::OnLaunched(LPARAM token) {
    // Only a result this area's own worker handed in counts: a forged, stale
    // or repeated message finds nothing and changes nothing.
    std::unique_ptr<korv::GroupLaunchResult> result = m_inbox.Results()->Take(token);
    // Leaving here keeps m_running as it is, so a message without a result cannot allow a second
    // launch.
    if (!result) return;
    m_running = false;
    const int started = static_cast<int>(result->started.size());
    korv::Log::Write(korv::Log::kInfo, L"Gruppe gestartet: " + result->label + L" (" + std::to_wstring(started) +
                                           L" von " + std::to_wstring(result->total) + L")");
    // Only the members that did start are recorded; with none, no usage is reported.
    if (started > 0 && m_area.m_host.callbacks.recordUsage) m_area.m_host.callbacks.recordUsage(result->started);
    // A full success names one count; 3 of 5 gives the other text with both numbers.
    const std::wstring text = started == result->total
                                  ? fw::FormatText(korv::Tr(413), {result->label, started})
                                  : fw::FormatText(korv::Tr(414), {result->label, started, result->total});
    korv::ShowToast(text, L"", {}, kStartedToastMs);
}

void AreaGroupLauncher::ApplyPendingPlacements() {
    korv::StepPendingPlacements(m_pendingPlacements, m_arrangedWindows, fw::TickCount(), korv::SystemPlacementOps());
    // The timer runs only while something is waiting, and the next Launch with a placement arms it
    // again.
    if (m_pendingPlacements.empty()) m_area.Disarm(korv::area::kTimerArrangement);
}

void AreaGroupLauncher::RememberArrangement(const std::wstring& groupFile) {
    int programs = 0;
    const int n = korv::CaptureGroupPlacements(groupFile, programs);
    // Two windows saved for three programs show both counts; with nothing saved a different text
    // appears.
    const std::wstring message = n > 0 ? fw::FormatText(korv::Tr(410), {n, programs}) : std::wstring(korv::Tr(411));
    korv::Log::Write(korv::Log::kInfo, L"Fensteranordnung gemerkt: " + groupFile + L" (" + std::to_wstring(n) +
                                           L" von " + std::to_wstring(programs) + L")");
    // The message box runs its own message loop, so the area is marked busy until it is closed.
    fw::ModalDepth::Scope busy(m_area.m_busy);
    fw::ShowMessageBox(m_area.Hwnd(), message, korv::GroupDisplayName(groupFile), MB_ICONINFORMATION | MB_OK);
}

// The area's entry points into its group launcher.

void CAreaWnd::LaunchGroup(int index) { m_launcher->Launch(index); }
void CAreaWnd::RememberArrangement(const std::wstring& groupFile) { m_launcher->RememberArrangement(groupFile); }
bool CAreaWnd::IsGroupLaunchRunning() const { return m_launcher->IsRunning(); }
const std::vector<korv::PendingPlacement>& CAreaWnd::PendingPlacements() const {
    return m_launcher->PendingPlacements();
}
