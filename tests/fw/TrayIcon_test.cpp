#include "fw/TrayIcon.h"

#include "fw/MessageWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayIcon, AddsAndRemovesAndCanBeAddedAgain) {
    fw::MessageWindow owner;
    ASSERT_TRUE(owner.Create(L"KorvTestTrayOwner", L"", fw::MessageWindow::Kind::kHiddenTopLevel));
    fw::TrayIcon icon;
    // A tip longer than the shell's field is cut, not refused.
    ASSERT_TRUE(icon.Add(owner.Hwnd(), 1, WM_APP + 1, 9999, std::wstring(300, L'x')));
    EXPECT_NE(icon.Icon(), nullptr);  // the system's icon stands in for a missing resource
    // As after an Explorer restart: the stale entry is replaced, not doubled.
    EXPECT_TRUE(icon.Add(owner.Hwnd(), 1, WM_APP + 1, 9999, L"Korvala"));
    icon.Remove();
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(icon.Add(nullptr, 1, WM_APP + 1, 9999, L"Korvala"));
}

}  // namespace
