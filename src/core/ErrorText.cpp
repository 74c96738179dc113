/*
 * Fetches the system message into a fixed buffer and trims its tail; the sentence form builds on
 * that, so "Error N" gets a period too.
 */
#include "core/ErrorText.h"

#include "fw/Win32.h"

#include <algorithm>

namespace korv {

std::wstring Win32ErrorText(uint32_t code) {
    wchar_t buf[512] = {};
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf, 511, nullptr);
    std::wstring text(buf, std::min<DWORD>(n, 511));
    // "Access is denied.\r\n" loses LF, CR, then the period.
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty()) return L"Error " + std::to_wstring(code);
    return text;
}

std::wstring Win32ErrorSentence(uint32_t code) { return Win32ErrorText(code) + L"."; }

}  // namespace korv
