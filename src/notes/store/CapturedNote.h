// Notes made from text captured anywhere on the desktop (the quick note, the
// clipboard) and the Markdown links of copied files.
#pragma once

#include "notes/store/Note.h"

#include <string>
#include <vector>

namespace korv {

// A fresh note of the text without leading blank lines and trailing white
// space, with the source as a quote line and the tag; false, and the note
// untouched, when no text remains.
bool NoteFromCapturedText(const std::wstring& text, const std::wstring& source, const std::wstring& tag, Note& note);
// One link for one path; for more, one "- " line per path.
std::wstring MarkdownLinkList(const std::vector<std::wstring>& paths);

}  // namespace korv
