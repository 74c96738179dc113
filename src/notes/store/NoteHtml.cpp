/*
 * Turns a note's Markdown into HTML on two levels. BlockConverter takes the body line by line,
 * gathers paragraph and quote lines until a different kind of line flushes them, and tracks the
 * open list or code block; Finish must follow the last line, or gathered text and closing tags
 * would be missing. InlineConverter walks along one line and appends either markup or escaped
 * characters, calling itself for the inside of a marked part. Both append to a string owned by the
 * caller, and note text is escaped on its way there, so HTML typed into a note shows up as text.
 */
#include "notes/store/NoteHtml.h"

#include "core/FileUtil.h"
#include "notes/store/MarkdownLines.h"
#include "notes/store/MemoFind.h"

#include <optional>
#include <string_view>
#include <vector>

namespace korv {

namespace {

// Deeper nesting than any note needs ('_' inside '_' can nest once per
// marker) is written as text: each level rescans its part of the line, and
// unbounded recursion would exhaust the stack.
constexpr int kMaxInlineDepth = 32;

// The class names have to match those written by ListItem and NoteToHtmlDocument: "tasks", "done",
// "title" and "meta".
constexpr const wchar_t* kStyleSheet =
    L"body{font-family:'Segoe UI',Arial,sans-serif;max-width:46em;margin:2em auto;padding:0 1em;line-height:1.5;"
    L"color:#222}\n"
    L"h1.title{margin-bottom:.2em}.meta{color:#777;font-size:.85em;margin-top:0}\n"
    L"code{background:#f2f2f2;padding:0 .25em;border-radius:3px;font-family:Consolas,monospace}\n"
    L"pre{background:#f6f6f6;padding:.8em;overflow:auto}pre code{background:none;padding:0}\n"
    L"blockquote{border-left:4px solid #ccc;margin:.8em 0;padding:.1em 1em;color:#555}\n"
    L"ul.tasks{list-style:none;padding-left:0}li.done{color:#777;text-decoration:line-through}\n"
    L"@media print{body{max-width:none;margin:0}}\n";

bool IsBlankOrTab(wchar_t c) { return c == L' ' || c == L'\t'; }

// The double quote is escaped as well, because the result also goes into the quoted href attribute
// in LinksHtml.
void AppendEscaped(std::wstring& out, const std::wstring& text, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        switch (text[i]) {
            case L'&':
                out += L"&amp;";
                break;
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'"':
                out += L"&quot;";
                break;
            default:
                out += text[i];
                break;
        }
    }
}

// The portable context is built once per conversion and only when a local
// link needs it: it reads the environment and, for labels, the drives.
class LinkResolver {
public:
    std::wstring Resolve(const std::wstring& target) {
        if (!m_ctx) m_ctx = SystemPortableContext();
        return ResolveLinkTarget(target, *m_ctx);
    }

private:
    std::optional<PortableContext> m_ctx;
};

std::wstring LinksHtml(const LinkTarget& link, const std::wstring& labelHtml, LinkResolver& resolver) {
    std::wstring address;
    if (link.kind == LinkTarget::kWeb || link.kind == LinkTarget::kMail) {
        address = link.target;
    } else if (link.kind == LinkTarget::kLocalPath) {
        const std::wstring path = resolver.Resolve(link.target);
        // A local link that resolves to nothing keeps its label but gets no anchor.
        if (path.empty()) return labelHtml;
        address = FileUrlFromPath(path);
    } else {
        return labelHtml;
    }
    // The address is escaped here, but the label goes in as it stands, so callers must pass
    // finished HTML.
    return L"<a href=\"" + HtmlEscape(address) + L"\">" + labelHtml + L"</a>";
}

// Converts line[from, to) into out; parts taken by a rule are converted again
// on their own range, as if they were a text of their own.
class InlineConverter {
public:
    InlineConverter(const std::wstring& line, std::wstring& out, LinkResolver& resolver)
        : m_line(line), m_out(out), m_resolver(resolver) {}

