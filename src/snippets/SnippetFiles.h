// Snippet files: the JSON document "korv-snippets" (written and read), and the
// reader that picks the format of an imported file by its extension: JSON,
// CSV, YAML, or else the snippet text format.
#pragma once

#include "core/config/Snippet.h"

#include <string>
#include <vector>

namespace korv {

constexpr wchar_t kSnippetJsonFormat[] = L"korv-snippets";

std::wstring ExportSnippetsJson(const std::vector<Snippet>& snippets);
// A root object with the array "snippets", or that array as the root. True
// when the document was read, also when nothing was appended; else false with
// the error text.
bool ImportSnippetsJson(const std::wstring& text, std::vector<Snippet>& list, std::wstring& error);
// By the lower-cased extension: "json", "csv", "yml"/"yaml", anything else the
// snippet text format. A leading U+FEFF is ignored. True when the reader took
// the text and the list grew; `error` is set only by the JSON reader.
bool ImportSnippetsFile(const std::wstring& path, const std::wstring& text, std::vector<Snippet>& list,
                        std::wstring& error);

}  // namespace korv
