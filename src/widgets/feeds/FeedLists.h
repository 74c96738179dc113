// The address list (one address per line) and the keyword lists (comma,
// semicolon or line separated) of news and agenda areas.
#pragma once

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxFeedAddresses = 30;

// Trimmed non-empty lines, repeats (ignoring letter case) dropped, at most 30.
std::vector<std::wstring> ParseUrlList(const std::wstring& text);
// Trimmed, lower-cased, non-empty and distinct pieces in text order.
std::vector<std::wstring> ParseKeywordList(const std::wstring& text);

}  // namespace korv
