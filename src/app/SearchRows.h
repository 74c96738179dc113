// The fixed rows of the search: every item of every area of every
// configuration that exists on disk, then the entries of the desktop folders,
// each path once (compared lower-cased; the first occurrence wins).
#pragma once

#include "core/config/Config.h"
#include "dialogs/main/SearchItem.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace korv {

// The area column's text for an area item: configuration name, " › ", title.
std::wstring SearchAreaText(const std::wstring& configurationName, const std::wstring& areaTitle);
// The file name without one ".lnk" or ".url" ending (any case), unless the
// name is nothing but that ending.
std::wstring ItemDisplayName(const std::wstring& path);

// What the rows are made of, copied from the configuration on the UI thread so
// that another thread can check the files and list the folders.
struct SearchSnapshot {
    struct Area {
        std::wstring text;  // SearchAreaText
        std::wstring id;    // empty for the areas of other configurations
        std::vector<AreaTab> tabs;
    };
    std::vector<Area> areas;
    std::vector<std::wstring> desktopFolders;
};

class SearchRowBuilder {
public:
    // Every item of the area's tabs (portal tabs are not taken; hidden areas are).
    void AddAreaSearchItems(const SearchSnapshot::Area& area);
    // Nothing for a path taken before or one that does not exist. `tab` may
    // be null; its custom name of the path wins over the file name.
    void AddSearchItem(const std::wstring& path, const AreaTab* tab, const std::wstring& areaText,
                       const std::wstring& areaId);
    // Files and folders of the folder in listing order, without hidden and
    // system entries; nothing when it cannot be listed.
    void AddDesktopFolder(const std::wstring& folder);

    std::vector<SearchItem> TakeRows() { return std::move(m_rows); }

private:
    std::unordered_set<std::wstring> m_taken;
    std::vector<SearchItem> m_rows;
};

// The active configuration's areas with their ids, the other configurations'
// without, in order; the desktop folders (empty ones skipped) after them.
SearchSnapshot TakeSearchSnapshot(Config& config, const std::vector<std::wstring>& desktopFolders);
// Any thread.
std::vector<SearchItem> BuildSearchRows(const SearchSnapshot& snapshot);
std::vector<SearchItem> BuildSearchRows(Config& config, const std::vector<std::wstring>& desktopFolders);

}  // namespace korv
