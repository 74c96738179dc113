// Plain text from the HTML fragments of feeds, and the subsystem's trim.
#pragma once

#include <cstddef>
#include <string>

namespace korv {

// Tags dropped (script and style blocks with their content), the common
// entities and numeric references decoded, white space collapsed. Longer than
// maxLen (when above 0): cut, trailing spaces removed, "…" appended.
std::wstring HtmlToText(const std::wstring& text, size_t maxLen);
// The same without the cut.
std::wstring CleanFeedText(const std::wstring& text);
// Text already clean, cut as HtmlToText cuts (nothing when maxLen is 0): the
// cleaner runs once per text, so decoded "&lt;" stays text.
std::wstring CutFeedText(std::wstring text, size_t maxLen);

}  // namespace korv
