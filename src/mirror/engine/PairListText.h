// The plain-text form of a pair list: one "source => target" line per pair,
// "# " in front of a disabled one.
#pragma once

#include "mirror/model/MirrorPair.h"

#include <string>
#include <vector>

namespace korv {

// Lines end in CR LF; per-pair settings are not written.
std::wstring PairsToText(const std::vector<MirrorPair>& pairs);
// 0 when every line was taken, else the number (from 1) of the first line that
// was not; the pairs before it stay in `out`. "=>" separates source and target,
// or "|" on a line without "=>"; paths may stand in double quotes. A line is
// refused for an empty path, one folder inside the other, or a 51st pair.
int ParsePairsText(const std::wstring& text, std::vector<MirrorPair>& out);
// Each pair takes the per-pair settings of the first previous pair with the
// same source and target (compared lower-cased); other pairs stay as they are.
void CopyPairSettingsByPath(std::vector<MirrorPair>& pairs, const std::vector<MirrorPair>& previous);

}  // namespace korv
