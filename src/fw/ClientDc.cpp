/*
 * Pairs GetDC with ReleaseDC, keeping the window handle that the release needs.
 */
#include "fw/ClientDc.h"

namespace fw {

ClientDc::ClientDc(HWND hwnd) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}

ClientDc::~ClientDc() {
    if (m_dc) ReleaseDC(m_hwnd, m_dc);
}

}  // namespace fw
