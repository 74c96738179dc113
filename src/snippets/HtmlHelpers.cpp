/*
 * Turns snippet text into a small subset of HTML, that HTML into plain text, and HTML into the
 * byte payload of the clipboard's HTML format. SanitizeHtml is the core: it walks the input from
 * one "<" to the next, escapes the text between and writes permitted tags anew instead of copying
 * them. PlainTextToHtml ends in it, while HtmlToPlainText makes its own pass with the same
 * SplitTag. The functions share no state, and malformed input gives a reduced result rather than
 * an error.
 */
#include "snippets/HtmlHelpers.h"

#include "core/FileUtil.h"

#include <cstdio>
#include <cwctype>

namespace korv {

namespace {

constexpr size_t kMaxReferenceChars = 12;  // "&" to ";" inclusive, as kept by the text form
constexpr size_t kMaxDecodedReferenceGap = 10;

bool IsAlnum(wchar_t c) { return std::iswalnum(c) != 0; }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether the "&" at `amp` starts a named or numeric reference.
bool StartsReference(const std::wstring& text, size_t amp) {
    size_t k = amp + 1;
    if (k < text.size() && text[k] == L'#') ++k;
    size_t j = k;
    while (j < text.size() && IsAlnum(text[j]))
        ++j;
    // At least one letter or digit must stand between "&" and ";": "&amp;" (5 characters) and
    // "&#160;" (6) pass, "&;" and "R&D" do not. The name is not looked up, so "&foo;" passes too.
    return j > k && j < text.size() && text[j] == L';' && j - amp + 1 <= kMaxReferenceChars;
}

// The parts of a tag's content: closing flag, lower-cased name, the rest.
struct TagParts {
    bool closing = false;
    std::wstring content;  // without a leading "/"
    std::wstring name;
    std::wstring attributes;
};

// The name ends at the first character that is no letter or digit: "BR/" gives the name "br" and
// the attributes "/", and "/p" gives a closing "p". Content that starts with "!" or a space has an
// empty name, which SanitizeHtml writes out as text.
TagParts SplitTag(const std::wstring& content) {
    TagParts t;
    t.content = content;
    if (!t.content.empty() && t.content[0] == L'/') {
        t.closing = true;
        t.content.erase(0, 1);
    }
    size_t n = 0;
    while (n < t.content.size() && IsAlnum(t.content[n]))
        ++n;
    t.name = ToLower(t.content.substr(0, n));
    t.attributes = t.content.substr(n);
    return t;
}

bool IsOneOf(const std::wstring& name, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names)
        if (name == n) return true;
    return false;
}

bool IsDroppedElement(const std::wstring& name) {
    return IsOneOf(name,
                   {L"script", L"style", L"iframe", L"object", L"embed", L"head", L"title", L"template", L"noscript"});
}

bool IsAllowedTag(const std::wstring& name) {
    return IsOneOf(name, {L"b", L"strong", L"i", L"em", L"u", L"s", L"a", L"br", L"p", L"ul", L"ol", L"li", L"h1",
                          L"h2", L"h3", L"span"});
}

// The tag is built from its name, so attributes other than an accepted href or color do not reach
// the output: "<P onclick=x>" gives "<p>". An `a` or `span` whose value is refused keeps its bare
// tag, so that its closing tag still has a partner.
std::wstring OpeningTag(const TagParts& tag) {
    std::wstring value;
    if (tag.name == L"a") {
        if (FindHtmlAttribute(tag.attributes, L"href", value) && IsSafeHtmlUrl(value))
            return L"<a href=\"" + EscapeHtml(value, HtmlEscape::kQuote) + L"\">";
        return L"<a>";
    }
    if (tag.name == L"span") {
        if (FindHtmlAttribute(tag.attributes, L"style", value)) {
            const std::wstring color = CssColorFromStyle(value);
            if (!color.empty()) return L"<span style=\"color:" + color + L"\">";
        }
        return L"<span>";
    }
    return L"<" + tag.name + L">";
}

// Knows lower case only; both callers lower their text first.
bool IsHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'); }

int HexValue(wchar_t c) { return c <= L'9' ? c - L'0' : c - L'a' + 10; }

// The character of a reference's inner text (lower case, without & and ;), or 0.
wchar_t DecodeReference(const std::wstring& name) {
    if (name == L"amp") return L'&';
    if (name == L"lt") return L'<';
    if (name == L"gt") return L'>';
    if (name == L"quot") return L'"';
    if (name == L"apos") return L'\'';
    if (name == L"nbsp") return L' ';
    if (name.size() < 2 || name[0] != L'#') return 0;
    const bool hex = name[1] == L'x';
    const size_t first = hex ? 2 : 1;
    if (first >= name.size()) return 0;
    int64_t value = 0;
    for (size_t i = first; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (hex ? !IsHex(c) : !(c >= L'0' && c <= L'9')) return 0;
        value = value * (hex ? 16 : 10) + (hex ? HexValue(c) : c - L'0');
        // Checked at each digit, so a long run of digits cannot overflow the value. "#x41" gives 4
        // * 16 + 1 = 65, an "A". 0 means no character, so "#0" stays undecoded.
        if (value > 0xFFFF) return 0;
    }
    return value >= 1 ? static_cast<wchar_t>(value) : 0;
}

// Adds nothing at the start or after a line break, so adjacent ends such as "</li></ul>" give one
// break.
void AppendLineEnd(std::wstring& out) {
    if (!out.empty() && out.back() != L'\n') out += L'\n';
}

// Padding to ten digits keeps the header at 105 characters for any non-negative offsets, so
// HtmlClipboardPayload can measure it with zeros before the offsets are known.
std::string ClipboardHeader(int startHtml, int endHtml, int startFragment, int endFragment) {
    char header[160];
    const int n = std::snprintf(header, sizeof(header),
                                "Version:0.9\r\nStartHTML:%010d\r\nEndHTML:%010d\r\nStartFragment:%010d\r\n"
                                "EndFragment:%010d\r\n",
                                startHtml, endHtml, startFragment, endFragment);
    return std::string(header, n > 0 ? static_cast<size_t>(n) : 0);
}

constexpr char kFragmentPrefix[] = "<html><body>\r\n<!--StartFragment-->";
constexpr char kFragmentSuffix[] = "<!--EndFragment-->\r\n</body></html>";

}  // namespace

