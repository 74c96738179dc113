/*
 * Fills a table of callables with the desktop host's functions, each lambda passing its arguments
 * straight on, so that code holding the port can reach the desktop without including
 * DesktopHost.h.
 */
#include "app/AreaDesktopPort.h"

#include "app/DesktopHost.h"

namespace korv::dhost {

DesktopPort AreaDesktopPort() {
    DesktopPort port;
    port.findHost = [] { return FindDesktopHost(); };
    port.attach = [](HWND window, HWND host, int alpha) { return AttachToDesktop(window, host, alpha); };
    port.detach = [](HWND window, int alpha) { return DetachFromDesktop(window, alpha); };
    port.monitors = [](size_t* primary, std::vector<RECT>* workAreas) { return GetMonitors(primary, workAreas); };
    port.currentDesktopId = [] { return CurrentDesktopId(); };
    return port;
}

}  // namespace korv::dhost
