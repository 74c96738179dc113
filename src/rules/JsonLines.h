// The shared ground of the append-only journals: reading a file of JSON lines
// and the two promises every append keeps. A file that exists but cannot be
// read is left alone until it can be (new ids would repeat old ones, a
// rewrite would drop the history), and an append after a torn last line
// starts a line of its own.
#pragma once

#include "core/Json.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korv {

class JsonLinesFile {
public:
    // Reads the file; false when it exists but could not be read (it is then
    // "unread" and Writable() is false). A missing file reads as empty.
    bool Load(const std::wstring& path, std::wstring& text);
    bool Writable() const { return !m_unread; }
    // What goes in front of the next appended line: a line feed after a torn
    // tail, so that the half line stays apart from the new one.
    const wchar_t* Separator() const { return m_tornTail ? L"\n" : L""; }
    // After each append: a failed one may have left half a line behind.
    void AppendDone(bool ok) { m_tornTail = !ok; }
    // After the whole file was written anew.
    void Rewritten() { m_tornTail = false; }

private:
    bool m_unread = false;
    bool m_tornTail = false;
};

// Calls `fn` for each line that is a JSON object with a numeric "id" above 0
// (within the 64-bit range); a final "\r" is dropped, anything else skipped.
void ForEachJsonLine(const std::wstring& text, const std::function<void(const JsonValue& line, int64_t id)>& fn);

}  // namespace korv
