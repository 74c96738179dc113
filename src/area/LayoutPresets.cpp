/*
 * Draws a miniature of each built-in look and adds it to a menu as a bitmap entry.
 * PaintPresetSwatch does the drawing on any context, DrawPresetSwatch wraps it in a new bitmap,
 * and AppendLayoutPresetItems collects those bitmaps for DeleteBitmapList to free later.
 */
#include "area/LayoutPresets.h"

#include "area/AreaPaintColors.h"
#include "area/PaintHelpers.h"
#include "core/Looks.h"
#include "fw/ClientDc.h"
#include "fw/CompatibleDc.h"
#include "fw/Dpi.h"
#include "fw/SelectScope.h"

namespace korv {

namespace {

int S(int px, UINT dpi) { return fw::ScaleForDpi(px, dpi); }

}  // namespace

SIZE PresetSwatchSize(UINT dpi) { return SIZE{S(38, dpi), S(20, dpi)}; }

void PaintPresetSwatch(HDC dc, const Layout& look, UINT dpi) {
    const SIZE size = PresetSwatchSize(dpi);
    const int w = size.cx;
    const int h = size.cy;
    const int t = S(6, dpi);
    const int d = S(5, dpi);
    const RECT all{0, 0, w, h};
    if (look.pattern == kPatternGradient) {
        GradientFillRect(dc, all, ColorRefOf(look.bodyBg), ColorRefOf(look.bodyBgEnd), false);
    } else {
        FillSolid(dc, all, ColorRefOf(look.bodyBg));
    }
    if (look.pattern == kPatternLines || look.pattern == kPatternGrid) {
        const COLORREF line = ColorRefOf(look.patternLine);
        // The pattern starts one step below the title band: at 96 dpi the rows are 11 and 16 of
        // 20, and a grid adds columns 5, 10 and so on up to 35.
        for (int y = t + d; y < h; y += d)
            FillSolid(dc, RECT{0, y, w, y + 1}, line);
        if (look.pattern == kPatternGrid)
            for (int x = d; x < w; x += d)
                FillSolid(dc, RECT{x, t, x + 1, h}, line);
    }
    // Painted after the body, with the frame last of all, so that each covers the edges of what
    // lies beneath.
    const RECT title{0, 0, w, t};
    if (look.titleBg == look.titleBgEnd) {
        FillSolid(dc, title, ColorRefOf(look.titleBg));
    } else {
        GradientFillRect(dc, title, ColorRefOf(look.titleBg), ColorRefOf(look.titleBgEnd), true);
    }
    FillSolid(dc, RECT{S(4, dpi), h - S(6, dpi), S(16, dpi), h - S(4, dpi)}, ColorRefOf(look.accent));
    // A border in the body colour would vanish: the body text colour frames it then.
    FrameSolid(dc, all, ColorRefOf(look.border == look.bodyBg ? look.itemText : look.border));
}

HBITMAP DrawPresetSwatch(const Layout& look, UINT dpi) {
    const SIZE size = PresetSwatchSize(dpi);
    fw::ClientDc screen(nullptr);
    // Made from the screen's DC, because a new memory DC would give a monochrome bitmap.
    HBITMAP bitmap = CreateCompatibleBitmap(screen.Hdc(), size.cx, size.cy);
    if (!bitmap) return nullptr;
    fw::CompatibleDc dc(screen.Hdc());
    if (!dc) {
        DeleteObject(bitmap);
        return nullptr;
    }
    // Declared after `dc`, so it is destroyed first, while the context still exists.
    fw::SelectScope use(dc.Hdc(), bitmap);
    PaintPresetSwatch(dc.Hdc(), look, dpi);
    return bitmap;
}

void AppendLayoutPresetItems(fw::PopupMenu& menu, UINT firstId, const std::wstring& currentId,
                             std::vector<HBITMAP>& bitmaps, UINT dpi) {
    for (unsigned i = 0; i < LayoutCount(); ++i) {
        const Layout& look = LayoutByIndex(i);
        HBITMAP swatch = DrawPresetSwatch(look, dpi);
        // A look whose preview fails still gets its entry, with a null bitmap, so the ids keep
        // matching the table.
        if (swatch) bitmaps.push_back(swatch);
        menu.AddBitmapItem(firstId + i, look.DisplayName(), swatch, currentId == look.id);
    }
}

void DeleteBitmapList(std::vector<HBITMAP>& bitmaps) {
    for (HBITMAP b : bitmaps)
        if (b) DeleteObject(b);
    // Emptying the list keeps a second call from deleting the same handles again.
    bitmaps.clear();
}

}  // namespace korv
