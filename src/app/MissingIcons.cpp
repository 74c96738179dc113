/*
 * Finds reasons why desktop icons may be missing and turns them into one message; the caller
 * passes the cause list and the same rolled-up count on to the message builder.
 */
#include "app/MissingIcons.h"

#include "core/Texts.h"
#include "fw/FormatText.h"

namespace korv {

namespace {

constexpr wchar_t kExplorerAdvancedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";

std::wstring CauseText(int cause, int rolledUpCount) {
    switch (cause) {
        case kCauseIconsHidden:
            return Tr(32);
        case kCauseRolledUp:
            return fw::FormatText(Tr(33), {static_cast<int64_t>(rolledUpCount)});
        default:
            // Takes kCauseNoDesktopHost and any unknown cause alike.
            return Tr(34);
    }
}

}  // namespace

// Causes keep this fixed order, which becomes the bullet order: (true, 2, false) gives icons
// hidden, then rolled up.
std::vector<int> DesktopIconsFixActions(bool iconsHidden, int rolledUpCount, bool noDesktopHost) {
    std::vector<int> causes;
    if (iconsHidden) causes.push_back(kCauseIconsHidden);
    if (rolledUpCount > 0) causes.push_back(kCauseRolledUp);
    if (noDesktopHost) causes.push_back(kCauseNoDesktopHost);
    return causes;
}

std::wstring MissingIconsMessage(const std::vector<int>& causes, int rolledUpCount) {
    if (causes.empty()) return Tr(35);
    std::wstring message = std::wstring(Tr(31)) + L"\n\n";
    for (int cause : causes)
        message += L"\u2022 " + CauseText(cause, rolledUpCount) + L"\n\n";
    return message;
}

// Either sign suffices: HideIcons equal to 1, or a list window without WS_VISIBLE. A null host or
// missing child window yields false, so an absent list never counts as hidden.
bool DesktopIconsHidden(HWND host) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kExplorerAdvancedKey, L"HideIcons", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
            ERROR_SUCCESS &&
        value == 1)
        return true;
    HWND view = host ? FindWindowExW(host, nullptr, L"SHELLDLL_DefView", nullptr) : nullptr;
    HWND list = view ? FindWindowExW(view, nullptr, L"SysListView32", nullptr) : nullptr;
    // The view's own flag: Explorer hides the view, never the host.
    return list && !(GetWindowLongW(list, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace korv