    // Each turn either lets a rule take a part and jumps behind it, or writes one character as
    // text. A marker without a partner therefore costs one character, and the next one is tried
    // afresh.
    void Convert(int from, int to, int depth) {
        if (depth > kMaxInlineDepth) {
            AppendEscaped(m_out, m_line, from, to);
            return;
        }
        Range r{from, to, depth};
        int w = from;
        while (w < to) {
            const int next = Step(r, w);
            if (next < 0) {
                AppendEscaped(m_out, m_line, w, w + 1);
                ++w;
            } else {
                w = next;
            }
        }
    }

private:
    // The finders belong to one range because their searches end at its `to`. A nested Convert
    // builds a new Range, so a close marker found outside is not used inside.
    struct Range {
        Range(int f, int t, int d) : from(f), to(t), depth(d) {}
        int from;
        int to;
        int depth;
        MemoFind backtick, strong, starClose, underscoreClose, strike, linkOpen, linkClose;
    };

    wchar_t At(int i) const { return m_line[static_cast<size_t>(i)]; }

    // First index >= start where the marker text begins and fits before `to`;
    // -1 when none. Only the range is searched, however long the line.
    int FindText(const Range& r, int start, const wchar_t* what, int length) const {
        // A marker has to fit before `to` in full. The test also covers a start behind the range,
        // as when an opener is its last character.
        if (start > r.to - length) return -1;
        const std::wstring_view range(m_line.data(), static_cast<size_t>(r.to));
        const size_t p = range.find(std::wstring_view(what, static_cast<size_t>(length)), static_cast<size_t>(start));
        return p == std::wstring_view::npos ? -1 : static_cast<int>(p);
    }

    bool StartsWith(const Range& r, int w, const wchar_t* prefix, int length) const {
        // The length is tested first so that text behind the range cannot complete a match.
        // `length` must be that of the whole prefix, as compare takes the literal up to its end.
        return r.to - w >= length && m_line.compare(static_cast<size_t>(w), static_cast<size_t>(length), prefix) == 0;
    }

    // The position after the part a rule took, or -1 when the character is text.
    int Step(Range& r, int w) {
        const wchar_t c = At(w);
        const bool hasNext = w + 1 < r.to;
        switch (c) {
            case L'`':
                return CodeSpan(r, w);
            case L'*':
                // A double star without a partner is not retried as emphasis at the same place;
                // the next star gets its own turn. "**a*" thus becomes a plain star followed by an
                // emphasised "a".
                return hasNext && At(w + 1) == L'*' ? Paired(r, w, r.strong, L"**", L"strong") : StarEmphasis(r, w);
            case L'_':
                return UnderscoreEmphasis(r, w);
            case L'~':
                return hasNext && At(w + 1) == L'~' ? Paired(r, w, r.strike, L"~~", L"s") : -1;
            case L'[':
                return Link(r, w);
            case L'h':
                return BareAddress(r, w);
            default:
                return -1;
        }
    }

    void Wrap(const wchar_t* tag, int from, int to, int depth) {
        m_out += L'<';
        m_out += tag;
        m_out += L'>';
        Convert(from, to, depth + 1);
        m_out += L"</";
        m_out += tag;
        m_out += L'>';
    }

    int CodeSpan(Range& r, int w) {
        // The content is escaped but not converted, so markers inside code stay visible. An empty
        // pair of backticks counts as text.
        const int close = r.backtick.Find(w + 1, [&](int s) { return FindText(r, s, L"`", 1); });
        if (close < 0 || close == w + 1) return -1;
        m_out += L"<code>";
        AppendEscaped(m_out, m_line, static_cast<size_t>(w + 1), static_cast<size_t>(close));
        m_out += L"</code>";
        return close + 1;
    }

    int Paired(Range& r, int w, MemoFind& memo, const wchar_t* marker, const wchar_t* tag) {
        // For "**a**" at 0 the search starts at 2 and finds 3, the inside is [2, 3) and scanning
        // goes on at 5. For "****" the close lies at 2, the inside would be empty, and the marker
        // stays text.
        const int close = memo.Find(w + 2, [&](int s) { return FindText(r, s, marker, 2); });
        if (close < 0 || close == w + 2) return -1;
        Wrap(tag, w + 2, close, r.depth);
        return close + 2;
    }

    int StarEmphasis(Range& r, int w) {
        // A star before a space opens nothing, so "2 * 3" keeps its star.
        if (w + 1 >= r.to || At(w + 1) == L' ') return -1;
        const int close = r.starClose.Find(w + 1, [&](int s) {
            // In "*a * b*" the star at 3 follows a space and is passed over, so the one at 6
            // closes. For the first index looked at, At(i - 1) is the opener itself; being a star,
            // it rules out an empty emphasis without a further test.
            for (int i = s; i < r.to; ++i)
                if (At(i) == L'*' && At(i - 1) != L' ' && At(i - 1) != L'*') return i;
            return -1;
        });
        if (close < 0) return -1;
        Wrap(L"em", w + 1, close, r.depth);
        return close + 1;
    }

