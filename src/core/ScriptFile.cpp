/*
 * Converts between a ScriptFile record and its text on disk, a few "key=value" lines followed by
 * the script's source. Writing goes through ComposeScriptText into an atomic file write; reading
 * goes through ParseScriptText, which walks the text line by line and fills a fresh record. Keys
 * the parser does not know are skipped, and a repeated key keeps its last value.
 */
#include "core/ScriptFile.h"

#include "core/FileUtil.h"

#include <algorithm>

namespace korv {

namespace {

std::wstring WithoutCr(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
    return text;
}

std::wstring HeaderValue(std::wstring value) {
    std::replace(value.begin(), value.end(), L'\r', L' ');
    std::replace(value.begin(), value.end(), L'\n', L' ');
    return value;
}

}  // namespace

std::wstring ComposeScriptText(const ScriptFile& script) {
    return L"language=" + HeaderValue(script.language) + L"\nicon=" + HeaderValue(script.icon) + L"\ndir=" +
           HeaderValue(script.dir) + L"\n---\n" + WithoutCr(script.body);
}

ScriptFile ParseScriptText(const std::wstring& text) {
    ScriptFile script;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(L'\n', start);
        const size_t next = end == std::wstring::npos ? text.size() : end + 1;
        std::wstring line = text.substr(start, (end == std::wstring::npos ? text.size() : end) - start);
        // Files saved with CRLF would otherwise miss the "---" comparison and keep a CR in each
        // header value.
        while (!line.empty() && line.back() == L'\r')
            line.pop_back();
        start = next;
        if (line == L"---") {
            // Everything after the first separator is body, including later "---" lines.
            script.body = WithoutCr(text.substr(start));
            break;
        }
        // Split at the first "=", so "dir=C:\a=b" gives the value "C:\a=b".
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        const std::wstring key = line.substr(0, eq);
        std::wstring value = line.substr(eq + 1);
        if (key == L"language")
            script.language = std::move(value);
        else if (key == L"icon")
            script.icon = std::move(value);
        else if (key == L"dir")
            script.dir = std::move(value);
    }
    return script;
}

bool ReadScriptFile(const std::wstring& path, ScriptFile& script) {
    std::wstring text;
    if (!ReadUtf8File(path, text)) return false;
    script = ParseScriptText(text);
    return true;
}

bool WriteScriptFile(const std::wstring& path, const ScriptFile& script) {
    return WriteFileAtomic(path, ComposeScriptText(script));
}

}  // namespace korv
