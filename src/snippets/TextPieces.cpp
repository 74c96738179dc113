/*
 * Cuts a text in one pass and keeps empty pieces: "a;;b" at ';' gives "a", "" and "b", and an
 * empty text gives one empty piece.
 */
#include "snippets/TextPieces.h"

namespace korv {

std::vector<std::wstring> SplitPieces(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find(separator, pos);
        if (at == std::wstring::npos) {
            pieces.push_back(text.substr(pos));
            return pieces;
        }
        pieces.push_back(text.substr(pos, at - pos));
        pos = at + 1;
    }
}

}  // namespace korv
