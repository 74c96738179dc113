/*
 * Tracks which window of another program was last in front and hands the foreground back to it.
 * The event callback and GetPasteTarget both write g_remembered, and only after
 * IsPasteTargetCandidate has accepted the window. GetPasteTarget installs the hook itself, so it
 * needs no earlier call; HandOverFocus works on the window it is given and leaves the remembered
 * one alone.
 */
#include "snippets/PasteTarget.h"

#include "snippets/SnippetPlatform.h"

#include <cwchar>

namespace korv {

namespace {

constexpr int kHandOverTries = 25;
constexpr DWORD kHandOverPauseMs = 20;
constexpr int kClassNameChars = 64;

const wchar_t* const kShellClasses[] = {L"Progman",
                                        L"WorkerW",
                                        L"Shell_TrayWnd",
                                        L"Shell_SecondaryTrayWnd",
                                        L"NotifyIconOverflowWindow",
                                        L"TopLevelWindowForOverflowXamlIsland"};

HWND g_remembered = nullptr;
HWINEVENTHOOK g_hook = nullptr;
bool g_hookTried = false;

}  // namespace

bool IsPasteTargetCandidate(HWND window) {
    // The desktop window is the foreground for a moment when nothing else is; keys sent to it are lost.
    if (!window || !IsWindow(window) || window == GetDesktopWindow()) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId()) return false;
    // Zeroed so that a failed GetClassNameW leaves an empty name, which matches no shell class.
    wchar_t name[kClassNameChars] = {};
    GetClassNameW(window, name, kClassNameChars);
    for (const wchar_t* shell : kShellClasses)
        if (std::wcscmp(name, shell) == 0) return false;
    return true;
}

void EnsureForegroundHook() {
    if (g_hookTried) return;
    // Set before the attempt, so a failed hook is not tried again; GetPasteTarget then still
    // learns of windows from its own look at the foreground.
    g_hookTried = true;
    const HWND now = CurrentSnippetPlatform().foreground();
    // The hook reports only later changes, so the window in front right now has to be noted here.
    if (IsPasteTargetCandidate(now)) g_remembered = now;
    // Out of context, the events arrive through this thread's message loop: the callback runs on
    // the thread that installed the hook, and g_remembered needs no lock.
    g_hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, &OnForegroundWinEvent, 0, 0,
                             WINEVENT_OUTOFCONTEXT);
}

void CALLBACK OnForegroundWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) noexcept {
    if (event == EVENT_SYSTEM_FOREGROUND && IsPasteTargetCandidate(window)) g_remembered = window;
}

HWND GetPasteTarget() {
    EnsureForegroundHook();
    const HWND now = CurrentSnippetPlatform().foreground();
    if (IsPasteTargetCandidate(now)) {
        g_remembered = now;
        return now;
    }
    // The window may have been closed, hidden or minimised since it was noted. It is not forgotten
    // here, so a minimised one counts again once it is restored.
    if (g_remembered && IsWindow(g_remembered) && IsWindowVisible(g_remembered) && !IsIconic(g_remembered))
        return g_remembered;
    return nullptr;
}

bool HandOverFocus(HWND target) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    const HWND now = platform.foreground();
    if (now == target) return true;
    // The user went on in another program: taking the foreground from it would
    // pull the target back over what the user is looking at.
    if (IsPasteTargetCandidate(now)) return false;
    platform.setForeground(target);
    for (int i = 0; i < kHandOverTries; ++i) {
        if (platform.foreground() == target) return true;
        platform.pause(kHandOverPauseMs);
    }
    return false;
}

}  // namespace korv
