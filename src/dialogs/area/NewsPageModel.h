// What the news page decides without its controls: a catalogue feed added to
// the address text, the names of keyword groups as listed and as stored, and
// the area title that follows a catalogue feed.
#pragma once

#include "core/config/FeedCfg.h"

#include <optional>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kGroupNameMax = 60;
constexpr size_t kNewsTextMax = 1000;
constexpr size_t kFeedAddressTextMax = 100000;

// The address text with the address appended as its last line (every line
// followed by CR LF); none when the text holds it already (letter case ignored).
std::optional<std::wstring> AddFeedAddress(const std::wstring& text, const std::wstring& address);
// The group's name, "(…)" when it has none.
std::wstring GroupDisplayName(const FeedGroup& group);
// The groups as stored: those with neither name nor keywords are dropped, a
// group with keywords but no name is named "Group n" by its stored position.
std::vector<FeedGroup> StoredFeedGroups(const std::vector<FeedGroup>& working);
// The display name of the catalogue feed when the list holds exactly that one.
std::wstring SingleCatalogName(const std::vector<FeedCfg>& feeds);
// The area title after the page's OK: a title that is empty, the default
// "News" of the current language, or the catalogue name the page opened with
// follows a single catalogue feed; a title of the user's own stays.
std::wstring NewsTitleAfterEdit(const std::wstring& title, const std::vector<FeedCfg>& feeds,
                                const std::wstring& rememberedCatalogName);

}  // namespace korv
