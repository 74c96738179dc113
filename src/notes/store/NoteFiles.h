// What every reader of a notes folder shares: which files are notes, their
// last-write times and the one read of a note file, which tests can count.
#pragma once

#include "fw/Seam.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// Without '\' and '/' at the end, while longer than one character.
std::wstring WithoutTrailingSeparators(std::wstring folder);
// The last-write FILETIME of a file; false for a folder or when the
// attributes cannot be read.
bool NoteFileTime(const std::wstring& path, uint64_t& fileTime);
// At least 4 characters, ending in ".md" in any case.
bool HasNoteExtension(const std::wstring& name);
// The note id of a file name "<id>.md" (".md" in any case); empty when the
// name is none.
std::wstring NoteIdOfFileName(const std::wstring& name);
// Area id, LF, note id: names a note across notes areas.
std::wstring NoteKey(const std::wstring& areaId, const std::wstring& noteId);
struct ListedNoteFile {
    std::wstring noteId;
    std::wstring key;  // NoteKey
    std::wstring path;
    uint64_t fileTime = 0;  // last write, as listed
};

// The note files of an area's folder; none when it cannot be listed.
std::vector<ListedNoteFile> ListNoteFiles(const std::wstring& areaId, const std::wstring& folder);
// A note file as read.
struct NoteFileContent {
    std::wstring text;
    // The last write of the file the text came from, taken from the handle it
    // was read through before reading: a replace or a write meanwhile cannot
    // pair old text with the new time.
    uint64_t fileTime = 0;
    // A file that is no UTF-8 was written by an editor in the system's ANSI
    // code page and is read in it; these are its bytes as they stand.
    std::optional<std::string> legacyBytes;
};

// The file's text, or the seam's answer.
bool ReadNoteFile(const std::wstring& path, NoteFileContent& content);
bool ReadNoteFile(const std::wstring& path, std::wstring& text);

using NoteFileReadSeam = fw::Seam<std::function<bool(const std::wstring&, std::wstring&)>, struct NoteFileReadSeamTag>;
// The code page of note files that are no UTF-8; 0 stands for the system's
// ANSI code page.
using NoteCodePageSeam = fw::Seam<unsigned, struct NoteCodePageSeamTag>;

}  // namespace korv
