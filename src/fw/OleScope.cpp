/*
 * Pairs OleInitialize with OleUninitialize, also when OLE was already initialized (S_FALSE).
 */
#include "fw/OleScope.h"

#include <ole2.h>

namespace fw {

OleScope::OleScope() : m_hr(OleInitialize(nullptr)) {}

OleScope::~OleScope() {
    if (SUCCEEDED(m_hr)) OleUninitialize();
}

}  // namespace fw
