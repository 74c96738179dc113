/*
 * Fills in a ready-made pair for a preset index. Settings common to the presets come first, the
 * switch adds the rest, and fields set in neither place keep MirrorPair's own defaults. Sources,
 * where given, are stored with %USERPROFILE% unexpanded; CheckPairWarnings, for one, expands a
 * pair's paths when it uses them.
 */
#include "mirror/engine/MirrorPresets.h"

#include "mirror/model/MirrorNames.h"

#include "core/Texts.h"

namespace korv {

unsigned MirrorPresetCount() { return kMirrorPresetCount; }

MirrorPreset GetMirrorPreset(unsigned index) {
    MirrorPreset p;
    p.pair.enabled = true;
    p.pair.deleteMode = kDeleteVersions;
    switch (index) {
        case 0:
            p.title = Tr(822);
            p.description = Tr(823);
            p.pair.src = L"%USERPROFILE%\\Documents";
            p.pair.mode = kMirrorModeMirror;
            p.pair.deleteExtra = true;
            p.pair.run = kRunDaily;
            // Minutes after local midnight: 1260 / 60 is 21:00.
            p.pair.dailyMinute = 1260;
            p.pair.excludes = L"~$* *.tmp Thumbs.db desktop.ini";
            break;
        case 1:
            p.title = Tr(824);
            p.description = Tr(825);
            p.pair.src = L"%USERPROFILE%\\Pictures";
            p.pair.mode = kMirrorModeUpdate;
            p.pair.deleteExtra = false;
            p.pair.run = kRunDaily;
            // 180 / 60 is 03:00.
            p.pair.dailyMinute = 180;
            p.pair.speed = kSpeedLow;
            p.pair.excludes = L"Thumbs.db desktop.ini *.tmp";
            break;
        default:
            p.title = Tr(826);
            p.description = Tr(827);
            p.pair.mode = kMirrorModeMirror;
            p.pair.deleteExtra = true;
            p.pair.run = kRunContinuous;
            p.pair.excludes = L".vs bin obj node_modules *.tmp";
            break;
    }
    return p;
}

}  // namespace korv
