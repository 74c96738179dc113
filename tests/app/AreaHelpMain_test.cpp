// F1 in an area of the running main window, pressed through the program's
// message loop: the help file beside the program opens, and a missing one
// shows nothing in the area.
#include "AreaShellFixture.h"

#include "core/ShellOpen.h"
#include "dialogs/main/HelpFile.h"
#include "fw/App.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::CMainWnd;

// Handles this thread's queued messages as the program's loop does.
void RunLoopUntilIdle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        fw::App::ProcessMessage(msg);
}

using AreaHelpMain = AreaShell;

TEST_F(AreaHelpMain, F1InAnAreaOpensTheHelpFileAndAMissingOneShowsNothing) {
    korvtest::TempDir programFolder;
    korv::ProgramFileSeam programFile([&] { return programFolder / L"Korvala.exe"; });
    std::vector<std::wstring> opened;
    korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) {
        opened.push_back(r.path);
        return true;
    });
    ASSERT_TRUE(korvtest::WriteBytes(programFolder / L"hilfe.chm", "ITSF"));
    CMainWnd& w = Start({Area(L"a", 60, 60, 200, 150), Area(L"c", 300, 60, 200, 150, L"clock")});
    for (const wchar_t* id : {L"a", L"c"}) {
        CAreaWnd* area = w.FindAreaWnd(id);
        ASSERT_NE(area, nullptr);
        opened.clear();
        PostMessageW(area->Hwnd(), WM_KEYDOWN, VK_F1, 0);
        RunLoopUntilIdle();
        EXPECT_EQ(opened, std::vector<std::wstring>{programFolder / L"hilfe.chm"});
    }

    ASSERT_TRUE(DeleteFileW((programFolder / L"hilfe.chm").c_str()));
    opened.clear();
    PostMessageW(w.FindAreaWnd(L"a")->Hwnd(), WM_KEYDOWN, VK_F1, 0);
    RunLoopUntilIdle();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(korv::ToastWindow() == nullptr || korv::ToastText() != korv::HelpFileMissingText())
        << "unlike the tray's help command, F1 shows no notice";
}

}  // namespace
