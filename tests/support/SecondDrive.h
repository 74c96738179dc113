// A second drive letter: under Wine a link in the prefix's "dosdevices" to a
// fresh folder on another host file system (/dev/shm), so that a rename
// between it and the temporary folder fails with ERROR_NOT_SAME_DEVICE as
// between two volumes on Windows. Its root starts out empty.
#pragma once

#include <string>

namespace korvtest {

class SecondDrive {
public:
    SecondDrive();
    ~SecondDrive();
    SecondDrive(const SecondDrive&) = delete;
    SecondDrive& operator=(const SecondDrive&) = delete;

    bool Ready() const { return !m_root.empty(); }
    // Why there is no drive; empty when Ready().
    const std::string& Reason() const { return m_reason; }
    // The drive, e.g. "M:".
    const std::wstring& Root() const { return m_root; }
    // A fresh folder on the drive, e.g. "M:\korv-3" (created).
    std::wstring NewFolder();

private:
    std::wstring m_root;  // "M:"
    std::string m_link;
    std::string m_target;
    std::string m_reason;
    int m_folders = 0;
};

}  // namespace korvtest

#define KORV_REQUIRE_SECOND_DRIVE(drive) \
    if (!(drive).Ready()) GTEST_SKIP() << "no second drive: " << (drive).Reason()
