/*
 * Turns a list of snippets into plain lines and back. SnippetsToText sends each header, title and
 * text line through AppendLine; ParseSnippetText cuts lines with ReadLine, gathers them until a
 * separator and hands the block to ParseSnippetBlock, which takes the leading header lines, then
 * the title, then the text. The two directions mirror each other: ReadLine undoes the mark
 * AppendLine puts at a line's end, and ReadTitle the one WrittenTitle puts in front, so a change
 * to one side needs the same change on the other.
 */
#include "core/config/Snippet.h"

#include "core/FileUtil.h"
#include "core/config/AreaReadHelpers.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kSeparatorLine[] = L"---";

// CR is not in this set, so the writer puts no mark behind a line that ends in CR and the reader
// drops that CR.
bool IsOpenEnd(wchar_t c) { return c == L' ' || c == L'\t' || c == kSnippetKeepMark; }

bool IsTrimmedAtEnd(wchar_t c) { return c == L'\r' || c == L' ' || c == L'\t'; }

// The end of text[begin, end) once trailing CRs, blanks and tabs are gone.
size_t TrimmedEnd(const std::wstring& text, size_t begin, size_t end) {
    while (end > begin && IsTrimmedAtEnd(text[end - 1]))
        --end;
    return end;
}

// One line of the snippet text as the reader takes it.
std::wstring ReadLine(const std::wstring& text, size_t begin, size_t end) {
    size_t e = end;
    // CRs go first, so that the mark is still found as the last character when the text has CR LF
    // line ends.
    while (e > begin && text[e - 1] == L'\r')
        --e;
    // "a", blank, mark gives back "a" and the blank. A mark behind an ordinary letter is content
    // and stays, and so does a mark that is the whole line, hence the test for two characters.
    if (e - begin >= 2 && text[e - 1] == kSnippetKeepMark && IsOpenEnd(text[e - 2]))
        return text.substr(begin, e - 1 - begin);
    return text.substr(begin, TrimmedEnd(text, begin, e) - begin);
}

// The line and a line feed; the keep mark behind an end the reader would
// trim or misread.
void AppendLine(std::wstring& out, const std::wstring& line) {
    out += line;
    // A line that ends in the mark itself gets a second one, because ReadLine takes exactly one
    // away. An empty line has no end to guard.
    if (!line.empty() && IsOpenEnd(line.back())) out += kSnippetKeepMark;
    out += L'\n';
}

std::wstring OneLine(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

// A title line the reader would not take for the title as it stands: after
// its leading keep marks, a header line or the separator (neither can start
// with the mark, so the marks in front are what the writer put there).
bool TitleNeedsMark(const std::wstring& title) {
    // Looking past all leading marks makes the answer the same before and after one mark is added,
    // so WrittenTitle and ReadTitle agree. "@favorit" is written with one mark and a title that
    // already has one gets two; reading takes one off in both cases.
    const size_t at = title.find_first_not_of(kSnippetKeepMark);
    const std::wstring rest = at == std::wstring::npos ? std::wstring() : title.substr(at);
    // ParseSnippetHeader stores what it reads, so the test gives it a throwaway snippet.
    Snippet scratch;
    return rest == kSeparatorLine || ParseSnippetHeader(scratch, rest);
}

std::wstring WrittenTitle(const std::wstring& title) {
    std::wstring line = OneLine(title);
    return TitleNeedsMark(line) ? kSnippetKeepMark + line : line;
}

std::wstring ReadTitle(const std::wstring& line) {
    // A leading mark in front of an ordinary title belongs to the title and is kept.
    return !line.empty() && line[0] == kSnippetKeepMark && TitleNeedsMark(line) ? line.substr(1) : line;
}

// Empty lines between filled ones stay, as they are part of the snippet's text.
void DropEmptyEnds(std::vector<std::wstring>& lines) {
    size_t first = 0;
    while (first < lines.size() && lines[first].empty())
        ++first;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
}

}  // namespace

std::wstring TrimSpaceTab(const std::wstring& text) { return TrimChars(text, L" \t"); }

std::wstring AsciiLower(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

void AddKeywordToken(const std::wstring& token, std::vector<std::wstring>& keywords) {
    std::wstring t = TrimSpaceTab(token);
    if (t.empty()) return;
    t = CutText(std::move(t), kMaxKeywordChars);
    std::wstring lower = AsciiLower(t);
    // The comparison runs on the cut form, so two long words with the same first 40 characters
    // count as one. The spelling that came first is the one kept.
    for (const std::wstring& k : keywords) {
        if (AsciiLower(k) == lower) return;
    }
    if (keywords.size() >= kMaxKeywords) return;
    keywords.push_back(std::move(t));
}

std::wstring NormalizeKeywords(const std::wstring& text) {
    std::vector<std::wstring> keywords;
    std::wstring token;
    for (wchar_t c : text) {
        if (c == L',' || c == L';' || c == L'\r' || c == L'\n') {
            AddKeywordToken(token, keywords);
            token.clear();
        } else {
            token += c;
        }
    }
    // The last keyword has no delimiter behind it. After a closing "," the token is empty and
    // AddKeywordToken drops it.
    AddKeywordToken(token, keywords);

    std::wstring out;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (i > 0) out += L", ";
        out += keywords[i];
    }
    return out;
}

