#include "app/Autostart.h"

#include "fw/UniqueHandle.h"

#include <gtest/gtest.h>

namespace {

// A key of this test's own under HKCU, removed afterwards.
class AutostartTest : public ::testing::Test {
protected:
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_parent.c_str()); }

    std::wstring Value() const {
        wchar_t buffer[1024] = {};
        DWORD size = sizeof(buffer);
        DWORD type = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Korvala", RRF_RT_ANY, &type, buffer, &size) != ERROR_SUCCESS)
            return L"<none>";
        return type == REG_SZ ? std::wstring(buffer) : L"<type>";
    }

    std::wstring m_parent = L"Software\\KorvalaTest-" + std::to_wstring(GetCurrentProcessId());
    std::wstring key = m_parent + L"\\Run";
};

TEST_F(AutostartTest, OnWritesTheQuotedProgramPathAndOffRemovesIt) {
    const std::wstring path = L"C:\\Program Files\\Korvala\\Korvala.exe";
    ASSERT_TRUE(korv::SetAutostartValue(HKEY_CURRENT_USER, key, L"Korvala", true, path));
    EXPECT_EQ(Value(), L"\"" + path + L"\"");
    // Stored as REG_SZ with its terminating zero: readers that take the raw
    // bytes find a complete string.
    DWORD type = 0;
    DWORD bytes = 0;
    {
        fw::UniqueRegKey run;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, run.Put()), ERROR_SUCCESS);
        ASSERT_EQ(RegQueryValueExW(run.Get(), L"Korvala", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    }
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(bytes, (path.size() + 3) * sizeof(wchar_t));
    ASSERT_TRUE(korv::SetAutostartValue(HKEY_CURRENT_USER, key, L"Korvala", false, L""));
    EXPECT_EQ(Value(), L"<none>");
    // Nothing to remove counts as removed.
    EXPECT_TRUE(korv::SetAutostartValue(HKEY_CURRENT_USER, key, L"Korvala", false, L""));
}

TEST_F(AutostartTest, FailuresAreReported) {
    // Without a program path there is nothing to write.
    EXPECT_FALSE(korv::SetAutostartValue(HKEY_CURRENT_USER, key, L"Korvala", true, L""));
    // A key that cannot be opened for writing.
    EXPECT_FALSE(korv::SetAutostartValue(nullptr, key, L"Korvala", true, L"C:\\k.exe"));
}

}  // namespace
