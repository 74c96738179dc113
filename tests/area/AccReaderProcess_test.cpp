// A screen reader in another process (korv_uia_reader.exe) reads a real area
// through the system's UI Automation client: WM_GETOBJECT, the returned raw
// provider, the host provider and the marshalling all run for real.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "fw/OleScope.h"
#include "support/AccTestClient.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/UiaReaderRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs a reader process against an area's window and compares the lines it writes with what the
// area says of itself in this process. Each test makes the area, starts the reader with the window
// handle and a result file, and reads the lines once the reader is ready. A property's value
// starts with an eight-digit result, zeros for success, followed by a type letter and the text.
// The lines are narrow strings, so the area's wide texts are converted to UTF-8 for the
// comparison. The area has to live until WaitReady returns; the first test deletes it before
// Finish to see what the reader gets then.
std::string Utf8(const std::wstring& w) {
    // The first call only measures. For an empty string it fails with 0, and the result stays
    // empty.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

using Reader = korvtest::UiaReaderRun;
using korvtest::ReaderValue;

TEST(AccReaderProcess, AReaderInAnotherProcessReadsTheAreaAndLosesItWhenItIsDeleted) {
    // The program's UI thread is an OLE apartment; UI Automation marshals the providers from it.
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    korvtest::TempDir dir;
    korv::AreaCfg cfg = areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt"});
    cfg.id = L"area-reader";
    cfg.title = L"Lesebereich";
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    Reader reader(area->Hwnd(), dir / L"read.txt", L"");
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitReady());
    auto lines = reader.Lines();
    ASSERT_EQ(ReaderValue(lines, "node"), "00000000");
    EXPECT_EQ(ReaderValue(lines, "name"), "00000000 s:Lesebereich");
    EXPECT_EQ(ReaderValue(lines, "id"), "00000000 s:area-reader");
    EXPECT_EQ(ReaderValue(lines, "help"), "00000000 s:" + Utf8(korv::Tr(588)));
    EXPECT_EQ(ReaderValue(lines, "type"), "00000000 i:50026");
    // Whether the area has the focus depends on the desktop the test runs on, so the expected
    // answer is worked out from the real state instead of being fixed.
    const bool focused = GetFocus() == area->Hwnd() && area->GetFocusedChild() < 0;
    EXPECT_EQ(ReaderValue(lines, "focus"), focused ? "00000000 b:1" : "00000000 b:0");
    EXPECT_NE(area->AccHolder(), nullptr) << "the area handed out its root provider";

    // Deleted after the first lines were checked and before Finish, so that the "after" line is
    // about a window that is gone.
    area.reset();
    ASSERT_TRUE(reader.Finish());
    lines = reader.Lines();
    const std::string after = ReaderValue(lines, "after");
    // The element-gone error may reach the reader as a failure or as the client's not-supported value.
    ASSERT_NE(after, "(missing)");
    EXPECT_EQ(after.find(" s:"), std::string::npos) << "the deleted area still has a name: " << after;
}

TEST(AccReaderProcess, AReaderWalksEveryChildWithTheSystemClient) {
    if (korvtest::RunningUnderWine()) {
        std::printf(
            "  skipped under Wine: with COM threading its UiaNavigate hangs and its pattern calls end the "
            "calling process; the same walk and selection run through the provider interfaces in "
            "AreaAccessibility\n");
        GTEST_SKIP();
    }
    fw::OleScope ole;
    ASSERT_TRUE(ole.Ok());
    korvtest::TempDir dir;
    korv::AreaCfg cfg = areatest::ItemsRecord({L"C:\\nowhere\\a.txt", L"C:\\nowhere\\b.txt", L"C:\\nowhere\\c.txt"});
    korv::AreaTab second;
    second.title = L"Zweiter";
    cfg.tabs.push_back(second);
    auto area = areatest::MakeArea(cfg);
    ASSERT_TRUE(area);
    const int t = area->AccTabCount();
    ASSERT_EQ(t, 2);
    // The reader gets a child index, and tabs come first: with t = 2 it selects child 4, which is
    // item 2.
    Reader reader(area->Hwnd(), dir / L"walk.txt", L"walk select " + std::to_wstring(t + 2));
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitReady());
    const auto lines = reader.Lines();
    const std::vector<acc::AccChild> expected = area->GetChildren();
    EXPECT_EQ(ReaderValue(lines, "children"), std::to_string(expected.size()));
    std::vector<std::string> names;
    // The lines may hold many "child" entries; they are taken in their stored order and compared
    // with GetChildren by position.
    for (auto [it, end] = lines.equal_range("child"); it != end; ++it)
        names.push_back(it->second);
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "00000000 s:" + Utf8(expected[i].name)) << i;
    // Selecting item T + 2 through its pattern selects only that item.
    EXPECT_EQ(ReaderValue(lines, "select"), "00000000");
    EXPECT_EQ(area->Selection(), std::set<int>{2});
    EXPECT_TRUE(reader.Finish());
}

}  // namespace
