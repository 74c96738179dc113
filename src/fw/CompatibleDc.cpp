/*
 * Ties a memory DC's creation and deletion to one object.
 */
#include "fw/CompatibleDc.h"

namespace fw {

CompatibleDc::CompatibleDc(HDC reference) : m_dc(CreateCompatibleDC(reference)) {}

CompatibleDc::~CompatibleDc() {
    if (m_dc) DeleteDC(m_dc);
}

}  // namespace fw
