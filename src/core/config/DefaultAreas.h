// The configuration of a first start and its four starter areas.
#pragma once

#include "core/config/Config.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// Defaults with wizardDone false and the starter areas for a 1920 x 1040 work
// area, ids from "area-1".
Config DefaultConfig();

// Office, games and system columns on the left and a clock on the right of the
// work area; ids "area-" + first, first + 1, ... The pictures are looked for in
// `pictureFolder` when it is not empty.
std::vector<AreaCfg> MakeDefaultAreas(int left, int top, int width, int height, uint64_t firstId,
                                      const std::wstring& pictureFolder);

// pictureFolder + "\" + fileName becomes the area's background when it exists.
void AddDefaultPicture(std::vector<AreaCfg>& areas, const std::wstring& pictureFolder, size_t index,
                       const std::wstring& fileName);

}  // namespace korv
