// A second drive letter: under Wine a link in the prefix's "dosdevices" to a
// fresh folder on another host file system (/dev/shm), so that a rename
// between it and the temporary folder fails with ERROR_NOT_SAME_DEVICE as
// between two volumes on Windows. Its root starts out empty. Given a folder,
// the letter names that folder instead, as a substituted drive does.
#pragma once

#include <string>

namespace korvtest {

class SecondDrive {
public:
    SecondDrive();
    // The letter for an existing folder, which stays when the drive goes.
    explicit SecondDrive(const std::wstring& folder);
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
    // Links a free letter to the host folder; `owned`: a folder of its own,
    // removed with the drive.
    void Link(const std::string& hostFolder, bool owned);

    std::wstring m_root;   // "M:"
    wchar_t m_letter = 0;  // held for this drive among the process's drives
    std::string m_link;
    std::string m_target;
    bool m_ownsTarget = false;
    std::string m_reason;
    int m_folders = 0;
};

}  // namespace korvtest

#define KORV_REQUIRE_SECOND_DRIVE(drive) \
    if (!(drive).Ready()) GTEST_SKIP() << "no second drive: " << (drive).Reason()
