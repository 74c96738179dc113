// The ready-made pairs a new pair can start from.
#pragma once

#include "mirror/model/MirrorPair.h"

#include <string>

namespace korv {

struct MirrorPreset {
    std::wstring title;
    std::wstring description;
    MirrorPair pair;

    bool operator==(const MirrorPreset&) const = default;
};

constexpr unsigned kMirrorPresetCount = 3;

unsigned MirrorPresetCount();
// 0 and 1 give those presets, any other index the last one. Titles and
// descriptions in the current language; the targets are left for the user.
MirrorPreset GetMirrorPreset(unsigned index);

}  // namespace korv
