// The main window's private messages, command ids and timer ids. Private
// messages are always posted, never sent; anyone on the desktop can post to
// the main window, so a handler trusts nothing but what PostedPayloads hands
// it for a token.
#pragma once

#include "fw/Win32.h"

namespace korv {

// Private messages to the main window.
constexpr UINT kMsgTrayNotify = WM_APP + 1;
constexpr UINT kMsgPeekDown = WM_APP + 3;
constexpr UINT kMsgPeekUp = WM_APP + 4;
constexpr UINT kMsgDeleteArea = WM_APP + 5;  // lParam: token of the area id
constexpr UINT kMsgDropRubberBand = WM_APP + 6;
constexpr UINT kMsgDesktopMouseDown = WM_APP + 7;  // wParam x, lParam y
constexpr UINT kMsgDesktopMouseUp = WM_APP + 8;
constexpr UINT kMsgRubberBandDone = WM_APP + 9;
constexpr UINT kMsgCrashTest = WM_APP + 20;
constexpr UINT kMsgToggleStartMenuMode = WM_APP + 30;
constexpr UINT kMsgStartMenuModeOff = WM_APP + 31;
constexpr UINT kMsgHideArea = WM_APP + 32;  // lParam: token of the area id
constexpr UINT kMsgRefreshVirtualPortals = WM_APP + 33;
constexpr UINT kMsgUndo = WM_APP + 34;
constexpr UINT kMsgAreaAction = WM_APP + 35;  // wParam action, lParam: token of the area id
constexpr UINT kMsgNewVirtualDesktop = WM_APP + 36;
constexpr UINT kMsgSnippetExpand = WM_APP + 44;
constexpr UINT kMsgRuleEvents = WM_APP + 60;
// Retired area windows whose modal loops have ended can go now.
constexpr UINT kMsgDrainRetired = WM_APP + 70;

// Actions of kMsgAreaAction.
constexpr WPARAM kAreaActionDuplicate = 1;
constexpr WPARAM kAreaActionApplyLookToSimilar = 2;
constexpr WPARAM kAreaActionSetLayoutAsDefault = 3;

constexpr UINT kTrayIconId = 1;

// Commands (WM_COMMAND).
constexpr UINT kCmdNewItems = 1001;
constexpr UINT kCmdExit = 1002;
constexpr UINT kCmdRestart = 1005;
constexpr UINT kCmdDiagnoseMissingIcons = 1006;
constexpr UINT kCmdRerunSetup = 1007;
constexpr UINT kCmdNewAll = 1008;
constexpr UINT kCmdSaveFile = 1009;
constexpr UINT kCmdLoadFile = 1010;
constexpr UINT kCmdToggleAutostart = 1011;
constexpr UINT kCmdNewClock = 1012;
constexpr UINT kCmdNewHtml = 1013;
constexpr UINT kCmdNewDisks = 1014;
constexpr UINT kCmdNewRss = 1015;
constexpr UINT kCmdNewStopwatch = 1016;
constexpr UINT kCmdNewCountdown = 1017;
constexpr UINT kCmdNewMirror = 1018;
constexpr UINT kCmdNewAgenda = 1019;
constexpr UINT kCmdSettings = 1020;
constexpr UINT kCmdUndo = 1021;
constexpr UINT kCmdGettingStarted = 1022;
constexpr UINT kCmdHelp = 1023;
constexpr UINT kCmdShowDesktop = 1024;
constexpr UINT kCmdOpacityItems = 1025;
constexpr UINT kCmdOpacityOthers = 1026;
constexpr UINT kCmdBackground = 1027;
constexpr UINT kCmdNewUnsorted = 1029;
constexpr UINT kCmdHideAll = 1030;
constexpr UINT kCmdSearch = 1031;
constexpr UINT kCmdNewRecent = 1032;
constexpr UINT kCmdNewNotes = 1033;
constexpr UINT kCmdNewSnippets = 1034;
constexpr UINT kCmdNewWindows = 1035;
constexpr UINT kCmdNewSysinfo = 1036;
constexpr UINT kCmdNewDesktops = 1037;
constexpr UINT kCmdRules = 1050;
constexpr UINT kCmdQuickNote = 1060;
constexpr UINT kCmdClipboardToNote = 1061;
constexpr UINT kCmdBackupNotes = 1062;
constexpr UINT kCmdLayoutFirst = 1200;  // + layout preset, up to kCmdLayoutLast
constexpr UINT kCmdLayoutLast = 1263;
constexpr UINT kCmdConfigurationFirst = 1300;  // + configuration index, up to kCmdConfigurationLast
constexpr UINT kCmdConfigurationLast = 1331;
constexpr UINT kCmdNewConfiguration = 1340;
constexpr UINT kCmdDuplicateConfiguration = 1341;
constexpr UINT kCmdRenameConfiguration = 1342;
constexpr UINT kCmdDeleteConfiguration = 1343;
constexpr UINT kCmdOrganizeConfigurations = 1344;

// Timers of the main window.
constexpr UINT_PTR kTimerExplorerRestart = 2;
constexpr UINT_PTR kTimerPeekHold = 3;
constexpr UINT_PTR kTimerDisplayChange = 4;
constexpr UINT_PTR kTimerIntro = 61;
constexpr UINT_PTR kTimerShowDesktop = 62;
constexpr UINT_PTR kTimerIntroHint = 63;
constexpr UINT_PTR kTimerTrayHover = 70;
constexpr UINT_PTR kTimerStartMenuWatch = 71;
constexpr UINT_PTR kTimerVirtualDesktop = 72;
constexpr UINT_PTR kTimerDesktopHold = 73;
constexpr UINT_PTR kTimerRules = 80;
constexpr UINT_PTR kTimerNotes = 90;

}  // namespace korv
