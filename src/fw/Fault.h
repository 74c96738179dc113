// Where the framework reports an exception it caught at a boundary (window
// procedure, message loop, task). The program points the sink at its log; the
// framework itself cannot depend on the log.
#pragma once

namespace fw {

using FaultSink = void (*)(const wchar_t* where);

// Null restores the default (the debugger output only).
void SetFaultSink(FaultSink sink);
// Never throws; `where` names the boundary, e.g. L"fw::Window::OnMessage".
void ReportFault(const wchar_t* where) noexcept;

}  // namespace fw
