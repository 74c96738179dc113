#include "fw/ModalDepth.h"

namespace fw {

ModalDepth& ModalDepth::Program() {
    static ModalDepth program;
    return program;
}

ModalDepth::Scope::~Scope() {
    if (--m_depth.m_depth > 0 || !m_depth.m_onIdle) return;
    // A copy: the callback may end up destroying the object that holds it.
    std::function<void()> onIdle = m_depth.m_onIdle;
    onIdle();
}

}  // namespace fw
