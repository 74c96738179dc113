// How the note panel divides its client area: the top bar, the list side
// with its search row, tag chip and rows, the editor side with its title,
// reminder button, tags row, formatting bar, editor and find row, and the
// empty state. Pure arithmetic; the panel measures texts and places its
// children with the result.
#pragma once

#include "fw/Win32.h"

namespace korv {

struct NotePanelLayoutInput {
    int width = 0;
    int height = 0;
    UINT dpi = 96;
    bool trashView = false;
    bool anyNotes = false;  // a note outside the trash exists
    bool listShown = true;
    bool noteOpen = false;
    bool toolbar = true;
    bool findShown = false;
    int reminderTextWidth = 0;  // the reminder caption in the area font
    int tagChipTextWidth = -1;  // the chip text in the area font; < 0 without a tag filter
};

struct NotePanelLayout {
    bool listShown = true;  // true whenever no note is open
    bool editorVisible = false;
    RECT topBar{};
    RECT listSide{};
    RECT searchRow{};
    RECT tagChip{};
    RECT rows{};
    RECT editorSide{};
    RECT titleRow{};
    RECT reminder{};
    RECT tagsRow{};
    RECT formatBar{};
    RECT editor{};
    RECT findRow{};
    RECT empty{};
    int searchFieldLeft = 0;  // the search field runs from here to the search row's right
};

int ScaleNotePanel(int px, UINT dpi);
bool IsNotePanelTwoPane(int width, UINT dpi);
NotePanelLayout LayOutNotePanel(const NotePanelLayoutInput& in);

}  // namespace korv
