#include "widgets/web/WebAddress.h"

#include "core/KnownFolders.h"
#include "fw/Win32.h"

#include <shlwapi.h>

#include <cwctype>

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

}  // namespace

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
    return !userAddress.empty() && (uri == userAddress || uri == NormalizeWidgetUrl(userAddress));
}

}  // namespace korv
