/*
 * Holds the language table and works out from it which rows can run here. FindInterpreter turns a
 * row's candidates into a full path: those with a backslash are expanded and tested directly, bare
 * names are looked up along the list that InterpreterSearchPath joins. IsLanguageAvailable builds
 * on that result and, for the csharp row, passes it to DotnetSdkMajor. Only the table is kept
 * between calls; each check reads the disk again, and PATH too when a bare name is looked up.
 */
#include "dialogs/main/ScriptLanguages.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <algorithm>

namespace korv {

namespace {

constexpr DWORD kPathBuffer = 520;
// Keeps the digit loop in DotnetSdkMajor within int: the largest intermediate value is 100000 * 10
// + 9.
constexpr int kMaxSdkMajor = 100000;

std::vector<ScriptLanguage> BuildLanguages() {
    using E = ScriptEncoding;
    // Only the id identifies a row: "js" and "cs" each occur twice as extensions, and cscript.exe
    // serves two rows. The ids "python", "csharp" and "csc" are also compared literally in code,
    // so renaming one changes behaviour beyond the table. The samples use bare line feeds and are
    // converted to CR LF before they are shown.
    return {
        {L"batch",
         L"Batch / DOS (cmd)",
         L"cmd",
         {},
         L"",
         E::OemCodePage,
         L"@echo off\necho Hallo vom Script\ndir /b\n"},
        {L"powershell",
         L"PowerShell",
         L"ps1",
         {L"powershell.exe"},
         L"-NoProfile -ExecutionPolicy Bypass -File",
         E::Utf8Bom,
         L"Write-Host 'Hallo vom Script'\nGet-Date\n"},
        {L"python",
         L"Python",
         L"py",
         {L"py.exe", L"python.exe", L"python3.exe"},
         L"",
         E::Utf8,
         L"print('Hallo vom Script')\n"},
        {L"node", L"JavaScript (Node.js)", L"js", {L"node.exe"}, L"", E::Utf8, L"console.log('Hallo vom Script');\n"},
        {L"deno",
         L"TypeScript (Deno)",
         L"ts",
         {L"deno.exe"},
         L"run --allow-all",
         E::Utf8,
         L"const msg: string = 'Hallo vom Script';\nconsole.log(msg);\n"},
        {L"vbscript",
         L"VBScript",
         L"vbs",
         {L"cscript.exe"},
         L"//nologo",
         E::Utf16LeBom,
         L"WScript.Echo \"Hallo vom Script\"\n"},
        {L"jscript",
         L"JScript (Windows Script Host)",
         L"js",
         {L"cscript.exe"},
         L"//nologo //E:jscript",
         E::Utf16LeBom,
         L"WScript.Echo('Hallo vom Script');\n"},
        {L"perl", L"Perl", L"pl", {L"perl.exe"}, L"", E::Utf8, L"print \"Hallo vom Script\\n\";\n"},
        {L"ruby", L"Ruby", L"rb", {L"ruby.exe"}, L"", E::Utf8, L"puts 'Hallo vom Script'\n"},
        {L"php", L"PHP", L"php", {L"php.exe"}, L"", E::Utf8, L"<?php\necho \"Hallo vom Script\\n\";\n"},
        {L"lua",
         L"Lua",
         L"lua",
         {L"lua.exe", L"lua54.exe", L"luajit.exe"},
         L"",
         E::Utf8,
         L"print('Hallo vom Script')\n"},
        {L"r", L"R", L"R", {L"Rscript.exe"}, L"", E::Utf8, L"cat('Hallo vom Script\\n')\n"},
        {L"julia", L"Julia", L"jl", {L"julia.exe"}, L"", E::Utf8, L"println(\"Hallo vom Script\")\n"},
        {L"go",
         L"Go",
         L"go",
         {L"go.exe"},
         L"run",
         E::Utf8,
         L"package main\n\nimport \"fmt\"\n\nfunc main() {\n    fmt.Println(\"Hallo vom Script\")\n}\n"},
        {L"java",
         L"Java (Quelltext-Start)",
         L"java",
         {L"java.exe"},
         L"",
         E::Utf8,
         L"public class Script {\n    public static void main(String[] args) {\n        "
         L"System.out.println(\"Hallo vom Script\");\n    }\n}\n"},
        {L"csharp",
         L"C# (dotnet, ab .NET 10)",
         L"cs",
         {L"dotnet.exe"},
         L"run",
         E::Utf8,
         L"System.Console.WriteLine(\"Hallo vom Script\");\n"},
        {L"csc",
         L"C# (.NET Framework, csc)",
         L"cs",
         {L"%SystemRoot%\\Microsoft.NET\\Framework64\\v4.0.30319\\csc.exe",
          L"%SystemRoot%\\Microsoft.NET\\Framework\\v4.0.30319\\csc.exe"},
         L"/nologo",
         E::Utf8,
         L"class Script {\n    static void Main() {\n        System.Console.WriteLine(\"Hallo vom Script\");\n    "
         L"}\n}\n"},
        {L"autohotkey",
         L"AutoHotkey",
         L"ahk",
         {L"AutoHotkey64.exe", L"AutoHotkey.exe", L"AutoHotkeyU64.exe"},
         L"",
         E::Utf8Bom,
         L"MsgBox \"Hallo vom Script\"\n"},
        {L"bash", L"Bash (Git Bash / WSL)", L"sh", {L"bash.exe"}, L"", E::Utf8, L"echo \"Hallo vom Script\"\n"},
    };
}

// "C:\..." or "\\server\share": a drive-relative or relative path would be
// read against the current folder.
bool IsAbsoluteFolder(const std::wstring& folder) {
    // The length is tested before the characters are indexed. "C:\" passes, while "C:tools" fails
    // on its third character.
    if (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'))
        return (folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z');
    // A third character of "?" or "." would make this a device path such as "\\?\C:\", which is
    // not accepted as a folder here.
    return folder.size() >= 3 && folder[0] == L'\\' && folder[1] == L'\\' && folder[2] != L'\\' && folder[2] != L'?' &&
           folder[2] != L'.';
}

std::wstring SystemFolder(UINT (*query)(LPWSTR, UINT)) {
    wchar_t buffer[MAX_PATH] = {};
    const UINT n = query(buffer, MAX_PATH);
    // On success the count excludes the terminating null; a buffer that is too small yields the
    // size needed instead, so a count of MAX_PATH or more means that nothing usable was written.
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

// The system functions use the WINAPI calling convention, which in 32-bit builds differs from that
// of a plain function pointer; these wrappers fit the parameter of SystemFolder.
UINT QuerySystemFolder(LPWSTR buffer, UINT size) { return GetSystemDirectoryW(buffer, size); }
UINT QueryWindowsFolder(LPWSTR buffer, UINT size) { return GetSystemWindowsDirectoryW(buffer, size); }

}  // namespace

const std::vector<ScriptLanguage>& ScriptLanguages() {
    // Initialised on the first call and never changed afterwards, so pointers to rows stay valid
    // until the program ends.
    static const std::vector<ScriptLanguage> table = BuildLanguages();
    return table;
}

const ScriptLanguage* FindScriptLanguage(const std::wstring& id) {
    for (const ScriptLanguage& row : ScriptLanguages())
        if (row.id == id) return &row;
    return nullptr;
}

std::wstring InterpreterSearchPath(const std::wstring& systemFolder, const std::wstring& windowsFolder,
                                   const std::wstring& pathVariable) {
    std::wstring joined;
    // Both ends are trimmed again inside the quotes, so an entry like " "C:\Tools" " joins as
    // C:\Tools. Empty and relative entries are dropped without a trace, and duplicates are kept.
    auto add = [&joined](std::wstring folder) {
        folder = TrimSpaces(folder);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
            folder = TrimSpaces(folder.substr(1, folder.size() - 2));
        if (!IsAbsoluteFolder(folder)) return;
        if (!joined.empty()) joined += L';';
        joined += folder;
    };
    add(systemFolder);
    add(windowsFolder);
    size_t start = 0;
    // The comparison includes the size itself: after a trailing semicolon, start equals the size,
    // and the pass yields an empty entry that add drops.
    while (start <= pathVariable.size()) {
        const size_t end = pathVariable.find(L';', start);
        add(pathVariable.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return joined;
}

std::wstring FindInterpreter(const ScriptLanguage& language) {
    // Made at most once per call, and only when a bare name is reached, so a row with nothing but
    // fixed paths never reads PATH.
    std::wstring searchPath;
    bool searchPathMade = false;
    for (const std::wstring& candidate : language.interpreters) {
        wchar_t found[kPathBuffer] = {};
        if (candidate.find(L'\\') != std::wstring::npos) {
            // This count includes the terminating null, so a value equal to kPathBuffer still
            // fits, unlike the SearchPathW count further down.
            const DWORD n = ExpandEnvironmentStringsW(candidate.c_str(), found, kPathBuffer);
            // An unset variable stays as it is and would leave a path relative to the current folder.
            if (n == 0 || n > kPathBuffer || !IsAbsoluteFolder(found)) continue;
            if (GetFileAttributesW(found) == INVALID_FILE_ATTRIBUTES) continue;
            return found;
        }
        if (!searchPathMade) {
            searchPath = InterpreterSearchPath(SystemFolder(QuerySystemFolder), SystemFolder(QueryWindowsFolder),
                                               ReadEnvironmentVariable(L"PATH").value_or(L""));
            searchPathMade = true;
        }
        // An empty list would leave the choice of folders to the system.
        if (searchPath.empty()) return {};
        // The extension argument is null because the bare names carry their own ".exe". Candidates
        // are tried in turn over the whole list: for Python, a py.exe in the last folder wins over
        // a python.exe in the first.
        const DWORD n = SearchPathW(searchPath.c_str(), candidate.c_str(), nullptr, kPathBuffer, found, nullptr);
        if (n > 0 && n < kPathBuffer) return found;
    }
    return {};
}

int DotnetSdkMajor(const std::wstring& dotnetPath) {
    const std::wstring pattern = ParentDirOf(dotnetPath) + L"\\sdk\\*";
    WIN32_FIND_DATAW data{};
    fw::UniqueFindHandle find(FindFirstFileW(pattern.c_str(), &data));
    if (!find) return 0;
    int best = 0;
    do {
        const wchar_t* c = data.cFileName;
        // Skips "." and ".." as well as names without a leading digit.
        if (*c < L'0' || *c > L'9') continue;
        int major = 0;
        // Reading stops at the first character that is not a digit: "10.0.100" gives 1, then 10.
        // Comparing numbers makes 10 beat 9, which a comparison of the names as text would not.
        for (; *c >= L'0' && *c <= L'9'; ++c)
            major = std::min(kMaxSdkMajor, major * 10 + (*c - L'0'));
        best = std::max(best, major);
    } while (FindNextFileW(find.Get(), &data));
    return best;
}

bool IsLanguageAvailable(const ScriptLanguage& language) {
    if (language.interpreters.empty()) return true;
    const std::wstring interpreter = FindInterpreter(language);
    if (interpreter.empty()) return false;
    // The dotnet program alone is not enough for this row: with SDK folders 8.0.400 and 9.0.100
    // the highest major is 9 and the row counts as unavailable.
    return language.id == L"csharp" ? DotnetSdkMajor(interpreter) > 9 : true;
}

}  // namespace korv
