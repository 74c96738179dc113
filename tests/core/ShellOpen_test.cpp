// Opening through the shell: the seam that receives every request, and the
// Explorer command that shows a path in its folder when the shell's own
// selection fails.
#include "core/ShellOpen.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "support/UiLanguage.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using korv::ExplorerSelectCommand;

TEST(ExplorerSelectCommand, StartsExplorerByItsFullPathWithThePathQuoted) {
    struct Case {
        const wchar_t* windows;
        const wchar_t* path;
        const wchar_t* program;
        const wchar_t* parameters;
    };
    // The quotes keep blanks and commas in the path from being taken as the end of the argument.
    // Backslashes at the end of the Windows folder are removed before the program name is added,
    // so "E:\WINNT\\" still gives a single separator.
    const Case cases[] = {
        {L"C:\\Windows", L"C:\\Users\\me\\Desktop\\Brief.docx", L"C:\\Windows\\explorer.exe",
         L"/select,\"C:\\Users\\me\\Desktop\\Brief.docx\""},
        {L"C:\\Windows\\", L"D:\\Mit Leer zeichen, und Komma\\a.txt", L"C:\\Windows\\explorer.exe",
         L"/select,\"D:\\Mit Leer zeichen, und Komma\\a.txt\""},
        {L"E:\\WINNT\\\\", L"\\\\server\\share\\ordner", L"E:\\WINNT\\explorer.exe",
         L"/select,\"\\\\server\\share\\ordner\""},
    };
    for (const Case& c : cases) {
        const korv::ExplorerCommand command = ExplorerSelectCommand(c.windows, c.path);
        EXPECT_EQ(command.program, c.program) << c.windows;
        EXPECT_EQ(command.parameters, c.parameters) << c.path;
    }
}

TEST(ShellOpen, EveryVerbGoesToTheSeamInScope) {
    std::vector<korv::ShellOpenRequest> seen;
    korv::ShellOpenSeam seam([&](const korv::ShellOpenRequest& r) {
        seen.push_back(r);
        // Answers false for one verb only, so the two calls below show that ShellOpen passes the
        // seam's result on to its caller.
        return r.verb != korv::kShellVerbSelect;
    });
    EXPECT_TRUE(korv::ShellOpen({nullptr, L"open", L"C:\\a.txt"}));
    EXPECT_FALSE(korv::ShellOpen({nullptr, korv::kShellVerbSelect, L"C:\\b.txt"}));
    // An ASSERT, because the lines after it index the second element.
    ASSERT_EQ(seen.size(), 2u);
    // Spelled out on purpose instead of using the constant, which fixes the constant's text as
    // well.
    EXPECT_EQ(seen[1].verb, L"select");
    EXPECT_EQ(seen[1].path, L"C:\\b.txt");
}

// ShellExecute reports failure through small numbers that only partly agree with Win32 codes.
// SE_ERR_DLLNOTFOUND is 32, which as a Win32 code would be a sharing violation, so such values
// need translating, while 2, 3, 5 and 11 keep their meaning. Zero stands for a lack of memory or
// resources.
TEST(ShellExecuteErrorCode, TurnsEachFailureResultIntoItsWin32Code) {
    struct Case {
        INT_PTR result;
        DWORD code;
    };
    for (const Case& c :
         {Case{0, ERROR_NOT_ENOUGH_MEMORY}, Case{SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY},
          Case{ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND}, Case{ERROR_PATH_NOT_FOUND, ERROR_PATH_NOT_FOUND},
          Case{ERROR_BAD_FORMAT, ERROR_BAD_FORMAT}, Case{SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED},
          Case{SE_ERR_SHARE, ERROR_SHARING_VIOLATION}, Case{SE_ERR_ASSOCINCOMPLETE, ERROR_NO_ASSOCIATION},
          Case{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION}, Case{SE_ERR_DDETIMEOUT, ERROR_DDE_FAIL},
          Case{SE_ERR_DDEFAIL, ERROR_DDE_FAIL}, Case{SE_ERR_DDEBUSY, ERROR_DDE_FAIL},
          Case{SE_ERR_DLLNOTFOUND, ERROR_DLL_NOT_FOUND}})
        EXPECT_EQ(korv::ShellExecuteErrorCode(c.result), c.code) << c.result;
}

TEST(OpenFailureText, NamesTheItemAndTheReasonInTheUserInterfaceLanguage) {
    for (const wchar_t* language : {L"de", L"en"}) {
        // Must be in force before the cases are built, since their reasons are looked up in the
        // language that is current at that moment.
        korvtest::UiLanguage speaking(language);
        struct Case {
            DWORD error;
            std::wstring reason;
        };
        // A missing file and a missing folder share one text. A code without a text of its own
        // falls back to the system's message, completed with a full stop.
        for (const Case& c : {Case{ERROR_NO_ASSOCIATION, korv::Tr(1003)}, Case{ERROR_FILE_NOT_FOUND, korv::Tr(1004)},
                              Case{ERROR_PATH_NOT_FOUND, korv::Tr(1004)},
                              Case{ERROR_ACCESS_DENIED, korv::Win32ErrorText(ERROR_ACCESS_DENIED) + L"."}})
            EXPECT_EQ(korv::OpenFailureText(L"Brief.xyz", c.error),
                      fw::FormatText(korv::Tr(986), {L"Brief.xyz", c.reason}))
                << c.error;
    }
    korvtest::UiLanguage english(L"en");
    // The loop takes its expected texts from the same table as the function, so a wrong entry
    // there would go unnoticed; this literal sentence would reveal it.
    EXPECT_EQ(korv::OpenFailureText(L"Brief.xyz", ERROR_NO_ASSOCIATION),
              L"Could not open \"Brief.xyz\". No program is associated with this file type.");
}

}  // namespace
