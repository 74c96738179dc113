// Plays the Windows desktop shell in a process of its own, for the tests of
// the desktop host: a "Progman" window holding a "SHELLDLL_DefView" with a
// "SysListView32" inside (or the arrangement in which a "WorkerW" holds the
// icon view), plus a hidden control window that answers the tests. A second
// mode is a client that embeds a window into that desktop and then crashes.
#include "app/DesktopHost.h"
#include "app/fakeshell/FakeShellProtocol.h"
#include "fw/Win32.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kProgmanClass[] = L"Progman";
constexpr wchar_t kWorkerClass[] = L"WorkerW";
constexpr wchar_t kIconViewClass[] = L"SHELLDLL_DefView";
constexpr wchar_t kIconListClass[] = L"SysListView32";
constexpr wchar_t kPopupClass[] = L"KorvFakeShellPopup";
constexpr wchar_t kClientClass[] = L"KorvFakeShellClient";

// The window that holds the icon view: Progman, or a WorkerW in the other arrangement. RunShell
// fills these globals and ControlProc reads them on the same thread, so they need no lock.
HWND g_host = nullptr;
HWND g_iconView = nullptr;
HWND g_popup = nullptr;
LONG g_iconClicks = 0;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

LRESULT CALLBACK IconListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Counts presses that really reach the icon list; a press caught by a window above it leaves
    // the number unchanged.
    if (msg == WM_LBUTTONDOWN) ++g_iconClicks;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The test's side of the shell: each command's return value travels back as the result of the sent
