// The walk of the mode twoway: both folders are partners. Each path is
// compared with the state of the pair's last pass to tell which side changed;
// a change on one side is copied to the other, a file gone from one side and
// unchanged on the other is deleted there, and a file changed on both sides
// is a conflict settled by the pair's rule. Like the one-way walk it only
// plans; it records what both sides hold after each decision carried out.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/engine/MirrorWalk.h"
#include "mirror/engine/SyncState.h"
#include "mirror/model/MirrorOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

// How far a walk goes by the recorded state.
enum class TwoWayBasis : uint8_t {
    // The state was recorded for these very folders, or there is none yet.
    Recorded,
    // Whether it was is not known (a state kept before the roots were, a
    // root whose identity cannot be read): the state tells changes, but a
    // file gone from one side is copied back, never deleted on its word.
    Unconfirmed,
    // A root is another folder than the one the state was recorded for (a
    // second stick under the same path, a folder restored from a backup): the
    // state is not used. As on a first pass nothing is deleted, and of two
    // differing files the newer wins, the other kept as a conflict copy.
    Replaced,
};

// The basis for a walk over roots of these identities (none where they
// cannot be read) with the state recorded for `recorded`.
TwoWayBasis TwoWayBasisOf(const SyncStateMap& state, const SyncRoots& recorded,
                          const std::optional<FolderIdentity>& source, const std::optional<FolderIdentity>& target);

// The whole tree (an empty sub path) or one path. A missing target root is
// created only on a real first pass (an empty state and a record list). A
// dry run passes no record list. True when the walk got to its end without a
// stop; else, for a root that is missing or vanished, *side names it. Within
// one root, a file whose time went back before the time recorded for it is a
// conflict settled as on the basis Replaced, never a plain update.
bool TwoWaySync(const std::wstring& sourceRoot, const std::wstring& targetRoot, const std::wstring& subPath,
                const MirrorOptions& options, const SyncStateMap& previous, MirrorControl* control,
                const MirrorOpSink& sink, std::wstring* side = nullptr, MirrorScanCounters* counters = nullptr,
                std::vector<SyncStateUpdate>* records = nullptr, TwoWayBasis basis = TwoWayBasis::Recorded);
bool TwoWaySyncPaths(const std::wstring& sourceRoot, const std::wstring& targetRoot,
                     const std::vector<std::wstring>& relPaths, const MirrorOptions& options,
                     const SyncStateMap& previous, MirrorControl* control, const MirrorOpSink& sink,
                     std::wstring* side = nullptr, std::vector<SyncStateUpdate>* records = nullptr,
                     TwoWayBasis basis = TwoWayBasis::Recorded);

}  // namespace korv
