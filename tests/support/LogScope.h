// The program log goes to a temporary file for the scope; the messages
// written meanwhile are read back in order.
#pragma once

#include "support/TempDir.h"

#include <string>
#include <vector>

namespace korvtest {

class LogScope {
public:
    LogScope();
    // Switches the log off: its file goes with the scope.
    ~LogScope();
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;

    std::vector<std::wstring> Messages() const;
    int Count(const std::wstring& message) const;

private:
    TempDir m_dir;
};

}  // namespace korvtest
