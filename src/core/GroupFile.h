// Reading group files (".korvgroup": one member per line) and the names of
// group and script files. Every call reads the file anew.
#pragma once

#include <string>
#include <vector>

namespace korv {

// One remembered window of a group's program ("#win|x|y|w|h|max|path").
struct GroupWindowPlacement {
    std::wstring path;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
};

// The non-empty lines of a UTF-8 file, trailing CR and blanks removed; empty when unreadable.
std::vector<std::wstring> ReadTextLines(const std::wstring& path);
// The member lines of a group file in file order (placement lines left out).
std::vector<std::wstring> ReadGroupItems(const std::wstring& path);
std::vector<GroupWindowPlacement> ReadGroupPlacements(const std::wstring& path);
std::wstring BuildGroupText(const std::vector<std::wstring>& items,
                            const std::vector<GroupWindowPlacement>& placements);
// Writes the members, keeping the placements whose member stays.
bool WriteGroupFile(const std::wstring& path, const std::vector<std::wstring>& items);
// Rewrites the group with its members and exactly these placements (none
// removes them all); false when the file could not be written.
bool SaveGroupPlacements(const std::wstring& path, const std::vector<GroupWindowPlacement>& placements);
// Appends the paths that are not empty, not groups and not members yet (without
// regard to case, also among the ones added now), keeping the placements; the
// number added, 0 when writing failed. Nothing added leaves the file alone.
int AddToGroupFile(const std::wstring& path, const std::vector<std::wstring>& paths);
// Removes the first member equal to the text without regard to case.
bool RemoveFromGroupFile(const std::wstring& path, const std::wstring& item);
bool IsGroupFile(const std::wstring& path);
// The file name without ".korvgroup".
std::wstring GroupDisplayName(const std::wstring& path);
bool IsWebUrl(const std::wstring& text);
// The address without scheme, leading "www." and trailing slashes.
std::wstring UrlDisplayText(const std::wstring& url);

bool IsScriptFile(const std::wstring& path);
// The file name without ".korvscript".
std::wstring ScriptDisplayName(const std::wstring& path);

}  // namespace korv
