/*
 * Puts text on the clipboard and builds the system summary for it. The values are those of the
 * sampler's last sample, while the machine facts are queried at the moment of the copy.
 */
#include "widgets/sysinfo/SystemSummary.h"

#include "core/Log.h"
#include "widgets/sysinfo/MachineInfo.h"
#include "widgets/sysinfo/SysDetailText.h"

#include <cstring>

namespace korv {

bool CopyTextToClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return false;
    // Has to come before SetClipboardData, and drops the old contents even if a later step fails.
    EmptyClipboard();
    // The terminator is part of the data: three characters take 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    bool ok = false;
    // Clipboard data has to be in movable memory.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* p = GlobalLock(block)) {
            std::memcpy(p, text.c_str(), bytes);
            GlobalUnlock(block);
            ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        }
        // The clipboard owns the block once it took it.
        if (!ok) GlobalFree(block);
    }
    CloseClipboard();
    return ok;
}

void CopySystemSummary(HWND owner, const SysInfoSampler* sampler) {
    ProcessCpuSampler fresh;
    const SysInfoValues values = sampler ? sampler->values : SysInfoValues{};
    const MachineInfo machine = QueryMachineInfo(fresh);
    if (!CopyTextToClipboard(owner, FormatSysInfoSummary(machine, values)))
        Log::Write(Log::kWarn, L"Systeminfo: Zwischenablage nicht verfuegbar");
}

}  // namespace korv
