// Notes as files and back: the three export forms, safe and unique file
// names, a file's text as a note, and the importable files of a folder.
#pragma once

#include "notes/store/Note.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

enum ExportKind { kExportMarkdown = 0, kExportText = 1, kExportHtml = 2 };

// File names from titles keep at most this many characters.
constexpr size_t kExportNameMax = 80;

std::wstring ExportExtension(int kind);
// Empty for an unknown kind; the print flag only matters for HTML.
std::wstring ExportNote(const Note& note, int kind, bool print);
// A title as one file name: reserved and control characters as '_', no
// blanks or dots at the end, no blanks at the start, at most 80 characters,
// a device name prefixed with '_'. May be empty.
std::wstring SafeFileName(const std::wstring& text);
// SafeFileName of the title, else of the fallback, else "Notiz".
std::wstring ExportFileBaseName(const std::wstring& title, const std::wstring& fallback);
// folder\base + extension, or with " (2)" ... " (9999)" before the extension
// while taken; empty when every one of those names is taken.
std::wstring UniqueExportPath(const std::wstring& folder, const std::wstring& base, const std::wstring& extension);
// A note without id and out of the trash; `cut` tells whether the reader cut
// the body at its limit.
Note ImportNoteText(const std::wstring& text, const std::wstring& fallbackTitle, int64_t defaultTime,
                    bool* cut = nullptr);
// The .md, .markdown and .txt files of a folder and its subfolders down to
// the depth, at most `maxCount`, sorted by CompareNamesNoCase. Hidden and
// system entries are passed over, and so are folders that are links.
std::vector<std::wstring> ListImportFiles(const std::wstring& folder, int maxDepth, size_t maxCount);
void ListMarkdownFiles(const std::wstring& folder, int depth, int maxDepth, size_t maxCount,
                       std::vector<std::wstring>& list);
bool CompareNamesNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace korv
