// Loading and drawing the icons of file items. The loader is a seam: tests and
// the benchmark count or replace the shell's work with ItemIconLoaderSeam.
#pragma once

#include "fw/Seam.h"
#include "fw/MemoryDc.h"
#include "fw/Win32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korv {

struct ItemIconRequest {
    std::wstring path;
    bool exists = true;
    bool folder = false;
    bool extraLarge = false;  // the 48-px icons of the "large" size
};

struct LoadedItemIcon {
    HICON icon = nullptr;  // owned by the caller
    std::wstring displayName;
};

using ItemIconLoader = std::function<LoadedItemIcon(const ItemIconRequest&)>;

// Through the seam when one is in place, else from the shell.
LoadedItemIcon LoadItemIcon(const ItemIconRequest& request);

class ItemIconLoaderSeam : public fw::Seam<ItemIconLoader, struct ItemIconLoaderTag> {
public:
    using Seam::Seam;
};

// An icon turned once into premultiplied 32-bit pixels: drawing it is one
// AlphaBlend, which costs far less per paint than drawing the icon itself,
// and it holds no GDI object of its own.
class IconPixels {
public:
    // Null when the icon's pixels cannot be read.
    static std::unique_ptr<IconPixels> FromIcon(HICON icon);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Width() x Height() pixels 0xAARRGGBB, premultiplied, top-down.
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

private:
    IconPixels(int width, int height, std::vector<uint32_t> pixels)
        : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

// The one memory DC and DIB section through which icon pixels are blended
// onto a target, however many icons there are. It grows to the largest icon
// it has drawn.
class IconBlitter {
public:
    IconBlitter();
    ~IconBlitter();
    IconBlitter(const IconBlitter&) = delete;
    IconBlitter& operator=(const IconBlitter&) = delete;

    // The pixels scaled to size x size at (x, y); false when there is no room to stage them.
    bool Draw(HDC dc, const IconPixels& icon, int x, int y, int size);

private:
    std::unique_ptr<fw::MemoryDc> m_stage;
};

// The icon's colour bitmap as 32-bit pixels 0xAARRGGBB, top-down. An icon
// without any alpha takes its transparency from its mask.
bool IconToArgb(HICON icon, int& width, int& height, std::vector<uint32_t>& pixels);
// The icon in shades of the tint (0xRRGGBB) by luminance, alpha kept; drawn
// normally when its pixels cannot be read.
void DrawIconTinted(HDC dc, HICON icon, int x, int y, int size, uint32_t tint);

}  // namespace korv
