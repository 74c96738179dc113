// The paste target: the last foreground window of another program that is not
// a desktop or taskbar window, followed by the foreground event hook.
#include "snippets/PasteTarget.h"

#include "SnippetTestSupport.h"

#include <gtest/gtest.h>

namespace {

using snippettest::TargetProgram;

TEST(PasteTarget, CandidatesAreWindowsOfOtherProgramsButTheShell) {
    snippettest::OwnerWindow own;
    ASSERT_TRUE(own.Create());
    EXPECT_FALSE(korv::IsPasteTargetCandidate(nullptr));
    EXPECT_FALSE(korv::IsPasteTargetCandidate(own.Hwnd()));
    EXPECT_FALSE(korv::IsPasteTargetCandidate(GetDesktopWindow()));
    TargetProgram plain;
    ASSERT_TRUE(plain.Start());
    EXPECT_TRUE(korv::IsPasteTargetCandidate(plain.Window()));
    EXPECT_TRUE(korv::IsPasteTargetCandidate(plain.Edit()));
    for (const wchar_t* shell : {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd",
                                 L"NotifyIconOverflowWindow", L"TopLevelWindowForOverflowXamlIsland"}) {
        TargetProgram p;
        ASSERT_TRUE(p.Start(std::wstring(L"class:") + shell));
        EXPECT_FALSE(korv::IsPasteTargetCandidate(p.Window())) << static_cast<const void*>(shell);
    }
}

TEST(PasteTarget, TheForegroundOrTheLastOtherProgramWhileItIsVisible) {
    snippettest::OwnerWindow own;
    ASSERT_TRUE(own.Create());
    TargetProgram first;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.Activate());
    EXPECT_EQ(korv::GetPasteTarget(), first.Window());

    // The foreground event hook follows another program into the foreground.
    // Wine raises no EVENT_SYSTEM_FOREGROUND, so the test makes the system's
    // calls of the hook's callback: for another program, for one of our own
    // windows and for a taskbar window, which are passed over.
    TargetProgram second;
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(second.Activate());
    TargetProgram taskbar;
    ASSERT_TRUE(taskbar.Start(L"class:Shell_TrayWnd"));
    for (HWND w : {second.Window(), own.Hwnd(), taskbar.Window()})
        korv::OnForegroundWinEvent(nullptr, EVENT_SYSTEM_FOREGROUND, w, OBJID_WINDOW, CHILDID_SELF, 0, 0);

    // One of our own windows in front: the program that was there before.
    HWND ownWindow = own.Hwnd();
    korv::SnippetPlatform p;
    p.foreground = [ownWindow] { return ownWindow; };
    korv::SnippetPlatformSeam seam(p);
    EXPECT_EQ(korv::GetPasteTarget(), second.Window());
    ShowWindow(second.Window(), SW_MINIMIZE);
    ASSERT_TRUE(snippettest::PollUntil([&] { return IsIconic(second.Window()) != FALSE; }));
    EXPECT_EQ(korv::GetPasteTarget(), nullptr) << "a minimised target is none";
    ShowWindow(second.Window(), SW_RESTORE);
    ASSERT_TRUE(snippettest::PollUntil([&] { return !IsIconic(second.Window()); }));
    EXPECT_EQ(korv::GetPasteTarget(), second.Window());
    ShowWindow(second.Window(), SW_HIDE);
    ASSERT_TRUE(snippettest::PollUntil([&] { return !IsWindowVisible(second.Window()); }));
    EXPECT_EQ(korv::GetPasteTarget(), nullptr) << "a hidden target is none";
}

TEST(PasteTarget, HandOverWaitsForTheTargetAndNeverTakesTheForegroundFromAnotherProgram) {
    TargetProgram t;
    ASSERT_TRUE(t.Start());
    snippettest::OwnerWindow own;
    ASSERT_TRUE(own.Create());
    ShowWindow(own.Hwnd(), SW_SHOW);
    SetForegroundWindow(own.Hwnd());
    EXPECT_TRUE(korv::HandOverFocus(t.Window()));
    EXPECT_EQ(GetForegroundWindow(), t.Window());
    // Another program in front (the user went there): it keeps the foreground.
    TargetProgram other;
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(other.Activate());
    int asked = 0;
    korv::SnippetPlatform counting;
    counting.setForeground = [&](HWND) {
        ++asked;
        return true;
    };
    {
        korv::SnippetPlatformSeam seam(counting);
        EXPECT_FALSE(korv::HandOverFocus(t.Window()));
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(GetForegroundWindow(), other.Window());
    // Never in front: 25 looks, 20 ms apart.
    snippettest::RecordingPlatform recording(false, [&] { return own.Hwnd(); });
    EXPECT_FALSE(korv::HandOverFocus(t.Window()));
    EXPECT_EQ(recording.Record().pauses, std::vector<DWORD>(25, 20));
}

}  // namespace
