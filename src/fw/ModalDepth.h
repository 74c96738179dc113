// How many modal loops (dialogs, menus, drag and drop, message boxes) a window
// has started that are still on the stack. While one runs, the window object
// and the record it works on must stay alive: code further up the stack
// returns into them. Every such loop runs inside a ModalDepth::Scope.
// Program() counts every modal loop of the program, whoever opened it: the
// framework's dialogs, message boxes, menus, common dialogs and drag loops
// each run inside a scope of it. UI thread only.
#pragma once

#include <functional>

namespace fw {

class ModalDepth {
public:
    ModalDepth() = default;
    ModalDepth(const ModalDepth&) = delete;
    ModalDepth& operator=(const ModalDepth&) = delete;

    // Every modal loop of the program that is still on the stack.
    static ModalDepth& Program();

    int Depth() const { return m_depth; }
    bool Busy() const { return m_depth > 0; }

    // Runs when the depth returns to 0 (RetiredWindows sets it for a window
    // that waits to be destroyed).
    void SetOnIdle(std::function<void()> onIdle) { m_onIdle = std::move(onIdle); }

    class Scope {
    public:
        explicit Scope(ModalDepth& depth) : m_depth(depth) { ++m_depth.m_depth; }
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ModalDepth& m_depth;
    };

private:
    int m_depth = 0;
    std::function<void()> m_onIdle;
};

}  // namespace fw
