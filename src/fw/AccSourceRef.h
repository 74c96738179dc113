// The holder between a source and its providers: the providers outlive the
// window while clients hold them, and find the source cleared once it has gone.
// UI thread only, so the count is a plain int.
#pragma once

#include "fw/AccSource.h"

namespace acc {

struct SourceRef {
    Source* source = nullptr;  // null once the window has gone
    int refs = 0;
};

inline void AddRef(SourceRef* holder) { ++holder->refs; }

inline void Release(SourceRef* holder) {
    if (--holder->refs == 0) delete holder;
}

}  // namespace acc
