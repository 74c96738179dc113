/*
 * Loads item icons, turns them into 32-bit pixels and draws them either plainly or tinted.
 * IconToArgb is the shared reader: IconPixels::FromIcon premultiplies its result for IconBlitter,
 * while DrawIconTinted hands the straight alpha to GDI+. The blitter keeps one staging bitmap
 * between calls, so its pixels are valid only for the draw in progress.
 */
#include "area/ItemIcons.h"

#include "fw/CompatibleDc.h"
#include "fw/Gdiplus.h"
#include "fw/ShellIcon.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// GetIconInfo creates two bitmaps that the caller must delete; the destructor does so on each
// return path.
struct IconBitmaps {
    ICONINFO info{};
    ~IconBitmaps() {
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
};

bool ReadTopDown(HDC dc, HBITMAP bitmap, int width, int height, std::vector<uint32_t>& out) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height asks for the top row first.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    out.assign(static_cast<size_t>(width) * height, 0);
    return GetDIBits(dc, bitmap, 0, height, out.data(), &bi, DIB_RGB_COLORS) == height;
}

}  // namespace

LoadedItemIcon LoadItemIcon(const ItemIconRequest& request) {
    if (ItemIconLoaderSeam::Current()) return ItemIconLoaderSeam::Current()(request);
    fw::ShellIcon shell = fw::LoadShellIcon(request.path, request.exists, request.folder, request.extraLarge);
    return LoadedItemIcon{shell.icon, std::move(shell.displayName)};
}

bool IconToArgb(HICON icon, int& width, int& height, std::vector<uint32_t>& pixels) {
    IconBitmaps bitmaps;
    // A monochrome icon has no colour bitmap and is refused here, as is a null icon.
    if (!icon || !GetIconInfo(icon, &bitmaps.info) || !bitmaps.info.hbmColor) return false;
    BITMAP bm{};
    if (!GetObjectW(bitmaps.info.hbmColor, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
    width = bm.bmWidth;
    height = bm.bmHeight;
    fw::CompatibleDc dc;
    if (!dc) return false;
    bool ok = ReadTopDown(dc.Hdc(), bitmaps.info.hbmColor, width, height, pixels);
    bool anyAlpha = false;
    // Icons without an alpha channel read back with every alpha byte 0, which would make them
    // invisible.
    for (const uint32_t p : pixels)
        anyAlpha = anyAlpha || (p >> 24) != 0;
    if (ok && !anyAlpha && bitmaps.info.hbmMask) {
        std::vector<uint32_t> mask;
        if (ReadTopDown(dc.Hdc(), bitmaps.info.hbmMask, width, height, mask)) {
            // In the mask black means opaque and white means transparent.
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = (mask[i] & 0xFFFFFF) == 0 ? (pixels[i] | 0xFF000000u) : (pixels[i] & 0xFFFFFFu);
        }
    }
    return ok;
}

std::unique_ptr<IconPixels> IconPixels::FromIcon(HICON icon) {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    if (!IconToArgb(icon, w, h, pixels)) return nullptr;
    for (uint32_t& p : pixels) {
        const uint32_t a = p >> 24;
        // AlphaBlend expects colours already multiplied by alpha: a channel of 200 at alpha 128 is
        // stored as 200 * 128 / 255 = 100.
        auto pre = [a](uint32_t c) { return c * a / 255; };
        p = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<IconPixels>(new IconPixels(w, h, std::move(pixels)));
}

IconBlitter::IconBlitter() = default;

IconBlitter::~IconBlitter() = default;

bool IconBlitter::Draw(HDC dc, const IconPixels& icon, int x, int y, int size) {
    const int w = icon.Width();
    const int h = icon.Height();
    if (!m_stage || m_stage->Width() < w || m_stage->Height() < h) {
        // Taking the old width into account means the square stage never shrinks: after a 48-pixel
        // icon, a 32 x 64 one makes it 64 x 64.
        const int side = std::max({w, h, m_stage ? m_stage->Width() : 0});
        // The old stage is released before the new one is made. If that fails, m_stage stays null
        // and the next call tries again.
        m_stage.reset();
        auto stage = std::make_unique<fw::MemoryDc>(side, side);
        if (!stage->IsValid()) return false;
        m_stage = std::move(stage);
    }
    // The blend of the icon before may still be queued with the stage as its source.
    GdiFlush();
    // The icon fills the stage's top-left corner. The two pointers advance by different widths,
    // since the stage may be wider than the icon.
    uint32_t* row = m_stage->Bits();
    const uint32_t* from = icon.Pixels().data();
    for (int line = 0; line < h; ++line, row += m_stage->Width(), from += w)
        std::copy(from, from + w, row);
    // A constant alpha of 255 leaves the transparency to the pixels alone.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return GdiAlphaBlend(dc, x, y, size, size, m_stage->Hdc(), 0, 0, w, h, blend) != FALSE;
}

void DrawIconTinted(HDC dc, HICON icon, int x, int y, int size, uint32_t tint) {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    if (!fw::EnsureGdiplus() || !IconToArgb(icon, w, h, pixels)) {
        DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
        return;
    }
    // The bitmap uses `pixels` in place without copying, so the vector must outlive it and stay
    // unchanged.
    Gdiplus::Bitmap source(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
    const float r = ((tint >> 16) & 0xFF) / 255.0f;
    const float g = ((tint >> 8) & 0xFF) / 255.0f;
    const float b = (tint & 0xFF) / 255.0f;
    // Every output colour is the luminance times the tint's channel.
    Gdiplus::ColorMatrix matrix = {{{0.3f * r, 0.3f * g, 0.3f * b, 0, 0},
                                    {0.59f * r, 0.59f * g, 0.59f * b, 0, 0},
                                    {0.11f * r, 0.11f * g, 0.11f * b, 0, 0},
                                    {0, 0, 0, 1, 0},
                                    {0, 0, 0, 0, 1}}};
    // The luminance weights add up to 1, so white becomes exactly the tint and black stays black.
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix);
    Gdiplus::Graphics graphics(dc);
    graphics.DrawImage(&source, Gdiplus::Rect(x, y, size, size), 0, 0, w, h, Gdiplus::UnitPixel, &attributes);
}

}  // namespace korv
