/*
 * Starts programs of the host system and learns how they fared from the files they leave, since a
 * start only tells whether the launch worked. MakeFolderLink shows the whole path: it writes a
 * script, translates paths with HostPathOf, launches through StartHostPython and StartHostCommand,
 * and polls with WaitForFile for a marker file.
 */
#include "support/HostProcess.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace korvtest {

namespace {

constexpr const wchar_t* kHostPython = L"Z:\\usr\\bin\\python3";

std::wstring Widen(const std::string& s) {
    // MultiByteToWideChar fails on a length of zero; Quote still turns the empty result into "",
    // so the argument keeps its place.
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return out;
}

// Quoted for the Windows command-line rules that Wine splits the line by.
std::wstring Quote(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote. For a\"b the one slash becomes 2 * 1 + 1 =
        // 3, then the quote follows; in a\b it passes unchanged.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

// Wine's ntdll exports this function and that of Windows does not.
bool RunningUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::string HostPathOf(const std::wstring& windowsPath) {
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    auto fn = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* name = fn(windowsPath.c_str());
    if (!name) return {};
    std::string out = name;
    // Wine allocates the name on the process heap and leaves freeing it to the caller, hence the
    // copy first.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

bool StartHostCommand(const std::wstring& commandLine, const wchar_t* application) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring cmd = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // Nothing it hands back is closed: for a host program Wine leaves values in
    // the thread handle and id that are no handle of ours, and closing one
    // could close whichever handle of this process has that value now.
    return CreateProcessW(application, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
}

bool StartHostPython(const std::string& script, const std::vector<std::string>& args) {
    std::wstring cmd = Quote(kHostPython) + L" " + Quote(Widen(script));
    for (const std::string& a : args)
        cmd += L" " + Quote(Widen(a));
    return StartHostCommand(cmd, kHostPython);
}

bool WaitForFile(const std::wstring& path, unsigned timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        // Tested after the look at the file, so even a timeout of 0 checks once.
        if (GetTickCount64() >= end) return false;
        Sleep(20);
    }
}

bool MakeFolderLink(const std::wstring& link, const std::wstring& target, const std::wstring& scratch) {
    if (!RunningUnderWine())
        return CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                   SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const std::wstring script = scratch + L"\\link.py";
    const std::wstring name = korv::FileNameOf(link);
    // Named after the link, so links with different names can share a scratch folder; a marker
    // already there would end the wait at once.
    const std::wstring done = scratch + L"\\done-" + name;
    // The marker is made after the link, so its presence proves the link. If os.symlink raises, no
    // marker appears and the wait below runs out with false.
    if (!WriteBytes(script, "import os, sys\nos.symlink(sys.argv[1], sys.argv[2])\nopen(sys.argv[3], 'w').close()\n"))
        return false;
    // Link and marker don't exist yet, so only their folders are translated and the names are
    // appended in UTF-8.
    return StartHostPython(HostPathOf(script),
                           {HostPathOf(target), HostPathOf(korv::ParentDirOf(link)) + "/" + korv::WideToUtf8(name),
                            HostPathOf(scratch) + "/" + korv::WideToUtf8(L"done-" + name)}) &&
           WaitForFile(done, kWaitLimitMs);
}

}  // namespace korvtest
