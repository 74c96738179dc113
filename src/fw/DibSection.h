#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace fw {

// A top-down 32-bit DIB section selected into its own memory DC (compatible
// with the screen), whose pixels can be read and written directly. A pixel is
// 0x00RRGGBB as a 32-bit value.
class DibSection {
public:
    DibSection(int width, int height);
    ~DibSection();
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    bool IsValid() const { return m_dc && m_bitmap && m_bits; }
    HDC Hdc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Pixels() { return m_bits; }
    const uint32_t* Pixels() const { return m_bits; }

    // 0 outside the bitmap. Call GdiFlush after GDI drawing before reading.
    uint32_t PixelAt(int x, int y) const;
    void Fill(uint32_t rgb);

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width;
    int m_height;
};

}  // namespace fw
