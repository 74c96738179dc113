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
    // A file that is not plain UTF-8 (UTF-16, UTF-8 with stray bytes or NUL
    // characters, a file in the ANSI code page): its bytes as they stand,
    // which a UTF-8 save would not give back.
    std::optional<std::string> legacyBytes;
};

// The character a NUL of a note's text becomes: the editor control would end
// the text there.
inline constexpr wchar_t kNoteNulStandIn = L'\x2400';
void ReplaceNulCharacters(std::wstring& text);

// The text of a note file's bytes: UTF-16 after its byte-order mark; UTF-8,
// where each byte that is no UTF-8 is taken from the code page on its own;
// the code page alone when no multi-byte UTF-8 sequence is valid. NUL
// characters become kNoteNulStandIn. `plain` tells whether the bytes were
// UTF-8 without NUL, which a UTF-8 save writes back as they were.
std::wstring DecodeNoteBytes(const std::string& bytes, unsigned codePage, bool& plain);

// The file's text, or the seam's answer.
bool ReadNoteFile(const std::wstring& path, NoteFileContent& content);
bool ReadNoteFile(const std::wstring& path, std::wstring& text);

using NoteFileReadSeam = fw::Seam<std::function<bool(const std::wstring&, std::wstring&)>, struct NoteFileReadSeamTag>;
// The code page of note files that are no UTF-8; 0 stands for the system's
// ANSI code page.
using NoteCodePageSeam = fw::Seam<unsigned, struct NoteCodePageSeamTag>;

}  // namespace korv
