/*
 * Copies note settings between an area's configuration and the panel's options, and holds the
 * ranges that single values are forced into. The copying functions do not clamp, so a value
 * outside its range passes through them unchanged. The trash, history and auto-lock settings go
 * only from the area to the options, not back.
 */
#include "notes/panel/NotePanelOptions.h"

#include <algorithm>

namespace korv {

std::wstring ClampNoteSort(const std::wstring& sort) { return sort == L"title" ? L"title" : L"modified"; }
int ClampNoteZoom(int zoom) { return std::clamp(zoom, 50, 300); }
// Zero is let through before the clamp because it is a marker and not a size: 0 stays 0, while 3
// and -1 both become 6.
int ClampNoteFontPt(int pt) { return pt == 0 ? 0 : std::clamp(pt, 6, 72); }
int ClampNoteLineSpacing(int percent) { return std::clamp(percent, 100, 200); }
int ClampNoteMargin(int px) { return std::clamp(px, 0, 40); }
int ClampNoteTrashDays(int days) { return std::clamp(days, 0, 3650); }
int ClampNoteAutoLock(int minutes) { return std::clamp(minutes, 0, 1440); }

void TakeNoteSettings(const AreaCfg& area, NotePanelOptions& o) {
    o.noteToolbar = area.noteToolbar;
    o.noteTrashDays = area.noteTrashDays;
    o.noteHistoryCount = area.noteHistoryCount;
    o.noteHistoryMinutes = area.noteHistoryMinutes;
    o.noteAutoLockMinutes = area.noteAutoLockMinutes;
    o.noteFontFace = area.noteFontFace;
    o.noteFontPt = area.noteFontPt;
    o.noteLineSpacing = area.noteLineSpacing;
    o.noteMargin = area.noteMargin;
    o.noteZoom = area.noteZoom;
}

// Fills the view state here and leaves the rest to TakeNoteSettings, so both ways of loading those
// fields stay in step.
NotePanelOptions NotePanelOptionsOf(const AreaCfg& area) {
    NotePanelOptions o;
    o.noteSelected = area.noteSelected;
    o.noteListShown = area.noteListShown;
    o.noteSort = area.noteSort;
    o.noteTagFilter = area.noteTagFilter;
    o.noteShowArchive = area.noteShowArchive;
    TakeNoteSettings(area, o);
    return o;
}

// Compares first, so an unchanged report leaves the area untouched. A field has to stand in both
// the comparison and the assignments: left out of the comparison, a change to it alone would
// return false and not be copied.
bool CopyReportedNoteOptions(const NotePanelOptions& o, AreaCfg& a) {
    const bool same = a.noteSelected == o.noteSelected && a.noteListShown == o.noteListShown &&
                      a.noteToolbar == o.noteToolbar && a.noteSort == o.noteSort &&
                      a.noteTagFilter == o.noteTagFilter && a.noteShowArchive == o.noteShowArchive &&
                      a.noteZoom == o.noteZoom && a.noteFontFace == o.noteFontFace && a.noteFontPt == o.noteFontPt &&
                      a.noteLineSpacing == o.noteLineSpacing && a.noteMargin == o.noteMargin;
    if (same) return false;
    a.noteSelected = o.noteSelected;
    a.noteListShown = o.noteListShown;
    a.noteToolbar = o.noteToolbar;
    a.noteSort = o.noteSort;
    a.noteTagFilter = o.noteTagFilter;
    a.noteShowArchive = o.noteShowArchive;
    a.noteZoom = o.noteZoom;
    a.noteFontFace = o.noteFontFace;
    a.noteFontPt = o.noteFontPt;
    a.noteLineSpacing = o.noteLineSpacing;
    a.noteMargin = o.noteMargin;
    return true;
}

}  // namespace korv
