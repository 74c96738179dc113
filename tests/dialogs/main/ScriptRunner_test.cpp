// The script runner: temporary names and bytes, the console command line,
// every failure text, and real runs through the system's cmd.exe.
#include "dialogs/main/ScriptRunner.h"

#include "core/FileUtil.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "core/ZoneMark.h"
#include "dialogs/main/ScriptTestSupport.h"
#include "fw/ClockSeam.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/UniqueHandle.h"
#include "support/HostProcess.h"
#include "support/LogScope.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using korv::ConsoleStart;
using korv::ScriptEncoding;
using korv::ScriptLanguage;

// These tests follow a script from its display name to a running console. The first groups check
// pure functions: the temporary name and path, the encoded bytes and the command line for cmd.exe.
// RunScriptTest then calls RunScript with seams for the temporary folder, the zone mark and the
// process start, so that starts are recorded and not carried out. RealConsoleRun passes the start
// on to the real cmd.exe and has to end those consoles itself. Several helpers get the temporary
// path by taking a recorded command line apart again, so they depend on its exact form.
const ScriptLanguage& Row(const wchar_t* id) { return *korv::FindScriptLanguage(id); }

// The full path in the system folder, against which the recorded program is compared. A bare
// "cmd.exe" would leave open which file is meant.
std::wstring SystemCmd() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder) + L"\\cmd.exe";
}

// Splits with the Windows function for program arguments, so quotes count as they would for a
// started program. It returns null on failure, in which case the loop does not run and the result
// is empty. The array is one block that belongs to the caller, hence the single LocalFree.
std::vector<std::wstring> SplitLikeAProgram(const std::wstring& commandLine) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> parts;
    for (int i = 0; args && i < count; ++i)
        parts.push_back(args[i]);
    LocalFree(args);
    return parts;
}

