// What the note panel's window tests share: a host window, note files and
// typing into a field.
#pragma once

#include "fw/Win32.h"
#include "notes/store/Note.h"

#include <string>

namespace korvtest {

// A visible popup window of that size to hold a panel.
HWND MakeNotePanelHost(int width, int height);
// A note file written as the store writes it.
void WriteNoteFile(const std::wstring& folder, const korv::Note& note);
korv::Note MakeNote(const std::wstring& id, const std::wstring& title, const std::wstring& body, int64_t modified);
std::wstring ReadText(const std::wstring& path);
// Characters as the keyboard gives them; the field reports EN_CHANGE.
void TypeInto(HWND field, const std::wstring& text);

}  // namespace korvtest
