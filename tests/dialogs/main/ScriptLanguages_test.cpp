// The language table, and finding interpreters and SDKs with fake programs on
// a search path of the test's own.
#include "dialogs/main/ScriptLanguages.h"

#include "core/FileUtil.h"
#include "dialogs/main/ScriptTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::FindScriptLanguage;
using korv::ScriptEncoding;
using korv::ScriptLanguage;
using scripttest::MakeFakeProgram;
using scripttest::SearchPathScope;

// These tests check the language table row by row, then make the search for interpreters
// predictable by pointing the search path at folders of the test's own. The table tests compare
// each row with a literal list, so the order of rows is part of what is checked. The
// FindInterpreter tests create fake programs step by step and ask again after each step, so each
// assertion depends on the files made before it. Scopes for the path, the environment and the
// current folder hold for a block, which lets one test try several settings in turn.
const ScriptLanguage& Row(const wchar_t* id) {
    const ScriptLanguage* row = FindScriptLanguage(id);
    EXPECT_NE(row, nullptr) << id;
    // A failed EXPECT does not stop the test, so an unknown id still has to yield a valid
    // reference. The static row lives until the program ends, where a local one would dangle after
    // the return.
    static const ScriptLanguage none;
    return row ? *row : none;
}

TEST(ScriptLanguages, NineteenRowsInListOrderWithTheirFileForms) {
    struct Expected {
        const wchar_t* id;
        const wchar_t* extension;
        ScriptEncoding encoding;
        // The number of interpreter names to try. Batch has 0, because it runs without an
        // interpreter of its own.
        size_t candidates;
    };
    using E = ScriptEncoding;
    const Expected rows[] = {
        {L"batch", L"cmd", E::OemCodePage, 0}, {L"powershell", L"ps1", E::Utf8Bom, 1},
        {L"python", L"py", E::Utf8, 3},        {L"node", L"js", E::Utf8, 1},
        {L"deno", L"ts", E::Utf8, 1},          {L"vbscript", L"vbs", E::Utf16LeBom, 1},
        {L"jscript", L"js", E::Utf16LeBom, 1}, {L"perl", L"pl", E::Utf8, 1},
        {L"ruby", L"rb", E::Utf8, 1},          {L"php", L"php", E::Utf8, 1},
        {L"lua", L"lua", E::Utf8, 3},          {L"r", L"R", E::Utf8, 1},
        {L"julia", L"jl", E::Utf8, 1},         {L"go", L"go", E::Utf8, 1},
        {L"java", L"java", E::Utf8, 1},        {L"csharp", L"cs", E::Utf8, 1},
        {L"csc", L"cs", E::Utf8, 2},           {L"autohotkey", L"ahk", E::Utf8Bom, 3},
        {L"bash", L"sh", E::Utf8, 1},
    };
    const std::vector<ScriptLanguage>& table = korv::ScriptLanguages();
    // This has to be an ASSERT: the loop below reads rows[i] for each index of the table, so a
    // longer table would read past the end of the array.
    ASSERT_EQ(table.size(), std::size(rows));
    // Comparing addresses shows that both calls hand out the same table. Other tests and callers
    // can therefore keep pointers and references to its rows.
    EXPECT_EQ(&table, &korv::ScriptLanguages()) << "built once";
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].id, rows[i].id) << i;
        EXPECT_EQ(table[i].extension, rows[i].extension) << rows[i].id;
        EXPECT_EQ(table[i].encoding, rows[i].encoding) << rows[i].id;
        EXPECT_EQ(table[i].interpreters.size(), rows[i].candidates) << rows[i].id;
        EXPECT_FALSE(table[i].displayName.empty()) << rows[i].id;
        EXPECT_FALSE(table[i].sample.empty()) << rows[i].id;
    }
    EXPECT_EQ(Row(L"powershell").arguments, L"-NoProfile -ExecutionPolicy Bypass -File");
    EXPECT_EQ(Row(L"jscript").arguments, L"//nologo //E:jscript");
    EXPECT_EQ(Row(L"python").interpreters, (std::vector<std::wstring>{L"py.exe", L"python.exe", L"python3.exe"}));
}

TEST(ScriptLanguages, IdsMatchExactly) {
    // Index 2 is the Python row in the list order checked above, after batch and powershell. The
    // comparison is by address, so a copy of the row would fail.
    EXPECT_EQ(FindScriptLanguage(L"python"), &korv::ScriptLanguages()[2]);
    EXPECT_EQ(FindScriptLanguage(L"Python"), nullptr);
    EXPECT_EQ(FindScriptLanguage(L"python "), nullptr);
    EXPECT_EQ(FindScriptLanguage(L""), nullptr);
    EXPECT_EQ(FindScriptLanguage(L"R"), nullptr) << "the row id is lower-case r";
}

