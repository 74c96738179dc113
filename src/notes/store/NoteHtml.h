// A note as HTML: the body's Markdown as a fragment of a fixed set of
// elements, and the whole page with its style sheet for export and printing.
// Pure text functions; local link targets are expanded from portable form.
#pragma once

#include "notes/store/Note.h"
#include "notes/store/NoteLinks.h"

#include <string>

namespace korv {

// '&', '<', '>' and '"' as entities; everything else, the apostrophe
// included, as it is.
std::wstring HtmlEscape(const std::wstring& text);
// "file:///" and the UTF-8 bytes of the path, '\' as '/', every byte outside
// letters, digits and "-./:_~" percent-escaped.
std::wstring FileUrlFromPath(const std::wstring& path);
bool IsHorizontalRule(const std::wstring& line);
// One line's inline markup: code spans, strong, emphasis, strike-through,
// links and bare web addresses; everything else escaped.
std::wstring MarkdownInline(const std::wstring& text);
// An anchor for web, mail and resolvable local links, else the label alone.
std::wstring MarkdownLinks(const LinkTarget& link, const std::wstring& labelHtml);
std::wstring MarkdownToHtml(const std::wstring& markdown);
// The complete page; the print flag makes the page print itself when loaded.
std::wstring NoteToHtmlDocument(const Note& note, bool print);

}  // namespace korv
