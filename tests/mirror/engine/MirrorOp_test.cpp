/*
 * Checks the values a new MirrorOp starts with, how mode, run and speed names treat known and
 * unknown input, and that ControlPath gives back the path SetControlPath stored.
 */
#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorOp.h"
#include "mirror/model/MirrorNames.h"

#include <gtest/gtest.h>

#include <string>

namespace korv {
namespace {

TEST(MirrorOptions, NewRecordsStartEmpty) {
    const MirrorOp op;
    EXPECT_EQ(op.kind, MirrorOpKind::New);
    EXPECT_EQ(op.fileCount, 1u);
    EXPECT_TRUE(op.recordInState);
    EXPECT_FALSE(op.isFolder || op.toSource || op.keepOldVersion || op.onlyIfEmpty || op.conflict || op.hasSource ||
                 op.hasTarget);
    EXPECT_EQ(op.size + op.sourceSize + op.targetSize + op.sourceTime + op.targetTime, 0u);
    EXPECT_TRUE(op.relPath.empty() && op.secondPath.empty() && op.conflictName.empty());

    EXPECT_TRUE(IsOneWayMode(kMirrorModeMirror));
    EXPECT_TRUE(IsOneWayMode(kMirrorModeUpdate));
    EXPECT_FALSE(IsOneWayMode(kMirrorModeTwoWay));
    // Names are matched with their case: "Daily" is unknown and gives the fallback passed in,
    // "daily" gives its own value.
    EXPECT_EQ(ParseRunMode(L"Daily", kRunManual), kRunManual);
    EXPECT_EQ(ParseRunMode(L"daily", kRunManual), kRunDaily);
    // A number without a name of its own gets a default name, so a bad stored value still has text
    // to show.
    EXPECT_STREQ(SpeedName(7), L"normal");
    EXPECT_STREQ(RunModeName(9), L"continuous");

    MirrorControl control;
    SetControlPath(&control, L"Fotos\\2024");
    EXPECT_EQ(ControlPath(control), L"Fotos\\2024");
    SetControlPath(nullptr, L"x");  // no block: nothing to do
}

}  // namespace
}  // namespace korv
