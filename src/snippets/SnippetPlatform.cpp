/*
 * Supplies the system calls for reaching other programs as a set of replaceable functions. A
 * seam's replacement is completed from the set in force when it is built, so seams can be nested
 * and a partial one still yields a full set.
 */
#include "snippets/SnippetPlatform.h"

#include <utility>

namespace korv {

namespace {

SnippetPlatform SystemPlatform() {
    SnippetPlatform p;
    p.foreground = [] { return GetForegroundWindow(); };
    p.setForeground = [](HWND w) { return SetForegroundWindow(w) != FALSE; };
    p.sendInput = [](const INPUT* events, UINT count) {
        return SendInput(count, const_cast<INPUT*>(events), sizeof(INPUT));
    };
    p.openClipboard = [](HWND owner) { return OpenClipboard(owner) != FALSE; };
    p.pause = [](DWORD ms) { Sleep(ms); };
    return p;
}

SnippetPlatform& Active() {
    static SnippetPlatform platform = SystemPlatform();
    return platform;
}

SnippetPlatform Merged(SnippetPlatform over, const SnippetPlatform& base) {
    if (!over.foreground) over.foreground = base.foreground;
    if (!over.setForeground) over.setForeground = base.setForeground;
    if (!over.sendInput) over.sendInput = base.sendInput;
    if (!over.openClipboard) over.openClipboard = base.openClipboard;
    if (!over.pause) over.pause = base.pause;
    return over;
}

}  // namespace

SnippetPlatformSeam::SnippetPlatformSeam(SnippetPlatform replacement)
    : Seam(Merged(std::move(replacement), CurrentSnippetPlatform())) {}

const SnippetPlatform& CurrentSnippetPlatform() {
    const SnippetPlatform& seamed = SnippetPlatformSeam::Current();
    // A set foreground member is the sign that a seam is in force; Merged fills it in when the
    // replacement left it empty.
    return seamed.foreground ? seamed : Active();
}

}  // namespace korv
