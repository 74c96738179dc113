/*
 * Turns the windows reported by EnumWindows into a sorted list of those a user switches between.
 * EnumTopLevelWindows passes a context on its stack through the callback to CollectTopLevelWindow,
 * which gathers facts, lets ListsWindow decide and only then reads title, path, icon and desktop.
 * In the all-desktops mode the desktop is looked up last and can still drop a cloaked window.
 */
#include "widgets/windows/TopWindows.h"

#include "core/Log.h"
#include "fw/UniqueHandle.h"

#include <dwmapi.h>

#include <algorithm>
#include <exception>

namespace korv {

namespace {

constexpr DWORD kCloakedAttribute = 14;  // DWMWA_CLOAKED
constexpr int kClassChars = 64;
constexpr DWORD kPathChars = 520;
constexpr UINT kIconWaitMs = 40;

// Each of the two questions may wait 40 ms, so a slow window can hold up the enumeration for about
// 80 ms before its class icons are used.
HICON AskedSmallIcon(HWND window) {
    for (const WPARAM which : {static_cast<WPARAM>(ICON_SMALL2), static_cast<WPARAM>(ICON_SMALL)}) {
        DWORD_PTR icon = 0;
        if (SendMessageTimeoutW(window, WM_GETICON, which, 0, SMTO_ABORTIFHUNG, kIconWaitMs, &icon) && icon)
            return reinterpret_cast<HICON>(icon);
    }
    if (const ULONG_PTR icon = GetClassLongPtrW(window, GCLP_HICONSM)) return reinterpret_cast<HICON>(icon);
    return reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
}

// Empty when the process cannot be opened or its path does not fit the buffer; such windows sort
// first. The size goes in as the capacity and comes back as the length without the null.
std::wstring ProcessPath(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    fw::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[kPathChars] = {};
    DWORD size = kPathChars;
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return {};
    CharLowerBuffW(path, size);
    return std::wstring(path, size);
}

}  // namespace

HICON WindowSmallIcon(HWND window) {
    if (const WindowIconQuery& query = WindowIconSeam::Current()) return query(window);
    return AskedSmallIcon(window);
}

unsigned WindowCloakedValue(HWND window) {
    if (const CloakedQuery& query = CloakedSeam::Current()) return query(window);
    DWORD cloaked = 0;
    if (FAILED(DwmGetWindowAttribute(window, kCloakedAttribute, &cloaked, sizeof(cloaked)))) return 0;
    return cloaked;
}

BOOL CollectTopLevelWindow(HWND window, TopWindowEnumeration& context) {
    WindowFacts facts;
    facts.visible = IsWindowVisible(window) != FALSE;
    facts.owned = GetWindow(window, GW_OWNER) != nullptr;
    facts.toolWindow = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    // These tests come first because they are cheap; most of the later calls are spared for
    // windows that fail them.
    if (!facts.visible || facts.owned || facts.toolWindow) return TRUE;
    facts.titleLength = GetWindowTextLengthW(window);
    if (facts.titleLength <= 0) return TRUE;
    facts.cloaked = WindowCloakedValue(window);
    wchar_t className[kClassChars] = {};
    // A longer name is cut at 63 characters, which does no harm to the comparison with the short
    // shell class names.
    GetClassNameW(window, className, kClassChars);
    facts.className = className;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    facts.ownProcess = pid == GetCurrentProcessId();
    if (!ListsWindow(facts, context.allDesktops)) return TRUE;

    TopWindow w;
    w.handle = window;
    std::wstring title(static_cast<size_t>(facts.titleLength) + 1, L'\0');
    // The title can change after its length was read, so the string is cut to what was really
    // copied, and to nothing on failure.
    title.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, title.data(), facts.titleLength + 1))));
    w.title = std::move(title);
    w.processPath = ProcessPath(window);
    w.icon = WindowSmallIcon(window);
    w.minimised = IsIconic(window) != FALSE;
    if (context.allDesktops) {
        if (context.desktop && context.desktop->windowDesktopId) w.desktopId = context.desktop->windowDesktopId(window);
        // Without a desktop lookup the id stays empty, and a cloaked window is dropped here.
        if (!KeepsCloakedWindow(facts.cloaked, w.desktopId, context.currentId)) return TRUE;
    }
    context.list->push_back(std::move(w));
    return TRUE;
}

BOOL CALLBACK EnumTopLevelWindowsProc(HWND window, LPARAM context) noexcept {
    try {
        // An exception must not travel through EnumWindows. As the entry is appended last, a
        // window that throws leaves nothing half-filled in the list.
        return CollectTopLevelWindow(window, *reinterpret_cast<TopWindowEnumeration*>(context));
    } catch (const std::exception&) {
        Log::Write(Log::kError, L"Fensterliste: Ausnahme beim Aufzaehlen");
        return TRUE;
    }
}

std::vector<TopWindow> EnumTopLevelWindows(bool allDesktops, const DesktopPort& desktop) {
    std::vector<TopWindow> list;
    TopWindowEnumeration context;
    context.list = &list;
    context.allDesktops = allDesktops;
    context.desktop = &desktop;
    if (allDesktops && desktop.currentDesktopId) context.currentId = desktop.currentDesktopId();
    // EnumWindows returns only after the last callback, so the pointers to these locals stay valid
    // throughout.
    EnumWindows(EnumTopLevelWindowsProc, reinterpret_cast<LPARAM>(&context));
    SortTopWindows(list);
    return list;
}

}  // namespace korv
