// Runs a script file in a console of its own: the body goes to a fresh
// temporary file in the language's encoding, the system's cmd.exe starts the
// interpreter on it and keeps the console open until a key is pressed; files
// of earlier runs go once they are a day old. The temporary folder and the
// process start are seams, so tests run scripts without the system's folders
// or end the console they started.
#pragma once

#include "dialogs/main/ScriptLanguages.h"
#include "fw/Seam.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <functional>
#include <string>

namespace korv {

// Empty when the console was started, or when the user chose not to run a
// script that came from the Internet; otherwise a German error text. The
// question about such a script is asked with owner as its parent.
std::wstring RunScript(const std::wstring& path, HWND owner = nullptr);

// The system's temporary folder + "Korvala\scripts"; empty when the system
// names none.
std::wstring ScriptTempFolder();
// Removes the files of that folder written more than a day ago, except those
// of a console this program started that still runs and those another
// program holds open. At program start and before every run, so that the
// files of earlier runs do not pile up. UI thread only.
void RemoveOldScriptTempFiles();
// Letters, digits, blanks, "-", "_" and "." stay, everything else becomes "_",
// so that no character of the name means anything to cmd.exe; a device name
// ("CON") gets a leading "_"; "script" when nothing is left.
std::wstring ScriptTempFileName(const std::wstring& displayName);
// folder + "\" + name + "-" + number + "." + extension, the name shortened so
// that the path stays below MAX_PATH.
std::wstring ScriptTempFilePath(const std::wstring& folder, const std::wstring& name, unsigned number,
                                const std::wstring& extension);
// Line ends become CR LF; then the bytes in the encoding, with its mark.
std::string EncodeScriptText(const std::wstring& body, ScriptEncoding encoding);
// "cmd.exe /c "<inner> & echo. & pause"", the paths in double quotes.
std::wstring BuildConsoleCommand(const ScriptLanguage& language, const std::wstring& interpreter,
                                 const std::wstring& tempPath);

struct ConsoleStart {
    std::wstring application;  // the system's cmd.exe by full path
    std::wstring commandLine;
    std::wstring folder;  // empty: the program's current folder
    std::wstring title;   // of the new console window
};

// 0 when the process was started, else the system's error code. With a
// process slot the caller gets the process handle; it is closed otherwise.
DWORD StartConsoleProcess(const ConsoleStart& start, fw::UniqueHandle* process = nullptr);

using TempFolderSeam = fw::Seam<std::function<std::wstring()>, struct TempFolderTag>;
// A start through the seam may hand back the process, so that its files stay
// while it runs.
using ProcessStartSeam =
    fw::Seam<std::function<DWORD(const ConsoleStart& start, fw::UniqueHandle& process)>, struct ProcessStartTag>;

}  // namespace korv
