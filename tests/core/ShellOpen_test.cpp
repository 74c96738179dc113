// Opening through the shell: the seam that receives every request, and the
// Explorer command that shows a path in its folder when the shell's own
// selection fails.
#include "core/ShellOpen.h"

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
        return r.verb != korv::kShellVerbSelect;
    });
    EXPECT_TRUE(korv::ShellOpen({nullptr, L"open", L"C:\\a.txt"}));
    EXPECT_FALSE(korv::ShellOpen({nullptr, korv::kShellVerbSelect, L"C:\\b.txt"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].verb, L"select");
    EXPECT_EQ(seen[1].path, L"C:\\b.txt");
}

}  // namespace
