// Sorting index entries into kinds of programs, and matching them by words.
#pragma once

#include <string>
#include <vector>

namespace korv {

enum EntryCategory : int {
    kEntryNone = 0,
    kEntryOffice = 1,  // everyday and office programs
    kEntryGame = 2,
    kEntryWindowsTool = 3,
};

// By keywords of the name and of the folder the path lies in.
int ClassifyEntry(const std::wstring& name, const std::wstring& path);

// The pieces between blanks and tabs, lower-cased.
std::vector<std::wstring> SearchWords(const std::wstring& text);
// Every word is a substring of text (compared as they are).
bool ContainsAllWords(const std::wstring& text, const std::vector<std::wstring>& words);
// Every word of the query is in the text, without regard to case; an empty
// query matches everything.
bool MatchesAllWords(const std::wstring& text, const std::wstring& query);

}  // namespace korv
