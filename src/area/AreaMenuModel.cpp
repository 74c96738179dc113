/*
 * Turns the facts about one area into a tree of menu entries, keeping no state between calls.
 * BuildAreaMenu lets the sections append to one list in a fixed order: what belongs to the area's
 * kind, then the item, the tabs and the area itself. A section decides from the facts whether it
 * applies and otherwise adds nothing. Those before the last close with a separator, so a new
 * section must do so too or it runs into its neighbour.
 */
#include "area/AreaMenuModel.h"

#include "areahost/AreaCommandIds.h"
#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>

namespace korv {

using namespace area;

namespace {

// Appends to a list it does not own and which must outlive it. Several builders can be at work in
// one menu, one for each list of children.
class Builder {
public:
    explicit Builder(std::vector<MenuEntry>& out) : m_out(out) {}

    void Add(UINT id, int text, bool grayed = false, bool checked = false) { AddText(id, Tr(text), grayed, checked); }
    void AddText(UINT id, std::wstring text, bool grayed = false, bool checked = false) {
        MenuEntry e;
        e.id = id;
        e.text = std::move(text);
        e.grayed = grayed;
        e.checked = checked;
        m_out.push_back(std::move(e));
    }
    void Separator() {
        MenuEntry e;
        e.type = MenuEntry::Type::Separator;
        m_out.push_back(std::move(e));
    }
    // The reference points into the new entry, which lives inside m_out. The next entry added to
    // the same list may move it in memory, so the submenu has to be filled completely before this
    // builder is used again.
    std::vector<MenuEntry>& Submenu(int text) {
        MenuEntry e;
        e.type = MenuEntry::Type::Submenu;
        e.text = Tr(text);
        m_out.push_back(std::move(e));
        return m_out.back().children;
    }
    // Only marks the place: the entry carries no id and no text.
    void LayoutPresets() {
        MenuEntry e;
        e.type = MenuEntry::Type::LayoutPresets;
        m_out.push_back(std::move(e));
    }

private:
    std::vector<MenuEntry>& m_out;
};

bool IsPortal(const std::wstring& portal) { return !portal.empty(); }
// Names that start with "::" are lists without a folder. "::unsorted" is a portal too but no usage
// list, which is why the sections below test for it separately.
bool IsUsagePortal(const std::wstring& portal) { return portal == L"::recent" || portal == L"::frequent"; }

void AddSnippetSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"snippets" || !f.snippetRow) return;
    b.Add(kCmdSnippetCopy, 374);
    // One command for both directions: the id stays the same and only the text follows the present
    // state.
    b.Add(kCmdSnippetFavourite, f.snippetFavourite ? 376 : 375);
    b.Add(kCmdSnippetEdit, 377);
    if (f.canSaveAsNote) b.Add(kCmdSnippetAsNote, 1336);
    b.Add(kCmdSnippetDelete, 378);
    b.Separator();
}

void AddNewsSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"rss") return;
    // Commands for a single news item need a row under the click; those after this block concern
    // the whole list and are offered anywhere in the area.
    if (f.rssItemRow) {
        // What an item can't do is left out, while the list-wide commands below are greyed when
        // there are no rows.
        if (f.rssHttpLink) b.Add(kCmdNewsOpen, 95);
        b.Add(kCmdNewsToggleRead, f.rssRead ? 129 : 128);
        b.Add(kCmdNewsToggleStar, f.rssStarred ? 131 : 130);
        if (f.rssHttpLink) b.Add(kCmdNewsCopyLink, 132);
        b.Add(kCmdNewsHide, 124);
    }
    if (f.rssCanUndoHide) b.Add(kCmdNewsUndoHide, 134);
    b.Add(kCmdNewsMarkAllRead, 133, !f.rssHasRows);
    b.Add(kCmdNewsHideAll, 125, !f.rssHasRows);
    if (f.rssHasDismissed) b.Add(kCmdNewsRestoreHidden, 126);
    b.Separator();
    b.Add(kCmdNewsRefresh, 94);
    if (f.rssFeedFailed) b.Add(kCmdNewsErrors, 527);
    b.Separator();
}

void AddTimerSection(Builder& b, const AreaMenuFacts& f) {
    const bool stopwatch = f.kind == L"stopwatch";
    // Applies to a stopwatch and to a countdown in any mode but "until". A countdown with cdMode
    // L"until" thus gets no start, stop or reset entries.
    if (!stopwatch && !(f.kind == L"countdown" && f.cdMode != L"until")) return;
    b.Add(kCmdTimerStartStop, 121);
    // A lap can be taken only while the stopwatch runs.
    if (stopwatch) b.Add(kCmdTimerLap, 110, !f.stopwatchRunning);
    b.Add(kCmdTimerReset, 111);
    b.Separator();
}

