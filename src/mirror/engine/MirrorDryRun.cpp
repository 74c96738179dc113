#include "mirror/engine/MirrorDryRun.h"

#include "mirror/engine/FolderIdentity.h"
#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"
#include "mirror/engine/TwoWaySync.h"

namespace korv {

bool DryRunPair(const MirrorPair& pair, const MirrorPair& resolved, const MirrorOptions& options,
                MirrorControl* control, const MirrorOpSink& sink, std::wstring* side) {
    if (options.mode == kMirrorModeTwoWay) {
        SyncStateMap state;
        SyncRoots roots;
        ReadSyncState(PairStateFile(options.stateFolder, pair, L".sync"), state, &roots);
        // What a pass would do: the state counts only as far as it is of these folders.
        const TwoWayBasis basis = TwoWayBasisOf(state, roots, IdentityOf(resolved.src), IdentityOf(resolved.dst));
        // Without a record list the walk never creates the target root.
        return TwoWaySync(resolved.src, resolved.dst, L"", options, state, control, sink, side, nullptr, nullptr,
                          basis);
    }
    return OneWaySync(resolved.src, resolved.dst, L"", options, control, sink, side);
}

}  // namespace korv
