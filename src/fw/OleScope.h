#pragma once

#include "fw/Win32.h"

namespace fw {

// OleInitialize for the calling thread (a single-threaded apartment, needed
// for drag and drop and the clipboard); OleUninitialize only after success.
class OleScope {
public:
    OleScope();
    ~OleScope();
    OleScope(const OleScope&) = delete;
    OleScope& operator=(const OleScope&) = delete;

    bool Ok() const { return SUCCEEDED(m_hr); }
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

}  // namespace fw