void AddSystemSections(Builder& b, const AreaMenuFacts& f) {
    if (f.kind == L"windows") {
        b.Add(kCmdNewVirtualDesktop, 940);
        b.Separator();
    }
    if (f.kind == L"sysinfo") {
        b.Add(kCmdCopySystemSummary, 469);
        b.Separator();
        // Each tool is listed only if the facts say it is there.
        if (f.hasTaskManager) b.Add(kCmdTaskManager, 470);
        if (f.hasResourceMonitor) b.Add(kCmdResourceMonitor, 471);
        if (f.hasSystemInformation) b.Add(kCmdSystemInformation, 472);
        b.Separator();
    }
}

void AddAgendaSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"agenda") return;
    b.Add(kCmdAgendaDay, 161, false, f.calPeriod == L"day");
    b.Add(kCmdAgendaWeek, 162, false, f.calPeriod == L"week");
    b.Add(kCmdAgendaMonth, 163, false, f.calPeriod == L"month");
    // Greyed, not checked: when today is already in view there is nowhere to go. The three periods
    // above carry the check mark instead.
    b.Add(kCmdAgendaToday, 164, f.agendaShowsToday);
    b.Separator();
    b.Add(kCmdAgendaRefresh, 94, !f.agendaHasAddress);
    b.Separator();
}

void AddMirrorSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"mirror") return;
    // The values show in the entries below: only in 1 can the run be paused, only in 0 is there
    // nothing to stop, and 2 gives the start entry another text. With pairs set up and state 2,
    // start and stop can be chosen while pause and sync all are grey.
    const int state = f.mirrorState;
    const bool noPairs = f.mirrorNoPairs;
    if (f.mirrorPairRow) {
        b.Add(kCmdMirrorPairSync, 689, f.mirrorPairGray);
        b.Add(kCmdMirrorPairPause, f.mirrorPairPaused ? 691 : 690, f.mirrorPairGray);
        // Source, target and properties stay available even when the pair's other commands are
        // grey.
        b.Add(kCmdMirrorPairSource, 692);
        b.Add(kCmdMirrorPairTarget, 693);
        b.Add(kCmdMirrorPairCompare, 748, f.mirrorPairGray);
        b.Add(kCmdMirrorPairProperties, 694);
        b.Separator();
    }
    b.Add(kCmdMirrorCompare, 747, noPairs);
    b.Add(kCmdMirrorHistory, 669, noPairs, f.mirrorHistoryShown);
    b.Add(kCmdMirrorErrorsOnly, 670, noPairs, f.mirrorErrorsOnly);
    b.Add(kCmdMirrorSaveLog, 671, noPairs);
    b.Separator();
    b.Add(kCmdMirrorStart, state == 2 ? 137 : 107, noPairs || state == 1);
    b.Add(kCmdMirrorPause, 109, state != 1);
    b.Add(kCmdMirrorStop, 108, state == 0);
    b.Add(kCmdMirrorDifferences, 139, noPairs, f.mirrorDiffShown);
    b.Add(kCmdMirrorSyncAll, 656, state != 1);
    // Held deletions can be decided on only while a run exists, that is in state 1 or 2.
    if (state != 0 && f.mirrorHeldDeletions) {
        b.Add(kCmdMirrorRunDeletions, 614);
        b.Add(kCmdMirrorDiscardDeletions, 615);
    }
    b.Separator();
}

void AddItemSection(Builder& b, const AreaMenuFacts& f) {
    if (!f.onItem) return;
    const bool items = f.kind == L"items";
    b.Add(kCmdOpen, 7);
    // Entries in this block make sense for one item only; opening, notes and removing work on the
    // whole selection.
    if (f.selectedCount == 1) {
        if (f.itemScript && f.canEditScript) b.Add(kCmdEditScript, 330);
        b.Add(kCmdRenameItem, 56);
        if (f.itemGroup) {
            b.Add(kCmdRememberArrangement, 408);
            if (f.groupHasPlacements) b.Add(kCmdForgetArrangement, 409);
        } else {
            // A missing file keeps a grey properties entry, but the rule entry below disappears
            // altogether. A group gets neither, only its arrangement commands.
            b.Add(kCmdProperties, 596, !f.itemExists);
        }
        if (!f.itemGroup && f.itemExists && f.canMakeRule) b.Add(kCmdRuleFromItem, 1131);
    }
    if (f.canSaveAsNote && f.selectedCount > 0) b.Add(kCmdSaveAsNote, 1335);
    // Only a tab with its own icons can have one removed; a portal's items come from what it
    // shows.
    if (!IsPortal(f.activePortal)) b.Add(kCmdRemove, 8);
    if (items && IsUsagePortal(f.activePortal) && f.canForgetUsage) b.Add(kCmdForgetUsage, 340);
    // selectionOnDesktop speaks of every selected path, so the empty selection is ruled out by a
    // test of its own.
    if (f.activePortal == L"::unsorted")
        b.Add(kCmdDeleteDesktopFiles, 297, !(f.selectedCount > 0 && f.selectionOnDesktop));
    b.Separator();
}

