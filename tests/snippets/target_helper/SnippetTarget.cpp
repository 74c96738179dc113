// Plays the other program that snippets go into: a top-level window filled by
// one edit control that keeps the keyboard focus. "password" on the command
// line makes it a password field; "class:NAME" registers the window class
// under NAME instead (to play a desktop or taskbar window); "holdclip" keeps
// the clipboard open until the window closes (another program busy with it);
// "holdafterpaste" opens it right after each paste into the edit and keeps it
// until the window gets kLetGo, its title reading "holding" in between and
// "ready" again after.
// The window's title reads "ready" once the edit has the focus; it closes on
// WM_CLOSE or after two minutes, so that a forgotten instance ends by itself.
// Its property kKeyDownsProp counts the key presses that reached it; after
// kReportIdle its property kIdleProp counts up once its thread has next
// waited for input with nothing queued, which is where Wine sends what the
// program asked of the X server (the input focus of an activation).
#include "SnippetTargetProtocol.h"
#include "fw/Win32.h"

#include <cwchar>
#include <string>

namespace {

constexpr UINT_PTR kGiveUpTimer = 1;
constexpr UINT kGiveUpMs = 120000;
constexpr int kEditId = 100;
using snippettarget::kIdleProp;
using snippettarget::kKeyDownsProp;
using snippettarget::kLetGo;
using snippettarget::kReportIdle;
constexpr DWORD kQuietMs = 10;

HWND g_window = nullptr;
HWND g_edit = nullptr;
bool g_holdsClipboard = false;
bool g_holdAfterPaste = false;
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const LRESULT result = CallWindowProcW(g_editProc, hwnd, msg, wp, lp);
    if (msg == WM_PASTE && g_holdAfterPaste && !g_holdsClipboard && OpenClipboard(g_window)) {
        g_holdsClipboard = true;
        SetWindowTextW(g_window, L"holding");
    }
    return result;
}

LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SIZE:
            if (g_edit) MoveWindow(g_edit, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE && g_edit) SetFocus(g_edit);
            return 0;
        case WM_SETFOCUS:
            if (g_edit) SetFocus(g_edit);
            return 0;
        case WM_TIMER:
            if (wp == kGiveUpTimer) DestroyWindow(hwnd);
            return 0;
        case kLetGo:
            if (g_holdsClipboard) CloseClipboard();
            g_holdsClipboard = false;
            SetWindowTextW(hwnd, L"ready");
            return 0;
        case WM_DESTROY:
            if (g_holdsClipboard) CloseClipboard();
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    const bool password = commandLine && std::wcsstr(commandLine, L"password");
    g_holdAfterPaste = commandLine && std::wcsstr(commandLine, L"holdafterpaste");
    const bool holdClipboard = !g_holdAfterPaste && commandLine && std::wcsstr(commandLine, L"holdclip");
    std::wstring className = L"KorvSnippetTarget";
    if (const wchar_t* named = commandLine ? std::wcsstr(commandLine, L"class:") : nullptr) {
        className.assign(named + 6);
        const size_t end = className.find_first_of(L" \t");
        if (end != std::wstring::npos) className.erase(end);
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &TargetProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = className.c_str();
    RegisterClassExW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 120, 120, 420, 260, nullptr, nullptr,
                             instance, nullptr);
    if (!w) return 1;
    const DWORD editStyle =
        password ? (ES_PASSWORD | ES_AUTOHSCROLL) : (ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    RECT client{};
    GetClientRect(w, &client);
    g_edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | editStyle, 0, 0, client.right, client.bottom, w,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), instance, nullptr);
    if (!g_edit) return 1;
    g_window = w;
    g_editProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    ShowWindow(w, SW_SHOW);
    SetForegroundWindow(w);
    SetFocus(g_edit);
    SetTimer(w, kGiveUpTimer, kGiveUpMs, nullptr);
    if (holdClipboard) {
        g_holdsClipboard = OpenClipboard(w) != FALSE;
        if (!g_holdsClipboard) return 1;
    }
    SetWindowTextW(w, L"ready");
    MSG msg;
    UINT_PTR keyDowns = 0;
    UINT_PTR idles = 0;
    bool idleAsked = false;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return 0;
            if (msg.message == kReportIdle) {
                idleAsked = true;
                continue;
            }
            if (msg.message == WM_KEYDOWN) SetPropW(w, kKeyDownsProp, reinterpret_cast<HANDLE>(++keyDowns));
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const DWORD waited = MsgWaitForMultipleObjects(0, nullptr, FALSE, idleAsked ? kQuietMs : INFINITE, QS_ALLINPUT);
        if (idleAsked && waited == WAIT_TIMEOUT) {
            idleAsked = false;
            SetPropW(w, kIdleProp, reinterpret_cast<HANDLE>(++idles));
        }
    }
}
