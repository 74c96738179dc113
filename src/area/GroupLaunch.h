// Launching the members of a group on a worker thread. The worker opens every
// path through the shell opener it was given and hands its result back to the
// area window as a token of the area's payload registry; when the window or
// its registry is gone, the result is freed on the worker. Every launch is
// counted until its thread ends, so that the program can wait for them
// before the log and COM go away.
#pragma once

#include "core/ShellOpen.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"

#include <memory>
#include <string>
#include <vector>

namespace korv {

struct GroupLaunchResult {
    std::wstring label;
    std::vector<std::wstring> started;  // in launch order
    int total = 0;
};

using GroupLaunchResults = fw::PostedPayloads<GroupLaunchResult>;

struct GroupLaunchJob {
    HWND window = nullptr;
    UINT message = 0;
    std::vector<std::wstring> paths;  // in member order
    std::wstring label;
    std::shared_ptr<GroupLaunchResults> results;
    ShellOpener open;
};

// The area window's end of the results: closed with the window's object, so
// that a worker finishing later frees its result itself.
class GroupLaunchInbox {
public:
    GroupLaunchInbox() : m_results(std::make_shared<GroupLaunchResults>()) {}
    ~GroupLaunchInbox() { m_results->Close(); }
    GroupLaunchInbox(const GroupLaunchInbox&) = delete;
    GroupLaunchInbox& operator=(const GroupLaunchInbox&) = delete;

    const std::shared_ptr<GroupLaunchResults>& Results() const { return m_results; }

private:
    std::shared_ptr<GroupLaunchResults> m_results;
};

// The worker's body: STA COM without OLE1 DDE, every path opened in order
// without an owner, then the result posted.
void GroupLaunchThread(GroupLaunchJob job) noexcept;
// Runs GroupLaunchThread on a detached thread; false when no thread could be
// started (the job is dropped then).
bool StartGroupLaunch(GroupLaunchJob job);
int RunningGroupLaunches();
// True when no launch runs any more; false when some still ran at the limit.
bool WaitForGroupLaunches(unsigned timeoutMs);

}  // namespace korv
