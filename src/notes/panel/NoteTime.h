// The date text of a list row: the time of day for a time today, else the
// short date, both in the user's locale.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

std::wstring FormatNoteTime(int64_t seconds);

}  // namespace korv
