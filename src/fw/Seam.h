// A process-wide replaceable function for tests: while a Seam is in scope its
// function is the current one; seams nest and put back what was there before.
// UI thread only, like the code that calls through them.
#pragma once

#include <utility>

namespace fw {

// Tag keeps seams of the same function type apart.
template <class Fn, class Tag>
class Seam {
public:
    explicit Seam(Fn fn) : m_previous(std::exchange(Slot(), std::move(fn))) {}
    ~Seam() { Slot() = std::move(m_previous); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // Empty when no seam is in scope.
    static const Fn& Current() { return Slot(); }

private:
    static Fn& Slot() {
        static Fn fn;
        return fn;
    }
    Fn m_previous;
};

}  // namespace fw
