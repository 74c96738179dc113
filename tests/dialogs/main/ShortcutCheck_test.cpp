// The five shortcut fields of the settings dialog checked together: the first
// refusal names its field and its text; fields meet as parsed combinations.
#include "dialogs/main/ShortcutCheck.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using korv::CheckShortcuts;
using korv::ShortcutRefusal;
using Fields = std::array<std::wstring, korv::kShortcutFieldCount>;

// The index in a refusal is the position in the array: 0 peek, 1 search, 2 focus, 3 snippet, 4
// note. A field is compared with the ones before it, so of two equal fields the later one is
// refused.
TEST(CheckShortcuts, TheFirstRefusalNamesItsFieldAndText) {
    struct Case {
        const char* what;
        Fields fields;
        std::optional<ShortcutRefusal> expected;
    };
    // Peek has one text, 44. The other fields have two each, the first for an unusable combination
    // and the second for one already taken, such as 576 and 577 for search. Case and modifier
    // order do not count: "alt+ctrl+SPACE" equals "ctrl+alt+space" and gives 577. Empty fields
    // after peek are off and never clash with each other.
    const Case cases[] = {
        {"defaults", {L"ctrl+alt+space", L"ctrl+alt+f", L"ctrl+alt+b", L"ctrl+alt+t", L"ctrl+alt+n"}, std::nullopt},
        {"all but peek off", {L"ctrl+alt+space", L"", L"", L"", L""}, std::nullopt},
        {"peek may be win+space", {L"win+space", L"ctrl+alt+f", L"", L"", L""}, std::nullopt},
        {"empty peek", {L"", L"", L"", L"", L""}, ShortcutRefusal{0, 44}},
        {"peek without modifier", {L"space", L"", L"", L"", L""}, ShortcutRefusal{0, 44}},
        {"search win+space", {L"ctrl+alt+space", L"win+space", L"", L"", L""}, ShortcutRefusal{1, 576}},
        {"search invalid", {L"ctrl+alt+space", L"ctrl+", L"", L"", L""}, ShortcutRefusal{1, 576}},
        {"search as peek", {L"ctrl+alt+space", L"alt+ctrl+SPACE", L"", L"", L""}, ShortcutRefusal{1, 577}},
        {"focus win+space", {L"ctrl+alt+space", L"", L"win+space", L"", L""}, ShortcutRefusal{2, 585}},
        {"focus as search, written otherwise",
         {L"ctrl+alt+space", L"ctrl+alt+f", L"alt+ctrl+F", L"", L""},
         ShortcutRefusal{2, 586}},
        {"focus as peek", {L"ctrl+shift+x", L"", L"shift+ctrl+x", L"", L""}, ShortcutRefusal{2, 586}},
        {"snippet invalid", {L"ctrl+alt+space", L"", L"", L"ctrl+home", L""}, ShortcutRefusal{3, 400}},
        {"snippet as focus", {L"ctrl+alt+space", L"", L"ctrl+alt+b", L"ctrl+alt+b", L""}, ShortcutRefusal{3, 401}},
        {"note win+space", {L"ctrl+alt+space", L"", L"", L"", L"win+space"}, ShortcutRefusal{4, 1223}},
        {"note as snippet", {L"ctrl+alt+space", L"", L"", L"ctrl+alt+t", L"ctrl+alt+t"}, ShortcutRefusal{4, 1224}},
        {"note as search", {L"ctrl+alt+space", L"ctrl+alt+n", L"", L"", L"ctrl+alt+n"}, ShortcutRefusal{4, 1224}},
        {"the earlier field is refused first",
         {L"ctrl+alt+space", L"win+space", L"", L"", L"x"},
         ShortcutRefusal{1, 576}},
    };
    for (const Case& c : cases) {
        const std::optional<ShortcutRefusal> got = CheckShortcuts(c.fields);
        // Both sides must agree on whether there is a refusal before either is dereferenced. After
        // that, an empty `got` means the case was expected to pass and has nothing more to
        // compare.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_EQ(got->field, c.expected->field) << c.what;
        EXPECT_EQ(got->textId, c.expected->textId) << c.what;
    }
}

}  // namespace
