/*
 * Prints how many milliseconds each window call takes on the way into the desktop host, first step
 * by step and then through the program's own detach and attach. The steps build on each other and
 * must stay in this order. Only the setup is asserted; the times are for reading.
 */
#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellClient.h"
#include "app/fakeshell/TestWindows.h"
#include <gtest/gtest.h>
#include <cstdio>
TEST(DesktopHostTiming, Steps) {
    fakeshell::FakeShell shell;
    ASSERT_TRUE(shell.Ok());
    HWND host = korv::dhost::FindDesktopHost();
    fakeshell::PlainWindow w; ASSERT_TRUE(w.CreateAt(RECT{140,130,340,230}));
    // The tick count advances in steps of roughly 10 to 16 ms, so a quick call often prints 0.
    auto t = [](const char* what, auto f) { ULONGLONG a = GetTickCount64(); f(); printf("%s %llu\n", what, GetTickCount64() - a); };
    t("notopmost", [&]{ SetWindowPos(w.Hwnd(), HWND_NOTOPMOST, 0,0,0,0, SWP_NOMOVE|SWP_NOSIZE|SWP_NOACTIVATE); });
    t("style", [&]{ SetWindowLongPtrW(w.Hwnd(), GWL_STYLE, (GetWindowLongPtrW(w.Hwnd(), GWL_STYLE) & ~WS_POPUP) | WS_CHILD|WS_VISIBLE|WS_CLIPSIBLINGS); });
    t("setparent", [&]{ SetParent(w.Hwnd(), host); });
    t("pos", [&]{ SetWindowPos(w.Hwnd(), HWND_TOP, 100,100,200,100, SWP_SHOWWINDOW|SWP_FRAMECHANGED|SWP_NOACTIVATE); });
    t("alpha", [&]{ SetLayeredWindowAttributes(w.Hwnd(), 0, 100, LWA_ALPHA); });
    t("detach", [&]{ korv::dhost::DetachFromDesktop(w.Hwnd(), 255); });
    t("attach", [&]{ korv::dhost::AttachToDesktop(w.Hwnd(), host, 255); });
    t("detach", [&]{ korv::dhost::DetachFromDesktop(w.Hwnd(), 255); });
}
