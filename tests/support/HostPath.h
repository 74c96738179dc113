// Paths of the host (build folder, shared files) as a test program sees them
// under Wine: the host's root is drive Z: and its file names are UTF-8, so a
// clone below a home folder with a non-ASCII name is found as well.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korvtest {

inline std::wstring HostPathUnderWine(const std::string& unixPath) {
    const int size = static_cast<int>(unixPath.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), size, wide.data(), n);
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    return L"Z:" + wide;
}

}  // namespace korvtest
