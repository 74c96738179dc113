/*
 * Matches windows to programs by the image path of their process, saves where they lie and puts
 * them back later. Capturing goes from a group's entries through ProgramOfEntry and
 * FindProgramWindows to the group file. Restoring is done in repeated calls of
 * StepPendingPlacements with the same two lists, which reach the system through PlacementOps. Both
 * give a window to one entry at most, so two entries of the same program get two different
 * windows.
 */
#include "area/WindowArrangement.h"

#include "core/FileUtil.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/UniqueHandle.h"

#include <algorithm>
#include <shlobj.h>
#include <shobjidl.h>

namespace korv {

namespace {

constexpr DWORD kImagePathChars = 520;

// The text must be lower-cased already. The length test fits the four-character suffixes used
// here: it keeps the subtraction from wrapping and refuses a bare ".exe".
bool EndsWith(const std::wstring& lower, const wchar_t* suffix) {
    const size_t n = wcslen(suffix);
    return lower.size() > 4 && lower.compare(lower.size() - n, n, suffix) == 0;
}

// Needs COM on the calling thread. The link is read but not resolved, so a moved target is not
// searched for. A link to something that is no file leaves the target empty, and ProgramOfEntry
// then reports no program.
std::wstring ShortcutTarget(const std::wstring& path) {
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))))
        return {};
    fw::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())))) return {};
    if (FAILED(file->Load(path.c_str(), STGM_READ))) return {};
    wchar_t target[kImagePathChars] = {};
    if (FAILED(link->GetPath(target, static_cast<int>(kImagePathChars), nullptr, SLGP_UNCPRIORITY))) return {};
    return target;
}

std::wstring ImagePathOf(DWORD pid) {
    // The limited right is enough for the image path and is also granted for many processes that
    // refuse full query access.
    fw::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[kImagePathChars] = {};
    DWORD size = kImagePathChars;
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return {};
    // On return, size is the length without the terminator.
    return std::wstring(path, size);
}

struct Search {
    std::wstring program;
    DWORD self;
    std::vector<HWND> found;
};

// Returns TRUE throughout so that the enumeration goes on. The cheap window tests come first,
// since ImagePathOf opens a process. With noexcept, an exception ends the program instead of
// unwinding through the system's code.
BOOL CALLBACK CollectProgramWindow(HWND w, LPARAM lp) noexcept {
    auto* search = reinterpret_cast<Search*>(lp);
    if (!IsWindowVisible(w) || GetWindow(w, GW_OWNER) || GetWindowTextLengthW(w) < 1) return TRUE;
    if (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == 0 || pid == search->self) return TRUE;
    const std::wstring image = ImagePathOf(pid);
    if (!image.empty() && ToLower(image) == search->program) search->found.push_back(w);
    return TRUE;
}

}  // namespace

std::wstring ProgramOfEntry(const std::wstring& path) {
    std::wstring target = path;
    if (EndsWith(ToLower(path), L".lnk")) {
        // Outlives the interface pointers, which ShortcutTarget releases before it returns.
        fw::ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        target = ShortcutTarget(path);
    }
    const std::wstring lower = ToLower(target);
    return EndsWith(lower, L".exe") ? lower : std::wstring();
}

