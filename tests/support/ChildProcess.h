// A helper program of the build (beside the test program) run in a process of
// its own, so that a test can kill it mid-way as a crash would. The helper
// gets the name of an event as its last argument and sets it once it stands
// where the test wants it.
#pragma once

#include "fw/UniqueHandle.h"

#include <string>

namespace korvtest {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { Kill(); }

    // Starts exeName (beside the test program) with the arguments and the
    // event's name, and waits until it sets the event. False when it ended
    // or did not get there in time.
    bool StartUntilReady(const wchar_t* exeName, const std::wstring& args);
    // Starts it without waiting for the event.
    bool Start(const wchar_t* exeName, const std::wstring& args);
    // TerminateProcess, then waits until it is gone; true when it is.
    bool Kill();
    // Waits for the end on its own; its exit code, or -1 after the time limit.
    long WaitForExit(unsigned timeoutMs);

private:
    fw::UniqueHandle m_process;
    fw::UniqueHandle m_ready;
};

}  // namespace korvtest
