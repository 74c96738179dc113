// The note panel's settings as the area configuration keeps them, and the
// ranges the panel takes them in.
#pragma once

#include "core/config/AreaCfg.h"

#include <string>

namespace korv {

struct NotePanelOptions {
    std::wstring noteSelected;
    bool noteListShown = true;
    bool noteToolbar = true;
    std::wstring noteSort = L"modified";
    std::wstring noteTagFilter;
    bool noteShowArchive = false;
    int noteZoom = 100;
    std::wstring noteFontFace;
    int noteFontPt = 0;
    int noteLineSpacing = 100;
    int noteMargin = 0;
    int noteTrashDays = 30;
    int noteHistoryCount = 20;
    int noteHistoryMinutes = 5;
    int noteAutoLockMinutes = 5;

    bool operator==(const NotePanelOptions&) const = default;
};

// Only the exact text "title" selects the title order.
std::wstring ClampNoteSort(const std::wstring& sort);
int ClampNoteZoom(int zoom);
// 0 keeps the area font's size.
int ClampNoteFontPt(int pt);
int ClampNoteLineSpacing(int percent);
int ClampNoteMargin(int px);
int ClampNoteTrashDays(int days);
int ClampNoteAutoLock(int minutes);

// The options of the area's note keys.
NotePanelOptions NotePanelOptionsOf(const AreaCfg& area);
// The eleven fields the panel reports back, copied into the area; true when any differed.
bool CopyReportedNoteOptions(const NotePanelOptions& options, AreaCfg& area);
// The ten fields of the settings dialog, from the area into the options.
void TakeNoteSettings(const AreaCfg& area, NotePanelOptions& options);

}  // namespace korv
