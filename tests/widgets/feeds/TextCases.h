// Tables of text-to-text cases for the feed tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedtest {

using TextCase = std::pair<const wchar_t*, const wchar_t*>;

template <class Fn, size_t N>
void ExpectEachMapsTo(Fn fn, const TextCase (&cases)[N]) {
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fn(in), std::wstring(out)) << in;
}

}  // namespace feedtest
