// The built-in list of well-known news feeds that the area settings offer
// instead of a typed address. Read-only data.
#pragma once

#include <cstddef>
#include <string>

namespace korv {

struct FeedCatalogEntry {
    const wchar_t* categoryDe;
    const wchar_t* categoryEn;
    const wchar_t* name;
    const wchar_t* url;
};

class FeedCatalog {
public:
    static size_t Count();
    // Any index past the end gives entry 0, never an invalid entry.
    static const FeedCatalogEntry& Entry(size_t index);
    // The first entry whose address equals the given one after both are
    // lower-cased, compared whole; null when none does.
    static const FeedCatalogEntry* FindByUrl(const std::wstring& url);
};

}  // namespace korv
