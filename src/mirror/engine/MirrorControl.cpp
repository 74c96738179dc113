#include "mirror/engine/MirrorControl.h"

namespace korv {

void SetControlPath(MirrorControl* control, const std::wstring& path) {
    if (!control) return;
    std::lock_guard<std::mutex> lock(control->mutex);
    control->currentPath = path;
}

std::wstring ControlPath(MirrorControl& control) {
    std::lock_guard<std::mutex> lock(control.mutex);
    return control.currentPath;
}

}  // namespace korv
