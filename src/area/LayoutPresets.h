// The layout submenu of an area's context menu: one entry per built-in look
// with a small preview of it, the area's own look checked.
#pragma once

#include "fw/PopupMenu.h"
#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

struct Layout;

// 38 x 20 px at 96 dpi.
SIZE PresetSwatchSize(UINT dpi);
// The preview of the look drawn at (0, 0) of the context, PresetSwatchSize big.
void PaintPresetSwatch(HDC dc, const Layout& look, UINT dpi);
// The preview as a bitmap compatible with the screen; null when GDI fails.
HBITMAP DrawPresetSwatch(const Layout& look, UINT dpi);

// Entries firstId + index for every look in table order; the bitmaps go to
// `bitmaps`, which the caller deletes after the menu has closed.
void AppendLayoutPresetItems(fw::PopupMenu& menu, UINT firstId, const std::wstring& currentId,
                             std::vector<HBITMAP>& bitmaps, UINT dpi);
void DeleteBitmapList(std::vector<HBITMAP>& bitmaps);

}  // namespace korv
