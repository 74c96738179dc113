#pragma once

#include "fw/Win32.h"

namespace fw {

// GetDC for the scope, ReleaseDC at its end. A null window gives the screen's DC.
class ClientDc {
public:
    explicit ClientDc(HWND hwnd);
    ~ClientDc();
    ClientDc(const ClientDc&) = delete;
    ClientDc& operator=(const ClientDc&) = delete;

    HDC Hdc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

}  // namespace fw
