/*
 * Copies the settings of an edited record into the live one, field by field. CarryBackSettings
 * notes which changes need a follow-up, copies what is common to all kinds and then the group that
 * belongs to the live area's kind. A field without an assignment here keeps its live value, so a
 * new setting needs a line in the matching group.
 */
#include "area/SettingsCarry.h"

namespace korv {

namespace {

void CarryCommon(AreaCfg& a, const AreaCfg& e) {
    a.title = e.title;
    a.color = e.color;
    a.layout = e.layout;
    a.bgImage = e.bgImage;
    a.tint = e.tint;
    a.iconSize = e.iconSize;
    a.onTop = e.onTop;
    a.allConfigs = e.allConfigs;
    a.collapseOnStart = e.collapseOnStart;
}

void CarryNotes(AreaCfg& a, const AreaCfg& e) {
    a.noteToolbar = e.noteToolbar;
    a.noteTrashDays = e.noteTrashDays;
    a.noteHistoryCount = e.noteHistoryCount;
    a.noteHistoryMinutes = e.noteHistoryMinutes;
    a.noteAutoLockMinutes = e.noteAutoLockMinutes;
    a.noteFontFace = e.noteFontFace;
    a.noteFontPt = e.noteFontPt;
    a.noteLineSpacing = e.noteLineSpacing;
    a.noteMargin = e.noteMargin;
    a.noteZoom = e.noteZoom;
}

// One list for the kinds that have no branch of their own. A kind gets the values of the others
// too, which does no harm while the edited record started as a copy of the live one.
void CarryWidget(AreaCfg& a, const AreaCfg& e) {
    a.winAllDesktops = e.winAllDesktops;
    a.clock24 = e.clock24;
    a.clockSeconds = e.clockSeconds;
    a.clockDate = e.clockDate;
    a.diskThroughput = e.diskThroughput;
    a.diskCapacity = e.diskCapacity;
    a.sysCpu = e.sysCpu;
    a.sysRam = e.sysRam;
    a.sysNet = e.sysNet;
    a.sysBattery = e.sysBattery;
    a.sysStyle = e.sysStyle;
    a.sysIntervalSec = e.sysIntervalSec;
    a.sysBits = e.sysBits;
    a.sysGpu = e.sysGpu;
    a.sysTemp = e.sysTemp;
    a.sysWarn = e.sysWarn;
    a.sysCrit = e.sysCrit;
    a.url = e.url;
    a.refreshSec = e.refreshSec;
    a.feedMinutes = e.feedMinutes;
    a.feedMaxItems = e.feedMaxItems;
    a.feedSummary = e.feedSummary;
    a.feedKeywords = e.feedKeywords;
    a.CopyFeedSettings(e);
    a.swFraction = e.swFraction;
}

}  // namespace

CarriedSettings CarryBackSettings(AreaCfg& live, const AreaCfg& edited) {
    CarriedSettings carried;
    // Compared before CarryCommon, which makes both sides equal: with 32 live and 48 edited the
    // flag is true here and would be false afterwards.
    carried.iconSizeChanged = live.iconSize != edited.iconSize;
    carried.onTopChanged = live.onTop != edited.onTop;
    CarryCommon(live, edited);
    // The live kind decides; the edited one is not read.
    const std::wstring& kind = live.kind;
    if (kind == L"agenda") {
        live.url = edited.url;
        live.calMinutes = edited.calMinutes;
    } else if (kind == L"notes") {
        CarryNotes(live, edited);
    } else if (kind == L"snippets") {
        live.snippetText = edited.snippetText;
        live.snippetMode = edited.snippetMode;
        live.snippetClearSec = edited.snippetClearSec;
    } else if (kind == L"mirror") {
        live.mirror = edited.mirror;
    } else if (kind != L"items") {
        // An unknown kind ends up here as well, while "items" gets no more than the common values.
        CarryWidget(live, edited);
    }
    return carried;
}

}  // namespace korv
