// A test fixture that runs the stand-in desktop shell for each test and checks
// that the test leaves no window of this process in the desktop host.
#pragma once

#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellClient.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fakeshell {

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell = std::make_unique<FakeShell>(Options());
        ASSERT_TRUE(m_shell->Ok()) << "the stand-in shell did not start: " << m_shell->Failure();
        m_host = korv::dhost::FindDesktopHost();
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override {
        korvtest::PumpPending();
        if (m_host) {
            EXPECT_TRUE(ChildrenOfProcess(m_host, GetCurrentProcessId()).empty());
        }
        EXPECT_TRUE(m_shell->Close());
    }

    virtual std::vector<std::wstring> Options() const { return {}; }

    std::unique_ptr<FakeShell> m_shell;
    HWND m_host = nullptr;
};

inline std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

}  // namespace fakeshell