TEST(ScriptTempFileName, KeepsLettersDigitsBlanksAndDashesOnly) {
    struct Case {
        std::wstring displayName;
        std::wstring name;
    };
    // Dots and underscores stay as well. The emoji becomes two underscores because it takes two
    // UTF-16 units, each replaced by itself. Dots and blanks at the end are cut, and if nothing
    // remains the name is "script", while "%%" remains as "__". Windows reserves device names even
    // with an extension, so "con.backup" gets an underscore in front, but "Console" merely begins
    // like one and stays.
    const Case cases[] = {
        {L"Backup 2024-05_final.v2", L"Backup 2024-05_final.v2"},
        {L"a:b?c", L"a_b_c"},
        {L"Test %PATH% & Co", L"Test _PATH_ _ Co"},
        {L"x^y!z(1)[2];3,4'5`6=7+8@9#0$~", L"x_y_z_1__2__3_4_5_6_7_8_9_0__"},
        {L"a\\b/c*d\"e<f>g|h", L"a_b_c_d_e_f_g_h"},
        {std::wstring(L"tab\tnew\nline\x01"), L"tab_new_line_"},
        {L"Überblick für Jürgen", L"Überblick für Jürgen"},
        {L"Привет мир", L"Привет мир"},
        {L"日本語の台本", L"日本語の台本"},
        {L"Emoji \U0001F600", L"Emoji __"},
        {L"", L"script"},
        {L"...", L"script"},
        {L"  ", L"script"},
        {L"%%", L"__"},
        {L"CON", L"_CON"},
        {L"con.backup", L"_con.backup"},
        {L"NUL .x", L"_NUL .x"},
        {L"lpt1", L"_lpt1"},
        {L"Console", L"Console"},
        {L"name. . ", L"name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ScriptTempFileName(c.displayName), c.name) << c.displayName;
}

TEST(ScriptTempFilePath, NumberBeforeTheExtensionAndShortenedBelowMaxPath) {
    EXPECT_EQ(korv::ScriptTempFilePath(L"C:\\T\\Korvala\\scripts", L"Hallo", 7, L"py"),
              L"C:\\T\\Korvala\\scripts\\Hallo-7.py");
    const std::wstring folder = L"C:\\" + std::wstring(100, L'f');
    // A name of 300 characters alone exceeds MAX_PATH, which is 260. With the four characters of
    // ".exe" still to come, the path may have at most 255.
    const std::wstring path = korv::ScriptTempFilePath(folder, std::wstring(300, L'n'), 123, L"java");
    EXPECT_LT(path.size() + 4, static_cast<size_t>(MAX_PATH)) << "room for the compiler's \".exe\"";
    // The last nine characters are the number and the extension. Shortening must take from the
    // display name, since losing the number would let two runs share a file.
    EXPECT_EQ(path.substr(path.size() - 9), L"-123.java");
}

TEST(EncodeScriptText, TheFourEncodingsByteForByteWithCrLfLineEnds) {
    // Mixes the kinds of line end: LF becomes CR LF, an existing CR LF is not doubled, and the two
    // lone CRs after "c" disappear. The "ä" shows how the encodings differ.
    const std::wstring body = L"a\nb\r\nc\r\rä\n";
    EXPECT_EQ(korv::EncodeScriptText(body, ScriptEncoding::Utf8), "a\r\nb\r\nc\xC3\xA4\r\n");
    // The byte order mark is a literal of its own because a hex escape takes in any hex digit that
    // follows: "\xBF" directly before "a" would be read as one longer number.
    EXPECT_EQ(korv::EncodeScriptText(body, ScriptEncoding::Utf8Bom),
              "\xEF\xBB\xBF"
              "a\r\nb\r\nc\xC3\xA4\r\n");
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end. Ten UTF-16 units make 20 bytes, and the mark adds 2, which gives 22.
    EXPECT_EQ(korv::EncodeScriptText(body, ScriptEncoding::Utf16LeBom),
              std::string("\xFF\xFE"
                          "a\0\r\0\n\0b\0\r\0\n\0c\0\xE4\0\r\0\n\0",
                          22));
    EXPECT_EQ(korv::EncodeScriptText(L"echo x\ndir", ScriptEncoding::OemCodePage), "echo x\r\ndir");
    // Beyond ASCII the bytes are the system's OEM code page's, whichever it is here.
    const std::wstring wide = L"echo ä€\r\n";
    // The expected bytes come from the system's own conversion, with the line end already CR LF. A
    // fixed byte string would hold on machines with one particular code page only.
    char oem[32] = {};
    const int n =
        WideCharToMultiByte(CP_OEMCP, 0, wide.data(), static_cast<int>(wide.size()), oem, 32, nullptr, nullptr);
    ASSERT_GT(n, 0);
    EXPECT_EQ(korv::EncodeScriptText(L"echo ä€\n", ScriptEncoding::OemCodePage), std::string(oem, n));
    // An empty body is empty, or only the mark.
    EXPECT_EQ(korv::EncodeScriptText(L"", ScriptEncoding::Utf8), "");
    EXPECT_EQ(korv::EncodeScriptText(L"", ScriptEncoding::Utf8Bom), "\xEF\xBB\xBF");
    EXPECT_EQ(korv::EncodeScriptText(L"", ScriptEncoding::Utf16LeBom), "\xFF\xFE");
    EXPECT_EQ(korv::EncodeScriptText(L"", ScriptEncoding::OemCodePage), "");
}

// The inner command, between "cmd.exe /c \"" and " & echo. & pause\"".
std::wstring InnerCommand(const std::wstring& commandLine) {
    // Head and tail are checked before they are cut off, so a change in the wrapping shows up here
    // and not as a puzzling difference in the split arguments.
    const std::wstring head = L"cmd.exe /c \"";
    const std::wstring tail = L" & echo. & pause\"";
    EXPECT_EQ(commandLine.substr(0, head.size()), head);
    EXPECT_GE(commandLine.size(), head.size() + tail.size());
    EXPECT_EQ(commandLine.substr(commandLine.size() - tail.size()), tail);
    return commandLine.substr(head.size(), commandLine.size() - head.size() - tail.size());
}

TEST(BuildConsoleCommand, InnerCommandSplitsBackIntoInterpreterArgumentsAndFile) {
    // The folders contain characters that mean something to cmd.exe, such as & ^ % ! and
    // parentheses, as well as blanks and letters outside ASCII. Each must come back from the split
    // unchanged.
    const std::wstring folders[] = {
        L"C:\\Users\\Erika\\AppData\\Local\\Temp\\Korvala\\scripts",
        L"C:\\Program Files (x86)\\Tools & More",
        L"D:\\a^b\\100% sicher\\!wow!",
        L"C:\\Пользователи\\日本\\Ölfeld",
    };
    for (const std::wstring& folder : folders) {
        const std::wstring interpreter = folder + L"\\bin\\tool.exe";
        const std::wstring temp = folder + L"\\Mein Script-1.x";
        const std::wstring what = folder;
        EXPECT_EQ(SplitLikeAProgram(InnerCommand(korv::BuildConsoleCommand(Row(L"python"), interpreter, temp))),
                  (std::vector<std::wstring>{interpreter, temp}))
            << what;
        EXPECT_EQ(
            SplitLikeAProgram(InnerCommand(korv::BuildConsoleCommand(Row(L"powershell"), interpreter, temp))),
            (std::vector<std::wstring>{interpreter, L"-NoProfile", L"-ExecutionPolicy", L"Bypass", L"-File", temp}))
            << what;
        EXPECT_EQ(SplitLikeAProgram(InnerCommand(korv::BuildConsoleCommand(Row(L"deno"), interpreter, temp))),
                  (std::vector<std::wstring>{interpreter, L"run", L"--allow-all", temp}))
            << what;
        // Batch has no interpreter, so the path passed is empty and the command begins with "call"
        // instead of a quoted program.
        EXPECT_EQ(SplitLikeAProgram(InnerCommand(korv::BuildConsoleCommand(Row(L"batch"), L"", temp))),
                  (std::vector<std::wstring>{L"call", temp}))
            << what;
        // The compiler's line holds two commands: compile to the script's path plus ".exe" and,
        // because of &&, run that file only if compiling succeeded. To the splitter "&&" is an
        // ordinary argument. The last part is the .exe and not the source, so TempPathOf would not
        // give the script file for this language.
        EXPECT_EQ(SplitLikeAProgram(InnerCommand(korv::BuildConsoleCommand(Row(L"csc"), interpreter, temp))),
                  (std::vector<std::wstring>{interpreter, L"/nologo", L"/out:" + temp + L".exe", temp, L"&&",
                                             temp + L".exe"}))
            << what;
    }
    // The split above hides where the quotes stand, so two lines are also compared literally.
    // After /c, cmd.exe takes off the outer pair of quotes and leaves the inner ones around the
    // paths.
    EXPECT_EQ(korv::BuildConsoleCommand(Row(L"batch"), L"", L"C:\\t\\a-1.cmd"),
              L"cmd.exe /c \"call \"C:\\t\\a-1.cmd\" & echo. & pause\"");
    EXPECT_EQ(korv::BuildConsoleCommand(Row(L"csc"), L"C:\\c.exe", L"C:\\t\\a-1.cs"),
              L"cmd.exe /c \"\"C:\\c.exe\" /nologo /out:\"C:\\t\\a-1.cs.exe\" \"C:\\t\\a-1.cs\" && "
              L"\"C:\\t\\a-1.cs.exe\" & echo. & pause\"");
}

// A script folder, an empty search path and a temporary folder of the test's
// own; process starts are recorded and answered with `startError`.
class RunScriptTest : public ::testing::Test {
protected:
    // Declared first, as the folders below are built from it. The seams further down refer to
    // members of this object and read them when they are called, so a test may change them between
    // runs.
    korvtest::TempDir dir;
    std::wstring bin = dir / L"bin";
    std::wstring temp = dir / L"temp";
    std::wstring profile = dir / L"profile";
    // The folder the runner makes inside the temporary folder. SetUp leaves it out on purpose, so
    // its absence after a run shows that nothing was written.
    std::wstring scriptsTemp = temp + L"\\Korvala\\scripts";
    scripttest::SearchPathScope path{{bin}};
    // The profile is the start folder when a script has no usable one, so it has to be a folder of
    // the test's own.
    korvtest::EnvScope userProfile{L"USERPROFILE", profile};
    korv::TempFolderSeam tempSeam{[this] { return temp + L"\\"; }};
    std::vector<ConsoleStart> starts;
    DWORD startError = 0;
    // Records the start and returns startError, where 0 means success. The process handle stays
    // empty, as no process exists.
    korv::ProcessStartSeam startSeam{[this](const ConsoleStart& s, fw::UniqueHandle&) {
        starts.push_back(s);
        return startError;
    }};
    // By default a script carries no zone mark, so RunScript asks no question. Tests set this to
    // play a downloaded file.
    int zone = korv::kNoZoneMark;
    korv::ZoneReadSeam zoneSeam{[this](const std::wstring&) { return zone; }};

    void SetUp() override {
        ASSERT_TRUE(korv::EnsureDirectory(bin));
        ASSERT_TRUE(korv::EnsureDirectory(temp));
        ASSERT_TRUE(korv::EnsureDirectory(profile));
    }

    // Writes a script file into the test's folder and returns its path. The same name given twice
    // means the same file, so a test that needs several scripts uses different names.
    std::wstring Script(const std::wstring& name, const std::wstring& language, const std::wstring& body,
                        const std::wstring& startDir = L"") {
        const std::wstring file = dir / (name + L".korvscript");
        EXPECT_TRUE(korv::WriteScriptFile(file, korv::ScriptFile{language, L"", startDir, body}));
        return file;
    }

    // The temporary path from the recorded command line's last quoted part.
    std::wstring TempPathOf(const ConsoleStart& s) {
        const std::vector<std::wstring> parts = SplitLikeAProgram(InnerCommand(s.commandLine));
        return parts.empty() ? std::wstring() : parts.back();
    }
};

TEST_F(RunScriptTest, BatchRunsWithoutInterpreterThroughTheSystemsCmd) {
    korvtest::LogScope log;
    const std::wstring work = dir / L"work";
    ASSERT_TRUE(korv::EnsureDirectory(work));
    // The umlaut is in the body as well as in the name, so the bytes written show whether the OEM
    // code page was used.
    const std::wstring file = Script(L"Aufräumen", L"batch", L"@echo off\necho ä\n", work);
    EXPECT_EQ(korv::RunScript(file), L"");
    ASSERT_EQ(starts.size(), 1u);
    const ConsoleStart& s = starts[0];
    EXPECT_EQ(korv::ToLower(s.application), korv::ToLower(SystemCmd())) << "never a cmd.exe found by name";
    EXPECT_EQ(s.title, L"Aufräumen");
    EXPECT_EQ(s.folder, work);
    const std::wstring tempFile = TempPathOf(s);
    EXPECT_EQ(s.commandLine, L"cmd.exe /c \"call \"" + tempFile + L"\" & echo. & pause\"");
    // The run number is not known beforehand. The 11 covers the backslash, the nine letters of the
    // name and the dash, so the rest taken from the actual path is the number with its extension,
    // and everything before it is compared.
    EXPECT_EQ(tempFile, scriptsTemp + L"\\Aufräumen-" + tempFile.substr(scriptsTemp.size() + 11));
    EXPECT_EQ(tempFile.substr(tempFile.size() - 4), L".cmd");
    EXPECT_EQ(korvtest::ReadBytes(tempFile),
              korv::EncodeScriptText(L"@echo off\necho ä\n", ScriptEncoding::OemCodePage));
    EXPECT_EQ(log.Count(L"Script gestartet: " + file + L" (Batch / DOS (cmd))"), 1);
}

TEST_F(RunScriptTest, EveryRunWritesAFileOfItsOwnNamedOnlyWithHarmlessCharacters) {
    const std::wstring a = Script(L"Zeit 100% & (jetzt)!", L"batch", L"echo 1");
    EXPECT_EQ(korv::RunScript(a), L"");
    // The same script file is rewritten between the runs. If both runs shared a temporary file,
    // the first console would suddenly read "echo 2".
    ASSERT_TRUE(korv::WriteScriptFile(a, korv::ScriptFile{L"batch", L"", L"", L"echo 2"}));
    EXPECT_EQ(korv::RunScript(a), L"");
    ASSERT_EQ(starts.size(), 2u);
    const std::wstring first = TempPathOf(starts[0]);
    const std::wstring second = TempPathOf(starts[1]);
    EXPECT_NE(first, second) << "two quick runs never share a file";
    EXPECT_EQ(korvtest::ReadBytes(first), "echo 1") << "the first console still reads its own";
    EXPECT_EQ(korvtest::ReadBytes(second), "echo 2");
    for (const std::wstring& p : {first, second}) {
        const std::wstring name = korv::FileNameOf(p);
        // The 21 characters are the 20 of the cleaned display name and the dash: "%", "&", both
        // parentheses and "!" have each become an underscore.
        EXPECT_EQ(name.substr(0, 21), L"Zeit 100_ _ _jetzt__-") << name;
        EXPECT_EQ(name.find_first_of(L"%&^!()\"'"), std::wstring::npos) << name;
    }
    // An existing file is never replaced: the next free number is taken.
    const std::wstring next = scriptsTemp + L"\\Zeit 100_ _ _jetzt__-" +
                              std::to_wstring(std::stoul(first.substr(first.rfind(L'-') + 1)) + 2) + L".cmd";
    ASSERT_TRUE(korvtest::WriteBytes(next, "fremd"));
    EXPECT_EQ(korv::RunScript(a), L"");
    // The third run must succeed, leave the foreign file's content alone and end up with a
    // different path.
    EXPECT_EQ(korvtest::ReadBytes(next), "fremd");
    EXPECT_NE(TempPathOf(starts.back()), next);
}

TEST_F(RunScriptTest, StartFolderFallsBackToTheProfileWithoutAMessage) {
    EXPECT_EQ(korv::RunScript(Script(L"a", L"batch", L"x", dir / L"gone")), L"");
    // The inner call creates a script file, and its path is then used as the start folder: it
    // exists but is no folder.
    EXPECT_EQ(korv::RunScript(Script(L"b", L"batch", L"x", Script(L"file", L"batch", L"x"))), L"");
    EXPECT_EQ(korv::RunScript(Script(L"c", L"batch", L"x")), L"");
    {
        // 303 characters are more than MAX_PATH. The scope ends with the block, so the other runs
        // keep the normal profile.
        korvtest::EnvScope longProfile(L"USERPROFILE", L"C:\\" + std::wstring(300, L'p'));
        EXPECT_EQ(korv::RunScript(Script(L"d", L"batch", L"x")), L"");
    }
    // The starts are recorded in the order of the runs, so a missing or additional one would shift
    // the indices used below.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].folder, profile) << "missing folder";
    EXPECT_EQ(starts[1].folder, profile) << "a file is no folder";
    EXPECT_EQ(starts[2].folder, profile) << "none given";
    EXPECT_EQ(starts[3].folder, L"") << "a profile path too long is none: the program's current folder";
}

TEST_F(RunScriptTest, InterpreterRowsQuoteTheFoundProgramAndEncodeByLanguage) {
    // Only the third candidate for Python exists, so the command line has to contain the program
    // that was found and not the first name of the row.
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\python3.exe"));
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\powershell.exe"));
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\node.exe"));
    EXPECT_EQ(korv::RunScript(Script(L"p", L"python", L"print(1)\n")), L"");
    EXPECT_EQ(korv::RunScript(Script(L"ps", L"powershell", L"Write-Host 1\n")), L"");
    // No fake cscript.exe is made. It is found in the system folder, which the search covers in
    // addition to the test's path.
    EXPECT_EQ(korv::RunScript(Script(L"vb", L"vbscript", L"WScript.Echo 1\n")), L"")
        << "cscript.exe comes with the system";
    EXPECT_EQ(korv::RunScript(Script(L"n", L"node", L"")), L"") << "an empty body is an empty file";
    ASSERT_EQ(starts.size(), 4u);
    const std::vector<std::wstring> python = SplitLikeAProgram(InnerCommand(starts[0].commandLine));
    ASSERT_EQ(python.size(), 2u);
    EXPECT_EQ(korv::ToLower(python[0]), korv::ToLower(bin + L"\\python3.exe"));
    EXPECT_EQ(korvtest::ReadBytes(python[1]), "print(1)\r\n");
    EXPECT_EQ(korvtest::ReadBytes(TempPathOf(starts[1])), "\xEF\xBB\xBFWrite-Host 1\r\n");
    // "WScript.Echo 1" and its line end are 16 units, so 32 bytes and 2 for the mark make 34. The
    // literal is split before "1" because "\01" would be read as one octal escape.
    EXPECT_EQ(korvtest::ReadBytes(TempPathOf(starts[2])), std::string("\xFF\xFEW\0S\0c\0r\0i\0p\0t\0.\0E\0c\0h\0o\0 \0"
                                                                      "1\0\r\0\n\0",
                                                                      34));
    const std::wstring empty = TempPathOf(starts[3]);
    EXPECT_TRUE(korvtest::FileExists(empty));
    EXPECT_EQ(korvtest::ReadBytes(empty), "");
    EXPECT_EQ(empty.substr(empty.size() - 3), L".js");
}

TEST_F(RunScriptTest, FailuresComeBackAsTheirTextsBeforeAnythingStarts) {
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\dotnet.exe"));
    // dotnet.exe is present, but its newest SDK is 8. The message for csharp therefore names the
    // missing SDK and not the program.
    ASSERT_TRUE(korv::EnsureDirectory(bin + L"\\sdk\\8.0.400"));
    struct Case {
        std::wstring file;
        std::wstring error;
    };
    // Language ids are matched exactly, so "Python" is unknown although "python" exists. When no
    // interpreter is found, the text lists the candidates in the order in which they were tried.
    const Case cases[] = {
        {dir / L"missing.korvscript", L"Datei nicht lesbar"},
        {Script(L"u1", L"Python", L"x"), L"Unbekannte Sprache: Python"},
        {Script(L"u2", L"", L"x"), L"Unbekannte Sprache: "},
        {Script(L"py", L"python", L"x"), L"py.exe / python.exe / python3.exe nicht gefunden"},
        {Script(L"lua", L"lua", L"x"), L"lua.exe / lua54.exe / luajit.exe nicht gefunden"},
        {Script(L"cs", L"csharp", L"x"), L"dotnet SDK 10 oder neuer nicht gefunden"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::RunScript(c.file), c.error) << c.file;
    // One check after the loop covers all cases: no failure may have reached the start of a
    // process.
    EXPECT_TRUE(starts.empty());
    EXPECT_FALSE(korvtest::FileExists(scriptsTemp)) << "nothing written before the interpreter is known";
}

TEST_F(RunScriptTest, UnwritableTemporaryFileAndFailedStartSayWhat) {
    // A file where the temporary folder should be.
    ASSERT_TRUE(korv::EnsureDirectory(temp + L"\\Korvala"));
    // A file with the name of the scripts folder keeps the folder from being created, which makes
    // writing fail without touching any access rights.
    ASSERT_TRUE(korvtest::WriteBytes(scriptsTemp, "im Weg"));
    const std::wstring file = Script(L"Tmp", L"batch", L"x");
    const std::wstring error = korv::RunScript(file);
    // The fixed text is 29 characters long. After it comes the path, compared up to the dash (5
    // more characters for "\Tmp-"), because the run number behind it is not known.
    EXPECT_EQ(error.substr(0, 29), L"Temp-Datei nicht schreibbar: ");
    EXPECT_EQ(error.substr(29, scriptsTemp.size() + 5), scriptsTemp + L"\\Tmp-") << error;
    EXPECT_TRUE(starts.empty());
    // The obstacle has to go, or the second run would fail at writing again and never get to the
    // start.
    ASSERT_TRUE(DeleteFileW(scriptsTemp.c_str()));

    startError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(korv::RunScript(file), L"Win32-Fehler 5");
    // The start was attempted once and refused: ERROR_ACCESS_DENIED is 5, the number in the text.
    ASSERT_EQ(starts.size(), 1u);
}

// Sets the file's last write time that many hours before now.
bool WrittenHoursAgo(const std::wstring& path, uint64_t hours) {
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder, and the test below also ages one.
    fw::UniqueHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    // File times count in steps of 100 nanoseconds, 10,000,000 to the second. 25 hours are 90,000
    // seconds, or 900,000,000,000 steps.
    const uint64_t t = fw::SystemFileTime() - hours * 3600 * 10000000;
    const FILETIME ft{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    return file && SetFileTime(file.Get(), nullptr, nullptr, &ft);
}

TEST_F(RunScriptTest, FilesOfEarlierRunsGoOnceADayOldUnlessAProgramHoldsThemOpen) {
    ASSERT_TRUE(korv::EnsureDirectory(scriptsTemp + L"\\Ordner"));
    struct Left {
        const wchar_t* name;
        uint64_t hours;
        bool stays;
    };
    // The limit is one day: 25 hours is past it and 23 hours is not. The ".py.exe" stands for what
    // a compiler leaves beside a script. The last file is old enough to go and stays only because
    // it is held open below.
    const Left files[] = {
        {L"Alt-1.cmd", 25, false}, {L"Alt-2.py.exe", 24 * 30, false}, {L"Fast ein Tag-3.ps1", 23, true},
        {L"Neu-4.cmd", 0, true},   {L"Gehalten-5.cmd", 48, true},
    };
    for (const Left& f : files) {
        ASSERT_TRUE(korvtest::WriteBytes(scriptsTemp + L"\\" + f.name, "echo"));
        ASSERT_TRUE(WrittenHoursAgo(scriptsTemp + L"\\" + f.name, f.hours)) << f.name;
    }
    // The folder is aged last, so that its write time is not renewed by anything done before. It
    // is old enough to be removed if the runner looked at age alone.
    ASSERT_TRUE(WrittenHoursAgo(scriptsTemp + L"\\Ordner", 48));
    // Another program reads this one, sharing it for everything.
    fw::UniqueHandle reader(CreateFileW((scriptsTemp + L"\\Gehalten-5.cmd").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(reader);

    // A run clears out old files as well as starting the script, so no separate call is needed
    // here.
    EXPECT_EQ(korv::RunScript(Script(L"Jetzt", L"batch", L"echo 1")), L"");
    for (const Left& f : files)
        EXPECT_EQ(korvtest::FileExists(scriptsTemp + L"\\" + f.name), f.stays) << f.name;
    EXPECT_TRUE(korvtest::FileExists(scriptsTemp + L"\\Ordner")) << "folders are not the runner's";
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(korvtest::ReadBytes(TempPathOf(starts[0])), "echo 1");

    // Closing the handle removes the one reason to keep the file. The next clean-up, called
    // directly this time, must delete it and still keep the file written a moment ago.
    reader.Reset();
    korv::RemoveOldScriptTempFiles();
    EXPECT_FALSE(korvtest::FileExists(scriptsTemp + L"\\Gehalten-5.cmd")) << "once nothing reads it";
    EXPECT_TRUE(korvtest::FileExists(TempPathOf(starts[0])));
}

TEST_F(RunScriptTest, ADownloadedScriptRunsOnlyAfterTheUserSaysYes) {
    korvtest::LogScope log;
    const std::wstring file = Script(L"Von drüben", L"batch", L"del *.*");
    struct Asked {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    std::vector<Asked> asked;
    int answer = IDNO;
    // The seam answers in place of a real message box. `answer` is captured by reference, so the
    // same seam says no first and yes later.
    fw::MessageBoxSeam box([&](HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) {
        asked.push_back({owner, text, caption, type});
        return answer;
    });
    // Not a real window. The value is merely handed through and compared, to show that the
    // question belongs to the caller's window.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    zone = korv::kInternetZone;
    EXPECT_EQ(korv::RunScript(file, owner), L"") << "the user's no is no failure to report";
    EXPECT_TRUE(starts.empty());
    // The temporary copy would not carry the zone mark, so the question has to come before the
    // file is written.
    EXPECT_FALSE(korvtest::FileExists(scriptsTemp)) << "no copy without the mark is made";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, owner);
    EXPECT_EQ(asked[0].text, fw::FormatText(korv::Tr(1368), {L"Von drüben"}));
    EXPECT_EQ(asked[0].caption, korv::Tr(321));
    // The type combines several settings in one number, so the buttons and the default button are
    // each masked out before comparing.
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(asked[0].type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "no is the default";
    EXPECT_EQ(log.Count(L"Script aus dem Internet nicht ausgeführt: " + file), 1);

    answer = IDYES;
    // A zone above the internet zone is asked about too, so the rule is "this zone or higher" and
    // not an exact match.
    zone = korv::kInternetZone + 1;
    EXPECT_EQ(korv::RunScript(file, owner), L"");
    EXPECT_EQ(starts.size(), 1u);
    // Below the internet zone the script starts without a question: there are two starts now, and
    // the two questions are the earlier no and yes.
    zone = 2;
    EXPECT_EQ(korv::RunScript(file, owner), L"");
    EXPECT_EQ(starts.size(), 2u);
    EXPECT_EQ(asked.size(), 2u) << "a local or intranet file is not asked about";
}

// Real runs: the system's cmd.exe in a console of its own. Each script moves
// its marker into place when it is complete; the test ends the console, which
// waits for a key.
class RealConsoleRun : public ::testing::Test {
protected:
    korvtest::TempDir dir;
    // The fixture does not create this folder, so the runner has to make it along with its own
    // folders inside.
    korv::TempFolderSeam tempSeam{[this] { return dir / L"temp"; }};
    // Holds the test's own handles, in the order of the successful starts. TearDown needs them to
    // end the consoles.
    std::vector<fw::UniqueHandle> consoles;
    std::vector<ConsoleStart> starts;
    korv::ProcessStartSeam startSeam{[this](const ConsoleStart& s, fw::UniqueHandle& process) {
        starts.push_back(s);
        const DWORD error = korv::StartConsoleProcess(s, &process);
        if (error == 0) {
            // The runner keeps the process it is handed; the test ends it through a handle of its own.
            HANDLE own = nullptr;
            // A handle can be closed only once, and two owners need one each. The copy also keeps
            // working after the runner has let go of its own.
            DuplicateHandle(GetCurrentProcess(), process.Get(), GetCurrentProcess(), &own, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            consoles.emplace_back(own);
        }
        return error;
    }};

    // Each console sits at "pause" and would wait forever. The wait after the termination makes
    // sure the process has gone before the members, and with them the temporary folder, are
    // destroyed. Ending a process that a test has already ended does no harm, as its handle stays
    // signalled.
    void TearDown() override {
        for (fw::UniqueHandle& console : consoles) {
            TerminateProcess(console.Get(), 0);
            EXPECT_EQ(WaitForSingleObject(console.Get(), korvtest::kWaitLimitMs), WAIT_OBJECT_0);
        }
    }

    // The console's title as the console itself reports it.
    static std::wstring ConsoleTitleOf(HANDLE process) {
        // A process can be attached to one console at a time, so the test leaves its own before
        // joining the other. If joining fails, the title stays empty.
        FreeConsole();
        std::wstring title;
        if (AttachConsole(GetProcessId(process))) {
            wchar_t text[512] = {};
            // The function returns the number of characters copied, which becomes the length of
            // the string.
            title.assign(text, GetConsoleTitleW(text, 512));
            FreeConsole();
        }
        // Goes back to the parent's console, so that later output of the test program has
        // somewhere to go.
        AttachConsole(ATTACH_PARENT_PROCESS);
        return title;
    }
};

std::string Narrow(const std::wstring& path) { return korv::WideToUtf8(path); }

TEST_F(RealConsoleRun, AnOldFileStaysWhileItsConsoleRunsAndGoesAfter) {
    const std::wstring marker = dir / L"marker.txt";
    // The text is written to a .part file and then moved. The marker thus appears complete or not
    // at all, and waiting for its existence is enough.
    const std::wstring body =
        L"@echo off\necho da>\"" + marker + L".part\"\nmove /y \"" + marker + L".part\" \"" + marker + L"\" >nul\n";
    const std::wstring file = dir / L"Lang.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(file, korv::ScriptFile{L"batch", L"", L"", body}));
    ASSERT_EQ(korv::RunScript(file), L"");
    ASSERT_TRUE(korvtest::WaitForFile(marker, korvtest::kWaitLimitMs));
    ASSERT_EQ(consoles.size(), 1u);
    // For a batch script the last argument of the inner command is the temporary file itself.
    const std::wstring temp = SplitLikeAProgram(InnerCommand(starts[0].commandLine)).back();
    // A console that has waited for its key for two days.
    ASSERT_TRUE(WrittenHoursAgo(temp, 48));
    korv::RemoveOldScriptTempFiles();
    EXPECT_TRUE(korvtest::FileExists(temp)) << "its console still runs";

    TerminateProcess(consoles[0].Get(), 0);
    // TerminateProcess only starts the ending. Without the wait the clean-up could still find the
    // process running and keep the file.
    ASSERT_EQ(WaitForSingleObject(consoles[0].Get(), korvtest::kWaitLimitMs), WAIT_OBJECT_0);
    korv::RemoveOldScriptTempFiles();
    EXPECT_FALSE(korvtest::FileExists(temp));
}

TEST_F(RealConsoleRun, BatchScriptsWriteTheirMarkersThroughTheRealCmd) {
    const std::wstring work = dir / L"work";
    ASSERT_TRUE(korv::EnsureDirectory(work));
    struct Case {
        std::wstring displayName;
        std::wstring token;
    };
    const Case cases[] = {
        {L"Marker", L"erster"},
        {L"Test %PATH% & Co", L"zweiter"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::wstring marker = dir / (L"marker" + std::to_wstring(i) + L".txt");
        const std::wstring part = marker + L".part";
        // ASCII only in the body: the batch file is in the OEM code page.
        const std::wstring body = L"@echo off\necho " + c.token + L">\"" + part + L"\"\necho %~nx0>>\"" + part +
                                  L"\"\ncd>>\"" + part + L"\"\nmove /y \"" + part + L"\" \"" + marker + L"\" >nul\n";
        const std::wstring file = dir / (c.displayName + L".korvscript");
        ASSERT_TRUE(korv::WriteScriptFile(file, korv::ScriptFile{L"batch", L"", work, body}));
        ASSERT_EQ(korv::RunScript(file), L"") << c.displayName;
        ASSERT_TRUE(korvtest::WaitForFile(marker, korvtest::kWaitLimitMs)) << c.displayName;
        ASSERT_EQ(starts.size(), i + 1);
        const std::wstring tempName = korv::FileNameOf(SplitLikeAProgram(InnerCommand(starts[i].commandLine)).back());
        // For the first case this is "erster", then "Marker-", the run number and ".cmd", then the
        // work folder. Together they show that the right body ran, from its own file and in the
        // given start folder.
        const std::string expected = Narrow(c.token) + "\r\n" + Narrow(tempName) + "\r\n" + Narrow(work) + "\r\n";
        EXPECT_EQ(korvtest::ReadBytes(marker), expected) << "the right body ran, from its own file";
        EXPECT_EQ(starts[i].title, c.displayName);
        ASSERT_EQ(consoles.size(), i + 1);
        EXPECT_EQ(ConsoleTitleOf(consoles[i].Get()), c.displayName) << "the console shows the display name";
        // A wait of zero asks for the state without waiting. A timeout means that the process
        // still runs although the script has finished.
        EXPECT_EQ(WaitForSingleObject(consoles[i].Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT))
            << "the console waits for a key";
    }
}

}  // namespace
