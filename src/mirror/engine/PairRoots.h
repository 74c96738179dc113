// The roots of a pair as they are used: expanded from their portable forms,
// and checked to be two folders apart whatever names reach them.
#pragma once

#include "mirror/engine/FolderIdentity.h"
#include "mirror/engine/MirrorControl.h"
#include "mirror/model/MirrorPair.h"

#include "core/PortablePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
// CheckPairRoots, and where one root may be another name of a folder inside
// the other (RootsMayAlias), the folders of both trees too: a folder of one
// side that is the other root or holds it makes the pair Nested, before
// anything is copied. A stop of the control block ends the look early.
PairRootsCheck CheckPairTrees(const std::wstring& source, const std::wstring& target, MirrorControl* control);
// The roots' names reach them from different tops (drive roots or shares):
// one may be a second name of a folder inside the other (a second drive
// letter, a substituted drive, a share of a sub-folder), which no chain of
// names above it shows. Roots reached from one top are told apart by their
// chains alone. True also where a top's identity cannot be read.
bool RootsMayAlias(const std::wstring& source, const std::wstring& target);
// What a walk over changed paths compares each folder it comes to with,
// where the roots may alias: a folder of the source with an identity of
// `aboveTarget` is the target root or holds it, and so for the target side.
struct AliasWatch {
    bool active = false;
    std::vector<FolderIdentity> aboveSource;
    std::vector<FolderIdentity> aboveTarget;
};
AliasWatch WatchForAliases(const std::wstring& source, const std::wstring& target);
// The folder's identity is one of `above`.
bool IsAliasOf(const std::wstring& folder, const std::vector<FolderIdentity>& above);

// A folder as two folder trees are compared: its path, its identity when it
// exists, and the identities of its nearest existing folder and of every
// folder above that (by the names given and by the path finally opened).
struct FolderPlace {
    std::wstring path;  // empty: no place
    std::optional<FolderIdentity> id;
    std::vector<FolderIdentity> above;
};
FolderPlace PlaceOf(const std::wstring& path);
// The two folders are one, or one lies inside the other, by the text of their
// paths or by the identity of their folders as CheckPairRoots compares them.
// An empty path overlaps nothing.
bool PlacesOverlap(const FolderPlace& a, const FolderPlace& b);
// What the engine reports: 0 for a usable pair, 3 for a missing source, 161
// (ERROR_BAD_PATHNAME) for the target's faults.
int PairRootsError(PairRootsCheck check);

}  // namespace korv
