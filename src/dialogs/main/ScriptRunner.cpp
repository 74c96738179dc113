/*
 * Runs a script file in a console of its own from a temporary copy. RunScript reads the file,
 * resolves its language and interpreter, asks about downloads, clears old copies, writes a fresh
 * one in the language's encoding and starts cmd.exe on it. The process handle then goes into
 * RunningConsoles together with the files it uses, and the next cleanup consults that list before
 * it deletes anything. RunScript returns an empty text both on success and when the user declines;
 * other text is the error to report.
 */
#include "dialogs/main/ScriptRunner.h"

#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/Log.h"
#include "core/SafeFileName.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "core/ZoneMark.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace korv {

namespace {

constexpr wchar_t kTempSubfolder[] = L"Korvala\\scripts";
// Room for the ".exe" that the compiler row puts beside its source.
constexpr size_t kCompiledSuffix = 4;
// Bounds the search for a free file name, so a folder full of leftovers ends in an error and not
// in an endless loop.
constexpr unsigned kMaxNameTries = 10000;
constexpr int kConfirmInternetText = 1368;
// How long a temporary file stays: a day, in FILETIME units.
constexpr uint64_t kTempFileKeep = 24ull * 3600 * 10000000;

// The consoles this program started, with the files they run from; a file
// stays while its console runs, however old it is. UI thread only.
struct RunningConsole {
    std::vector<std::wstring> files;  // lower case
    fw::UniqueHandle process;
};

std::vector<RunningConsole>& RunningConsoles() {
    static std::vector<RunningConsole> consoles;
    return consoles;
}

void ForgetEndedConsoles() {
    std::erase_if(RunningConsoles(), [](const RunningConsole& c) {
        // A wait of zero only polls: WAIT_TIMEOUT means still running. Any other result, a failed
        // wait included, drops the entry and closes its handle.
        return !c.process || WaitForSingleObject(c.process.Get(), 0) != WAIT_TIMEOUT;
    });
}

// The comparison is exact, so the caller has to pass the path in lower case, as the stored ones
// are.
bool InUseByRunningConsole(const std::wstring& lowerPath) {
    for (const RunningConsole& c : RunningConsoles())
        if (std::find(c.files.begin(), c.files.end(), lowerPath) != c.files.end()) return true;
    return false;
}

// Deleted only when nothing holds it open: without sharing the open fails
// while another program reads the file.
void DeleteUnlessOpen(const std::wstring& path) {
    // Closing the handle at the end of the function is what deletes the file. If the open fails,
    // the file simply stays for a later cleanup.
    fw::UniqueHandle file(CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool IsLetterOrDigit(wchar_t c) {
    WORD type = 0;
    // The system's character table also covers letters outside ASCII, so an umlaut in a script's
    // name survives.
    return GetStringTypeW(CT_CTYPE1, &c, 1, &type) && (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

std::wstring SystemTempFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // The count excludes the terminating null, so MAX_PATH characters still fit into this buffer
    // of one more.
    return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::wstring SystemCmdPath() {
    wchar_t buffer[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) + L"\\cmd.exe" : std::wstring();
}

// A Windows file name cannot contain a double quote, so nothing inside needs escaping.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::string OemBytes(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call only measures, the second fills. With an explicit length no terminating null
    // is counted or written.
    const int n = WideCharToMultiByte(CP_OEMCP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, text.data(), size, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// A file of its own for every run: an existing one is never replaced, so a
// console still reading an earlier run's file keeps it.
bool WriteFreshTempFile(const std::wstring& folder, const std::wstring& name, const std::wstring& extension,
                        const std::string& bytes, std::wstring& path) {
    // Starts at 1 in every run of the program, so leftovers of earlier runs may hold the first
    // numbers; CREATE_NEW then fails and the loop moves on.
    static std::atomic<unsigned> next{1};
    for (unsigned tries = 0; tries < kMaxNameTries; ++tries) {
        path = ScriptTempFilePath(folder, name, next++, extension);
        fw::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            // Only a taken name is worth another number. Any other error, such as a missing
            // folder, would meet the next name too, so the loop ends and path keeps the name for
            // the message.
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return false;
        }
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(bytes.size());
        // An empty script is a valid empty file and needs no write.
        if (size == 0 || (WriteFile(file.Get(), bytes.data(), size, &written, nullptr) && written == size)) return true;
        // The handle was opened without delete sharing, so it must be closed before the
        // half-written file can be deleted.
        file.Reset();
        DeleteFileW(path.c_str());
        return false;
    }
    return false;
}

std::wstring StartFolder(const std::wstring& dir) {
    if (!dir.empty()) {
        const DWORD attributes = GetFileAttributesW(dir.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return dir;
    }
    const std::wstring profile = ReadEnvironmentVariable(L"USERPROFILE").value_or(L"");
    // CreateProcessW does not take a longer current folder. An empty result makes the console
    // start in this program's own current folder.
    return profile.size() < MAX_PATH ? profile : std::wstring();
}

// A downloaded script loses its mark in the temporary copy, so the system
// would never warn about it: the user decides here.
bool ConfirmInternetScript(const std::wstring& path, HWND owner) {
    if (!IsFromInternet(path)) return true;
    const std::wstring text = fw::FormatText(Tr(kConfirmInternetText), {ScriptDisplayName(path)});
    // The second button, No, is the default, so pressing Enter does not run the script.
    return fw::ShowMessageBox(owner, text, Tr(321), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

void RemoveOldScriptTempFiles() {
    const std::wstring folder = ScriptTempFolder();
    if (folder.empty()) return;
    WIN32_FIND_DATAW data{};
    fw::UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return;
    // Done before the loop, so that files of consoles closed since the last run no longer count as
    // in use.
    ForgetEndedConsoles();
    const uint64_t now = fw::SystemFileTime();
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const uint64_t written = FileTimeToInt64(data.ftLastWriteTime);
        // The first test guards the unsigned subtraction, which would wrap to a huge age for a
        // file dated in the future. A file written 23 hours ago stays, one of exactly 24 hours may
        // go.
        if (written > now || now - written < kTempFileKeep) continue;
        const std::wstring path = folder + L"\\" + data.cFileName;
        // Both tests are needed: an interpreter may have read its file and closed it while the
        // console still runs, and a file in use elsewhere is not in the list.
        if (!InUseByRunningConsole(ToLower(path))) DeleteUnlessOpen(path);
    } while (FindNextFileW(find.Get(), &data));
}

std::wstring ScriptTempFolder() {
    const auto& seam = TempFolderSeam::Current();
    // A substitute replaces only the base folder; the subfolder is appended either way.
    std::wstring base = seam ? seam() : SystemTempFolder();
    if (base.empty()) return {};
    if (base.back() != L'\\') base += L'\\';
    return base + kTempSubfolder;
}

std::wstring ScriptTempFileName(const std::wstring& displayName) {
    std::wstring name;
    name.reserve(displayName.size());
    // The name ends up in a cmd.exe command line, where characters such as & and % have a meaning
    // even in a path. "R&D 100%" becomes "R_D 100_".
    for (const wchar_t c : displayName)
        name += IsLetterOrDigit(c) || c == L' ' || c == L'-' || c == L'_' || c == L'.' ? c : L'_';
    // A name of only dots and blanks ends up empty here and becomes "script" below.
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    if (name.empty()) return L"script";
    return SanitizeFileName(name);
}

std::wstring ScriptTempFilePath(const std::wstring& folder, const std::wstring& name, unsigned number,
                                const std::wstring& extension) {
    const std::wstring tail = L"-" + std::to_wstring(number) + L"." + extension;
    // Everything except the stem: folder, backslash, tail, and the ".exe" that may be added later.
    const size_t fixed = folder.size() + 1 + tail.size() + kCompiledSuffix;
    std::wstring stem = name;
    // With a folder of 40 characters and the tail "-12.ps1", fixed is 40 + 1 + 7 + 4 = 52, and the
    // stem is cut to 259 - 52 = 207. Path and ".exe" then come to 259, which leaves room for the
    // null within MAX_PATH. A folder that is too long by itself still leaves one character of the
    // name.
    if (fixed + stem.size() >= MAX_PATH) stem.resize(fixed < MAX_PATH - 1 ? MAX_PATH - 1 - fixed : 1);
    return folder + L"\\" + stem + tail;
}

std::string EncodeScriptText(const std::wstring& body, ScriptEncoding encoding) {
    const std::wstring text = ConvertToCrLf(body);
    switch (encoding) {
        case ScriptEncoding::Utf8Bom:
            return "\xEF\xBB\xBF" + WideToUtf8(text);
        case ScriptEncoding::Utf16LeBom: {
            std::string bytes = "\xFF\xFE";
            bytes.reserve(2 + 2 * text.size());
            for (const wchar_t c : text) {
                // Low byte first, as the mark FF FE announces: "A" becomes 41 00.
                bytes += static_cast<char>(c & 0xFF);
                bytes += static_cast<char>((c >> 8) & 0xFF);
            }
            return bytes;
        }
        case ScriptEncoding::OemCodePage:
            return OemBytes(text);
        case ScriptEncoding::Utf8:
        default:
            return WideToUtf8(text);
    }
}

std::wstring BuildConsoleCommand(const ScriptLanguage& language, const std::wstring& interpreter,
                                 const std::wstring& tempPath) {
    std::wstring inner;
    // This row compiles first and then runs the result. The "&&" starts the program only when the
    // compiler succeeded, while the single "&" added at the end reaches the pause in either case,
    // so compiler errors stay readable.
    if (language.id == L"csc") {
        const std::wstring program = Quoted(tempPath + L".exe");
        inner = Quoted(interpreter) + L" " + language.arguments + L" /out:" + program + L" " + Quoted(tempPath) +
                L" && " + program;
    } else if (!interpreter.empty()) {
        inner = Quoted(interpreter);
        if (!language.arguments.empty()) inner += L" " + language.arguments;
        inner += L" " + Quoted(tempPath);
    } else {
        // Only the batch row has no interpreter. With "call", control comes back to this command
        // line when the batch file ends, and the pause follows.
        inner = L"call " + Quoted(tempPath);
    }
    // cmd.exe removes the first and the last quote of such a line and keeps the inner ones around
    // the paths. The pause holds the window open until a key is pressed.
    return L"cmd.exe /c \"" + inner + L" & echo. & pause\"";
}

DWORD StartConsoleProcess(const ConsoleStart& start, fw::UniqueHandle* process) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // Title and command line are copied because the call takes writable text and CreateProcessW
    // may change the command line in place. Both copies have to live until it returns.
    std::wstring title = start.title;
    if (!title.empty()) startup.lpTitle = title.data();
    std::wstring commandLine = start.commandLine;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(start.application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                        nullptr, start.folder.empty() ? nullptr : start.folder.c_str(), &startup, &info)) {
        const DWORD error = GetLastError();
        // Zero means success to the caller, so a failure without an error code gets a general one.
        return error ? error : ERROR_GEN_FAILURE;
    }
    // Both handles belong to this function now and close at its end, unless the caller takes over
    // the process handle. Closing them does not end the console.
    fw::UniqueHandle thread(info.hThread);
    fw::UniqueHandle started(info.hProcess);
    if (process) *process = std::move(started);
    return 0;
}

std::wstring RunScript(const std::wstring& path, HWND owner) {
    ScriptFile script;
    if (!ReadScriptFile(path, script)) return L"Datei nicht lesbar";
    const ScriptLanguage* language = FindScriptLanguage(script.language);
    if (!language) return L"Unbekannte Sprache: " + script.language;
    std::wstring interpreter;
    // Skipped for the batch row, whose empty interpreter makes BuildConsoleCommand choose "call".
    if (!language->interpreters.empty()) {
        interpreter = FindInterpreter(*language);
        if (interpreter.empty()) {
            std::wstring names;
            for (const std::wstring& candidate : language->interpreters)
                names += (names.empty() ? L"" : L" / ") + candidate;
            return names + L" nicht gefunden";
        }
        // The same condition as in IsLanguageAvailable, tested again because the list may offer a
        // row that cannot run when its script is edited.
        if (language->id == L"csharp" && DotnetSdkMajor(interpreter) < 10)
            return L"dotnet SDK 10 oder neuer nicht gefunden";
    }
    // Asked only after the language and interpreter checks, so the user is not questioned about a
    // script that could not start anyway.
    if (!ConfirmInternetScript(path, owner)) {
        Log::Write(Log::kInfo, L"Script aus dem Internet nicht ausgeführt: " + path);
        return {};
    }
    RemoveOldScriptTempFiles();
    const std::wstring folder = ScriptTempFolder();
    EnsureDirectory(folder);
    const std::wstring displayName = ScriptDisplayName(path);
    std::wstring tempPath;
    // An empty folder is tested first, so no file is attempted at the root of the current drive;
    // the message then ends without a path.
    if (folder.empty() || !WriteFreshTempFile(folder, ScriptTempFileName(displayName), language->extension,
                                              EncodeScriptText(script.body, language->encoding), tempPath))
        return L"Temp-Datei nicht schreibbar: " + tempPath;
    // The system's own cmd.exe: by name alone one beside the program or in
    // the current folder would run.
    ConsoleStart start{SystemCmdPath(), BuildConsoleCommand(*language, interpreter, tempPath), StartFolder(script.dir),
                       displayName};
    if (start.application.empty()) return L"Win32-Fehler " + std::to_wstring(ERROR_PATH_NOT_FOUND);
    const auto& seam = ProcessStartSeam::Current();
    fw::UniqueHandle process;
    const DWORD error = seam ? seam(start, process) : StartConsoleProcess(start, &process);
    if (error != 0) return L"Win32-Fehler " + std::to_wstring(error);
    // A substitute start may succeed without handing over a process. Nothing is recorded then, and
    // only age and the open test decide about the file.
    if (process) {
        // The compiler row's program runs from beside its source.
        RunningConsoles().push_back(
            RunningConsole{{ToLower(tempPath), ToLower(tempPath + L".exe")}, std::move(process)});
    }
    Log::Write(Log::kInfo, L"Script gestartet: " + path + L" (" + language->displayName + L")");
    return {};
}

}  // namespace korv
