// The tags of a note: its front-matter tags, hashtags written in the body and
// the tags field of the editor. A tag list keeps the first written form of a
// tag and no two tags that are equal once lower-cased.
#pragma once

#include "notes/store/Note.h"

#include <string>
#include <vector>

namespace korv {

std::vector<std::wstring> FindHashTags(const std::wstring& body);
// Pieces between ",", ";", LF and CR, without leading '#'.
std::vector<std::wstring> ParseTagsField(const std::wstring& text);
void AddTagUnique(std::vector<std::wstring>& tags, const std::wstring& tag);
std::wstring JoinTags(const std::vector<std::wstring>& tags);
// Front-matter tags, then the body's hashtags.
std::vector<std::wstring> NoteTagList(const Note& note);

}  // namespace korv
