// The text of a note file: a block of "key: value" lines between two "---"
// lines, then the Markdown body. Pure; the store does the file work.
#pragma once

#include "notes/store/Note.h"

#include <cstdint>
#include <string>

namespace korv {

struct NoteFrontMatter {
    // Cleans only the title; the store cleans the rest before it writes.
    static std::wstring Write(const Note& note);
    // Never fails. `cut`, when given, tells whether the body was longer than
    // the limit and was cut.
    static Note Read(const std::wstring& text, const std::wstring& id, int64_t defaultTime, bool* cut = nullptr);
};

// The leading signed decimal integer of a text, clamped to the 64-bit range;
// 0 without digits.
int64_t LeadingInt64(const std::wstring& text);

}  // namespace korv
