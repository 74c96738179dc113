// The roots of a pair as they are used: expanded from their portable forms,
// and checked to be two folders apart whatever names reach them.
#pragma once

#include "mirror/model/MirrorPair.h"

#include "core/PortablePath.h"

#include <cstdint>
#include <string>

namespace korv {

// A copy with source and target expanded (ExpandPortablePath); the configured
// pair keeps naming the pair's state files.
MirrorPair ResolvePairPaths(const MirrorPair& pair);
MirrorPair ResolvePairPaths(const MirrorPair& pair, const PortableContext& ctx);

enum class PairRootsCheck : uint8_t {
    Usable,
    SourceMissing,  // empty, no full path, or no existing folder
    TargetInvalid,  // empty, or no full path
    Nested,         // one folder, or one inside the other
    TargetIsLink,   // the target root is a junction, symbolic link or other reparse point
};

// The one check of a pair's resolved roots, before every pass and in the
// dialogs that set pairs up. Nesting is found by the text of the paths and by
// the identity of the folders (volume serial and file id) of both roots and
// of every folder above them, reached by the names given and by the final
// path of an open handle: a link, a second drive letter for the same folder,
// a short name or a share of a local folder does not hide it. A target that
// does not exist yet is checked through the nearest folder above it that does.
PairRootsCheck CheckPairRoots(const std::wstring& source, const std::wstring& target);
// What the engine reports: 0 for a usable pair, 3 for a missing source, 161
// (ERROR_BAD_PATHNAME) for the target's faults.
int PairRootsError(PairRootsCheck check);

}  // namespace korv
