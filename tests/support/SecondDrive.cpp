#include "support/SecondDrive.h"

#include "support/HostProcess.h"
#include "support/Waits.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <mutex>
#include <set>
#include <string>

namespace korvtest {

namespace {

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring FinalPathOf(const std::wstring& path) {
    const HANDLE h =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    wchar_t buf[MAX_PATH] = {};
    const DWORD n = GetFinalPathNameByHandleW(h, buf, MAX_PATH, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

std::mutex& LettersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::set<wchar_t>& TakenLetters() {
    static std::set<wchar_t> letters;
    return letters;
}

}  // namespace

SecondDrive::SecondDrive() {
    const std::string pid = std::to_string(GetCurrentProcessId());
    Link("/dev/shm/korvtest-drive-" + pid + "-" + std::to_string(GetTickCount64()), true);
}

SecondDrive::SecondDrive(const std::wstring& folder) {
    const std::string host = HostPathOf(folder);
    if (host.empty()) {
        m_reason = "no host path for the folder (not under Wine)";
        return;
    }
    Link(host, false);
}

void SecondDrive::Link(const std::string& hostFolder, bool owned) {
    const auto prefix = korv::ReadEnvironmentVariable(L"WINEPREFIX");
    if (!prefix || prefix->empty()) {
        m_reason = "WINEPREFIX is not set (not under Wine, or started without it)";
        return;
    }
    // The system's list of drives may not show one linked a moment ago: the
    // letters of this process's drives and any letter that answers are taken.
    std::lock_guard<std::mutex> lock(LettersMutex());
    std::set<wchar_t>& taken = TakenLetters();
    const DWORD used = GetLogicalDrives();
    wchar_t letter = 0;
    for (wchar_t l = L'Y'; l >= L'M'; --l) {
        const std::wstring root = std::wstring(1, l) + L":\\";
        if (!(used & (1u << (l - L'A'))) && !taken.count(l) &&
            GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES)
            letter = l;
    }
    if (letter == 0) {
        m_reason = "no free drive letter from M: to Y:";
        return;
    }
    taken.insert(letter);
    m_letter = letter;
    m_target = hostFolder;
    m_ownsTarget = owned;
    m_link = korv::WideToUtf8(*prefix) + "/dosdevices/" + static_cast<char>(letter + (L'a' - L'A')) + ":";
    const std::wstring make = owned ? L"mkdir -p '" + Widen(m_target) + L"' && " : L"";
    const std::wstring script = make + L"ln -s '" + Widen(m_target) + L"' '" + Widen(m_link) + L"'";
    if (!StartHostCommand(L"Z:\\bin\\sh -c \"" + script + L"\"")) {
        m_reason = "could not start /bin/sh to link " + m_link + " to " + m_target;
        m_link.clear();
        taken.erase(letter);
        m_letter = 0;
        return;
    }
    const std::wstring root = std::wstring(1, letter) + L":";
    if (!WaitForFile(root + L"\\", kWaitLimitMs)) {
        m_reason = "drive " + std::string(1, static_cast<char>(letter)) + ": did not appear";
        return;
    }
    // Wine names a file by the drive whose root holds it most closely, from a
    // list of drives it renews now and then: only once the new drive is on it
    // do the files below its folder go by its name, as they always will.
    if (!WaitUntil([&] { return FinalPathOf(root + L"\\").rfind(L"\\\\?\\" + root, 0) == 0; }, kWaitLimitMs)) {
        m_reason = "drive " + std::string(1, static_cast<char>(letter)) + ": is not known by its name";
        return;
    }
    m_root = root;
}

SecondDrive::~SecondDrive() {
    if (m_link.empty()) return;
    const std::wstring removeTarget = m_ownsTarget ? L"; rm -rf '" + Widen(m_target) + L"'" : L"";
    if (!StartHostCommand(L"Z:\\bin\\sh -c \"rm -f '" + Widen(m_link) + L"'" + removeTarget + L"\"")) return;
    // The removal runs on its own: a drive made meanwhile could take this
    // letter and then lose its link to the late removal.
    const ULONGLONG end = GetTickCount64() + kWaitLimitMs;
    while (!m_root.empty() && GetFileAttributesW((m_root + L"\\").c_str()) != INVALID_FILE_ATTRIBUTES &&
           GetTickCount64() < end)
        Sleep(20);
    std::lock_guard<std::mutex> lock(LettersMutex());
    TakenLetters().erase(m_letter);
}

std::wstring SecondDrive::NewFolder() {
    const std::wstring folder = m_root + L"\\korv-" + std::to_wstring(++m_folders);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

}  // namespace korvtest