    int UnderscoreEmphasis(Range& r, int w) {
        // An underscore after a word character is part of a name such as snake_case. At the start
        // of a range nothing is looked at before it, so nested text behaves like a text of its
        // own.
        if (w > r.from && IsMarkdownWordChar(At(w - 1))) return -1;
        if (w + 1 >= r.to || At(w + 1) == L' ') return -1;
        const int close = r.underscoreClose.Find(w + 1, [&](int s) {
            for (int i = s; i < r.to; ++i) {
                if (At(i) != L'_' || At(i - 1) == L' ') continue;
                // The closer must end the range or stand before an ASCII character that is not
                // part of a word. In "_a_b c_" the underscore at 2 is passed over and the one at 6
                // closes. A non-ASCII character behind it, such as an umlaut, also keeps it from
                // closing.
                if (i + 1 == r.to || (At(i + 1) < 0x80 && !IsMarkdownWordChar(At(i + 1)))) return i;
            }
            return -1;
        });
        if (close < 0 || close == w + 1) return -1;
        Wrap(L"em", w + 1, close, r.depth);
        return close + 1;
    }

    int Link(Range& r, int w) {
        if (r.to - w - 1 < 2) return -1;
        // For "[a](b)c" open is 2 and close is 5, the target is the one character at 4, and
        // scanning goes on at 6. The target ends at the first closing parenthesis.
        const int open = r.linkOpen.Find(w + 1, [&](int s) { return FindText(r, s, L"](", 2); });
        if (open < 0) return -1;
        const int close = r.linkClose.Find(open + 2, [&](int s) { return FindText(r, s, L")", 1); });
        if (close < 0) return -1;
        std::wstring label;
        // The label is converted into a string of its own because the address has to be written
        // before it, and LinksHtml may leave the anchor out altogether.
        InlineConverter(m_line, label, m_resolver).Convert(w + 1, open, r.depth + 1);
        const std::wstring target = m_line.substr(static_cast<size_t>(open + 2), static_cast<size_t>(close - open - 2));
        m_out += LinksHtml(ClassifyLinkTarget(target), label, m_resolver);
        return close + 1;
    }

    int BareAddress(Range& r, int w) {
        if (w > r.from && IsMarkdownWordChar(At(w - 1))) return -1;
        if (!StartsWith(r, w, L"http://", 7) && !StartsWith(r, w, L"https://", 8)) return -1;
        int end = w;
        // Stopping at a closing parenthesis keeps it out of an address written in brackets.
        while (end < r.to && !IsBlankOrTab(At(end)) && At(end) != L')')
            ++end;
        // Punctuation at the end belongs to the sentence. The loop cannot eat into the scheme,
        // whose last slash is not in the set, so `end` stays beyond `w` and Convert moves on.
        while (end > w && std::wstring_view(L".,;:!?").find(At(end - 1)) != std::wstring_view::npos)
            --end;
        const std::wstring address = m_line.substr(static_cast<size_t>(w), static_cast<size_t>(end - w));
        // The label is escaped rather than converted, so underscores in an address do not turn
        // into emphasis.
        m_out += LinksHtml(ClassifyLinkTarget(address), HtmlEscape(address), m_resolver);
        return end;
    }

    // Line and output are held by reference and must outlive the converter; the output must not be
    // the line itself.
    const std::wstring& m_line;
    std::wstring& m_out;
    LinkResolver& m_resolver;
};

void AppendInline(std::wstring& out, const std::wstring& line, size_t from, LinkResolver& resolver) {
    InlineConverter(line, out, resolver).Convert(static_cast<int>(from), static_cast<int>(line.size()), 0);
}

enum class OpenList { kNone, kUnordered, kOrdered };

class BlockConverter {
public:
    explicit BlockConverter(std::wstring& out) : m_out(out) {}

