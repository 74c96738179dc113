// What the note benches share: folders of note files with bodies of a given
// size.
#pragma once

#include <string>

namespace korvbench {

// A Markdown body of about `size` characters, different for each index.
std::wstring NoteBenchBody(int index, size_t size);
// `count` note files "n<index>.md" in the folder, of about `size` characters
// each, or, with size 0, of a mix from 200 characters to 40 KB, mostly short.
bool WriteNoteFiles(const std::wstring& folder, int count, size_t size);

}  // namespace korvbench
