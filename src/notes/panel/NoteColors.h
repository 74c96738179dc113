// The seven colour names a note may carry and their colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// In menu order; the same list on every call.
const std::vector<std::wstring>& NoteColorNames();
// 0xRRGGBB of an exact name; 0 for an empty or unknown one.
uint32_t NoteColorValue(const std::wstring& name);

}  // namespace korv