    // The order of the tests decides what a line is: fence, code content, blank line, heading,
    // horizontal rule, quote, list item, and paragraph for the rest.
    void Line(std::wstring line) {
        while (!line.empty() && line.back() == L'\r')
            line.pop_back();
        // A fence is looked for even inside a code block, since it is what ends the block. Other
        // Markdown in there is left as it is.
        if (IsCodeFenceLine(line)) {
            if (m_code) {
                m_out += L"</code></pre>\n";
                m_code = false;
            } else {
                FlushAll();
                m_out += L"<pre><code>";
                m_code = true;
            }
            return;
        }
        if (m_code) {
            m_out += HtmlEscape(line);
            m_out += L'\n';
            return;
        }
        size_t i = 0;
        while (i < line.size() && IsBlankOrTab(line[i]))
            ++i;
        // A blank line ends a list too, so an item after it opens a new list.
        if (i == line.size()) {
            FlushAll();
            return;
        }
        if (Heading(line, i)) return;
        const ListLineInfo item = ParseListLine(line);
        // The list parser has the first say: a line it accepts as an item does not become a rule,
        // even if it consists of rule characters.
        if (item.kind == ListLineInfo::kNone && IsHorizontalRule(line)) {
            FlushAll();
            m_out += L"<hr>\n";
            return;
        }
        if (line[i] == L'>') {
            // The quote itself is not flushed here, so that consecutive quote lines end up in one
            // block. Only one space after the sign is dropped; further ones belong to the text.
            FlushParagraph();
            CloseList();
            size_t start = i + 1;
            if (start < line.size() && line[start] == L' ') ++start;
            m_quote.push_back(line.substr(start));
            return;
        }
        if (item.kind != ListLineInfo::kNone) {
            ListItem(line, item);
            return;
        }
        FlushQuote();
        CloseList();
        m_paragraph.push_back(std::move(line));
    }

    void Finish() {
        // A fence left open to the end of the note still gets its closing tags.
        if (m_code) m_out += L"</code></pre>\n";
        m_code = false;
        FlushAll();
    }

private:
    bool Heading(const std::wstring& line, size_t i) {
        // Four or more leading blanks make no heading.
        if (i >= 4) return false;
        size_t n = 0;
        while (i + n < line.size() && line[i + n] == L'#')
            ++n;
        if (n < 1 || n > 6) return false;
        const size_t after = i + n;
        // "#tag" is not a heading, while a lone "#" gives an empty one. Nothing is flushed before
        // this point, because on false the line goes on to the other rules with the open blocks
        // untouched.
        if (after < line.size() && line[after] != L' ') return false;
        FlushAll();
        const std::wstring tag = L"h" + std::to_wstring(n);
        m_out += L"<" + tag + L">";
        if (after < line.size()) AppendInline(m_out, line, after + 1, m_resolver);
        m_out += L"</" + tag + L">\n";
        return true;
    }

    void ListItem(const std::wstring& line, const ListLineInfo& item) {
        FlushParagraph();
        FlushQuote();
        // Tasks and plain bullets count as the same kind, so they can follow each other in one
        // list, whose class comes from its first item.
        const OpenList wanted = item.kind == ListLineInfo::kOrdered ? OpenList::kOrdered : OpenList::kUnordered;
        if (wanted != m_list) {
            CloseList();
            if (wanted == OpenList::kOrdered) {
                // The first item's number is kept, so a list interrupted at 3 can go on with 4.
                m_out += L"<ol start=\"" + std::to_wstring(item.number) + L"\">\n";
            } else {
                m_out += item.kind == ListLineInfo::kTask ? L"<ul class=\"tasks\">\n" : L"<ul class=\"plain\">\n";
            }
            m_list = wanted;
        }
        std::wstring indent;
        // Deeper items are not nested lists but get a margin of 1.5em for every two columns,
        // worked out in integers. Column 6 gives q = 3, so 9 / 2 = 4 plus ".5" is 4.5em; column 4
        // gives 3em; column 1 gives no margin.
        if (const int q = item.markerColumn / 2; q >= 1)
            indent = L" style=\"margin-left:" + std::to_wstring(q * 3 / 2) + (q % 2 ? L".5" : L"") + L"em\"";
        if (item.kind == ListLineInfo::kTask) {
            m_out += item.done ? L"<li class=\"task done\"" : L"<li class=\"task\"";
            m_out += indent;
            m_out +=
                item.done ? L"><input type=\"checkbox\" disabled checked> " : L"><input type=\"checkbox\" disabled> ";
        } else {
            m_out += L"<li" + indent + L">";
        }
        AppendInline(m_out, line, static_cast<size_t>(item.textColumn), m_resolver);
        m_out += L"</li>\n";
    }

