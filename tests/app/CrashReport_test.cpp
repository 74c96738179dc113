/*
 * Calls the crash filter and the dump writer directly with a null exception pointer and checks the
 * files and log lines left in a temporary folder. The process data folder is shared state that
 * decides where the filter writes, so the tests that use the filter set it first.
 */
#include "app/CrashReport.h"

#include "AppTestSupport.h"

#include "app/ProcessValues.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> Dumps(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    std::vector<std::wstring> dumps;
    // "crash-" and ".dmp" make 10 characters together, so a longer name must have something
    // between them.
    for (const korv::ListedFile& f : files)
        if (f.name.rfind(L"crash-", 0) == 0 && f.name.size() > 10 && f.name.substr(f.name.size() - 4) == L".dmp")
            dumps.push_back(f.path);
    return dumps;
}

TEST(CrashReport, FilterWritesAMinidumpAndLogsIt) {
    korvtest::TempDir data;
    korv::SetProcessDataDir(data.Path());
    korv::Log::Init(data / L"app.log", korv::Log::kInfo, 0x100000);

    EXPECT_EQ(korv::CrashFilter(nullptr), EXCEPTION_EXECUTE_HANDLER);

    const std::vector<std::wstring> dumps = Dumps(data.Path());
    ASSERT_EQ(dumps.size(), 1u);
    const std::wstring name = korv::FileNameOf(dumps[0]);
    EXPECT_NE(name.find_first_of(L"0123456789"), std::wstring::npos);
    // Minidump files begin with the signature MDMP.
    EXPECT_EQ(korvtest::ReadBytes(dumps[0]).substr(0, 4), "MDMP");
    const std::vector<apptest::LogLine> log = apptest::ReadLog(data / L"app.log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, L"ERROR");
    EXPECT_EQ(log[0].msg, L"Absturz, Bericht gespeichert: " + dumps[0]);
    // Clears the shared folder, since the temporary one goes away with this test.
    korv::SetProcessDataDir(L"");
}

TEST(CrashReport, WithoutADataFolderNothingIsWritten) {
    korvtest::TempDir data;
    korv::SetProcessDataDir(L"");
    korv::Log::Init(data / L"app.log", korv::Log::kInfo, 0x100000);
    EXPECT_EQ(korv::CrashFilter(nullptr), EXCEPTION_EXECUTE_HANDLER);
    EXPECT_TRUE(Dumps(data.Path()).empty());
    EXPECT_TRUE(apptest::ReadLog(data / L"app.log").empty());
}

TEST(CrashReport, AFolderThatCannotTakeTheDumpGivesNoPath) {
    korvtest::TempDir data;
    // The subfolder was never created, so the dump file can't be opened there.
    EXPECT_EQ(korv::WriteCrashDump(data / L"fehlt", nullptr), L"");
}

}  // namespace
