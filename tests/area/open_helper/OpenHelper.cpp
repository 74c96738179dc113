// A harmless program for the tests of opening items and group launches. Each
// start appends a line to "<own path>.ran". When "<own path>.window" exists it
// also shows a titled top-level window until it is closed, or for at most two
// minutes, so that a forgotten instance ends by itself.
#include "fw/Win32.h"

#include <string>

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 120000;

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

void AppendMarker(const std::wstring& file) {
    HANDLE h = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, "ran\n", 4, &written, nullptr);
    CloseHandle(h);
}

LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kGiveUpTimer) DestroyWindow(hwnd);
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const std::wstring self = OwnPath();
    AppendMarker(self + L".ran");
    if (GetFileAttributesW((self + L".window").c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HelperProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"KorvOpenHelper";
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"Korvala Testfenster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                             300, 200, nullptr, nullptr, instance, nullptr);
    if (!w) return 1;
    SetTimer(w, kGiveUpTimer, kGiveUpMs, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
