// A screen reader in another process (korv_uia_reader.exe) reads the note
// list through the system's UI Automation client: WM_GETOBJECT, the returned
// raw provider, the host provider and the marshalling run for real. Under
// Wine only the list's own properties can be read this way (UiaNavigate hangs
// and pattern calls end the reader); its rows and selection are read through
// the providers in NoteListAccessibility_test, and the walk with a selection
// from the other process runs on Windows.
#include "core/Texts.h"
#include "fw/OleScope.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/panel/NoteRowText.h"
#include "support/HostProcess.h"
#include "support/UiaReaderRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using korvtest::ReaderValue;
using korvtest::UiaReaderRun;

std::string Utf8(const std::wstring& w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

class NoteListReader : public korvtest::NotePanelFixture {
protected:
    // The program's UI thread is an OLE apartment; UI Automation marshals the providers from it.
    fw::OleScope ole;
};

TEST_F(NoteListReader, AReaderInAnotherProcessReadsTheListAndLosesItWithThePanel) {
    ASSERT_TRUE(ole.Ok());
    ASSERT_TRUE(Create());
    for (const bool focused : {false, true}) {
        SetFocus(focused ? panel.Hwnd() : panel.Field(korv::CNotePanel::kEditorId));
        ASSERT_EQ(GetFocus() == panel.Hwnd(), focused);
        UiaReaderRun reader(panel.Hwnd(), dir / (focused ? L"focused.txt" : L"read.txt"), L"");
        ASSERT_TRUE(reader.Started());
        ASSERT_TRUE(reader.WaitReady());
        auto lines = reader.Lines();
        ASSERT_EQ(ReaderValue(lines, "node"), "00000000");
        EXPECT_EQ(ReaderValue(lines, "name"), "00000000 s:" + Utf8(korv::Tr(1320)));
        // The list has no id of its own: the host window's, its control id, stands. Wine's
        // host provider has none, and the client answers its not-supported value (VT_UNKNOWN).
        EXPECT_EQ(ReaderValue(lines, "id"), korvtest::RunningUnderWine() ? "00000000 v:13" : "00000000 s:4001");
        EXPECT_EQ(ReaderValue(lines, "type"), "00000000 i:50008");
        EXPECT_EQ(ReaderValue(lines, "focus"), focused ? "00000000 b:1" : "00000000 b:0");
        EXPECT_NE(panel.AccHolder(), nullptr) << "the panel handed out its root provider";
        if (focused) {
            panel.Destroy();
            ASSERT_TRUE(reader.Finish());
            lines = reader.Lines();
            const std::string after = ReaderValue(lines, "after");
            // The element-gone error may reach the reader as a failure or as the client's not-supported value.
            ASSERT_NE(after, "(missing)");
            EXPECT_EQ(after.find(" s:"), std::string::npos) << "the destroyed list still has a name: " << after;
        } else {
            EXPECT_TRUE(reader.Finish());
        }
    }
}

TEST_F(NoteListReader, AReaderWalksTheRowsAndSelectsOneWithTheSystemClient) {
    if (korvtest::RunningUnderWine()) {
        std::printf(
            "  skipped under Wine: with COM threading its UiaNavigate hangs and its pattern calls end the "
            "calling process; the same walk and selection run through the provider interfaces in "
            "NoteListAccessibility_test\n");
        GTEST_SKIP();
    }
    ASSERT_TRUE(ole.Ok());
    ASSERT_TRUE(Create());
    UiaReaderRun reader(panel.Hwnd(), dir / L"walk.txt", L"walk select 1");
    ASSERT_TRUE(reader.Started());
    ASSERT_TRUE(reader.WaitReady());
    const auto lines = reader.Lines();
    EXPECT_EQ(ReaderValue(lines, "children"), "2");
    std::vector<std::string> names;
    for (auto [it, end] = lines.equal_range("child"); it != end; ++it)
        names.push_back(it->second);
    ASSERT_EQ(names.size(), 2u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], "00000000 s:" + Utf8(korv::NoteItemDescription(panel.List().Visible()[i]))) << i;
    EXPECT_EQ(ReaderValue(lines, "select"), "00000000");
    EXPECT_EQ(panel.OpenNoteRecord().id, L"bbbbbbbbbbbb");
    EXPECT_TRUE(reader.Finish());
}

}  // namespace
