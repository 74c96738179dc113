#include "mirror/engine/MirrorDryRun.h"

#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"
#include "mirror/engine/TwoWaySync.h"

namespace korv {

bool DryRunPair(const MirrorPair& pair, const MirrorPair& resolved, const MirrorOptions& options,
                MirrorControl* control, const MirrorOpSink& sink, std::wstring* side) {
    if (options.mode == kMirrorModeTwoWay) {
        SyncStateMap state;
        ReadSyncState(PairStateFile(options.stateFolder, pair, L".sync"), state);
        // Without a record list the walk never creates the target root.
        return TwoWaySync(resolved.src, resolved.dst, L"", options, state, control, sink, side);
    }
    return OneWaySync(resolved.src, resolved.dst, L"", options, control, sink, side);
}

}  // namespace korv
