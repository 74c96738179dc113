// Where the windows of a group's programs lay: finding a program's windows,
// capturing them into the group file and putting newly opened windows back.
// The restore step works on a list of pending placements through PlacementOps,
// so the claiming and clamping can be driven with stand-in windows.
#pragma once

#include "core/GroupFile.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct PendingPlacement {
    std::wstring program;  // lower-cased ".exe" path
    std::wstring entry;    // the member path as the placement names it
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    uint64_t deadline = 0;  // tick count in ms after which the record goes
    int applied = 0;        // kPlacementGone once its window has gone
    HWND window = nullptr;
};

inline constexpr int kPlacementGone = 99;
inline constexpr uint64_t kPlacementWaitMs = 30000;

// The lower-cased program an entry starts (a shortcut's target), or empty.
std::wstring ProgramOfEntry(const std::wstring& path);
// Visible, unowned, titled, non-tool top-level windows of other processes
// whose image is the program, in enumeration order.
std::vector<HWND> FindProgramWindows(const std::wstring& program);
struct WindowBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBox&) const = default;
};
// The box shrunk to the work area's size and moved into it.
WindowBox ClampIntoWorkArea(const WindowBox& box, const RECT& work);

struct PlacementOps {
    std::function<std::vector<HWND>(const std::wstring& program)> find;
    std::function<bool(HWND)> exists;
    // The work area of the monitor nearest to the rectangle (left, top, right, bottom).
    std::function<std::optional<RECT>(const RECT&)> workArea;
    // Normal-position rectangle as left, top, right, bottom.
    std::function<void(HWND, const RECT&, bool maximized)> place;
};
PlacementOps SystemPlacementOps();
// Replaces the setting of another process's window placement in tests (Wine
// cannot set it across processes).
using WindowPlacer = std::function<void(HWND, const RECT& normal, bool maximized)>;
using WindowPlacerSeam = fw::Seam<WindowPlacer, struct WindowPlacerTag>;

// One restore step: claims windows, places each claimed one, drops the
// records placed twice, whose window went or whose deadline passed. The
// windows of dropped records are kept in `done` and stay claimed while
// records are pending, so a later entry of the same program waits for a
// window of its own; `done` is emptied with the list.
void StepPendingPlacements(std::vector<PendingPlacement>& pending, std::vector<HWND>& done, uint64_t now,
                           const PlacementOps& ops);

// Saves one placement per program entry that has a window not yet claimed;
// the number saved (0 also when saving failed). `programs` counts the
// entries that start a program.
int CaptureGroupPlacements(const std::wstring& groupFile, int& programs);

}  // namespace korv
