/*
 * Pairs a memory DC with a directly addressable 32-bit bitmap; the constructor stops at the first
 * failure, leaving later handles null for the other methods to check.
 */
#include "fw/DibSection.h"

#include <algorithm>

namespace fw {

DibSection::DibSection(int width, int height) : m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
    m_dc = CreateCompatibleDC(nullptr);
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
    if (!m_bitmap) return;
    m_bits = static_cast<uint32_t*>(bits);
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
}

DibSection::~DibSection() {
    // A bitmap cannot be deleted while selected into a DC, so the old one goes back first.
    if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_dc) DeleteDC(m_dc);
}

uint32_t DibSection::PixelAt(int x, int y) const {
    if (!m_bits || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    // With width 10, pixel (3, 2) is element 2 * 10 + 3 = 23.
    return m_bits[static_cast<size_t>(y) * m_width + x] & 0xFFFFFFu;
}

void DibSection::Fill(uint32_t rgb) {
    if (!m_bits) return;
    // GDI batches drawing, so pending calls must finish first or they could land on top of the
    // fill.
    GdiFlush();
    std::fill(m_bits, m_bits + static_cast<size_t>(m_width) * m_height, rgb & 0xFFFFFFu);
}

}  // namespace fw
