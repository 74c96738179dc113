/*
 * Ties COM's initialisation on the calling thread to an object's lifetime.
 */
#include "fw/ComScope.h"

namespace fw {

ComScope::ComScope(DWORD flags) : m_hr(CoInitializeEx(nullptr, flags)) {}

ComScope::~ComScope() {
    if (SUCCEEDED(m_hr)) CoUninitialize();
}

}  // namespace fw
