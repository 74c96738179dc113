// Every contact with the Windows desktop shell: the shell window that holds
// the desktop icons (the desktop host), embedding windows into it and taking
// them out again, monitors and work areas, the alpha of the icon view, the
// bare-desktop test, and the Windows virtual desktops. Free functions without
// state of their own apart from the cached desktop manager; UI thread only,
// except RestoreDesktopAfterCrash. Failures are results, never exceptions.
#pragma once

#include "core/DesktopHelpers.h"
#include "fw/Seam.h"
#include "fw/Win32.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace korv::dhost {

// "Progman" when it holds a "SHELLDLL_DefView", else the first "WorkerW" that
// does; null when neither exists (for instance while Explorer restarts).
HWND FindDesktopHost();
// Makes a layered top-level window a child of the host at the same screen
// place, on top of the host's children, with the given alpha (0..255).
DesktopAttach AttachToDesktop(HWND window, HWND host, int alpha);
// Back to a topmost popup at the same screen rectangle.
bool DetachFromDesktop(HWND window, int alpha);
// Enables a disabled host that owns no visible top-level window.
bool ReEnableDesktopHost(HWND host);
// Whole monitor rectangles in the system's order; the optional outputs get
// the position of the primary monitor (0 when none is flagged) and the work
// areas in the same order.
std::vector<RECT> GetMonitors(size_t* primaryIndex = nullptr, std::vector<RECT>* workAreas = nullptr);
// Sets the alpha of the host's icon view only when it is layered already.
bool SetDesktopIconsAlpha(HWND host, int alpha);
// Whether the window under the screen point is the bare desktop of another
// process: the host, its icon view or the icon list.
bool IsPointOnDesktop(POINT point);

// For the unhandled-exception filter, on any thread: the icon view made
// opaque and a disabled host enabled. Sends no message from the calling
// thread: enabling goes through a helper thread that is waited for at most
// waitMs, so a hung or crashed shell cannot hold up the crash report.
void RestoreDesktopAfterCrash(unsigned waitMs = 500);

// 32 lower-case hex digits, or empty when unknown.
std::wstring CurrentDesktopId();
// The desktops in the shell's order with their names, and the current id.
bool ListDesktops(std::vector<VDesktop>& list, std::wstring& currentId);
// The registry name of a desktop given by its GUID text; empty when unset.
std::wstring DesktopName(const std::wstring& guidText);
// Renames through the shell and always also writes the registry name; an
// empty name deletes it.
bool SetDesktopName(const std::wstring& id, const std::wstring& name);
bool RenameDesktopViaShell(const std::wstring& id, const std::wstring& name);
bool SwitchToDesktop(int index);
// Ctrl+Win+Left/Right pressed |steps| times in one input batch.
bool SwitchDesktopByKeys(int steps);
bool SwitchDesktopRelative(int steps);
// Ctrl+Win+D in one input batch.
bool NewDesktop();
// The key batches of the two above go through SendInput, or the seam's
// function while one is in scope; the number of inputs taken.
using SendInputFn = std::function<UINT(UINT count, const INPUT* inputs)>;
using SendInputSeam = fw::Seam<SendInputFn, struct SendInputTag>;
// The desktop of a window, or empty when unknown.
std::wstring WindowDesktopId(HWND window);

}  // namespace korv::dhost
