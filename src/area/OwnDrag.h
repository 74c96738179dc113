// Which "Korvala.AreaSource" texts to believe: only the one of a drag that
// this process started and that is still running. Any other program can put
// the format on its data object, and its drop then counts as one from outside.
// UI thread only: the drag loop runs there.
#pragma once

#include <string>

namespace korv {

// Held while the drag loop of an area runs.
class OwnDragScope {
public:
    explicit OwnDragScope(const std::wstring& areaId);
    ~OwnDragScope();
    OwnDragScope(const OwnDragScope&) = delete;
    OwnDragScope& operator=(const OwnDragScope&) = delete;

private:
    std::wstring m_previous;
    bool m_wasRunning;
};

// The offered source area when it is the one of our running drag; else empty.
std::wstring BelievedSourceArea(const std::wstring& offered);

}  // namespace korv
