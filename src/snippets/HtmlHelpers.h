// The markup of HTML snippets: escaping, a sanitiser that keeps a short list of
// formatting tags and nothing that can run code or load content, the plain
// text of a piece of HTML, and the clipboard's "HTML Format" payload. Pure
// functions: text in, text out.
#pragma once

#include <string>

namespace korv {

enum class HtmlEscape {
    kQuote,  // & < > and " : attribute values and values put into templates
    kText,   // < and >, and every & that does not start a reference: text between tags
};

std::wstring EscapeHtml(const std::wstring& text, HtmlEscape form);
// Only b, strong, i, em, u, s, a, br, p, ul, ol, li, h1, h2, h3 and span stay,
// without attributes but a safe link target and a plain colour. Script-like
// elements go with their content; comments go; every other tag goes and its
// content stays. Tags are not balanced.
std::wstring SanitizeHtml(const std::wstring& html);
// The value of `name` in a tag's attribute text, as written; false when the
// attribute is missing, unterminated or has no value.
bool FindHtmlAttribute(const std::wstring& attributes, const std::wstring& name, std::wstring& value);
// http://, https:// and mailto: only, in any case; nothing relative.
bool IsSafeHtmlUrl(const std::wstring& url);
// The colour of a style that is a single "color:" declaration ("#abc",
// "#aabbcc" or a name of letters), lower case; empty for anything else.
std::wstring CssColorFromStyle(const std::wstring& style);
// A snippet's markup with its line breaks as <br>, sanitised.
std::wstring PlainTextToHtml(const std::wstring& snippetText);
// Line breaks for br and block ends, "- " before list items, the common
// references decoded; no trailing line feeds.
std::wstring HtmlToPlainText(const std::wstring& html);
// CF_HTML: header with the byte offsets, the fragment in UTF-8 between the
// fragment marks. Without the terminating zero byte of the clipboard block.
std::string HtmlClipboardPayload(const std::wstring& html);

}  // namespace korv
