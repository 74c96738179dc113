/*
 * Takes the folder of the running program, appends the help file's name and hands the path to the
 * shell, giving up with false at the first step that fails.
 */
#include "dialogs/main/HelpFile.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/Win32.h"

namespace korv {

namespace {

std::wstring ProgramFile() {
    if (const ProgramFileResolver& seam = ProgramFileSeam::Current()) return seam();
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A full buffer means a cut path: no folder to trust.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(path, n);
}

}  // namespace

bool OpenHelpFile() {
    const std::wstring program = ProgramFile();
    // The cut keeps the separator, so C:\App\x.exe leads to C:\App\hilfe.chm. An empty program
    // path has no separator and ends at the same check.
    const size_t slash = program.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return false;
    const std::wstring help = program.substr(0, slash + 1) + L"hilfe.chm";
    if (!PathExists(help)) return false;
    ShellOpenRequest request;
    request.verb = L"open";
    request.path = help;
    return ShellOpen(request);
}

std::wstring HelpFileMissingText() {
    return IsEnglish() ? L"hilfe.chm not found next to the program."
                       : L"hilfe.chm wurde neben dem Programm nicht gefunden.";
}

}  // namespace korv
