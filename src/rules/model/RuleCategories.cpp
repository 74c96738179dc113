/*
 * Sorts file extensions into categories, with one static table as the source of both the id list
 * and the extension map, each built on first use. A lookup lowers the extension and asks the
 * caller's overrides before the built-in map. Override keys are compared exactly, so a map has to
 * go through the normaliser first, or a key such as "*.PDF" is not found.
 */
#include "rules/model/RuleCategories.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

struct CategoryList {
    const wchar_t* id;
    std::vector<const wchar_t*> extensions;
};

// Extensions stand here in lower case and without a dot, because the lookup lowers its input but
// strips nothing. The order of the rows is the order of BuiltinCategoryIds.
const std::vector<CategoryList>& Lists() {
    static const std::vector<CategoryList> lists = {
        {L"documents", {L"doc", L"docx", L"odt", L"rtf", L"txt", L"md"}},
        {L"pdf", {L"pdf"}},
        {L"tables", {L"xls", L"xlsx", L"xlsm", L"ods", L"csv"}},
        {L"presentations", {L"ppt", L"pptx", L"odp"}},
        {L"images", {L"jpg", L"jpeg", L"png", L"gif", L"bmp", L"tif", L"tiff", L"webp", L"heic", L"svg", L"ico"}},
        {L"videos", {L"mp4", L"mkv", L"avi", L"mov", L"wmv", L"webm", L"m4v"}},
        {L"archives", {L"zip", L"7z", L"rar", L"tar", L"gz", L"tgz", L"bz2", L"xz", L"iso"}},
        {L"programs", {L"exe", L"msi", L"bat", L"cmd", L"ps1", L"msix", L"appx"}},
        {L"code", {L"c",    L"cpp", L"h",  L"hpp", L"cs",   L"csproj", L"sln",  L"py",  L"js",  L"ts",
                   L"java", L"go",  L"rs", L"php", L"html", L"css",    L"json", L"xml", L"sql", L"vb"}},
    };
    return lists;
}

bool IsBadKeyChar(wchar_t c) { return c == L' ' || c == L',' || c == L';' || c == L'*' || c == L'?'; }

}  // namespace

const std::vector<std::wstring>& BuiltinCategoryIds() {
    static const std::vector<std::wstring> ids = [] {
        std::vector<std::wstring> v;
        for (const CategoryList& l : Lists())
            v.emplace_back(l.id);
        return v;
    }();
    return ids;
}

const RuleCategoryMap& BuiltinCategoryExtensions() {
    static const RuleCategoryMap map = [] {
        RuleCategoryMap m;
        // emplace keeps the first entry, so an extension listed twice would stay with the earlier
        // category.
        for (const CategoryList& l : Lists())
            for (const wchar_t* ext : l.extensions)
                m.emplace(ext, l.id);
        return m;
    }();
    return map;
}

bool IsBuiltinCategoryId(const std::wstring& id) {
    const auto& ids = BuiltinCategoryIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// An empty result means either an unknown extension or an override that sets no category; callers
// cannot tell the two apart.
std::wstring CategoryOfExtension(const std::wstring& ext, const RuleCategoryMap* overrides) {
    const std::wstring lower = ToLower(ext);
    if (overrides) {
        if (auto it = overrides->find(lower); it != overrides->end()) return it->second;
    }
    const RuleCategoryMap& builtin = BuiltinCategoryExtensions();
    auto it = builtin.find(lower);
    return it == builtin.end() ? std::wstring() : it->second;
}

int NormaliseRuleCategories(RuleCategoryMap& map) {
    RuleCategoryMap fresh;
    int dropped = 0;
    for (const auto& [rawKey, rawValue] : map) {
        std::wstring key = ToLower(rawKey);
        // "*.TXT " becomes "txt", while a dot further in stays, as in "tar.gz". A key made only of
        // dots, stars and blanks ends up empty and is dropped.
        const size_t b = key.find_first_not_of(L".* ");
        key.erase(0, b == std::wstring::npos ? key.size() : b);
        while (!key.empty() && key.back() == L' ')
            key.pop_back();
        std::wstring value = ToLower(rawValue);
        // When two raw keys shorten to the same one, the first in map order wins: "*.PDF" sorts
        // before "pdf", so its value is kept and the other counts as dropped.
        const bool keep = (value.empty() || IsBuiltinCategoryId(value)) && !key.empty() &&
                          key.size() <= kMaxCategoryKey && std::none_of(key.begin(), key.end(), IsBadKeyChar) &&
                          fresh.size() < kMaxCategoryOverrides && !fresh.count(key);
        if (keep)
            fresh.emplace(std::move(key), std::move(value));
        else
            ++dropped;
    }
    map = std::move(fresh);
    return dropped;
}

// A path that ends in a separator gives an empty name.
std::wstring LowerLeafName(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return ToLower(cut == std::wstring::npos ? path : path.substr(cut + 1));
}

}  // namespace korv
