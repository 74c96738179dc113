#pragma once

#include <string>
#include <vector>

namespace korv {

// The text cut at every separator: k separators give k + 1 pieces.
std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator);

}  // namespace korv
