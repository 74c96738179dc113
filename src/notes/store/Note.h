// One note in memory, the form of note ids and the cleaning rules every
// stored value passes. Pure functions; the id generator is the only shared
// state.
#pragma once

#include "fw/Seam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

struct Note {
    std::wstring id;  // also the file's base name
    std::wstring title;
    std::wstring body;  // Markdown with LF line ends; the stored cipher text when locked
    std::vector<std::wstring> tags;
    std::wstring color;
    bool pinned = false;
    bool archived = false;
    int64_t created = 0;   // seconds since 1970 (UTC); 0 = not set yet
    int64_t modified = 0;  // seconds since 1970
    int64_t deleted = 0;   // > 0: in the trash since then
    int64_t remind = 0;    // 0 = no reminder
    std::wstring desktop;  // virtual desktop id text; empty = not bound
    std::wstring repeat;   // empty, "daily" or "weekly"
    std::wstring lock;     // empty, "dpapi" or "pw"

    bool operator==(const Note&) const = default;
};

// Bodies longer than this are cut by the reader and refused by the store.
constexpr size_t kNoteBodyMax = 200000;
constexpr size_t kNoteIdLength = 12;

bool IsValidNoteId(const std::wstring& id);
// Pinned first, then newer modified, then the shorter or smaller id.
bool NoteOrder(const Note& a, const Note& b);
std::wstring NoteDisplayTitle(const Note& note, unsigned maximum);

// Without blanks and tabs at the start and blanks, tabs and CR at the end.
std::wstring TrimBlanks(const std::wstring& text);
// CR, LF and TAB become blanks, then TrimBlanks.
std::wstring CleanNoteLine(const std::wstring& text);
// The first form of each tag wins; empty tags and case repeats go.
std::vector<std::wstring> CleanNoteTags(const std::vector<std::wstring>& tags);
// Keeps '#' and ASCII letters and digits.
std::wstring CleanNoteColor(const std::wstring& text);
// CR LF and lone CR become LF.
std::wstring NormalizeNewlines(const std::wstring& text);
std::wstring FormatInt64(int64_t value);
std::wstring JoinWith(const std::vector<std::wstring>& parts, const wchar_t* separator);

// Seconds since 1970 of a FILETIME count; 0 before 1970.
int64_t NoteTimeFromFileTime(uint64_t fileTime);
// The current time in seconds since 1970, from the program's clock.
int64_t NoteNow();

// A fresh 12-character id from the process-wide generator; not yet checked
// against anything.
std::wstring DrawNoteId();

// Tests put a fixed sequence of ids in place of the generator.
using NoteIdSeam = fw::Seam<std::function<std::wstring()>, struct NoteIdSeamTag>;

}  // namespace korv
