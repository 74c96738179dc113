// The files a save that failed at the end leaves a note's edits in, beside
// the notes of its area: "<id>.unsaved.txt", then "<id>.unsaved-2.txt" and
// so on, so that a later failure never overwrites an earlier file. The store
// never takes them for notes.
#pragma once

#include "notes/store/Note.h"

#include <string>
#include <vector>

namespace korv {

// The first of the note's names that no file holds yet.
std::wstring NextNoteRecoveryPath(const std::wstring& folder, const std::wstring& noteId);
// The recovery files of that note in the folder, the first name first.
std::vector<std::wstring> NoteRecoveryFiles(const std::wstring& folder, const std::wstring& noteId);
// Every recovery file in the folder, by name.
std::vector<std::wstring> AllNoteRecoveryFiles(const std::wstring& folder);
// The title, tags and body of a note as a recovery file holds them.
std::wstring NoteRecoveryText(const Note& note);
// Title, tags and body back from a recovery file's text; false when the text
// is not of that form.
bool ParseNoteRecoveryText(const std::wstring& text, Note& note);

}  // namespace korv
