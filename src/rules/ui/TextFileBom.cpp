#include "rules/ui/TextFileBom.h"

#include "core/FileUtil.h"

namespace korv {

bool WriteTextFileBom(const std::wstring& path, const std::wstring& text, bool withMark) {
    // U+FEFF in UTF-8 is the mark's three bytes EF BB BF.
    if (!withMark) return WriteFileAtomicFreshTemp(path, text);
    std::wstring marked;
    marked.reserve(text.size() + 1);
    marked += L'\xFEFF';
    marked += text;
    return WriteFileAtomicFreshTemp(path, marked);
}

}  // namespace korv
