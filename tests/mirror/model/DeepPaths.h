// Very deep relative paths, for the pattern tests and the pattern bench.
#pragma once

#include <cstddef>
#include <string>

namespace mirrortest {

// `count` components `name`, joined by '\'.
inline std::wstring NestedPath(const std::wstring& name, int count) {
    std::wstring path = name;
    for (int i = 1; i < count; ++i)
        path += L"\\" + name;
    return path;
}

// Components `name` and then `leaf`, joined by '\', as many as stay within
// `length` characters.
inline std::wstring NestedPathUpTo(const std::wstring& name, const std::wstring& leaf, size_t length) {
    std::wstring path = name;
    while (path.size() + 2 * (name.size() + 1) + leaf.size() <= length)
        path += L"\\" + name;
    return path + L"\\" + leaf;
}

}  // namespace mirrortest
