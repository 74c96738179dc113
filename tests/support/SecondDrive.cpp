#include "support/SecondDrive.h"

#include "support/HostProcess.h"
#include "support/Waits.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <string>

namespace korvtest {

namespace {

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

SecondDrive::SecondDrive() {
    const auto prefix = korv::ReadEnvironmentVariable(L"WINEPREFIX");
    if (!prefix || prefix->empty()) {
        m_reason = "WINEPREFIX is not set (not under Wine, or started without it)";
        return;
    }
    const DWORD used = GetLogicalDrives();
    wchar_t letter = 0;
    for (wchar_t l = L'Y'; l >= L'M'; --l)
        if (!(used & (1u << (l - L'A')))) letter = l;
    if (letter == 0) {
        m_reason = "no free drive letter from M: to Y:";
        return;
    }
    const std::string pid = std::to_string(GetCurrentProcessId());
    m_target = "/dev/shm/korvtest-drive-" + pid + "-" + std::to_string(GetTickCount64());
    m_link = korv::WideToUtf8(*prefix) + "/dosdevices/" + static_cast<char>(letter + (L'a' - L'A')) + ":";
    const std::wstring script =
        L"mkdir -p '" + Widen(m_target) + L"' && ln -s '" + Widen(m_target) + L"' '" + Widen(m_link) + L"'";
    if (!StartHostCommand(L"Z:\\bin\\sh -c \"" + script + L"\"")) {
        m_reason = "could not start /bin/sh to link " + m_link + " to " + m_target;
        m_link.clear();
        return;
    }
    const std::wstring root = std::wstring(1, letter) + L":";
    if (!WaitForFile(root + L"\\", kWaitLimitMs)) {
        m_reason = "drive " + std::string(1, static_cast<char>(letter)) + ": did not appear";
        return;
    }
    m_root = root;
}

SecondDrive::~SecondDrive() {
    if (m_link.empty()) return;
    if (!StartHostCommand(L"Z:\\bin\\sh -c \"rm -f '" + Widen(m_link) + L"'; rm -rf '" + Widen(m_target) + L"'\""))
        return;
    // The removal runs on its own: a drive made meanwhile could take this
    // letter and then lose its link to the late removal.
    const ULONGLONG end = GetTickCount64() + kWaitLimitMs;
    while (!m_root.empty() && GetFileAttributesW((m_root + L"\\").c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetTickCount64() < end)
        Sleep(20);
}

std::wstring SecondDrive::NewFolder() {
    const std::wstring folder = m_root + L"\\korv-" + std::to_wstring(++m_folders);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

}  // namespace korvtest