// An unknown key returns false and leaves the snippet as it was; ParseSnippetBlock then takes that
// line for the title.
bool ParseSnippetHeader(Snippet& snippet, const std::wstring& line) {
    if (line.size() < 2 || line[0] != L'@') return false;
    size_t colon = line.find(L':');
    // The key starts behind the "@", so its length is one less than the colon's position: in
    // "@tags: a" the colon is at 5 and the key has 4 characters. Without a colon the key runs to
    // the end of the line.
    size_t keyLength = colon == std::wstring::npos ? std::wstring::npos : colon - 1;
    std::wstring key = AsciiLower(TrimSpaceTab(line.substr(1, keyLength)));
    // The two flags are recognised only without a colon and the other keys only with one;
    // "@favorit:" is no header.
    if (colon == std::wstring::npos) {
        if (key == L"favorit") {
            snippet.favorite = true;
            return true;
        }
        if (key == L"geschuetzt") {
            snippet.isProtected = true;
            return true;
        }
        return false;
    }

    std::wstring value = TrimSpaceTab(line.substr(colon + 1));
    if (key == L"gruppe") {
        snippet.group = value;
    } else if (key == L"stichworte" || key == L"keywords" || key == L"tags") {
        snippet.keywords = NormalizeKeywords(value);
    } else if (key == L"kuerzel") {
        std::wstring shortcut;
        for (wchar_t c : value) {
            // Blanks inside the value go too: "a b" becomes "ab".
            if (c > 32) shortcut += c;
        }
        snippet.shortcut = std::move(shortcut);
    } else if (key == L"format") {
        std::wstring f = AsciiLower(value);
        // "rtf" is stored as "html". Any other value falls back to "text", and the line still
        // counts as a header.
        snippet.format = (f == L"html" || f == L"rtf") ? L"html" : L"text";
    } else {
        return false;
    }
    return true;
}

void ParseSnippetBlock(std::vector<std::wstring>& lines, std::vector<Snippet>& result) {
    DropEmptyEnds(lines);
    Snippet s;
    // Headers end at the first line that is not one, so a line such as "@gruppe: x" further down
    // stays text. When a key is repeated, the later value wins.
    size_t headers = 0;
    while (headers < lines.size() && ParseSnippetHeader(s, lines[headers]))
        ++headers;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(headers));
    // Once the headers are gone, blank lines may stand in front again; without this second pass
    // one of them would become the title.
    DropEmptyEnds(lines);

    // A block of headers alone adds nothing, and neither does a block beyond the limit; its lines
    // are cleared all the same.
    if (!lines.empty() && result.size() < kMaxSnippets) {
        s.title = ReadTitle(lines[0]);
        if (lines.size() == 1) {
            // A snippet of one line uses that line as both title and text.
            s.text = s.title;
        } else {
            size_t total = 0;
            for (size_t i = 1; i < lines.size(); ++i)
                total += lines[i].size() + 1;
            // One character beyond the limit is enough to show that the text is too long, so a
            // huge block does not reserve its full size.
            s.text.reserve(std::min(total, kMaxSnippetTextChars + 1));
            for (size_t i = 1; i < lines.size(); ++i) {
                if (i > 1) s.text += L'\n';
                s.text += lines[i];
                if (s.text.size() > kMaxSnippetTextChars) break;  // the rest is cut anyway
            }
        }
        s.text = CutText(std::move(s.text), kMaxSnippetTextChars);
        result.push_back(std::move(s));
    }
    // ParseSnippetText fills the same vector again for the next block.
    lines.clear();
}

std::vector<Snippet> ParseSnippetText(const std::wstring& text) {
    std::vector<Snippet> result;
    std::vector<std::wstring> block;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(L'\n', pos);
        bool last = end == std::wstring::npos;
        // The last line may lack a line feed. If the text ends in one, this yields an empty line,
        // which DropEmptyEnds removes.
        if (last) end = text.size();
        std::wstring line = ReadLine(text, pos, end);
        if (line == kSeparatorLine) {
            ParseSnippetBlock(block, result);
        } else {
            block.push_back(std::move(line));
        }
        if (last) break;
        pos = end + 1;
    }
    // No separator follows the last snippet, so its block is still waiting here.
    ParseSnippetBlock(block, result);
    return result;
}

bool IsSnippetSeparatorLine(const std::wstring& line) {
    // Length 3 after trimming together with the prefix means the rest is exactly "---", without
    // building a trimmed copy.
    return TrimmedEnd(line, 0, line.size()) == 3 && line.starts_with(kSeparatorLine);
}

std::wstring SnippetsToText(const std::vector<Snippet>& snippets) {
    std::wstring out;
    for (size_t i = 0; i < snippets.size(); ++i) {
        const Snippet& s = snippets[i];
        if (i > 0) AppendLine(out, kSeparatorLine);
        if (!s.group.empty()) AppendLine(out, L"@gruppe: " + OneLine(s.group));
        if (!s.shortcut.empty()) AppendLine(out, L"@kuerzel: " + OneLine(s.shortcut));
        if (!s.keywords.empty()) AppendLine(out, L"@stichworte: " + OneLine(s.keywords));
        // "text" is the default of a new Snippet and needs no header.
        if (s.format == L"html") AppendLine(out, L"@format: html");
        if (s.favorite) AppendLine(out, L"@favorit");
        if (s.isProtected) AppendLine(out, L"@geschuetzt");
        AppendLine(out, WrittenTitle(s.title));
        size_t start = 0;
        while (true) {
            const size_t lf = s.text.find(L'\n', start);
            AppendLine(out, s.text.substr(start, lf == std::wstring::npos ? std::wstring::npos : lf - start));
            if (lf == std::wstring::npos) break;
            start = lf + 1;
        }
    }
    return out;
}

}  // namespace korv
