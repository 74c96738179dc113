// The seven colours a note can carry, by their stored names.
#pragma once

#include <string>
#include <vector>

namespace korv {

// In menu order; the same list for the whole run.
const std::vector<std::wstring>& NoteColorNames();
// 0xRRGGBB of a stored name (compared exactly); 0 for any other text.
unsigned NoteColorValue(const std::wstring& name);

}  // namespace korv
