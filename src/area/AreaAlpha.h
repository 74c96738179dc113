// The opacity rules of an area and the curve of its fades. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

// The items alpha for areas of kind "items", the other alpha for the rest.
int ConfiguredAlpha(const std::wstring& kind, int itemsAlpha, int otherAlpha);
// 255 while raised, faded in by hover or renaming; else the configured alpha
// kept within 2..255 (an alpha of 0 or 1 would lose the window's clicks).
int EffectiveAlpha(int configured, bool raised, bool hoverFadedIn, bool renaming);
// An items area below full opacity carries its icons on a layer of their own,
// except while raised or renaming.
bool WantsIconLayer(bool hasWindow, const std::wstring& kind, bool raised, bool renaming, int configured);

// 0..1 of a fade of `durationMs` that started at `startTick`.
double FadeProgress(uint64_t now, uint64_t startTick, int durationMs);
// The smoothstep between start and target, rounded half away from zero.
int FadeAlphaAt(int start, int target, double t);

}  // namespace korv
