// "*" and "?" over a whole text: '*' matches any run of characters (none
// too), '?' any one, every other character only what `same` says it equals.
// No brackets, no escapes.
#pragma once

#include <string_view>

namespace korv {

// Backtracks to the last '*' only: enough for '*' and '?', and linear for
// patterns such as "*a*a*a*b", which make a naive recursion explode.
template <typename Same>
bool WildcardMatchWith(std::wstring_view pattern, std::wstring_view text, Same same) {
    constexpr size_t kNone = std::wstring_view::npos;
    size_t p = 0;
    size_t t = 0;
    size_t star = kNone;
    size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == L'?' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (star != kNone) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

}  // namespace korv
