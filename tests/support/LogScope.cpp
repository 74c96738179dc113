/*
 * Sends the program log at debug level to a file in its own temporary folder and turns that file
 * back into messages, taking one JSON object per line. Counting goes through the same reading, so
 * both see the file as it stands at the call.
 */
#include "support/LogScope.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Log.h"

#include <algorithm>

namespace korvtest {

LogScope::LogScope() { korv::Log::Init(m_dir / L"app.log", korv::Log::kDebug, 1 << 20); }

LogScope::~LogScope() { korv::Log::SetLevel(korv::Log::kOff); }

std::vector<std::wstring> LogScope::Messages() const {
    std::vector<std::wstring> messages;
    std::wstring text;
    if (!korv::ReadUtf8File(m_dir / L"app.log", text)) return messages;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // A last line without a line break still counts; start then lands past the text and ends
        // the loop.
        if (end == std::wstring::npos) end = text.size();
        korv::JsonValue line;
        if (korv::JsonParse(text.substr(start, end - start), line))
            if (const korv::JsonValue* msg = line.Find(L"msg")) messages.push_back(msg->AsString());
        start = end + 1;
    }
    return messages;
}

int LogScope::Count(const std::wstring& message) const {
    const std::vector<std::wstring> all = Messages();
    return static_cast<int>(std::count(all.begin(), all.end(), message));
}

}  // namespace korvtest