std::vector<HWND> FindProgramWindows(const std::wstring& program) {
    Search search{ToLower(program), GetCurrentProcessId(), {}};
    if (search.program.empty()) return {};
    EnumWindows(&CollectProgramWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

WindowBox ClampIntoWorkArea(const WindowBox& box, const RECT& work) {
    WindowBox out;
    // The size comes first because the position depends on it. In a work area from 0 to 1920, a
    // box at 1800 with width 400 moves to 1520; one with width 2500 shrinks to 1920 and moves to
    // 0.
    out.width = std::min<int>(box.width, work.right - work.left);
    out.height = std::min<int>(box.height, work.bottom - work.top);
    out.x = std::max<int>(work.left, std::min<int>(box.x, work.right - out.width));
    out.y = std::max<int>(work.top, std::min<int>(box.y, work.bottom - out.height));
    return out;
}

PlacementOps SystemPlacementOps() {
    PlacementOps ops;
    ops.find = &FindProgramWindows;
    ops.exists = [](HWND w) { return IsWindow(w) != FALSE; };
    ops.workArea = [](const RECT& r) -> std::optional<RECT> {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return std::nullopt;
        return info.rcWork;
    };
    ops.place = [](HWND w, const RECT& r, bool maximized) {
        // Looked up at each call, so a replacement set after the ops were built still takes
        // effect.
        if (const WindowPlacer& seam = WindowPlacerSeam::Current()) {
            seam(w, r, maximized);
            return;
        }
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        wp.showCmd = maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        // Set for a maximized window too: it is the place the window returns to when restored.
        wp.rcNormalPosition = r;
        SetWindowPlacement(w, &wp);
    };
    return ops;
}

void StepPendingPlacements(std::vector<PendingPlacement>& pending, std::vector<HWND>& done, uint64_t now,
                           const PlacementOps& ops) {
    // Collected before the loop, so that an early record cannot take a window that a later one
    // already holds.
    std::vector<HWND> claimed = done;
    for (const PendingPlacement& p : pending)
        if (p.window) claimed.push_back(p.window);
    for (PendingPlacement& p : pending) {
        if (!p.window) {
            for (HWND w : ops.find ? ops.find(p.program) : std::vector<HWND>{}) {
                if (std::find(claimed.begin(), claimed.end(), w) != claimed.end()) continue;
                p.window = w;
                claimed.push_back(w);
                break;
            }
            // No window yet: the record stays for the next step until its deadline passes.
            if (!p.window) continue;
        }
        if (ops.exists && !ops.exists(p.window)) {
            // The value is above the limit of 2 below, so the record is dropped in this same step.
            p.applied = kPlacementGone;
            continue;
        }
        WindowBox box{p.x, p.y, p.width, p.height};
        if (ops.workArea)
            if (const std::optional<RECT> work = ops.workArea(RECT{p.x, p.y, p.x + p.width, p.y + p.height}))
                box = ClampIntoWorkArea(box, *work);
        if (ops.place) ops.place(p.window, RECT{box.x, box.y, box.x + box.width, box.y + box.height}, p.maximized);
        // The second placement comes one step later and puts back a window that moved itself after
        // the first.
        ++p.applied;
    }
    std::erase_if(pending, [&](const PendingPlacement& p) {
        // A record goes at the deadline even if its window was placed just once; at now equal to
        // the deadline it still stays.
        const bool drop = p.applied >= 2 || now > p.deadline;
        if (drop && p.window) done.push_back(p.window);
        return drop;
    });
    // Lets the next restore claim these windows again.
    if (pending.empty()) done.clear();
}

int CaptureGroupPlacements(const std::wstring& groupFile, int& programs) {
    programs = 0;
    std::vector<GroupWindowPlacement> placements;
    std::vector<HWND> claimed;
    for (const std::wstring& entry : ReadGroupItems(groupFile)) {
        const std::wstring program = ProgramOfEntry(entry);
        if (program.empty()) continue;
        ++programs;
        for (HWND w : FindProgramWindows(program)) {
            if (std::find(claimed.begin(), claimed.end(), w) != claimed.end()) continue;
            claimed.push_back(w);
            WINDOWPLACEMENT wp{};
            wp.length = sizeof(wp);
            if (GetWindowPlacement(w, &wp)) {
                // The normal position, not the current one, so a minimized or maximized window is
                // saved with the place it returns to. Left 100 and right 900 give a width of 800.
                const RECT& n = wp.rcNormalPosition;
                placements.push_back(GroupWindowPlacement{entry, n.left, n.top, n.right - n.left, n.bottom - n.top,
                                                          wp.showCmd == SW_SHOWMAXIMIZED});
            }
            // One window for each entry; another entry of the same program finds this one claimed
            // and takes the next.
            break;
        }
    }
    if (!SaveGroupPlacements(groupFile, placements)) return 0;
    return static_cast<int>(placements.size());
}

}  // namespace korv