std::wstring EscapeHtml(const std::wstring& text, HtmlEscape form) {
    std::wstring out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        switch (c) {
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'&':
                // Text may already hold references: "&lt; R&D" becomes "&lt; R&amp;D" and not
                // "&amp;lt; R&amp;D".
                if (form == HtmlEscape::kText && StartsReference(text, i))
                    out += L'&';
                else
                    out += L"&amp;";
                break;
            case L'"':
                if (form == HtmlEscape::kQuote)
                    out += L"&quot;";
                else
                    out += c;
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::wstring SanitizeHtml(const std::wstring& html) {
    std::wstring out;
    out.reserve(html.size());
    std::wstring lower;  // made on the first dropped element
    size_t v = 0;
    while (v <= html.size()) {
        const size_t lt = html.find(L'<', v);
        if (lt == std::wstring::npos) {
            out += EscapeHtml(html.substr(v), HtmlEscape::kText);
            break;
        }
        out += EscapeHtml(html.substr(v, lt - v), HtmlEscape::kText);
        if (html.compare(lt, 4, L"<!--") == 0) {
            const size_t end = html.find(L"-->", lt + 4);
            if (end == std::wstring::npos) break;
            v = end + 3;
            continue;
        }
        const size_t gt = html.find(L'>', lt + 1);
        if (gt == std::wstring::npos) {
            // Without a ">" behind it this is a plain less-than sign: "2 < 3" gives "2 &lt; 3".
            // Scanning goes on right after it.
            out += L"&lt;";
            v = lt + 1;
            continue;
        }
        const TagParts tag = SplitTag(html.substr(lt + 1, gt - lt - 1));
        v = gt + 1;
        if (tag.name.empty()) {
            // Not a tag: "<->" comes out as "&lt;-&gt;".
            out += L"&lt;" + EscapeHtml(tag.content, HtmlEscape::kText) + L"&gt;";
            continue;
        }
        if (!tag.closing && IsDroppedElement(tag.name)) {
            // Positions found in `lower` are applied to `html`, so lowering must not change the
            // length. The content goes with the element, and one that is never closed drops the
            // rest of the input.
            if (lower.empty()) lower = ToLower(html);
            const size_t close = lower.find(L"</" + tag.name, v);
            if (close == std::wstring::npos) break;
            const size_t closeEnd = html.find(L'>', close);
            if (closeEnd == std::wstring::npos) break;
            v = closeEnd + 1;
            continue;
        }
        // Here the tag goes but its inner text stays: "<div>x</div>" gives "x".
        if (!IsAllowedTag(tag.name)) continue;
        if (tag.closing) {
            if (tag.name != L"br") out += L"</" + tag.name + L">";
            continue;
        }
        out += OpeningTag(tag);
    }
    return out;
}

bool FindHtmlAttribute(const std::wstring& attributes, const std::wstring& name, std::wstring& value) {
    if (name.empty()) return false;
    const std::wstring lower = ToLower(attributes);
    const std::wstring wanted = ToLower(name);
    // A hit counts only at the start or after white space and with "=" behind it, so `href` is not
    // found in `data-href="x"` or `hreflang="de"`; the search then goes on one character further.
    // Of duplicates the first wins.
    for (size_t at = lower.find(wanted); at != std::wstring::npos; at = lower.find(wanted, at + 1)) {
        if (at > 0 && !std::iswspace(lower[at - 1])) continue;
        size_t p = at + wanted.size();
        while (p < attributes.size() && std::iswspace(attributes[p]))
            ++p;
        if (p >= attributes.size() || attributes[p] != L'=') continue;
        ++p;
        while (p < attributes.size() && std::iswspace(attributes[p]))
            ++p;
        if (p >= attributes.size()) return false;
        const wchar_t quote = attributes[p];
        if (quote == L'"' || quote == L'\'') {
            const size_t end = attributes.find(quote, p + 1);
            if (end == std::wstring::npos) return false;
            value = attributes.substr(p + 1, end - p - 1);
            return true;
        }
        size_t end = p;
        while (end < attributes.size() && !std::iswspace(attributes[end]))
            ++end;
        value = attributes.substr(p, end - p);
        return true;
    }
    return false;
}

// Accepts by a list of schemes, so relative addresses, "javascript:" and a leading space are
// refused.
bool IsSafeHtmlUrl(const std::wstring& url) {
    const std::wstring lower = ToLower(url);
    return StartsWith(lower, L"http://") || StartsWith(lower, L"https://") || StartsWith(lower, L"mailto:");
}

std::wstring CssColorFromStyle(const std::wstring& style) {
    std::wstring s;
    for (wchar_t c : ToLower(style))
        if (!std::iswspace(c)) s += c;
    // White space is gone by now: "Color: #FF0000;" has become "color:#ff0000;" and yields
    // "#ff0000". The color must be the sole declaration: in "color:red;margin:0" the inner ";"
    // fails the letter test and the result is empty.
    if (s.size() <= 6 || !StartsWith(s, L"color:")) return {};
    std::wstring value = s.substr(6);
    if (!value.empty() && value.back() == L';') value.pop_back();
    if (value.empty() || value.size() > 20) return {};
    if (value[0] == L'#') {
        if (value.size() != 4 && value.size() != 7) return {};
        for (size_t i = 1; i < value.size(); ++i)
            if (!IsHex(value[i])) return {};
        return value;
    }
    for (wchar_t c : value)
        if (c < L'a' || c > L'z') return {};
    return value;
}

// The breaks go in before the sanitizing, so tags typed in the snippet text are kept where
// SanitizeHtml allows them: "a", a line break and "<b>c</b>" give "a<br><b>c</b>".
std::wstring PlainTextToHtml(const std::wstring& snippetText) {
    std::wstring html;
    html.reserve(snippetText.size());
    for (wchar_t c : snippetText) {
        if (c == L'\r') continue;
        if (c == L'\n')
            html += L"<br>";
        else
            html += c;
    }
    return SanitizeHtml(html);
}

std::wstring HtmlToPlainText(const std::wstring& html) {
    std::wstring out;
    out.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        const wchar_t c = html[i];
        if (c == L'<') {
            const size_t gt = html.find(L'>', i + 1);
            if (gt == std::wstring::npos) {
                out += c;
                ++i;
                continue;
            }
            const TagParts tag = SplitTag(html.substr(i + 1, gt - i - 1));
            i = gt + 1;
            if (tag.name == L"br") {
                out += L'\n';
            } else if (tag.closing && IsOneOf(tag.name, {L"p", L"li", L"h1", L"h2", L"h3", L"ul", L"ol"})) {
                AppendLineEnd(out);
            } else if (!tag.closing && tag.name == L"li") {
                AppendLineEnd(out);
                out += L"- ";
            }
            continue;
        }
        if (c == L'&') {
            const size_t semi = html.find(L';', i + 1);
            if (semi != std::wstring::npos && semi - i <= kMaxDecodedReferenceGap) {
                // Decoded once and skipped as a whole, so "&amp;lt;" gives "&lt;" and not "<".
                // Unknown names stay as typed.
                const wchar_t decoded = DecodeReference(ToLower(html.substr(i + 1, semi - i - 1)));
                if (decoded != 0) {
                    out += decoded;
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    while (!out.empty() && out.back() == L'\n')
        out.pop_back();
    return out;
}

std::string HtmlClipboardPayload(const std::wstring& html) {
    // The offsets count UTF-8 bytes, so the conversion comes first. For "<b>x</b>", 8 bytes, the
    // header's 105 and the prefix's 34 put the fragment at 139 to 147, and the suffix's 34 end the
    // HTML at 181.
    const std::string fragment = WideToUtf8(html);
    const int startHtml = static_cast<int>(ClipboardHeader(0, 0, 0, 0).size());
    const int startFragment = startHtml + static_cast<int>(sizeof(kFragmentPrefix) - 1);
    const int endFragment = startFragment + static_cast<int>(fragment.size());
    const int endHtml = endFragment + static_cast<int>(sizeof(kFragmentSuffix) - 1);
    std::string payload = ClipboardHeader(startHtml, endHtml, startFragment, endFragment);
    payload.reserve(static_cast<size_t>(endHtml));
    payload += kFragmentPrefix;
    payload += fragment;
    payload += kFragmentSuffix;
    return payload;
}

}  // namespace korv
