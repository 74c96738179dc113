#include "core/config/Ids.h"

#include <string_view>

namespace korv {

namespace {

// NTFS and the shell refuse longer components.
constexpr size_t kMaxComponent = 255;

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool IsDeviceDigit(wchar_t c) {
    // The superscript digits count too: Windows maps COM¹ to a device as well.
    return (c >= L'0' && c <= L'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

// The device names stay reserved with any extension and with blanks before it.
bool IsReservedDeviceName(const std::wstring& id) {
    std::wstring base = id.substr(0, id.find(L'.'));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = AsciiUpper(c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$") {
        return true;
    }
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0)) {
        return IsDeviceDigit(base[3]);
    }
    return false;
}

}  // namespace

bool IsSafeIdComponent(const std::wstring& id) {
    if (id.empty() || id.size() > kMaxComponent) return false;
    for (wchar_t c : id) {
        if (c < 0x20 || c == 0x7F) return false;
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) return false;
    }
    // Also covers "." and "..": Windows drops trailing dots and blanks, so such
    // a name would open a different folder than the one asked for.
    if (id.back() == L'.' || id.back() == L' ') return false;
    return !IsReservedDeviceName(id);
}

}  // namespace korv
