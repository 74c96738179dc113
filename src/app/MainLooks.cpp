// Looks across areas: a preset for all areas, one area's look copied to the
// areas of its kind, one area's layout made the default, and the live-preview
// choice of the areas' opacity and of the desktop's darkening.
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "dialogs/area/OpacityDlg.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <utility>

namespace korv {

namespace {

// Changes the look of areas and of the desktop so that each change can be taken back. The layout
// and look methods keep the old values, write the new ones, save, push an undo step and show a
// toast whose button calls Undo. The opacity and darkening choosers work through a callback named
// live, which previews a value during the dialog and also restores the old one after a cancel or
// an undo.
constexpr int kLayoutToastMs = 10000;
constexpr int kNoSimilarToastMs = 4000;
constexpr int kLookToastMs = 8000;
constexpr int kDefaultLayoutToastMs = 6000;

// What one area had before the preset. The id is kept rather than a pointer, because the area list
// can change before the undo runs; ids no longer found are skipped.
struct LayoutRecord {
    std::wstring id;
    std::wstring layout;
    uint32_t color = 0;
};

struct LookRecord {
    std::wstring id;
    std::wstring layout;
    std::wstring bgImage;
    std::wstring iconSize;
    uint32_t color = 0;
    uint32_t tint = 0;
};

}  // namespace

void CMainWnd::ApplyLayoutToAll(const Layout& layout) {
    const int count = static_cast<int>(m_store.config.areas.size());
    // Without areas there is nothing to overwrite, so the question is skipped and only the default
    // layout changes.
    if (count > 0) {
        const std::wstring question = fw::FormatText(Tr(181), {layout.DisplayName(), count});
        if (fw::ShowMessageBox(Hwnd(), question, Tr(0), MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    }
    std::vector<LayoutRecord> records;
    for (const AreaCfg& a : m_store.config.areas)
        records.push_back(LayoutRecord{a.id, a.layout, a.color});
    const std::wstring previousDefault = m_store.config.defaultLayout;
    m_store.config.defaultLayout = layout.id;
    for (AreaCfg& a : m_store.config.areas) {
        a.layout = layout.id;
        // The area's own colour goes together with its old layout, which is why the undo record
        // holds both.
        a.color = 0;
    }
    RefreshAreasFromConfig();
    SaveConfig();
    PushUndo(Tr(223), [this, records = std::move(records), previousDefault] {
        m_store.config.defaultLayout = previousDefault;
        for (const LayoutRecord& r : records) {
            if (AreaCfg* a = m_store.config.FindArea(r.id)) {
                a->layout = r.layout;
                a->color = r.color;
            }
        }
        RefreshAreasFromConfig();
    });
    ShowToast(
        fw::FormatText(Tr(229), {layout.DisplayName(), count}), Tr(227), [this] { Undo(); }, kLayoutToastMs);
}

void CMainWnd::ApplyLookToSimilar(const std::wstring& areaId) {
    const AreaCfg* found = m_store.config.FindArea(areaId);
    if (!found) return;
    const AreaCfg source = *found;
    std::vector<LookRecord> records;
    for (AreaCfg& a : m_store.config.areas) {
        // With areas A and B of one kind and C of another, applying A's look changes B alone and
        // the count is 1.
        if (a.id == source.id || a.kind != source.kind) continue;
        records.push_back(LookRecord{a.id, a.layout, a.bgImage, a.iconSize, a.color, a.tint});
        a.layout = source.layout;
        a.color = source.color;
        a.bgImage = source.bgImage;
        a.tint = source.tint;
        a.iconSize = source.iconSize;
    }
    // No records means no area was touched, so there is nothing to save or to undo.
    if (records.empty()) {
        ShowToast(Tr(573), L"", {}, kNoSimilarToastMs);
        return;
    }
    RefreshAreasFromConfig();
    SaveConfig();
    // Taken before the records move into the undo step; afterwards the vector could no longer be
    // relied on for its size.
    const int count = static_cast<int>(records.size());
    PushUndo(Tr(569), [this, records = std::move(records)] {
        for (const LookRecord& r : records) {
            if (AreaCfg* a = m_store.config.FindArea(r.id)) {
                a->layout = r.layout;
                a->bgImage = r.bgImage;
                a->iconSize = r.iconSize;
                a->color = r.color;
                a->tint = r.tint;
            }
        }
        RefreshAreasFromConfig();
    });
    ShowToast(
        fw::FormatText(Tr(572), {count}), Tr(227), [this] { Undo(); }, kLookToastMs);
}

// Affects the default only: no area's layout or window changes, so neither doing nor undoing it
// refreshes the areas.
void CMainWnd::SetLayoutAsDefault(const std::wstring& areaId) {
    const AreaCfg* area = m_store.config.FindArea(areaId);
    if (!area) return;
    const std::wstring previous = m_store.config.defaultLayout;
    m_store.config.defaultLayout = area->layout;
    SaveConfig();
    PushUndo(Tr(570), [this, previous] { m_store.config.defaultLayout = previous; });
    ShowToast(
        fw::FormatText(Tr(574), {LayoutOrDefault(m_store.config.defaultLayout).DisplayName()}), Tr(227),
        [this] { Undo(); }, kDefaultLayoutToastMs);
}

// Each window holds its own copy of both values, so a change in the configuration shows only after
// this call.
void CMainWnd::ApplyAlphasToAreaWindows() {
    for (const auto& w : m_windows.Live()) {
        w->itemsAlpha = m_store.config.itemsAlpha;
        w->otherAlpha = m_store.config.otherAlpha;
        w->ApplyOpacity();
    }
}

void CMainWnd::ChooseOpacity(bool itemsAreas) {
    int& alpha = itemsAreas ? m_store.config.itemsAlpha : m_store.config.otherAlpha;
    // Has to be a copy, because alpha refers to the configuration value that the preview
    // overwrites.
    const int kept = alpha;
    const std::wstring caption = Tr(itemsAreas ? 249 : 251);
    auto live = [this, itemsAreas](int value) {
        (itemsAreas ? m_store.config.itemsAlpha : m_store.config.otherAlpha) = value;
        ApplyAlphasToAreaWindows();
    };
    if (!RunTransparencyDlg(kept, live, Hwnd(), caption)) {
        live(kept);
        return;
    }
    SaveConfig();
    PushUndo(caption, [live, kept] { live(kept); });
}

void CMainWnd::ChooseBackground() {
    const int kept = m_store.config.bgDim;
    // With 30 stored and 60 previewed, a cancel calls this with 30, which resets both the
    // configuration and the backdrop. After OK, the undo step does the same.
    auto live = [this](int percent) {
        m_store.config.bgDim = percent;
        m_backdrop.SetPercent(percent);
    };
    if (!RunDarkenDesktopDlg(kept, live, Hwnd(), Tr(291))) {
        live(kept);
        return;
    }
    SaveConfig();
    PushUndo(Tr(291), [live, kept] { live(kept); });
}

}  // namespace korv