// The first block goes by the active tab, the removal of all icons by the tab under the click.
// With a portal active and a plain tab clicked, both appear.
void AddTabSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"items") return;
    if (IsPortal(f.activePortal)) {
        b.Add(kCmdRefreshPortal, 19);
        if (IsUsagePortal(f.activePortal)) {
            b.Add(kCmdRecentPortal, 336, false, f.activePortal == L"::recent");
            b.Add(kCmdFrequentPortal, 337, false, f.activePortal == L"::frequent");
            b.Add(kCmdClearHistory, 338);
        } else if (f.activePortal != L"::unsorted") {
            b.Add(kCmdChoosePortalFolder, 18);
        }
        b.Separator();
    }
    if (!f.menuTabHasPortal) {
        // With a single tab there is nothing to tell apart, so the title is named only from two
        // tabs on.
        const std::wstring text = f.tabCount < 2 ? std::wstring(Tr(1146)) : fw::FormatText(Tr(1147), {f.menuTabTitle});
        b.AddText(kCmdRemoveAllIcons, text, !f.menuTabHasItems);
        b.Separator();
    }
    b.Add(kCmdNewTab, 14);
    b.Add(kCmdNewPortalTab, 15);
    // Deleting is offered from two tabs on, so the menu gives no way to delete the last one.
    if (f.tabCount >= 2) {
        b.Add(kCmdRenameTab, 16);
        b.Add(kCmdDeleteTab, 17);
    }
    b.Separator();
}

void AddAppearance(std::vector<MenuEntry>& out, const AreaMenuFacts& f) {
    Builder b(out);
    const bool items = f.kind == L"items";
    // This builder is finished within the statement, before b adds to its list again. The sizes
    // below keep to the same rule: all three are in before b goes on.
    Builder(b.Submenu(176)).LayoutPresets();
    b.Add(kCmdAreaColor, 20);
    if (f.hasColor) b.Add(kCmdRemoveColor, 179);
    b.Add(kCmdOpacity, items ? 248 : 250);
    b.Add(kCmdBackgroundImage, 177);
    if (f.hasBgImage) b.Add(kCmdRemoveBackgroundImage, 178);
    if (items) {
        Builder sizes(b.Submenu(52));
        sizes.Add(kCmdIconsSmall, 53, false, f.iconSize == L"small");
        sizes.Add(kCmdIconsMedium, 54, false, f.iconSize == L"medium");
        sizes.Add(kCmdIconsLarge, 55, false, f.iconSize == L"large");
        b.Add(kCmdListView, 51, false, f.listView);
        b.Add(kCmdIconTint, 21);
        if (f.hasTint) b.Add(kCmdRemoveTint, 22);
    }
    b.Separator();
    b.Add(kCmdLookToSimilar, 565);
    b.Add(kCmdLayoutAsDefault, 566);
}

void AddAreaSection(Builder& b, const AreaMenuFacts& f) {
    const bool items = f.kind == L"items";
    b.Add(kCmdRenameArea, 9);
    b.Add(kCmdDuplicate, 564);
    if (items && !IsPortal(f.activePortal)) b.Add(kCmdNewEntry, 309);
    // The submenu is filled inside the call, so the reference is no longer needed when the next
    // entry is added.
    AddAppearance(b.Submenu(192), f);
    b.Add(kCmdOnTop, 83, false, f.onTop);
    b.Add(kCmdAllConfigs, 927, false, f.allConfigs);
    if (items) b.Add(kCmdHoverReveal, 308, false, f.hoverReveal);
    b.Add(kCmdSettings, 60);
    b.Separator();
    b.Add(kCmdDeleteArea, 10);
}

}  // namespace

// The order of the calls is the order on screen, from what lies under the click to the area as a
// whole, with deleting the area at the very end.
std::vector<MenuEntry> BuildAreaMenu(const AreaMenuFacts& facts) {
    std::vector<MenuEntry> menu;
    Builder b(menu);
    AddSnippetSection(b, facts);
    AddNewsSection(b, facts);
    AddTimerSection(b, facts);
    AddSystemSections(b, facts);
    AddAgendaSection(b, facts);
    AddMirrorSection(b, facts);
    AddItemSection(b, facts);
    AddTabSection(b, facts);
    AddAreaSection(b, facts);
    return menu;
}

// Takes the middle of the cell, but no lower than offset24 below its top. With offset24 = 24, a
// cell from (100, 200) to (180, 300) gives (140, 224), while one only 30 high gives y = 215, its
// middle.
POINT KeyboardMenuPoint(const RECT* focusedCell, const RECT& body, int offset24, int titleBarHeight) {
    if (focusedCell) {
        const POINT p{(focusedCell->left + focusedCell->right) / 2,
                      std::min<LONG>((focusedCell->top + focusedCell->bottom) / 2, focusedCell->top + offset24)};
        // A cell scrolled out of the body, or no cell at all, falls through to the title bar.
        // PtInRect leaves out the right and bottom edges, so a point exactly on them counts as
        // outside.
        if (PtInRect(&body, p)) return p;
    }
    return POINT{offset24, titleBarHeight / 2};
}

}  // namespace korv
