/*
 * Checks how a file extension finds its category and how the user's overrides are brought into a
 * valid form first. NormaliseRuleCategories changes the map in place and returns how many entries
 * it dropped; CategoryOfExtension then reads such a map before the built-in lists.
 */
#include "rules/model/RuleCategories.h"

#include <gtest/gtest.h>

#include <string>

using korv::CategoryOfExtension;
using korv::RuleCategoryMap;

TEST(RuleCategories, BuiltinListsAndLookups) {
    EXPECT_EQ(korv::BuiltinCategoryIds(),
              (std::vector<std::wstring>{L"documents", L"pdf", L"tables", L"presentations", L"images", L"videos",
                                         L"archives", L"programs", L"code"}));
    EXPECT_EQ(korv::BuiltinCategoryExtensions().size(), 6u + 1 + 5 + 3 + 11 + 7 + 9 + 7 + 20);
    EXPECT_EQ(CategoryOfExtension(L"PDF", nullptr), L"pdf");
    EXPECT_EQ(CategoryOfExtension(L"log", nullptr), L"");
    EXPECT_EQ(CategoryOfExtension(L"", nullptr), L"");
    EXPECT_EQ(CategoryOfExtension(L"7z", nullptr), L"archives");
    // An override to the empty text takes txt out of its category; docx has no override and falls
    // back to the built-in list.
    const RuleCategoryMap overrides = {{L"md", L"code"}, {L"txt", L""}};
    EXPECT_EQ(CategoryOfExtension(L"MD", &overrides), L"code");
    EXPECT_EQ(CategoryOfExtension(L"txt", &overrides), L"");
    EXPECT_EQ(CategoryOfExtension(L"docx", &overrides), L"documents");
}

TEST(RuleCategories, OverridesAreCleaned) {
    RuleCategoryMap map = {
        {L".MD ", L"Code"},
        {L"tar.gz", L"archives"},
        {L"bad", L"music"},
        {L"a b", L"pdf"},
        {std::wstring(21, L'k'), L"pdf"},
        {std::wstring(20, L'q'), L"pdf"},
        {L"*.txt", L""},
        {L"x?", L"pdf"},
        {L"...", L"pdf"},
        {L"Log", L" pdf"},
    };
    // Dropped are the unknown category, the inner space, 21 characters, the inner wildcard, the
    // key of dots alone, and " pdf", as categories are lowered but not trimmed. An empty category
    // is valid.
    EXPECT_EQ(korv::NormaliseRuleCategories(map), 6);
    EXPECT_EQ(map, (RuleCategoryMap{
                       {L"md", L"code"}, {L"tar.gz", L"archives"}, {std::wstring(20, L'q'), L"pdf"}, {L"txt", L""}}));

    // Of two keys that become equal the first in key order stays.
    RuleCategoryMap twice = {{L"MD", L"code"}, {L"md", L"documents"}};
    // Capitals sort before small letters, so MD comes first and its code wins.
    EXPECT_EQ(korv::NormaliseRuleCategories(twice), 1);
    EXPECT_EQ(twice, (RuleCategoryMap{{L"md", L"code"}}));

    RuleCategoryMap many;
    for (int i = 0; i < 510; ++i)
        many[L"e" + std::to_wstring(1000 + i)] = L"pdf";
    // All 510 keys are valid and distinct; the 10 beyond the limit of 500 go.
    EXPECT_EQ(korv::NormaliseRuleCategories(many), 10);
    EXPECT_EQ(many.size(), 500u);
}

TEST(RuleCategories, LowerLeafName) {
    EXPECT_EQ(korv::LowerLeafName(L"C:\\Bilder\\Screenshots"), L"screenshots");
    EXPECT_EQ(korv::LowerLeafName(L"c:/a/Captures"), L"captures");
    EXPECT_EQ(korv::LowerLeafName(L"Ordner"), L"ordner");
    EXPECT_EQ(korv::LowerLeafName(L"C:\\"), L"");
}
