#include "area/AreaMenuModel.h"

#include "core/Texts.h"
#include "fw/FormatText.h"

#include <algorithm>

namespace korv {

namespace {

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
    std::vector<MenuEntry>& Submenu(int text) {
        MenuEntry e;
        e.type = MenuEntry::Type::Submenu;
        e.text = Tr(text);
        m_out.push_back(std::move(e));
        return m_out.back().children;
    }
    void LayoutPresets() {
        MenuEntry e;
        e.type = MenuEntry::Type::LayoutPresets;
        m_out.push_back(std::move(e));
    }

private:
    std::vector<MenuEntry>& m_out;
};

bool IsPortal(const std::wstring& portal) { return !portal.empty(); }
bool IsUsagePortal(const std::wstring& portal) { return portal == L"::recent" || portal == L"::frequent"; }

void AddSnippetSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"snippets" || !f.snippetRow) return;
    b.Add(82, 374);
    b.Add(83, f.snippetFavourite ? 376 : 375);
    b.Add(84, 377);
    if (f.canSaveAsNote) b.Add(22, 1336);
    b.Add(85, 378);
    b.Separator();
}

void AddNewsSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"rss") return;
    if (f.rssItemRow) {
        if (f.rssHttpLink) b.Add(26, 95);
        b.Add(33, f.rssRead ? 129 : 128);
        b.Add(34, f.rssStarred ? 131 : 130);
        if (f.rssHttpLink) b.Add(35, 132);
        b.Add(30, 124);
    }
    if (f.rssCanUndoHide) b.Add(37, 134);
    b.Add(36, 133, !f.rssHasRows);
    b.Add(31, 125, !f.rssHasRows);
    if (f.rssHasDismissed) b.Add(32, 126);
    b.Separator();
    b.Add(25, 94);
    if (f.rssFeedFailed) b.Add(38, 527);
    b.Separator();
}

void AddTimerSection(Builder& b, const AreaMenuFacts& f) {
    const bool stopwatch = f.kind == L"stopwatch";
    if (!stopwatch && !(f.kind == L"countdown" && f.cdMode != L"until")) return;
    b.Add(27, 121);
    if (stopwatch) b.Add(28, 110, !f.stopwatchRunning);
    b.Add(29, 111);
    b.Separator();
}

void AddSystemSections(Builder& b, const AreaMenuFacts& f) {
    if (f.kind == L"windows") {
        b.Add(89, 940);
        b.Separator();
    }
    if (f.kind == L"sysinfo") {
        b.Add(78, 469);
        b.Separator();
        if (f.hasTaskManager) b.Add(79, 470);
        if (f.hasResourceMonitor) b.Add(80, 471);
        if (f.hasSystemInformation) b.Add(81, 472);
        b.Separator();
    }
}

void AddAgendaSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"agenda") return;
    b.Add(57, 161, false, f.calPeriod == L"day");
    b.Add(58, 162, false, f.calPeriod == L"week");
    b.Add(59, 163, false, f.calPeriod == L"month");
    b.Add(60, 164, f.agendaShowsToday);
    b.Separator();
    b.Add(61, 94, !f.agendaHasAddress);
    b.Separator();
}

void AddMirrorSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"mirror") return;
    const int state = f.mirrorState;
    const bool noPairs = f.mirrorNoPairs;
    if (f.mirrorPairRow) {
        b.Add(50, 689, f.mirrorPairGray);
        b.Add(51, f.mirrorPairPaused ? 691 : 690, f.mirrorPairGray);
        b.Add(52, 692);
        b.Add(53, 693);
        b.Add(55, 748, f.mirrorPairGray);
        b.Add(54, 694);
        b.Separator();
    }
    b.Add(56, 747, noPairs);
    b.Add(47, 669, noPairs, f.mirrorHistoryShown);
    b.Add(48, 670, noPairs, f.mirrorErrorsOnly);
    b.Add(49, 671, noPairs);
    b.Separator();
    b.Add(40, state == 2 ? 137 : 107, noPairs || state == 1);
    b.Add(41, 109, state != 1);
    b.Add(42, 108, state == 0);
    b.Add(43, 139, noPairs, f.mirrorDiffShown);
    b.Add(46, 656, state != 1);
    if (state != 0 && f.mirrorHeldDeletions) {
        b.Add(44, 614);
        b.Add(45, 615);
    }
    b.Separator();
}

