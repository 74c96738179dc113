/*
 * Judges typed addresses and names the first problem found. ValidateAddress trims the text and
 * goes by its scheme: web addresses pass to CheckWebAddress, and text without a scheme is tried as
 * a local path if files are allowed. ValidateAddressList applies this line by line and adds the
 * line number, and AddressErrorText turns the result into words for the user.
 */
#include "dialogs/area/AddressCheck.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <cwctype>

namespace korv {

namespace {

constexpr size_t kErrorTextMax = 511;

AddressCheck Fail(int message) { return AddressCheck{false, message, 0}; }

bool IsAsciiAlnum(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// The lower-cased scheme before "://", empty when the text has none.
std::wstring SchemeOf(const std::wstring& text) {
    if (text.size() < 3) return {};
    const size_t at = text.find(L"://");
    if (at == std::wstring::npos || at == 0) return {};
    for (size_t i = 0; i < at; ++i)
        if (!IsAsciiAlnum(text[i])) return {};
    return ToLower(text.substr(0, at));
}

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

// A server share or a device path ("\\server\…", "\\.\", "\\?\"): asking
// whether it exists would look the name up on the network on each keystroke.
bool IsNetworkOrDevicePath(const std::wstring& text) {
    return text.size() >= 2 && IsSlash(text[0]) && IsSlash(text[1]);
}

bool LooksLikePath(const std::wstring& text) {
    return text.find(L'\\') != std::wstring::npos || (text.size() >= 2 && text[1] == L':');
}

AddressCheck CheckWebAddress(const std::wstring& text, size_t schemeEnd) {
    const size_t hostStart = schemeEnd + 3;
    const size_t hostEnd = text.find_first_of(L"/?#", hostStart);
    if ((hostEnd == std::wstring::npos ? text.size() : hostEnd) == hostStart) return Fail(kAddressNoServer);
    for (wchar_t c : text)
        if (std::iswspace(c)) return Fail(kAddressHasSpace);
    return {};
}

}  // namespace

AddressCheck ValidateAddress(const std::wstring& text, AddressRules rules) {
    const std::wstring trimmed = TrimSpaces(text);
    if (trimmed.empty()) return {};
    const std::wstring scheme = SchemeOf(trimmed);
    if (!scheme.empty()) {
        const bool web = scheme == L"http" || scheme == L"https" ||
                         (rules.calendarAllowed && (scheme == L"webcal" || scheme == L"webcals"));
        if (web) return CheckWebAddress(trimmed, scheme.size());
        if (scheme == L"file" && rules.filesAllowed)
            return trimmed.size() > 7 ? AddressCheck{} : Fail(kAddressFileMissing);
        // kAddressOk comes here with `ok` false, so callers must go by `ok` and not by the
        // message.
        return Fail(rules.filesAllowed ? kAddressNeedsWebOrFile : kAddressOk);
    }
    if (!rules.filesAllowed) return Fail(kAddressOk);
    // Must come before PathExists, which would otherwise be asked about the share. Such a path is
    // refused even if it exists.
    if (IsNetworkOrDevicePath(trimmed)) return Fail(kAddressFileMissing);
    if (PathExists(trimmed)) return {};
    return Fail(LooksLikePath(trimmed) ? kAddressFileMissing : kAddressNeedsWebOrFile);
}

AddressCheck ValidateAddressList(const std::wstring& text, AddressRules rules) {
    int line = 1;
    size_t start = 0;
    while (true) {
        const size_t end = text.find_first_of(L"\r\n", start);
        AddressCheck check = ValidateAddress(text.substr(start, end == std::wstring::npos ? end : end - start), rules);
        if (!check.ok) {
            check.line = line;
            return check;
        }
        if (end == std::wstring::npos) return {};
        start = end + (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n' ? 2 : 1);
        ++line;
    }
}

std::wstring AddressErrorText(const AddressCheck& check, bool withLine) {
    if (check.ok) return {};
    std::wstring message = Tr(check.message);
    if (!withLine || check.line <= 0) return message;
    std::wstring text = fw::FormatText(Tr(kAddressLineFormat), {check.line, message});
    if (text.size() > kErrorTextMax) text.resize(kErrorTextMax);
    return text;
}

}  // namespace korv
