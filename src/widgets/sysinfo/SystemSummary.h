// "Copy system data": the machine facts and the area's current values as
// plain text on the clipboard. UI thread.
#pragma once

#include "fw/Win32.h"
#include "widgets/sysinfo/SysInfoSampler.h"

#include <string>

namespace korv {

// The text as Unicode text on the clipboard; false when the clipboard cannot
// be opened or takes nothing.
bool CopyTextToClipboard(HWND owner, const std::wstring& text);
// The summary of fresh machine facts and the sampler's values (without a
// sampler: none measured); a failing clipboard is logged.
void CopySystemSummary(HWND owner, const SysInfoSampler* sampler);

}  // namespace korv
