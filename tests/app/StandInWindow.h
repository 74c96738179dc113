// A stand-in for an area window: a real window with the modal-loop depth that
// RetiredWindows looks at, counting its destruction.
#pragma once

#include "app/ModalDepth.h"
#include "fw/Window.h"

namespace apptest {

class StandInWindow : public fw::Window {
public:
    explicit StandInWindow(int& destroyed) : m_destroyed(destroyed) {}
    ~StandInWindow() override { ++m_destroyed; }

    bool Create() {
        fw::WindowClassSpec cls;
        cls.name = L"KorvTestStandIn";
        if (!RegisterWindowClass(cls)) return false;
        fw::WindowSpec spec;
        spec.className = cls.name;
        spec.style = WS_POPUP | WS_VISIBLE;
        spec.exStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
        spec.width = 50;
        spec.height = 30;
        return Window::Create(spec);
    }

    korv::ModalDepth& Busy() { return m_busy; }
    int value = 42;

private:
    int& m_destroyed;
    korv::ModalDepth m_busy;
};

}  // namespace apptest
