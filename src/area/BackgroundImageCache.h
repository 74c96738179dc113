// The background image of an area: loaded once per path with GDI+, sampled
// once, and scaled with its readability veil for the last requested size and
// colours.
#pragma once

#include "fw/GdiObject.h"
#include "fw/Win32.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

namespace korv {

class BackgroundImageCache {
public:
    // Loads the file; a failure is logged once and leaves the cache without image.
    explicit BackgroundImageCache(std::wstring path);
    ~BackgroundImageCache();
    BackgroundImageCache(const BackgroundImageCache&) = delete;
    BackgroundImageCache& operator=(const BackgroundImageCache&) = delete;

    const std::wstring& Path() const { return m_path; }
    bool HasImage() const { return m_image != nullptr; }
    uint32_t DarkSample() const { return m_dark; }
    uint32_t LightSample() const { return m_light; }

    // Owned by the cache; null without an image or for an empty size.
    HBITMAP Scaled(int width, int height, COLORREF body, COLORREF text);

private:
    void TakeSamples();

    std::wstring m_path;
    std::unique_ptr<Gdiplus::Bitmap> m_image;
    fw::GdiObject<HBITMAP> m_scaled;
    int m_width = 0;
    int m_height = 0;
    COLORREF m_body = 0;
    COLORREF m_text = 0;
    uint32_t m_dark = 0x000000;
    uint32_t m_light = 0xFFFFFF;
};

}  // namespace korv
