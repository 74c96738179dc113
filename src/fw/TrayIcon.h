// One icon in the notification area, owned by a window that receives its
// notifications as a callback message (lParam: the mouse message, the
// default notification version). The shell forgets every icon when Explorer
// restarts: the owner adds it again on the "TaskbarCreated" message.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace fw {

class TrayIcon {
public:
    TrayIcon() = default;
    // Removes the icon when it is still shown.
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Deletes an icon left over under the same owner and id (after an
    // Explorer restart the shell may still list it), then adds it. The
    // picture is the icon resource of this module at the small-icon size, or
    // the system's application icon when there is none. The tip is cut at
    // 127 characters. True when the shell took the icon.
    bool Add(HWND owner, UINT id, UINT callbackMessage, int iconResource, const std::wstring& tip);
    void Remove();

    bool IsAdded() const { return m_added; }
    HICON Icon() const { return m_icon; }

private:
    void ReleaseIcon();

    HWND m_owner = nullptr;
    UINT m_id = 0;
    HICON m_icon = nullptr;
    bool m_ownsIcon = false;
    bool m_added = false;
};

}  // namespace fw