void AddItemSection(Builder& b, const AreaMenuFacts& f) {
    if (!f.onItem) return;
    const bool items = f.kind == L"items";
    b.Add(1, 7);
    if (f.selectedCount == 1) {
        if (f.itemScript && f.canEditScript) b.Add(68, 330);
        b.Add(18, 56);
        if (f.itemGroup) {
            b.Add(73, 408);
            if (f.groupHasPlacements) b.Add(74, 409);
        } else {
            b.Add(19, 596, !f.itemExists);
        }
        if (!f.itemGroup && f.itemExists && f.canMakeRule) b.Add(20, 1131);
    }
    if (f.canSaveAsNote && f.selectedCount > 0) b.Add(21, 1335);
    if (!IsPortal(f.activePortal)) b.Add(2, 8);
    if (items && IsUsagePortal(f.activePortal) && f.canForgetUsage) b.Add(72, 340);
    if (f.activePortal == L"::unsorted") b.Add(65, 297, !(f.selectedCount > 0 && f.selectionOnDesktop));
    b.Separator();
}

void AddTabSection(Builder& b, const AreaMenuFacts& f) {
    if (f.kind != L"items") return;
    if (IsPortal(f.activePortal)) {
        b.Add(3, 19);
        if (IsUsagePortal(f.activePortal)) {
            b.Add(69, 336, false, f.activePortal == L"::recent");
            b.Add(70, 337, false, f.activePortal == L"::frequent");
            b.Add(71, 338);
        } else if (f.activePortal != L"::unsorted") {
            b.Add(4, 18);
        }
        b.Separator();
    }
    if (!f.menuTabHasPortal) {
        const std::wstring text = f.tabCount < 2 ? std::wstring(Tr(1146)) : fw::FormatText(Tr(1147), {f.menuTabTitle});
        b.AddText(88, text, !f.menuTabHasItems);
        b.Separator();
    }
    b.Add(5, 14);
    b.Add(6, 15);
    if (f.tabCount >= 2) {
        b.Add(7, 16);
        b.Add(8, 17);
    }
    b.Separator();
}

void AddAppearance(std::vector<MenuEntry>& out, const AreaMenuFacts& f) {
    Builder b(out);
    const bool items = f.kind == L"items";
    Builder(b.Submenu(176)).LayoutPresets();
    b.Add(10, 20);
    if (f.hasColor) b.Add(62, 179);
    b.Add(86, items ? 248 : 250);
    b.Add(63, 177);
    if (f.hasBgImage) b.Add(64, 178);
    if (items) {
        Builder sizes(b.Submenu(52));
        sizes.Add(14, 53, false, f.iconSize == L"small");
        sizes.Add(15, 54, false, f.iconSize == L"medium");
        sizes.Add(16, 55, false, f.iconSize == L"large");
        b.Add(17, 51, false, f.listView);
        b.Add(11, 21);
        if (f.hasTint) b.Add(12, 22);
    }
    b.Separator();
    b.Add(76, 565);
    b.Add(77, 566);
}

void AddAreaSection(Builder& b, const AreaMenuFacts& f) {
    const bool items = f.kind == L"items";
    b.Add(9, 9);
    b.Add(75, 564);
    if (items && !IsPortal(f.activePortal)) b.Add(67, 309);
    AddAppearance(b.Submenu(192), f);
    b.Add(24, 83, false, f.onTop);
    b.Add(87, 927, false, f.allConfigs);
    if (items) b.Add(66, 308, false, f.hoverReveal);
    b.Add(23, 60);
    b.Separator();
    b.Add(13, 10);
}

}  // namespace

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

POINT KeyboardMenuPoint(const RECT* focusedCell, const RECT& body, int offset24, int titleBarHeight) {
    if (focusedCell) {
        const POINT p{(focusedCell->left + focusedCell->right) / 2,
                      std::min<LONG>((focusedCell->top + focusedCell->bottom) / 2, focusedCell->top + offset24)};
        if (PtInRect(&body, p)) return p;
    }
    return POINT{offset24, titleBarHeight / 2};
}

}  // namespace korv
