/*
 * Remembers which area started the drag now running, so that an offered area id can be checked
 * against it. Nested scopes restore the previous state.
 */
#include "area/OwnDrag.h"

#include <utility>

namespace korv {

namespace {

struct RunningDrag {
    bool running = false;
    std::wstring areaId;
};

RunningDrag& Current() {
    static RunningDrag drag;
    return drag;
}

}  // namespace

OwnDragScope::OwnDragScope(const std::wstring& areaId)
    : m_previous(std::exchange(Current().areaId, areaId)), m_wasRunning(std::exchange(Current().running, true)) {}

OwnDragScope::~OwnDragScope() {
    Current().areaId = std::move(m_previous);
    Current().running = m_wasRunning;
}

std::wstring BelievedSourceArea(const std::wstring& offered) {
    const RunningDrag& drag = Current();
    // An id is believed only during a running drag and only if it matches; otherwise the result is
    // empty.
    return drag.running && !offered.empty() && offered == drag.areaId ? offered : std::wstring();
}

}  // namespace korv