    // Each line is converted by itself, so a marker cannot pair with one on another line. Clearing
    // at the end makes a second flush write nothing.
    void FlushLines(std::vector<std::wstring>& lines, const wchar_t* open, const wchar_t* close) {
        if (lines.empty()) return;
        m_out += open;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (k > 0) m_out += L"<br>\n";
            AppendInline(m_out, lines[k], 0, m_resolver);
        }
        m_out += close;
        lines.clear();
    }

    void FlushParagraph() { FlushLines(m_paragraph, L"<p>", L"</p>\n"); }
    void FlushQuote() { FlushLines(m_quote, L"<blockquote><p>", L"</p></blockquote>\n"); }

    void CloseList() {
        if (m_list == OpenList::kUnordered) m_out += L"</ul>\n";
        if (m_list == OpenList::kOrdered) m_out += L"</ol>\n";
        m_list = OpenList::kNone;
    }

    void FlushAll() {
        FlushParagraph();
        FlushQuote();
        CloseList();
    }

    std::wstring& m_out;
    LinkResolver m_resolver;
    // At most one of paragraph, quote and list is open at a time, as Line and ListItem close the
    // other two first. The order in FlushAll therefore cannot swap text.
    std::vector<std::wstring> m_paragraph;
    std::vector<std::wstring> m_quote;
    OpenList m_list = OpenList::kNone;
    bool m_code = false;
};

}  // namespace

std::wstring HtmlEscape(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    AppendEscaped(out, text, 0, text.size());
    return out;
}

std::wstring FileUrlFromPath(const std::wstring& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::wstring out = L"file:///";
    for (const char ch : WideToUtf8(path)) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '-' || b == '.' ||
            b == '/' || b == ':' || b == '_' || b == '~') {
            out += static_cast<wchar_t>(b);
        } else if (b == '\\') {
            out += L'/';
        } else {
            out += L'%';
            out += static_cast<wchar_t>(kHex[b >> 4]);
            out += static_cast<wchar_t>(kHex[b & 15]);
        }
    }
    return out;
}

// Spaces between the characters do not matter: "- - -" counts 3 and is a rule, "--" is too short,
// and "--*" mixes characters. A tab is not skipped and makes it false.
bool IsHorizontalRule(const std::wstring& line) {
    wchar_t first = 0;
    int count = 0;
    for (const wchar_t c : line) {
        if (c == L' ') continue;
        if (count == 0) {
            if (c != L'-' && c != L'*' && c != L'_') return false;
            first = c;
        } else if (c != first) {
            return false;
        }
        ++count;
    }
    return count >= 3;
}

std::wstring MarkdownInline(const std::wstring& text) {
    std::wstring out;
    LinkResolver resolver;
    AppendInline(out, text, 0, resolver);
    return out;
}

std::wstring MarkdownLinks(const LinkTarget& link, const std::wstring& labelHtml) {
    LinkResolver resolver;
    return LinksHtml(link, labelHtml, resolver);
}

std::wstring MarkdownToHtml(const std::wstring& markdown) {
    std::wstring out;
    // The extra quarter is room for tags, to save reallocations; longer output still grows as
    // needed.
    out.reserve(markdown.size() + markdown.size() / 4);
    BlockConverter converter(out);
    for (std::wstring& line : SplitTextLines(markdown))
        converter.Line(std::move(line));
    converter.Finish();
    return out;
}

std::wstring NoteToHtmlDocument(const Note& note, bool print) {
    std::wstring title = NoteDisplayTitle(note, 200);
    // The page needs some title for its head and heading even when the note yields none.
    if (title.empty()) title = L"Notiz";
    const std::wstring tags = JoinWith(note.tags, L", ");
    std::wstring out = L"<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>";
    out += HtmlEscape(title);
    out += L"</title>\n<style>\n";
    out += kStyleSheet;
    out += L"</style></head>\n<body";
    if (print) out += L" onload=\"window.print()\"";
    out += L">\n<h1 class=\"title\">" + HtmlEscape(title) + L"</h1>\n";
    if (!tags.empty()) out += L"<p class=\"meta\">Tags: " + HtmlEscape(tags) + L"</p>\n";
    out += MarkdownToHtml(note.body);
    out += L"</body></html>\n";
    return out;
}

}  // namespace korv
