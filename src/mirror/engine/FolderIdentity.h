// What a folder is, whatever name reaches it: the serial number of its volume
// and its file id there. Two names of one folder (a link, a short name, a
// second drive letter, a share) give one identity; a folder put in the place
// of another gives a new one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

struct FolderIdentity {
    uint64_t volume = 0;
    uint64_t high = 0;
    uint64_t low = 0;

    bool operator==(const FolderIdentity&) const = default;
};

// The folder (or file) the path leads to, links followed; none when it cannot
// be opened or its file system tells no file id. *finalPath (when given) gets
// the path the system finally opened, without a "\\?\" prefix.
std::optional<FolderIdentity> IdentityOf(const std::wstring& path, std::wstring* finalPath = nullptr);
// "VVVVVVVVVVVVVVVV:HHHHHHHHHHHHHHHHLLLLLLLLLLLLLLLL", lower-case hexadecimal.
std::wstring IdentityText(const FolderIdentity& id);
// The form IdentityText writes; none for any other text.
std::optional<FolderIdentity> ParseIdentityText(std::wstring_view text);

}  // namespace korv