TEST(InterpreterSearchPath, KeepsOnlyAbsoluteFoldersSoNeitherTheCurrentNorTheProgramsFolderIsSearched) {
    struct Case {
        const wchar_t* pathVariable;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"", L"C:\\Windows\\system32;C:\\Windows"},
        {L"D:\\Tools;E:/bin", L"C:\\Windows\\system32;C:\\Windows;D:\\Tools;E:/bin"},
        {L".;..\\x;bin;C:rel;\\rooted", L"C:\\Windows\\system32;C:\\Windows"},
        {L";;  ;D:\\a;;", L"C:\\Windows\\system32;C:\\Windows;D:\\a"},
        {L"\"D:\\Program Files\\Py\"; D:\\b ", L"C:\\Windows\\system32;C:\\Windows;D:\\Program Files\\Py;D:\\b"},
        {L"\\\\server\\share\\bin;\\\\?\\C:\\x;\\\\.\\pipe",
         L"C:\\Windows\\system32;C:\\Windows;\\\\server\\share\\bin"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::InterpreterSearchPath(L"C:\\Windows\\system32", L"C:\\Windows", c.pathVariable), c.expected)
            << c.pathVariable;
    // With empty system folders and a relative entry nothing is left, and the result is an empty
    // string without stray semicolons.
    EXPECT_EQ(korv::InterpreterSearchPath(L"", L"", L"."), L"");
}

class FindInterpreterTest : public ::testing::Test {
protected:
    korvtest::TempDir dir;
    std::wstring bin = dir / L"bin";
    // The blank in the name makes the search prove that it copes with such a folder. Neither
    // folder holds a program until a test puts one there.
    std::wstring other = dir / L"other folder";
    void SetUp() override {
        ASSERT_TRUE(korv::EnsureDirectory(bin));
        ASSERT_TRUE(korv::EnsureDirectory(other));
    }
};

TEST_F(FindInterpreterTest, FirstCandidateFoundAlongThePathWins) {
    SearchPathScope path({bin, other});
    const ScriptLanguage& python = Row(L"python");
    EXPECT_EQ(korv::FindInterpreter(python), L"");
    ASSERT_TRUE(MakeFakeProgram(other + L"\\python3.exe"));
    // Both sides are lowered because Windows file names ignore case, so the spelling of the found
    // path may differ from the one used here.
    EXPECT_EQ(korv::ToLower(korv::FindInterpreter(python)), korv::ToLower(other + L"\\python3.exe"));
    ASSERT_TRUE(MakeFakeProgram(other + L"\\py.exe"));
    EXPECT_EQ(korv::ToLower(korv::FindInterpreter(python)), korv::ToLower(other + L"\\py.exe"))
        << "py.exe is preferred";
    // bin comes first on the path, yet py.exe in the second folder still wins. The search takes
    // one name through the whole path before it tries the next name, not one folder through all
    // the names.
    ASSERT_TRUE(MakeFakeProgram(bin + L"\\python3.exe"));
    EXPECT_EQ(korv::ToLower(korv::FindInterpreter(python)), korv::ToLower(other + L"\\py.exe"))
        << "candidates in order, each along the whole path";
    EXPECT_EQ(korv::FindInterpreter(Row(L"batch")), L"") << "batch has no interpreter";
}

TEST_F(FindInterpreterTest, AStrayProgramInTheCurrentFolderIsNotRun) {
    ASSERT_TRUE(MakeFakeProgram(other + L"\\python.exe"));
    ASSERT_TRUE(MakeFakeProgram(other + L"\\node.exe"));
    // The current folder now holds both programs, while the path names only bin, which is empty. A
    // search that looked in the current folder would find them.
    scripttest::CurrentFolderScope current(other);
    {
        SearchPathScope path({bin});
        EXPECT_EQ(korv::FindInterpreter(Row(L"python")), L"");
        EXPECT_EQ(korv::FindInterpreter(Row(L"node")), L"");
    }
    {
        // A relative PATH entry would lead into the current folder too.
        SearchPathScope path({L".", L"..\\other folder", bin});
        EXPECT_EQ(korv::FindInterpreter(Row(L"python")), L"");
    }
}

