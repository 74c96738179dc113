#pragma once

#include "fw/Win32.h"

namespace fw {

// CreateCompatibleDC for the scope, DeleteDC at its end; a null reference
// gives a DC compatible with the screen. What is selected into it must be put
// back before it goes (SelectScope does that).
class CompatibleDc {
public:
    explicit CompatibleDc(HDC reference = nullptr);
    ~CompatibleDc();
    CompatibleDc(const CompatibleDc&) = delete;
    CompatibleDc& operator=(const CompatibleDc&) = delete;

    // Null when the DC could not be made.
    HDC Hdc() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HDC m_dc;
};

}  // namespace fw