// message.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case fakeshell::kShowOwnedPopup:
            // Created once. A repeated request finds the window there and merely checks it again.
            if (!g_popup)
                g_popup = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP | WS_VISIBLE, 600, 540, 100, 40,
                                          g_host, nullptr, GetModuleHandleW(nullptr), nullptr);
            // Answers 1 only when the popup exists, is visible and still has the host as its
            // owner.
            return g_popup && IsWindowVisible(g_popup) && GetWindow(g_popup, GW_OWNER) == g_host;
        case fakeshell::kCloseOwnedPopup:
            if (g_popup) DestroyWindow(g_popup);
            g_popup = nullptr;
            return 1;
        case fakeshell::kIconAlpha: {
            BYTE alpha = 0;
            DWORD flags = 0;
            // -1 stands for an icon view without a layered alpha, which keeps it apart from the
            // real values 0 to 255.
            if (!GetLayeredWindowAttributes(g_iconView, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
            return alpha;
        }
        case fakeshell::kIconClicks:
            return g_iconClicks;
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

bool Register(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}

// Shown without activation, as a desktop is: an activation reaches the X
// server and comes back later, and would then raise the window it was for
// above the ones created after it.
HWND TopLevel(const wchar_t* cls, const RECT& r) {
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls, L"", WS_POPUP | WS_CLIPCHILDREN, r.left,
                                r.top, Width(r), Height(r), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // HWND_TOP puts each new window above the earlier ones, so the order of the calls in RunShell
    // decides the window order.
    if (hwnd) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return hwnd;
}

HWND Child(DWORD exStyle, const wchar_t* cls, HWND parent, const RECT& r) {
    return CreateWindowExW(exStyle, cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, r.left, r.top, Width(r),
                           Height(r), parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// Opens an event that the waiting process must have created already; false when there is none of
// that name.
bool Signal(const std::wstring& eventName) {
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str());
    if (!event) return false;
    const bool ok = SetEvent(event) != FALSE;
    CloseHandle(event);
    return ok;
}

// A key combination the shell registers and keeps until its process ends.
struct HeldHotkey {
    UINT modifiers;
    UINT key;
};

// Builds the desktop from the outside in, then reports ready and serves messages. Each failing
// step returns its own code, from 2 to 8, which the starting process can read as the exit code.
int RunShell(const std::wstring& readyEvent, bool workerArrangement, bool layeredIcons,
             const std::vector<HeldHotkey>& hotkeys) {
    if (!Register(kProgmanClass, PlainProc) || !Register(kWorkerClass, PlainProc) ||
        !Register(kIconViewClass, PlainProc) || !Register(kIconListClass, IconListProc) ||
        !Register(kPopupClass, PlainProc) || !Register(fakeshell::kControlClass, ControlProc))
        return 2;

    if (workerArrangement) {
        // Progman keeps no icon view; an empty WorkerW comes first in the
        // window order, the one that holds the icon view after it.
        TopLevel(kProgmanClass, fakeshell::kHostRect);
        g_host = TopLevel(kWorkerClass, fakeshell::kHostRect);
        // Made last to end up on top. From the top the order is then the empty WorkerW, the host,
        // Progman.
        TopLevel(kWorkerClass, fakeshell::kEmptyWorkerRect);
    } else {
        g_host = TopLevel(kProgmanClass, fakeshell::kHostRect);
    }
    if (!g_host) return 3;
    g_iconView = Child(layeredIcons ? WS_EX_LAYERED : 0, kIconViewClass, g_host, fakeshell::kIconViewRect);
    if (!g_iconView) return 4;
    // A layered window is not drawn until its attributes are set, and the alpha query needs a
    // value to report.
    if (layeredIcons) SetLayeredWindowAttributes(g_iconView, 0, fakeshell::kInitialIconAlpha, LWA_ALPHA);
    if (!Child(0, kIconListClass, g_iconView, fakeshell::kIconListRect)) return 5;
    HWND control = CreateWindowExW(WS_EX_TOOLWINDOW, fakeshell::kControlClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!control) return 6;
    int hotkeyId = 1;
    // The ids only have to differ within this window. A combination held by another program makes
    // the registration fail and the shell end with 8.
    for (const HeldHotkey& h : hotkeys)
        if (!RegisterHotKey(control, hotkeyId++, h.modifiers, h.key)) return 8;
    // Comes after the control window and the hotkeys, so whoever wakes on the event can find the
    // window and rely on the keys being taken. Messages posted before the loop starts wait in the
    // queue.
    if (!Signal(readyEvent)) return 7;
    return RunMessageLoop();
}

// Runs inside the crashing process, the last chance to undo its changes to a desktop that belongs
// to another process. The return value then ends the process without an error dialog.
LONG WINAPI CrashFilter(EXCEPTION_POINTERS*) {
    korv::dhost::RestoreDesktopAfterCrash();
    return EXCEPTION_EXECUTE_HANDLER;
}

int RunCrashClient(const std::wstring& readyEvent, const std::wstring& goEvent) {
    HWND host = korv::dhost::FindDesktopHost();
    if (!host || !Register(kClientClass, PlainProc)) return 2;
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClientClass, L"", WS_POPUP, 300, 300, 200, 100,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window || !korv::dhost::AttachToDesktop(window, host, 200).embedded) return 3;
    // The crash happens with the host disabled and the icons faded. Both are states of the shell's
    // windows, which outlive this process.
    EnableWindow(host, FALSE);
    korv::dhost::SetDesktopIconsAlpha(host, fakeshell::kCrashClientAlpha);
    SetUnhandledExceptionFilter(CrashFilter);
    // Opened before the ready signal, so the test may set it at once. The filter is installed by
    // then too.
    HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, goEvent.c_str());
    if (!go || !Signal(readyEvent)) return 4;
    // Messages keep flowing while the test looks at the embedded window.
    while (MsgWaitForMultipleObjects(1, &go, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        // Empties the queue completely, because the next wait wakes for new input and not for
        // messages that were already seen.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    *static_cast<volatile int*>(nullptr) = 1;
    return 5;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 1;
    // Skips the program name and copies the strings, since LocalFree releases the whole block they
    // sit in.
    std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);

    // This mode needs exactly three arguments: the option, the ready event and the event that
    // triggers the crash.
    if (args.size() == 3 && args[0] == fakeshell::kCrashClientOption) return RunCrashClient(args[1], args[2]);

    std::wstring ready;
    bool worker = false;
    bool layered = false;
    std::vector<HeldHotkey> hotkeys;
    for (size_t i = 0; i < args.size(); ++i) {
        // An option whose value is missing fails its bounds check and falls through to the last
        // branch, which ends the program with 1.
        if (args[i] == fakeshell::kReadyOption && i + 1 < args.size())
            ready = args[++i];
        else if (args[i] == fakeshell::kWorkerOption)
            worker = true;
        else if (args[i] == fakeshell::kLayeredOption)
            layered = true;
        else if (args[i] == fakeshell::kHoldHotkeyOption && i + 2 < args.size()) {
            // Both numbers are read as decimal, modifiers first: 2 and 65 hold Ctrl+A. Text that
            // is no number throws.
            hotkeys.push_back(
                HeldHotkey{static_cast<UINT>(std::stoul(args[i + 1])), static_cast<UINT>(std::stoul(args[i + 2]))});
            i += 2;
        } else
            return 1;
    }
    if (ready.empty()) return 1;
    return RunShell(ready, worker, layered, hotkeys);
}
