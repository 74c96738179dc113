/*
 * Writes the boundary's name to the debugger output and then passes it to an optional program-wide
 * sink.
 */
#include "fw/Fault.h"

#include "fw/Win32.h"

#include <atomic>

namespace fw {

namespace {
std::atomic<FaultSink> g_sink{nullptr};
}  // namespace

void SetFaultSink(FaultSink sink) { g_sink.store(sink); }

void ReportFault(const wchar_t* where) noexcept {
    OutputDebugStringW(where);
    OutputDebugStringW(L": exception dropped\n");
    // Loaded once, so a concurrent reset cannot make it null between test and call.
    if (FaultSink sink = g_sink.load()) {
        try {
            sink(where);
        } catch (...) {
        }
    }
}

}  // namespace fw
