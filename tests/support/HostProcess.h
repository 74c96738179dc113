// Programs of the host system started from a test program that Wine runs:
// Wine starts an ELF binary named by its Z: path like any other program, but
// hands back no process handle, so the program reports through files.
#pragma once

#include <string>
#include <vector>

namespace korvtest {

bool RunningUnderWine();
// The host file-system path of a Windows path; empty when not under Wine.
std::string HostPathOf(const std::wstring& windowsPath);
// Starts a program by its command line; a host program is named by its Z:
// path ("Z:\bin\sh -c ..."). Every start of a host program goes through here.
bool StartHostCommand(const std::wstring& commandLine, const wchar_t* application = nullptr);
// Starts the host's python3 with a script and its arguments (host paths).
bool StartHostPython(const std::string& script, const std::vector<std::string>& args);
// Waits until the file exists, polling; false after timeoutMs.
bool WaitForFile(const std::wstring& path, unsigned timeoutMs);
// A symbolic link to a folder, which the scans see as a folder reparse point.
// Wine's CreateSymbolicLinkW reports success and makes nothing, but shows a
// host symbolic link as such a reparse point: under Wine the host makes it,
// with a script written into the scratch folder.
bool MakeFolderLink(const std::wstring& link, const std::wstring& target, const std::wstring& scratch);

}  // namespace korvtest
