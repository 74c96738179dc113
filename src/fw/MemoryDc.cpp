#include "fw/MemoryDc.h"

#include "fw/ClientDc.h"

namespace fw {

MemoryDc::MemoryDc(HDC reference, int width, int height) : m_width(width), m_height(height) {
    // A bitmap compatible with a fresh memory DC would be monochrome: take the
    // format from a real DC.
    ClientDc screen(nullptr);
    HDC ref = reference ? reference : screen.Hdc();
    m_dc = CreateCompatibleDC(ref);
    if (!m_dc) return;
    m_bitmap = CreateCompatibleBitmap(ref, width > 0 ? width : 1, height > 0 ? height : 1);
    if (m_bitmap) m_oldBitmap = SelectObject(m_dc, m_bitmap);
}

MemoryDc::~MemoryDc() {
    if (m_oldBitmap) SelectObject(m_dc, m_oldBitmap);
    if (m_bitmap) DeleteObject(m_bitmap);
    if (m_dc) DeleteDC(m_dc);
}

}  // namespace fw
