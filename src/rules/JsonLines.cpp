/*
 * Reads a journal as one text and walks it line by line, so that a damaged line costs only itself
 * and the entries around it still load.
 */
#include "rules/JsonLines.h"

#include "core/FileUtil.h"

namespace korv {

bool JsonLinesFile::Load(const std::wstring& path, std::wstring& text) {
    text.clear();
    m_tornTail = false;
    if (ReadUtf8File(path, text)) {
        m_unread = false;
        m_tornTail = !text.empty() && text.back() != L'\n';
        return true;
    }
    text.clear();
    // Only a file known to be missing counts as empty; after any other read error the journal
    // stays closed for writing until a later Load() succeeds.
    m_unread = !IsKnownMissing(path);
    return !m_unread;
}

void ForEachJsonLine(const std::wstring& text, const std::function<void(const JsonValue& line, int64_t id)>& fn) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L'\n', pos);
        if (end == std::wstring::npos) end = text.size();
        size_t len = end - pos;
        if (len > 0 && text[pos + len - 1] == L'\r') --len;
        if (len > 0) {
            JsonValue v;
            if (JsonParse(text.substr(pos, len), v) && v.IsObject()) {
                const JsonValue* id = v.Find(L"id");
                long long n = 0;
                if (id && id->IsNumber() && DoubleToInt64(id->Number(), n) && n > 0) fn(v, n);
            }
        }
        pos = end + 1;
    }
}

}  // namespace korv
