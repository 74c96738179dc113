/*
 * Collects the rows of the search in two steps. TakeSearchSnapshot copies what is needed out of
 * the configuration; BuildSearchRows then checks the paths and lists the folders from that copy
 * alone, through one SearchRowBuilder whose set of taken paths spans all areas and folders. The
 * order matters because the first occurrence of a path wins: active configuration, other
 * configurations, desktop folders.
 */
#include "app/SearchRows.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"

#include <utility>

namespace korv {

namespace {

constexpr wchar_t kDesktopAreaText[] = L"Desktop";

bool EndsWithNoCase(const std::wstring& text, const std::wstring& ending) {
    // The ending must be lower-case already, as only the text is lowered.
    return text.size() >= ending.size() && ToLower(text.substr(text.size() - ending.size())) == ending;
}

}  // namespace

std::wstring SearchAreaText(const std::wstring& configurationName, const std::wstring& areaTitle) {
    return configurationName + L" \u203A " + areaTitle;
}

std::wstring ItemDisplayName(const std::wstring& path) {
    std::wstring name = FileNameOf(path);
    for (const wchar_t* ending : {L".lnk", L".url"}) {
        const std::wstring e = ending;
        if (EndsWithNoCase(name, e)) {
            // At most one ending is cut: "a.url.lnk" becomes "a.url", and a bare ".lnk" stays.
            if (name.size() > e.size()) name.resize(name.size() - e.size());
            break;
        }
    }
    return name;
}

void SearchRowBuilder::AddAreaSearchItems(const SearchSnapshot::Area& area) {
    for (const AreaTab& tab : area.tabs)
        for (const std::wstring& path : tab.items)
            AddSearchItem(path, &tab, area.text, area.id);
}

void SearchRowBuilder::AddSearchItem(const std::wstring& path, const AreaTab* tab, const std::wstring& areaText,
                                     const std::wstring& areaId) {
    // The path counts as taken before the disk is asked, so a missing file listed in several tabs
    // is checked once.
    if (!m_taken.insert(ToLower(path)).second) return;
    if (!PathExists(path)) return;
    std::wstring name = tab ? tab->DisplayName(path) : std::wstring();
    if (name.empty()) name = ItemDisplayName(path);
    m_rows.push_back(SearchItem{std::move(name), path, areaText, areaId, L"", L""});
}

void SearchRowBuilder::AddDesktopFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    // Basic information leaves out the short names and the large fetch uses a bigger buffer, both
    // to list big folders faster.
    const fw::UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
        // Paths taken by an area before are dropped in this call, so a desktop file that sits in
        // an area shows only under that area.
        AddSearchItem(folder + L"\\" + name, nullptr, kDesktopAreaText, L"");
    } while (FindNextFileW(find.Get(), &found));
}

namespace {

void Take(SearchSnapshot& snapshot, const std::vector<AreaCfg>& areas, const std::wstring& configurationName,
          bool withIds) {
    for (const AreaCfg& area : areas) {
        SearchSnapshot::Area taken{SearchAreaText(configurationName, area.title), withIds ? area.id : L"", {}};
        for (const AreaTab& tab : area.tabs)
            if (tab.portal.empty()) taken.tabs.push_back(tab);
        snapshot.areas.push_back(std::move(taken));
    }
}

}  // namespace

SearchSnapshot TakeSearchSnapshot(Config& config, const std::vector<std::wstring>& desktopFolders) {
    config.EnsureDefaultProfile();
    SearchSnapshot snapshot;
    // The active configuration is read from config.areas, and its entry in config.profiles is
    // skipped below, so its areas are not taken twice. Coming first, its rows keep their ids when
    // another configuration holds the same path.
    Take(snapshot, config.areas, config.ActiveProfileName(), true);
    for (const Profile& profile : config.profiles)
        if (profile.id != config.activeProfile) Take(snapshot, profile.areas, profile.name, false);
    for (const std::wstring& folder : desktopFolders)
        if (!folder.empty()) snapshot.desktopFolders.push_back(folder);
    return snapshot;
}

std::vector<SearchItem> BuildSearchRows(const SearchSnapshot& snapshot) {
    SearchRowBuilder rows;
    for (const SearchSnapshot::Area& area : snapshot.areas)
        rows.AddAreaSearchItems(area);
    for (const std::wstring& folder : snapshot.desktopFolders)
        rows.AddDesktopFolder(folder);
    return rows.TakeRows();
}

std::vector<SearchItem> BuildSearchRows(Config& config, const std::vector<std::wstring>& desktopFolders) {
    return BuildSearchRows(TakeSearchSnapshot(config, desktopFolders));
}

}  // namespace korv
