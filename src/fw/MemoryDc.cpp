/*
 * Draws into a 32-bit DIB section selected into a memory DC and copies it to a target at most
 * once. Both constructors fix size and origin before Make, which leaves neither DC nor bitmap
 * behind when a step fails.
 */
#include "fw/MemoryDc.h"

#include <algorithm>

namespace fw {

MemoryDc::MemoryDc(int width, int height) : m_width(std::max(1, width)), m_height(std::max(1, height)) {
    Make(nullptr);
}

MemoryDc::MemoryDc(HDC target, const RECT& rect)
    : m_target(target),
      m_origin{rect.left, rect.top},
      m_width(std::max<int>(1, rect.right - rect.left)),
      m_height(std::max<int>(1, rect.bottom - rect.top)) {
    // An empty rectangle still gets a pixel to draw into, but nothing to copy.
    m_flushed = rect.right <= rect.left || rect.bottom <= rect.top;
    Make(target);
}

void MemoryDc::Make(HDC reference) {
    m_dc = CreateCompatibleDC(reference);
    if (!m_dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = m_width;
    info.bmiHeader.biHeight = -m_height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!m_bitmap) {
        DeleteDC(m_dc);
        m_dc = nullptr;
        return;
    }
    m_bits = static_cast<uint32_t*>(bits);
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    // Maps target coordinates into the buffer: with the rectangle's corner at (30, 20), a point
    // drawn at (35, 22) lands on pixel (5, 2).
    SetViewportOrgEx(m_dc, -m_origin.x, -m_origin.y, nullptr);
    // Saved only now, so that a restore keeps the bitmap and the origin set above.
    m_savedState = SaveDC(m_dc);
}

MemoryDc::~MemoryDc() {
    if (!IsValid()) return;
    if (!m_flushed) Flush();
    RestoreState();
    SelectObject(m_dc, m_oldBitmap);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

uint32_t MemoryDc::Pixel(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    // GDI batches drawing calls; without this the last ones may not be in memory yet.
    GdiFlush();
    return m_bits[static_cast<size_t>(y) * m_width + x];
}

void MemoryDc::Flush() {
    if (!IsValid() || !m_target || m_flushed) return;
    m_flushed = true;
    // The painter may have moved the origin: copy from the state of the start.
    RestoreState();
    BitBlt(m_target, m_origin.x, m_origin.y, m_width, m_height, m_dc, m_origin.x, m_origin.y, SRCCOPY);
}

void MemoryDc::RestoreState() {
    if (m_savedState <= 0) return;
    RestoreDC(m_dc, m_savedState);
    // RestoreDC takes the state off the stack, so it is saved again for the next restore: Flush
    // and the destructor each do one.
    m_savedState = SaveDC(m_dc);
}

}  // namespace fw
