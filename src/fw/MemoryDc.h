#pragma once

#include "fw/Win32.h"

#include <cstdint>

namespace fw {

// The one off-screen surface: a memory DC over a top-down 32-bit DIB section,
// its pixels reachable for tests and for alpha work.
//
// Over a target DC it buffers the painting of one rectangle: it has the
// rectangle's size, drawing uses the target's coordinates, and its pixels go
// to the target with Flush or, without one, when the buffer goes (also when
// painting stops early). Standalone it is a surface of its own at (0, 0) that
// is copied nowhere.
//
// Whatever a painter leaves selected in it is put back before it goes, so the
// painter's objects can be deleted afterwards.
class MemoryDc {
public:
    MemoryDc(int width, int height);
    MemoryDc(HDC target, const RECT& rect);
    ~MemoryDc();
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    // False when the DC or its bitmap could not be made.
    bool IsValid() const { return m_dc && m_bitmap; }
    // Where to draw: the buffer, or the target itself when no buffer could be
    // made (standalone: null then).
    HDC Hdc() const { return IsValid() ? m_dc : m_target; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Width() × Height() pixels, row after row from the top, 0xAARRGGBB; GDI
    // leaves alpha 0. Null when not valid. Reading after GDI drawing needs
    // GdiFlush first; Pixel does it.
    uint32_t* Bits() const { return m_bits; }
    // The pixel at buffer position (x, y); 0 outside.
    uint32_t Pixel(int x, int y) const;

    // Copies the buffer to the target now, once: later calls and the
    // destructor copy no more.
    void Flush();

private:
    void Make(HDC reference);
    // Back to the state after construction: painters' selections undone.
    void RestoreState();

    HDC m_target = nullptr;
    POINT m_origin{0, 0};  // the target position of the buffer's (0, 0)
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
    int m_savedState = 0;
    bool m_flushed = false;
};

}  // namespace fw
