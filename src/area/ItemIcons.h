// Loading and drawing the icons of file items. The loader is a seam: tests and
// the benchmark count or replace the shell's work with ItemIconLoaderSeam.
#pragma once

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

class ItemIconLoaderSeam {
public:
    explicit ItemIconLoaderSeam(ItemIconLoader loader);
    ~ItemIconLoaderSeam();
    ItemIconLoaderSeam(const ItemIconLoaderSeam&) = delete;
    ItemIconLoaderSeam& operator=(const ItemIconLoaderSeam&) = delete;

private:
    ItemIconLoader m_previous;
};

// An icon turned once into a premultiplied 32-bit bitmap: drawing it is one
// AlphaBlend, which costs far less per paint than drawing the icon itself.
class IconBitmap {
public:
    // Null when the icon's pixels cannot be read.
    static std::unique_ptr<IconBitmap> FromIcon(HICON icon);
    ~IconBitmap();
    IconBitmap(const IconBitmap&) = delete;
    IconBitmap& operator=(const IconBitmap&) = delete;

    void Draw(HDC dc, int x, int y, int size) const;

private:
    explicit IconBitmap(std::unique_ptr<fw::MemoryDc> pixels) : m_pixels(std::move(pixels)) {}
    std::unique_ptr<fw::MemoryDc> m_pixels;
};

// The icon's colour bitmap as 32-bit pixels 0xAARRGGBB, top-down. An icon
// without any alpha takes its transparency from its mask.
bool IconToArgb(HICON icon, int& width, int& height, std::vector<uint32_t>& pixels);
// The icon in shades of the tint (0xRRGGBB) by luminance, alpha kept; drawn
// normally when its pixels cannot be read.
void DrawIconTinted(HDC dc, HICON icon, int x, int y, int size, uint32_t tint);

}  // namespace korv
