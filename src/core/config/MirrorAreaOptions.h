// The area-wide mirror options that an area's settings give; each pair's own
// options follow from them (EffectivePairOptions).
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/MirrorSettings.h"
#include "mirror/model/MirrorOptions.h"

#include <string>

namespace korv {

// Sizes in MB become bytes, the retry wait in seconds milliseconds, the
// pattern texts lists. The settle time, the throttle and the state folder keep
// the defaults of a new options record.
MirrorOptions AreaMirrorOptions(const MirrorSettings& settings);

// The one mapping from an area's mirror settings to the options its engine
// runs with, the widget and the settings dialogs alike.
MirrorOptions MirrorOptionsFromAreaCfg(const AreaCfg& area, const std::wstring& stateFolder);

// The data folder's "Mirror" folder: the links folder's parent + "\Mirror";
// empty while no links folder is known (the engine then takes its own).
std::wstring DefaultMirrorStateFolder(const std::wstring& linksFolder);

}  // namespace korv
