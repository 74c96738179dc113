/*
 * Gives a test a folder of its own and the raw file access to fill and check it. The constructor
 * finds the system's temporary folder and creates a new one below it, or throws; the destructor
 * hands that path to the recursive removal. The file functions work on whole files, open and close
 * their handle within the call and report failure by their result.
 */
#include "support/TempDir.h"

#include "fw/Win32.h"

#include <shellapi.h>

#include <atomic>
#include <stdexcept>

namespace korvtest {

// With the "\\?\" prefix on the path, deep trees go too.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = path + L"\\" + name;
            // Clears the read-only attribute first, since a read-only file cannot be deleted. The
            // decisions below use the attributes found by the search, which this call does not
            // change.
            SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A junction goes without what it points to.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(full);
            else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(full.c_str());
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(h, &fd));
        // The search handle goes before the folder itself: an open one can keep the folder from
        // being removed.
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    // Ask for the length first: a temporary folder may be longer than MAX_PATH.
    DWORD need = GetTempPathW(0, nullptr);
    if (need == 0) throw std::runtime_error("GetTempPathW failed");
    // The first call counts the terminating null, the second does not: for a path of 20 characters
    // need is 21 and n is 20. A result of need or more means that the path has grown in between.
    std::wstring base(need, L'\0');
    DWORD n = GetTempPathW(need, base.data());
    if (n == 0 || n >= need) throw std::runtime_error("GetTempPathW failed");
    base.resize(n);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The base already ends with a backslash. Process id and counter keep parallel runs and
        // several objects of one process apart; if the name is taken all the same, the next
        // attempt has a new counter value.
        std::wstring p = base + L"korvtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                         std::to_wstring(++counter) + L"-" + std::to_wstring(GetTickCount());
        if (CreateDirectoryW(p.c_str(), nullptr)) {
            m_path = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    if (m_path.size() > 2 && m_path[1] == L':')
        RemoveTree(L"\\\\?\\" + m_path);
    else if (!m_path.empty())
        RemoveTree(m_path);
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // An empty file is complete once created, so nothing is written for it; otherwise a short
    // write counts as a failure.
    bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                written == bytes.size());
    CloseHandle(h);
    return ok;
}

bool MakeFileOfSize(const std::wstring& path, int64_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER pos;
    pos.QuadPart = size;
    // The end of the file is set where the pointer stands, so the pointer moves first.
    const bool ok = SetFilePointerEx(h, pos, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}

std::string ReadBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(h);
    return out;
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace korvtest
