#pragma once

#include "fw/Win32.h"

#include <objbase.h>

namespace fw {

// CoInitializeEx for the calling thread; CoUninitialize only when the init
// succeeded (S_FALSE included: it must be balanced too).
class ComScope {
public:
    explicit ComScope(DWORD flags = COINIT_APARTMENTTHREADED);
    ~ComScope();
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

    bool Ok() const { return SUCCEEDED(m_hr); }
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

}  // namespace fw
