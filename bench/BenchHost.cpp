/*
 * Runs Python on the host system from a Windows program under Wine and learns through a marker
 * file when it has finished. Both public calls pick a fresh marker name, let RunWithMarker start
 * the code and wait, and delete the marker afterwards. Where no host path can be found, as outside
 * Wine, nothing is started and the call reports failure.
 */
#include "BenchHost.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <cstdlib>

namespace korvbench {

namespace {

// Half an hour.
constexpr unsigned kHostWaitMs = 1800000;

std::wstring Quote(const std::string& arg) { return L"\"" + korv::Utf8ToWide(arg) + L"\""; }

std::wstring NewMarker() {
    static int counter = 0;
    std::wstring temp(MAX_PATH + 1, L'\0');
    // GetTempPathW returns the length without the terminator, so this trims the buffer; the path
    // already ends in a backslash.
    temp.resize(GetTempPathW(MAX_PATH + 1, temp.data()));
    return temp + L"korvbench-host-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

// Runs the code with the arguments and the marker's host path last; the
// code writes the marker when done (a failing code writes none).
bool RunWithMarker(const std::wstring& code, const std::vector<std::string>& args, const std::wstring& marker) {
    const std::string hostMarker = HostPathUnderWine(marker);
    if (hostMarker.empty()) return false;
    // The code sits between double quotes on the command line, so it has to use single quotes
    // itself. With -c, argv[0] is "-c", the arguments follow and the marker comes last.
    std::wstring cmd =
        L"Z:\\usr\\bin\\python3 -c \"import sys,os,subprocess,time;marker=sys.argv[-1];args=sys.argv[1:-1];" + code +
        L"\"";
    for (const std::string& a : args)
        cmd += L" " + Quote(a);
    cmd += L" " + Quote(hostMarker);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line, so it gets the string's own buffer.
    if (!CreateProcessW(L"Z:\\usr\\bin\\python3", cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    // Wine hands back no handle that tells when a host program ends.
    for (unsigned waited = 0; GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 20) {
        // Code that fails before writing its marker is noticed only here, after the full wait.
        if (waited > kHostWaitMs) return false;
        Sleep(20);
    }
    return true;
}

}  // namespace

std::string HostPathUnderWine(const std::wstring& path) {
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; elsewhere the result is an
    // empty string.
    auto fn = reinterpret_cast<UnixNameFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* name = fn ? fn(path.c_str()) : nullptr;
    if (!name) return {};
    std::string out = name;
    // Wine allocates the name on the process heap, and the caller has to free it.
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

bool RunHostPython(const std::wstring& code, const std::vector<std::string>& args) {
    const std::wstring marker = NewMarker();
    const bool ok = RunWithMarker(code + L";open(marker,'w').close()", args, marker);
    DeleteFileW(marker.c_str());
    return ok;
}

double HostSeconds(const std::vector<std::string>& command) {
    const std::wstring marker = NewMarker();
    // The time is written under another name and then renamed, so the waiting loop cannot see a
    // half-written number. Python takes the time itself, which leaves out its own start and the 20
    // ms polling steps.
    const bool ok = RunWithMarker(
        L"t=time.time();r=subprocess.run(args,stdout=subprocess.DEVNULL).returncode;d=time.time()-t;"
        L"open(marker+'.tmp','w').write(str(d if r==0 else -1));os.replace(marker+'.tmp',marker)",
        command, marker);
    std::wstring text;
    const bool read = ok && korv::ReadUtf8File(marker, text);
    DeleteFileW(marker.c_str());
    // -1 stands for a run that could not be made as well as for a command with a nonzero exit
    // code.
    return read ? std::wcstod(text.c_str(), nullptr) : -1;
}

}  // namespace korvbench
