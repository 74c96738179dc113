// The link of an agenda occurrence: a video-meeting address first, then the
// event's URL, then a location that is nothing but a web address.
#pragma once

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxExtractedUrls = 50;

std::wstring ChooseEventLink(const std::wstring& url, const std::wstring& location, const std::wstring& description);
// The address's host is a meeting service's host or a subdomain of one; user
// information and a port do not count.
bool IsMeetingHost(const std::wstring& address);
// The "http://" and "https://" addresses in the text, without surrounding
// quotes or brackets and without trailing punctuation; at most 50.
std::vector<std::wstring> ExtractHttpUrls(const std::wstring& text);

}  // namespace korv
