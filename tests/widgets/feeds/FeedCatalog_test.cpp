// The built-in feed catalogue: well-formed entries in their categories and
// the look-ups of the area settings.
#include "widgets/feeds/FeedCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using korv::FeedCatalog;

std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

TEST(FeedCatalog, EntriesAreWellFormedAndCategoriesContiguous) {
    ASSERT_EQ(FeedCatalog::Count(), 91u);
    struct Category {
        const wchar_t* de;
        const wchar_t* en;
        size_t count;
    } categories[] = {
        {L"Nachrichten", L"News (German)", 19},
        {L"International", L"International", 14},
        {L"Technik", L"Technology", 13},
        {L"Entwicklung", L"Development", 10},
        {L"Sicherheit", L"Security", 4},
        {L"Wissenschaft", L"Science", 11},
        {L"Wirtschaft", L"Business", 4},
        {L"Sport", L"Sports", 4},
        {L"Kultur und Unterhaltung", L"Culture and entertainment", 8},
        {L"Sonstiges", L"Miscellaneous", 4},
    };
    size_t index = 0;
    std::set<std::wstring> urls;
    std::set<std::wstring> names;
    for (const Category& c : categories) {
        for (size_t i = 0; i < c.count; ++i, ++index) {
            const korv::FeedCatalogEntry& e = FeedCatalog::Entry(index);
            EXPECT_EQ(std::wstring(e.categoryDe), c.de) << index;
            EXPECT_EQ(std::wstring(e.categoryEn), c.en) << index;
            const std::wstring url = e.url;
            const bool http = url.rfind(L"http://", 0) == 0 || url.rfind(L"https://", 0) == 0;
            EXPECT_TRUE(http) << Narrow(url);
            EXPECT_GT(url.find(L'.'), url.find(L"//")) << Narrow(url);  // a host with a dot
            EXPECT_EQ(url.find_first_of(L" \t\r\n\"<>"), std::wstring::npos) << Narrow(url);
            EXPECT_FALSE(std::wstring(e.name).empty()) << index;
            EXPECT_TRUE(urls.insert(url).second) << "twice: " << Narrow(url);
            EXPECT_TRUE(names.insert(e.name).second) << "twice: " << Narrow(e.name);
            // Every entry is found by its own address, as itself.
            EXPECT_EQ(FeedCatalog::FindByUrl(url), &e) << Narrow(url);
        }
    }
    EXPECT_EQ(index, 91u);
    const std::vector<std::wstring> some = {L"Tagesschau",        L"Hacker News", L"The Rust Blog",
                                            L"Krebs on Security", L"xkcd",        L"Wikipedia Artikel des Tages"};
    for (const std::wstring& name : some)
        EXPECT_TRUE(names.count(name)) << Narrow(name);
}

TEST(FeedCatalog, IndexPastTheEndGivesTheFirstEntry) {
    const korv::FeedCatalogEntry& first = FeedCatalog::Entry(0);
    EXPECT_EQ(std::wstring(first.categoryEn), L"News (German)");
    EXPECT_EQ(&FeedCatalog::Entry(91), &first);
    EXPECT_EQ(&FeedCatalog::Entry(static_cast<size_t>(-1)), &first);
    EXPECT_EQ(&FeedCatalog::Entry(static_cast<unsigned>(-5)), &first);
    EXPECT_NE(&FeedCatalog::Entry(90), &first);
}

TEST(FeedCatalog, FindByUrlComparesWholeAddressesInAnyCase) {
    const korv::FeedCatalogEntry& e = FeedCatalog::Entry(10);
    const std::wstring url = e.url;
    std::wstring upper = url;
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    std::wstring otherScheme =
        url.rfind(L"https://", 0) == 0 ? L"http://" + url.substr(8) : L"https://" + url.substr(7);
    std::wstring slash = url.back() == L'/' ? url.substr(0, url.size() - 1) : url + L"/";
    struct Case {
        std::wstring url;
        bool found;
    } cases[] = {
        {url, true},          {upper, true},
        {L" " + url, false},  {url + L" ", false},
        {otherScheme, false}, {slash, false},
        {L"", false},         {url.substr(0, url.size() - 1), false},
        {url + L"x", false},  {L"https://example.invalid/feed", false},
    };
    for (const Case& c : cases) {
        const korv::FeedCatalogEntry* got = FeedCatalog::FindByUrl(c.url);
        EXPECT_EQ(got != nullptr, c.found) << Narrow(c.url);
        if (c.found) {
            EXPECT_EQ(got, &e);
        }
    }
}

}  // namespace