TEST_F(FindInterpreterTest, CompilerAtItsFixedPathUnderTheSystemRoot) {
    SearchPathScope path({bin});
    const std::wstring root = dir / L"Windows";
    korvtest::EnvScope systemRoot(L"SystemRoot", root);
    const ScriptLanguage& csc = Row(L"csc");
    EXPECT_EQ(korv::FindInterpreter(csc), L"");
    // The 32-bit folder is filled first, so that the later switch to Framework64 shows the order
    // of the two candidates and not merely which one exists.
    const std::wstring x86 = root + L"\\Microsoft.NET\\Framework\\v4.0.30319";
    const std::wstring x64 = root + L"\\Microsoft.NET\\Framework64\\v4.0.30319";
    ASSERT_TRUE(korv::EnsureDirectory(x86));
    ASSERT_TRUE(MakeFakeProgram(x86 + L"\\csc.exe"));
    EXPECT_EQ(korv::FindInterpreter(csc), x86 + L"\\csc.exe");
    ASSERT_TRUE(korv::EnsureDirectory(x64));
    ASSERT_TRUE(MakeFakeProgram(x64 + L"\\csc.exe"));
    EXPECT_EQ(korv::FindInterpreter(csc), x64 + L"\\csc.exe");
    EXPECT_TRUE(korv::IsLanguageAvailable(csc));
    {
        // An expansion longer than the buffer is skipped, not cut.
        korvtest::EnvScope longRoot(L"SystemRoot", std::wstring(L"C:\\") + std::wstring(600, L'w'));
        EXPECT_EQ(korv::FindInterpreter(csc), L"");
    }
    {
        // Unset, the variable stays in the text: never looked up in the current folder.
        const std::wstring stray = dir / L"%SystemRoot%\\Microsoft.NET\\Framework64\\v4.0.30319";
        ASSERT_TRUE(korv::EnsureDirectory(stray));
        ASSERT_TRUE(MakeFakeProgram(stray + L"\\csc.exe"));
        scripttest::CurrentFolderScope current(dir.Path());
        korvtest::EnvScope noRoot(L"SystemRoot", nullptr);
        EXPECT_EQ(korv::FindInterpreter(csc), L"");
    }
}

TEST_F(FindInterpreterTest, DotnetNeedsAnSdkOfVersionTenOrNewer) {
    SearchPathScope path({bin});
    const ScriptLanguage& csharp = Row(L"csharp");
    EXPECT_FALSE(korv::IsLanguageAvailable(csharp)) << "no dotnet";
    const std::wstring dotnet = bin + L"\\dotnet.exe";
    ASSERT_TRUE(MakeFakeProgram(dotnet));
    EXPECT_EQ(korv::DotnetSdkMajor(dotnet), 0) << "no sdk folder";
    EXPECT_FALSE(korv::IsLanguageAvailable(csharp));
    ASSERT_TRUE(korv::EnsureDirectory(bin + L"\\sdk\\9.0.100"));
    // Neither this folder nor the text file below may count as a version: the highest major stays
    // 9, although "preview-11" contains a larger number.
    ASSERT_TRUE(korv::EnsureDirectory(bin + L"\\sdk\\preview-11"));
    ASSERT_TRUE(korvtest::WriteBytes(bin + L"\\sdk\\readme.txt", "x"));
    EXPECT_EQ(korv::DotnetSdkMajor(dotnet), 9);
    EXPECT_FALSE(korv::IsLanguageAvailable(csharp));
    // The major is the number before the first dot, so "10.0.100-rc.1" gives 10 and a release
    // candidate is enough. Compared as text, "10" would sort before "9".
    ASSERT_TRUE(korv::EnsureDirectory(bin + L"\\sdk\\10.0.100-rc.1"));
    EXPECT_EQ(korv::DotnetSdkMajor(dotnet), 10);
    EXPECT_TRUE(korv::IsLanguageAvailable(csharp));
    // This number does not fit into 32 bits. The test asks for a result above 10, so a wrapped or
    // negative value would fail, while the exact value is left open.
    ASSERT_TRUE(korv::EnsureDirectory(bin + L"\\sdk\\99999999999999.0"));
    EXPECT_GT(korv::DotnetSdkMajor(dotnet), 10) << "a huge number does not overflow";
}

TEST_F(FindInterpreterTest, AvailabilityFollowsTheInterpreter) {
    SearchPathScope path({bin});
    EXPECT_TRUE(korv::IsLanguageAvailable(Row(L"batch"))) << "on every machine";
    EXPECT_FALSE(korv::IsLanguageAvailable(Row(L"ruby")));
    ASSERT_TRUE(MakeFakeProgram(bin + L"\\ruby.exe"));
    EXPECT_TRUE(korv::IsLanguageAvailable(Row(L"ruby")));
}

}  // namespace
