// A screen reader in another process (korv_uia_reader.exe, beside the test
// program) reading a window through the system's UI Automation client, while
// this thread keeps its messages flowing: UI Automation reaches the window's
// providers through them.
#pragma once

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <map>
#include <string>

namespace korvtest {

class UiaReaderRun {
public:
    // `walkArgs`: empty, or "walk" with an optional "select <index>".
    UiaReaderRun(HWND window, const std::wstring& output, const std::wstring& walkArgs);
    ~UiaReaderRun();
    UiaReaderRun(const UiaReaderRun&) = delete;
    UiaReaderRun& operator=(const UiaReaderRun&) = delete;

    bool Started() const { return static_cast<bool>(m_process); }
    // True when the reader read the window and waits for the go.
    bool WaitReady();
    // Lets the reader read once more and end; true when it ended in time.
    bool Finish();
    // key=value lines of the reader's output.
    std::multimap<std::string, std::string> Lines() const;

private:
    std::wstring m_output;
    fw::UniqueHandle m_ready;
    fw::UniqueHandle m_go;
    fw::UniqueHandle m_process;
};

// The first value of the key, or "(missing)".
std::string ReaderValue(const std::multimap<std::string, std::string>& lines, const std::string& key);

}  // namespace korvtest
