// The mirror settings of an area, its folder pairs, their JSON keys, and the
// mirror profile file that carries settings and pairs from one area to another.
//
// korv::AreaCfg holds the whole block as its one member `mirror`
// (`area.mirror.mirrorPairs`, `area.mirror.mirrorDeleteMode`, ...).
#pragma once

#include "core/Json.h"
#include "mirror/model/MirrorPair.h"

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxMirrorPatternChars = 2000;

// The mirror settings block of an area, at the defaults of a new area.
struct MirrorSettings {
    std::vector<MirrorPair> mirrorPairs;
    std::wstring mirrorExclude;
    bool mirrorDeleteExtra = false;
    bool mirrorAutoStart = false;
    int mirrorDeleteMode = 2;  // "versions" for a new area; a document without the key means "permanent"
    int mirrorKeepDays = 30;
    int mirrorKeepCount = 0;
    int mirrorGuardMaxFiles = 100;
    int mirrorGuardPercent = 25;
    int mirrorMode = 0;
    int mirrorConflict = 0;
    std::wstring mirrorInclude;
    int mirrorMinSizeMb = 0;
    int mirrorMaxSizeMb = 0;
    int mirrorOlderDays = 0;
    int mirrorNewerDays = 0;
    bool mirrorSkipHidden = false;
    bool mirrorSkipSystem = false;
    int mirrorRun = 0;
    int mirrorIntervalMin = 60;
    int mirrorDailyMinute = 120;
    bool mirrorNotOnBattery = false;
    int mirrorSpeed = 1;
    bool mirrorNoticeDone = true;
    int mirrorRetryCount = 3;
    int mirrorRetryWaitSec = 10;
    int mirrorTimeTolSec = 2;
    bool mirrorIgnoreDst = false;
    bool mirrorVerifyHash = false;
    bool mirrorCompareHash = false;
    bool mirrorCopyAcl = false;

    bool operator==(const MirrorSettings&) const = default;

    // Reads the block's keys from an area object. Pairs are appended to those
    // already held (at most 50 in all); every other member is replaced, missing
    // keys taking their document defaults.
    static void FromJson(const JsonValue& area, MirrorSettings& block);
    // Sets the block's keys into an area object.
    static void ToJson(JsonValue& area, const MirrorSettings& block);
};

// The profile file's text (pretty-printed JSON); with portable paths the pairs'
// folders are written in their portable form. The block is not changed.
std::wstring WriteMirrorProfile(const MirrorSettings& block, bool portable);
// Replaces every mirror setting and pair of the block by the profile's. On a
// refusal the block is unchanged and *error (when given) holds the UI text.
bool ReadMirrorProfile(const std::wstring& text, MirrorSettings& block, std::wstring* error = nullptr);

}  // namespace korv
