/*
 * Computes opacity from the caller's values alone, holding no state: the configured alpha is
 * picked by kind, then limited or overridden for display, while fades turn elapsed ticks into a
 * progress and that into an alpha.
 */
#include "area/AreaAlpha.h"

#include <algorithm>

namespace korv {

int ConfiguredAlpha(const std::wstring& kind, int itemsAlpha, int otherAlpha) {
    return kind == L"items" ? itemsAlpha : otherAlpha;
}

int EffectiveAlpha(int configured, bool raised, bool hoverFadedIn, bool renaming) {
    if (raised || hoverFadedIn || renaming) return 255;
    return std::clamp(configured, 2, 255);
}

bool WantsIconLayer(bool hasWindow, const std::wstring& kind, bool raised, bool renaming, int configured) {
    return hasWindow && kind == L"items" && !raised && !renaming && configured <= 254;
}

double FadeProgress(uint64_t now, uint64_t startTick, int durationMs) {
    if (durationMs < 1) return 1.0;
    // Both ticks are unsigned, so a `now` before the start would wrap to a huge difference and end
    // the fade at once; it counts as zero elapsed.
    const double elapsed = now >= startTick ? static_cast<double>(now - startTick) : 0.0;
    return std::clamp(elapsed / durationMs, 0.0, 1.0);
}

int FadeAlphaAt(int start, int target, double t) {
    const double value = start + (target - start) * t * t * (3.0 - 2.0 * t);
    return static_cast<int>(target >= start ? value + 0.5 : value - 0.5);
}

}  // namespace korv
