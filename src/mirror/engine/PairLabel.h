// The one-line text of a mirror folder pair, shared by its rows, their
// accessibility names and the detail panel.
#pragma once

#include "mirror/model/MirrorPair.h"

#include <string>

namespace korv {

std::wstring FormatPairText(const MirrorPair& pair);

}  // namespace korv
