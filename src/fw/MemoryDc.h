#pragma once

#include "fw/Win32.h"

namespace fw {

// An off-screen DC with its own bitmap selected, compatible with a reference
// DC (the screen's when null): paint into it, then copy it out with BitBlt.
class MemoryDc {
public:
    MemoryDc(HDC reference, int width, int height);
    ~MemoryDc();
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    // False when the DC or its bitmap could not be made.
    bool IsValid() const { return m_dc && m_bitmap; }
    HDC Hdc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    int m_width;
    int m_height;
};

}  // namespace fw
