// The program's operator new lives in SmallBlockHeap.cpp; this is the one
// thing it tells: how large the blocks are that a thread asks for.
#pragma once

#include <cstddef>

namespace korv {

// The largest block above the small sizes that this thread asks operator new
// for while the watch lives: shows room taken for input that is refused
// anyway. One at a time.
class LargeBlockWatch {
public:
    LargeBlockWatch();
    ~LargeBlockWatch();
    LargeBlockWatch(const LargeBlockWatch&) = delete;
    LargeBlockWatch& operator=(const LargeBlockWatch&) = delete;

    size_t Largest() const;

    struct State;

private:
    State* m_state;
};

}  // namespace korv
