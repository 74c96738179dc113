#include "widgets/web/WebAddress.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "fw/Win32.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>

namespace korv {

namespace {

constexpr DWORD kUrlChars = 2084;
constexpr size_t kDataDirMax = 260;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != prefix[i]) return false;
    return true;
}

// "C:" or "C|" (the old spelling), alone or before a separator.
bool IsDriveStart(std::wstring_view path) {
    if (path.size() < 2 || (path[1] != L':' && path[1] != L'|') || (path.size() > 2 && path[2] != L'/')) return false;
    const wchar_t letter = path[0];
    return (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
}

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Escapes decoded as UTF-8 bytes; characters that are no escape stand for
// themselves, so a raw "ö" and "%C3%B6" decode alike. Bytes that are no
// UTF-8 are read in the system's code page, as the browser opens them (an
// older spelling escapes "ö" as "%F6").
bool Unescape(std::wstring_view text, std::wstring& out) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == L'%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (text[i] < 0x80) {
            bytes += static_cast<char>(text[i]);
        } else {
            size_t end = i + 1;
            while (end < text.size() && text[end] >= 0x80)
                ++end;
            bytes += WideToUtf8(std::wstring(text.substr(i, end - i)));
            i = end - 1;
        }
    }
    if (bytes.empty() || bytes.find('\0') != std::string::npos) return false;
    out.clear();
    if (AppendUtf8ToWide(bytes, out)) return true;
    const int size = static_cast<int>(bytes.size());
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (units <= 0) return false;
    out.resize(static_cast<size_t>(units));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes.data(), size, out.data(), units) == units;
}

// One spelling of a path for comparing: separators as backslashes, none at
// the end, lower case.
std::wstring ComparablePath(std::wstring path) {
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return ToLower(std::move(path));
}

bool IsFileUrl(const std::wstring& address) { return StartsWithNoCase(address, L"file:"); }

// Whether a file address names the user's own file or folder: the one the
// user typed as a path, or the one the file address shown for it names.
bool NamesUsersOwnPath(const std::wstring& uri, const std::wstring& userAddress, const std::wstring& shown) {
    const std::wstring path = PathOfFileUrl(uri);
    if (path.empty()) return false;
    const std::wstring wanted = ComparablePath(path);
    const std::wstring named = PathOfFileUrl(shown);
    return (!named.empty() && wanted == ComparablePath(named)) || wanted == ComparablePath(userAddress);
}

}  // namespace

std::wstring PathOfFileUrl(const std::wstring& url) {
    if (!IsFileUrl(url)) return {};
    std::wstring rest = url.substr(5);
    rest.resize(std::min(rest.find_first_of(L"?#"), rest.size()));
    for (wchar_t& c : rest)
        if (c == L'\\') c = L'/';
    std::wstring server;
    std::wstring_view path = rest;
    if (path.rfind(L"//", 0) == 0) {
        const size_t slash = std::min(path.find(L'/', 2), path.size());
        server = std::wstring(path.substr(2, slash - 2));
        path.remove_prefix(slash);
        if (ToLower(server) == L"localhost") server.clear();
    }
    std::wstring decoded;
    if (server.empty()) {
        while (!path.empty() && path.front() == L'/')
            path.remove_prefix(1);
        if (!IsDriveStart(path) || !Unescape(path, decoded)) return {};
        decoded[1] = L':';
    } else {
        if (!Unescape(path, decoded)) return {};
        decoded = L"//" + server + decoded;
    }
    if (decoded.size() == 2) decoded += L'/';
    for (wchar_t& c : decoded)
        if (c == L'/') c = L'\\';
    return decoded;
}

std::wstring NormalizeWidgetUrl(const std::wstring& address) {
    if (address.empty()) return L"about:blank";
    if (address.find(L"://") != std::wstring::npos || StartsWith(address, L"about:") || StartsWith(address, L"file:") ||
        StartsWith(address, L"data:"))
        return address;
    if (GetFileAttributesW(address.c_str()) != INVALID_FILE_ATTRIBUTES) {
        wchar_t url[kUrlChars] = {};
        DWORD size = kUrlChars;
        if (SUCCEEDED(UrlCreateFromPathW(address.c_str(), url, &size, 0))) return url;
    }
    return L"https://" + address;
}

std::wstring GetWebViewUserDataFolder() {
    wchar_t dataDir[kDataDirMax] = {};
    const DWORD length = GetEnvironmentVariableW(L"KORV_DATA_DIR", dataDir, kDataDirMax);
    std::wstring folder;
    if (length > 0 && length < kDataDirMax)
        folder = dataDir;
    else
        folder = KnownFolderPath(FOLDERID_LocalAppData) + L"\\Korvala";
    return folder + L"\\WebView2";
}

bool IsWebAddress(const std::wstring& uri) {
    return StartsWithNoCase(uri, L"http://") || StartsWithNoCase(uri, L"https://");
}

bool AllowsPageNavigation(const std::wstring& uri, const std::wstring& userAddress) {
    if (IsWebAddress(uri)) return true;
    if (userAddress.empty()) return false;
    const std::wstring shown = NormalizeWidgetUrl(userAddress);
    if (uri == userAddress || uri == shown) return true;
    // The browser reports a local page in its own spelling.
    return IsFileUrl(uri) && IsFileUrl(shown) && NamesUsersOwnPath(uri, userAddress, shown);
}

}  // namespace korv
