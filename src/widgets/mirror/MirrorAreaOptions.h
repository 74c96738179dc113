// The one mapping from an area's mirror settings to the options its engine
// runs with, and the state folder areas keep their per-pair files in. Pure.
#pragma once

#include "core/config/AreaCfg.h"
#include "mirror/engine/MirrorOptions.h"

#include <string>

namespace korv {

MirrorOptions MirrorOptionsFromAreaCfg(const AreaCfg& area, const std::wstring& stateFolder);

// The data folder's "Mirror" folder: the links folder's parent + "\Mirror";
// empty while no links folder is known (the engine then takes its own).
std::wstring DefaultMirrorStateFolder(const std::wstring& linksFolder);

}  // namespace korv
