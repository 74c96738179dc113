// The system calls through which snippets reach other programs: the foreground
// window, synthetic key input, the clipboard's opening and the pauses between
// steps. The program uses the system's own; a SnippetPlatformSeam in scope
// replaces any of them, so that tests can record key events, switch the
// foreground or keep the clipboard shut. UI thread only.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <utility>

namespace korv {

struct SnippetPlatform {
    std::function<HWND()> foreground;
    std::function<bool(HWND)> setForeground;
    // The number of events the system took, as SendInput reports it.
    std::function<UINT(const INPUT* events, UINT count)> sendInput;
    std::function<bool(HWND owner)> openClipboard;
    std::function<void(DWORD ms)> pause;
};

// Members left empty keep the calls in force before.
class SnippetPlatformSeam : public fw::Seam<SnippetPlatform, struct SnippetPlatformTag> {
public:
    explicit SnippetPlatformSeam(SnippetPlatform replacement);
};

// The calls in force: every member set.
const SnippetPlatform& CurrentSnippetPlatform();

}  // namespace korv
