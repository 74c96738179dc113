// Ids of areas and configurations become folder and file names (notes,
// backups), so an id read from a file must be usable as one path component.
#pragma once

#include <string>

namespace korv {

// False for the empty text, more than 255 characters, "." and "..", path
// separators, control characters, any of <>:"|?*, a trailing dot or blank, and
// the reserved device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9 and
// LPT0-9 with the superscript digits too; in any case, with or without an
// extension). Used for area and configuration ids alike.
bool IsSafeIdComponent(const std::wstring& id);

}  // namespace korv
