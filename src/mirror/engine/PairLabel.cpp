/*
 * Joins a pair's stored paths with an arrow between double spaces.
 */
#include "mirror/engine/PairLabel.h"

namespace korv {

std::wstring FormatPairText(const MirrorPair& pair) { return pair.src + L"  \u2192  " + pair.dst; }

}  // namespace korv
