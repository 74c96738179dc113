// The one search form of texts (lower case, common Latin accents folded, the
// same length as the input) and the one way of matching notes against the
// terms of a query, with the rank of a match and a preview around its hit.
#pragma once

#include "notes/store/Note.h"

#include <string>
#include <vector>

namespace korv {

struct NoteSearchDoc {
    std::wstring title;
    std::wstring tags;
    std::wstring body;  // empty for a locked note

    bool operator==(const NoteSearchDoc&) const = default;
};

enum SearchRank { kNoMatch = -1, kTitleMatch = 0, kTagMatch = 1, kBodyMatch = 2 };

std::wstring NormalizeForSearch(const std::wstring& text);
std::vector<std::wstring> SplitSearchTerms(const std::wstring& query);
std::wstring JoinWithSpaces(const std::vector<std::wstring>& texts);
NoteSearchDoc BuildNoteSearchDoc(const Note& note);
// -1 no match; 0 every term in the title; 1 in title or tags; 2 some in the body only.
int MatchSearchDoc(const NoteSearchDoc& doc, const std::vector<std::wstring>& terms);
// At most `maximum` units from a word start before the first hit, white space
// runs as one blank, "… " in front when it does not start at the beginning.
std::wstring SearchSnippet(const std::wstring& text, const std::vector<std::wstring>& terms, size_t maximum);
// The same with the text's search form at hand (NormalizeForSearch of it).
std::wstring SearchSnippet(const std::wstring& text, const std::wstring& folded, const std::vector<std::wstring>& terms,
                           size_t maximum);

}  // namespace korv
