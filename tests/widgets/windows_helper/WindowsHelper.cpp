// Another program with top-level windows for the running-windows tests:
// `count` plain windows titled "<prefix> <n>" (n from 1), each with a small
// icon of its own colour; with "all" also the windows that are never listed
// (a tool window, an owned window, an untitled one and a hidden one). It sets
// the event named last once every window stands, and ends when its first
// window is closed or after two minutes.
#include "fw/Win32.h"

#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 120000;
constexpr wchar_t kClass[] = L"KorvWindowsHelper";

LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kGiveUpTimer) PostQuitMessage(0);
    if (msg == WM_CLOSE && GetPropW(hwnd, L"KorvFirst")) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

HICON ColouredIcon(int n) {
    const int size = GetSystemMetrics(SM_CXSMICON);
    const uint32_t pixel = 0xFF000000u | (static_cast<uint32_t>(40 * (n % 6)) << 16) | (200u << 8) |
                           static_cast<uint32_t>(255 - 30 * (n % 8));
    std::vector<uint32_t> bits(static_cast<size_t>(size) * size, pixel);
    std::vector<uint8_t> maskBits(static_cast<size_t>((size + 15) / 16 * 2) * size, 0);
    HBITMAP colour = CreateBitmap(size, size, 1, 32, bits.data());
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

HWND Make(HINSTANCE instance, DWORD exStyle, const wchar_t* title, DWORD style, HWND owner) {
    return CreateWindowExW(exStyle, kClass, title, style, 100, 100, 240, 120, owner, nullptr, instance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 2;
    const int count = _wtoi(argv[1]);
    const std::wstring prefix = argv[2];
    const bool all = std::wstring(argv[3]) == L"all";
    const std::wstring eventName = argv[argc - 1];

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &HelperProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    std::vector<HWND> windows;
    for (int n = 1; n <= count; ++n) {
        const std::wstring title = prefix + L" " + std::to_wstring(n);
        HWND w = Make(instance, 0, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
        if (!w) return 1;
        SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(ColouredIcon(n)));
        windows.push_back(w);
    }
    if (windows.empty()) return 1;
    SetPropW(windows[0], L"KorvFirst", reinterpret_cast<HANDLE>(1));
    if (all) {
        Make(instance, WS_EX_TOOLWINDOW, (prefix + L" tool").c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
        Make(instance, 0, (prefix + L" owned").c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, windows[0]);
        Make(instance, 0, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr);
        Make(instance, 0, (prefix + L" hidden").c_str(), WS_OVERLAPPEDWINDOW, nullptr);
    }
    SetTimer(windows[0], kGiveUpTimer, kGiveUpMs, nullptr);
    if (HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str())) {
        SetEvent(ready);
        CloseHandle(ready);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
