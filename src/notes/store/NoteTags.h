// The tags of a note: its front-matter tags, hashtags written in the body and
// the tags field of the editor. A tag list keeps the first written form of a
// tag and no two tags that are equal once lower-cased.
#pragma once

#include "notes/store/Note.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korv {

std::vector<std::wstring> FindHashTags(const std::wstring& body);
// Pieces between ",", ";", LF and CR, without leading '#'.
std::vector<std::wstring> ParseTagsField(const std::wstring& text);
// A tag list being built: a tag is added unless one kept equals it once both
// are lower-cased. Each tag is lower-cased once, so that building a list of n
// tags takes time in n, not n squared.
class UniqueTags {
public:
    void Add(const std::wstring& tag);
    std::vector<std::wstring> Take() { return std::move(m_tags); }

private:
    std::vector<std::wstring> m_tags;
    std::unordered_set<std::wstring> m_lower;
};
std::wstring JoinTags(const std::vector<std::wstring>& tags);
// Front-matter tags, then the body's hashtags.
std::vector<std::wstring> NoteTagList(const Note& note);

}  // namespace korv
