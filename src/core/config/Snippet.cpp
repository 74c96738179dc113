#include "core/config/Snippet.h"

#include "core/FileUtil.h"
#include "core/config/AreaReadHelpers.h"

#include <utility>

namespace korv {

namespace {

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
    AddKeywordToken(token, keywords);

    std::wstring out;
    for (size_t i = 0; i < keywords.size(); ++i) {
        if (i > 0) out += L", ";
        out += keywords[i];
    }
    return out;
}

bool ParseSnippetHeader(Snippet& snippet, const std::wstring& line) {
    if (line.size() < 2 || line[0] != L'@') return false;
    size_t colon = line.find(L':');
    size_t keyLength = colon == std::wstring::npos ? std::wstring::npos : colon - 1;
    std::wstring key = AsciiLower(TrimSpaceTab(line.substr(1, keyLength)));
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
            if (c > 32) shortcut += c;
        }
        snippet.shortcut = std::move(shortcut);
    } else if (key == L"format") {
        std::wstring f = AsciiLower(value);
        snippet.format = (f == L"html" || f == L"rtf") ? L"html" : L"text";
    } else {
        return false;
    }
    return true;
}

void ParseSnippetBlock(std::vector<std::wstring>& lines, std::vector<Snippet>& result) {
    DropEmptyEnds(lines);
    Snippet s;
    size_t headers = 0;
    while (headers < lines.size() && ParseSnippetHeader(s, lines[headers]))
        ++headers;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(headers));
    DropEmptyEnds(lines);

    if (!lines.empty() && result.size() < kMaxSnippets) {
        s.title = lines[0];
        if (lines.size() == 1) {
            s.text = lines[0];
        } else {
            size_t total = 0;
            for (size_t i = 1; i < lines.size(); ++i)
                total += lines[i].size() + 1;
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
    lines.clear();
}

std::vector<Snippet> ParseSnippetText(const std::wstring& text) {
    std::vector<Snippet> result;
    std::vector<std::wstring> block;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(L'\n', pos);
        bool last = end == std::wstring::npos;
        if (last) end = text.size();
        size_t e = end;
        while (e > pos && (text[e - 1] == L'\r' || text[e - 1] == L' ' || text[e - 1] == L'\t'))
            --e;
        std::wstring line = text.substr(pos, e - pos);
        if (line == L"---") {
            ParseSnippetBlock(block, result);
        } else {
            block.push_back(std::move(line));
        }
        if (last) break;
        pos = end + 1;
    }
    ParseSnippetBlock(block, result);
    return result;
}

std::wstring SnippetsToText(const std::vector<Snippet>& snippets) {
    std::wstring out;
    for (size_t i = 0; i < snippets.size(); ++i) {
        const Snippet& s = snippets[i];
        if (i > 0) out += L"---\n";
        if (!s.group.empty()) out += L"@gruppe: " + s.group + L"\n";
        if (!s.shortcut.empty()) out += L"@kuerzel: " + s.shortcut + L"\n";
        if (!s.keywords.empty()) out += L"@stichworte: " + s.keywords + L"\n";
        if (s.format == L"html") out += L"@format: html\n";
        if (s.favorite) out += L"@favorit\n";
        if (s.isProtected) out += L"@geschuetzt\n";
        out += s.title;
        out += L'\n';
        out += s.text;
        out += L'\n';
    }
    return out;
}

}  // namespace korv
