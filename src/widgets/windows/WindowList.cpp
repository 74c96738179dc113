/*
 * Decides which windows are listed, in what order, and as which rows, working only on the values
 * handed in. ListsWindow and KeepsCloakedWindow filter during the enumeration, SortTopWindows
 * fixes the order, and BuildWindowList makes rows that refer to windows by index, so the vector
 * must not be reordered afterwards.
 */
#include "widgets/windows/WindowList.h"

#include <algorithm>
#include <cstdint>

namespace korv {

namespace {

constexpr const wchar_t* kShellClasses[] = {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"};
constexpr unsigned kCloakReasonMask = 7;

}  // namespace

bool ListsWindow(const WindowFacts& f, bool allDesktops) {
    if (!f.visible || f.owned || f.toolWindow) return false;
    if (f.titleLength <= 0) return false;
    // Only the low three bits are compared: 2 and 10 both give 2 and pass in the all-desktops
    // mode, while 1 and 3 do not.
    if (f.cloaked != 0 && !(allDesktops && (f.cloaked & kCloakReasonMask) == kCloakedByShell)) return false;
    for (const wchar_t* shell : kShellClasses)
        if (f.className == shell) return false;
    return !f.ownProcess;
}

bool KeepsCloakedWindow(unsigned cloaked, const std::wstring& desktopId, const std::wstring& currentId) {
    // With current desktop "A", a window cloaked with 2 stays for "B" but goes for "A" or an empty
    // id.
    return cloaked == 0 || (!desktopId.empty() && desktopId != currentId);
}

void SortTopWindows(std::vector<TopWindow>& windows) {
    // EnumWindows reports in stacking order, which shifts with each activation; this order keeps
    // rows in place and the change key steady.
    std::stable_sort(windows.begin(), windows.end(), [](const TopWindow& a, const TopWindow& b) {
        if (a.processPath != b.processPath) return a.processPath < b.processPath;
        return reinterpret_cast<uintptr_t>(a.handle) < reinterpret_cast<uintptr_t>(b.handle);
    });
}

WindowListModel BuildWindowList(std::vector<TopWindow>& windows, bool allDesktops,
                                const std::vector<VDesktop>& desktops, const std::wstring& currentId,
                                const std::wstring& collapsed, HWND foreground) {
    WindowListModel model;
    const bool grouped = allDesktops && !desktops.empty();
    if (grouped) {
        // Must run before the key and the rows are built, since both follow the positions in the
        // caller's vector. Windows with an empty id stay.
        std::erase_if(windows, [&](const TopWindow& w) {
            return !w.desktopId.empty() && FindDesktopIndex(desktops, w.desktopId) < 0;
        });
    }
    if (allDesktops) model.key = DesktopListSignature(desktops, currentId) + collapsed + L"|";
    for (const TopWindow& w : windows) {
        // A minimised background window with handle 418, no desktop id and the title "Editor" adds
        // "418m-", a tab, "Editor" and a line break.
        model.key += std::to_wstring(reinterpret_cast<uintptr_t>(w.handle));
        model.key += w.minimised ? L'm' : L'-';
        model.key += w.handle == foreground ? L'f' : L'-';
        model.key += w.desktopId;
        model.key += L'\t';
        model.key += w.title;
        model.key += L'\n';
    }
    if (!grouped) {
        for (size_t i = 0; i < windows.size(); ++i)
            model.rows.push_back(WindowListRow{-1, static_cast<int>(i)});
        return model;
    }
    std::vector<int> assignment;
    // Entry i belongs to windows[i], just as entry d of `folded` belongs to desktops[d].
    assignment.reserve(windows.size());
    for (const TopWindow& w : windows)
        assignment.push_back(FindDesktopIndex(desktops, w.desktopId));
    std::vector<bool> folded;
    for (const VDesktop& d : desktops)
        folded.push_back(TextHasLine(collapsed, d.id));
    const int count = static_cast<int>(desktops.size());
    const int current = FindDesktopIndex(desktops, currentId);
    for (const DesktopRow& r : BuildDesktopRows(count, assignment, current, folded))
        model.rows.push_back(WindowListRow{r.desktop, r.item});
    model.counts = CountPerDesktop(count, assignment, current);
    return model;
}

}  // namespace korv
