/*
 * Pairs BeginPaint with EndPaint, which needs the same window and PAINTSTRUCT.
 */
#include "fw/PaintDc.h"

namespace fw {

PaintDc::PaintDc(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_ps)) {}

PaintDc::~PaintDc() {
    if (m_dc) EndPaint(m_hwnd, &m_ps);
}

}  // namespace fw
