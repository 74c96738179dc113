// A message-only window for the load tests: the loaders post their results
// to it, and the test takes them one by one within a time limit.
#pragma once

#include "fw/Win32.h"
#include "support/Waits.h"

namespace widgettest {

class ResultWindow {
public:
    explicit ResultWindow(UINT message) : m_message(message) {
        m_hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~ResultWindow() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    ResultWindow(const ResultWindow&) = delete;
    ResultWindow& operator=(const ResultWindow&) = delete;

    HWND Hwnd() const { return m_hwnd; }
    void Destroy() {
        DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }
    // The next result posted to the window, within the time limit.
    bool Next(MSG& msg, DWORD limitMs = korvtest::kWaitLimitMs) const { return Wait(msg, limitMs, PM_REMOVE); }
    // A result is in the queue, left there for Next.
    bool Posted(DWORD limitMs = korvtest::kWaitLimitMs) const {
        MSG msg{};
        return Wait(msg, limitMs, PM_NOREMOVE);
    }

private:
    bool Wait(MSG& msg, DWORD limitMs, UINT remove) const {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < limitMs) {
            if (PeekMessageW(&msg, m_hwnd, m_message, m_message, remove)) return true;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
        }
        return false;
    }

    UINT m_message;
    HWND m_hwnd = nullptr;
};

}  // namespace widgettest
