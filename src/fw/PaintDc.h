#pragma once

#include "fw/Win32.h"

namespace fw {

// BeginPaint for the scope of a WM_PAINT handler, EndPaint at its end.
class PaintDc {
public:
    explicit PaintDc(HWND hwnd);
    ~PaintDc();
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;

    HDC Hdc() const { return m_dc; }
    const RECT& Dirty() const { return m_ps.rcPaint; }
    bool EraseRequested() const { return m_ps.fErase != FALSE; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc;
};

}  // namespace fw
