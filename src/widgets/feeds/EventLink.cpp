/*
 * Picks the one link an agenda occurrence opens. ChooseEventLink pulls web addresses out of the
 * event's texts with ExtractHttpUrls and asks IsMeetingHost about each of them. Meeting addresses
 * win wherever they stand, and the plainer choices follow only when no text holds one.
 */
#include "widgets/feeds/EventLink.h"

#include "core/FileUtil.h"

#include <string_view>

namespace korv {

namespace {

// Services' own domains and the subdomains their vendors serve meetings from.
constexpr std::wstring_view kMeetingHosts[] = {
    L"zoom.us",         L"zoom.com",      L"zoomgov.com",     L"teams.microsoft.com", L"teams.live.com",
    L"meet.google.com", L"webex.com",     L"gotomeeting.com", L"meet.goto.com",       L"whereby.com",
    L"meet.jit.si",     L"bluejeans.com", L"chime.aws",
};

bool EndsAddress(wchar_t c) {
    return c <= 32 || c == 0x00A0 || c == L'"' || c == L'\'' || c == L'<' || c == L'>' || c == L'`';
}

constexpr std::wstring_view kTrailingPunctuation = L".,;:!?)]}";

}  // namespace

// Searches a lower-case copy but cuts from the original, so the address keeps its letter case.
// Positions are shared between the two strings, which therefore must have the same length.
std::vector<std::wstring> ExtractHttpUrls(const std::wstring& text) {
    std::vector<std::wstring> urls;
    const std::wstring lower = ToLower(text);
    size_t pos = 0;
    while (urls.size() < kMaxExtractedUrls) {
        const size_t hit = lower.find(L"http", pos);
        if (hit == std::wstring::npos) break;
        const std::wstring_view rest = std::wstring_view(lower).substr(hit);
        const size_t prefix = rest.starts_with(L"http://") ? 7 : rest.starts_with(L"https://") ? 8 : 0;
        if (prefix == 0) {
            // Skips just the four letters, so a word such as "httpd" does not hold up the search.
            pos = hit + 4;
            continue;
        }
        size_t end = hit + prefix;
        while (end < text.size() && !EndsAddress(text[end]))
            ++end;
        // The search resumes after the untrimmed end, so an address nested in another's query is
        // not listed separately.
        pos = end;
        size_t keep = end;
        // Strips sentence marks from the end only: an address followed by ")." loses both
        // characters, while a comma inside it stays. A bare scheme with nothing behind it is
        // dropped.
        while (keep > hit + prefix && kTrailingPunctuation.find(text[keep - 1]) != kTrailingPunctuation.npos)
            --keep;
        if (keep > hit + prefix) urls.push_back(text.substr(hit, keep - hit));
    }
    return urls;
}

bool IsMeetingHost(const std::wstring& address) {
    const std::wstring lower = ToLower(address);
    const size_t scheme = lower.find(L"://");
    if (scheme == std::wstring::npos) return false;
    std::wstring_view host = std::wstring_view(lower).substr(scheme + 3);
    host = host.substr(0, host.find_first_of(L"/?#"));
    // User information goes before the port is cut, because it may contain a colon itself.
    if (const size_t at = host.find(L'@'); at != host.npos) host.remove_prefix(at + 1);
    host = host.substr(0, host.find(L':'));
    for (const std::wstring_view entry : kMeetingHosts) {
        if (host == entry) return true;
        // The character before the suffix must be a dot: team.webex.com matches webex.com,
        // mywebex.com does not.
        if (host.size() > entry.size() && host.ends_with(entry) && host[host.size() - entry.size() - 1] == L'.')
            return true;
    }
    return false;
}

std::wstring ChooseEventLink(const std::wstring& url, const std::wstring& location, const std::wstring& description) {
    // The location is searched first, then the description, then the URL field, so a meeting
    // address in the location beats one in the URL.
    for (const std::wstring* text : {&location, &description, &url})
        for (const std::wstring& address : ExtractHttpUrls(*text))
            if (IsMeetingHost(address)) return address;
    if (const std::vector<std::wstring> fromUrl = ExtractHttpUrls(url); !fromUrl.empty()) return fromUrl.front();
    const std::wstring trimmed = TrimSpaces(location);
    // The extracted address must equal the whole trimmed location. Added words or a trailing full
    // stop make it a mere mention, and the result is empty.
    if (const std::vector<std::wstring> only = ExtractHttpUrls(trimmed); only.size() == 1 && only.front() == trimmed)
        return trimmed;
    return {};
}

}  // namespace korv
