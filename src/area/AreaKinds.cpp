/*
 * Sorts areas by comparing their kind string, and derives from it the key table bit and whether
 * the setup hint is due.
 */
#include "area/AreaKinds.h"

#include "core/config/Snippet.h"

namespace korv {

bool IsItemsArea(const AreaCfg& area) { return area.kind == L"items"; }
bool IsListViewItemsArea(const AreaCfg& area) { return IsItemsArea(area) && area.listView; }
bool IsAgendaArea(const AreaCfg& area) { return area.kind == L"agenda"; }
bool IsMirrorArea(const AreaCfg& area) { return area.kind == L"mirror"; }
bool IsSnippetsArea(const AreaCfg& area) { return area.kind == L"snippets"; }
bool IsDesktopsArea(const AreaCfg& area) { return area.kind == L"desktops"; }
bool IsWindowsArea(const AreaCfg& area) { return area.kind == L"windows"; }
bool IsTimerArea(const AreaCfg& area) { return area.kind == L"stopwatch" || area.kind == L"countdown"; }

// Each result is a single bit, so that masks can combine kinds. The numbers are repeated as
// constants in AreaKeyTable.cpp and must change together with them.
int KindBit(const std::wstring& kind) {
    if (kind == L"items") return 1;
    if (kind == L"agenda") return 2;
    if (kind == L"mirror") return 4;
    if (kind == L"stopwatch") return 8;
    if (kind == L"countdown") return 16;
    if (kind == L"rss") return 32;
    return 64;
}

bool ShowsSetupPlaceholder(const AreaCfg& area) {
    if (area.kind == L"html" || area.kind == L"rss") return area.url.empty();
    // The text is parsed because it can be non-empty and still hold no snippet.
    if (area.kind == L"snippets") return ParseSnippetText(area.snippetText).empty();
    return false;
}

}  // namespace korv
