/*
 * Shows one notification-area icon, which the shell knows by its owner window and id. Adding loads
 * the picture once and reuses it, so it can be repeated after the shell has lost the icon.
 * Removing withdraws the entry but keeps the picture until the object goes.
 */
#include "fw/TrayIcon.h"

#include "fw/Window.h"

#include <shellapi.h>

#include <cwchar>
#include <iterator>

namespace fw {

namespace {

NOTIFYICONDATAW IconRecord(HWND owner, UINT id) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = owner;
    nid.uID = id;
    return nid;
}

}  // namespace

TrayIcon::~TrayIcon() {
    Remove();
    ReleaseIcon();
}

bool TrayIcon::Add(HWND owner, UINT id, UINT callbackMessage, int iconResource, const std::wstring& tip) {
    if (!owner) return false;
    if (!m_icon) {
        m_icon = static_cast<HICON>(LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                               LR_DEFAULTCOLOR));
        m_ownsIcon = m_icon != nullptr;
        // A shared system icon, which must not be destroyed; m_ownsIcon stays false for it.
        if (!m_icon) m_icon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    // Stored before the shell is asked, so Remove sends its delete even when the add failed.
    m_owner = owner;
    m_id = id;

    NOTIFYICONDATAW stale = IconRecord(owner, id);
    Shell_NotifyIconW(NIM_DELETE, &stale);

    NOTIFYICONDATAW nid = IconRecord(owner, id);
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = callbackMessage;
    nid.hIcon = m_icon;
    // The record starts zeroed and the last element is left alone, so a longer tip is still
    // terminated.
    wcsncpy(nid.szTip, tip.c_str(), std::size(nid.szTip) - 1);
    m_added = Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
    return m_added;
}

void TrayIcon::Remove() {
    if (!m_owner) return;
    NOTIFYICONDATAW nid = IconRecord(m_owner, m_id);
    Shell_NotifyIconW(NIM_DELETE, &nid);
    m_owner = nullptr;
    m_added = false;
}

void TrayIcon::ReleaseIcon() {
    if (m_icon && m_ownsIcon) DestroyIcon(m_icon);
    m_icon = nullptr;
    m_ownsIcon = false;
}

}  // namespace fw
