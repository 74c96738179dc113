// The commands of an area's context menu and of its widget buttons. The
// menu's commands run straight from the tracking's answer, never through
// WM_COMMAND, so no other program can post one.
#pragma once

#include "fw/Win32.h"

namespace korv::area {

// Items.
inline constexpr UINT kCmdOpen = 1;
inline constexpr UINT kCmdRemove = 2;
inline constexpr UINT kCmdRenameItem = 18;
inline constexpr UINT kCmdProperties = 19;
inline constexpr UINT kCmdRuleFromItem = 20;
inline constexpr UINT kCmdSaveAsNote = 21;
inline constexpr UINT kCmdDeleteDesktopFiles = 65;
inline constexpr UINT kCmdEditScript = 68;
inline constexpr UINT kCmdForgetUsage = 72;
inline constexpr UINT kCmdRememberArrangement = 73;
inline constexpr UINT kCmdForgetArrangement = 74;

// Tabs and portals.
inline constexpr UINT kCmdRefreshPortal = 3;
inline constexpr UINT kCmdChoosePortalFolder = 4;
inline constexpr UINT kCmdNewTab = 5;
inline constexpr UINT kCmdNewPortalTab = 6;
inline constexpr UINT kCmdRenameTab = 7;
inline constexpr UINT kCmdDeleteTab = 8;
inline constexpr UINT kCmdNewEntry = 67;
inline constexpr UINT kCmdRecentPortal = 69;
inline constexpr UINT kCmdFrequentPortal = 70;
inline constexpr UINT kCmdClearHistory = 71;
inline constexpr UINT kCmdRemoveAllIcons = 88;

// The area and its look.
inline constexpr UINT kCmdRenameArea = 9;
inline constexpr UINT kCmdAreaColor = 10;
inline constexpr UINT kCmdIconTint = 11;
inline constexpr UINT kCmdRemoveTint = 12;
inline constexpr UINT kCmdDeleteArea = 13;
inline constexpr UINT kCmdIconsSmall = 14;
inline constexpr UINT kCmdIconsMedium = 15;
inline constexpr UINT kCmdIconsLarge = 16;
inline constexpr UINT kCmdListView = 17;
inline constexpr UINT kCmdSettings = 23;
inline constexpr UINT kCmdOnTop = 24;
inline constexpr UINT kCmdRemoveColor = 62;
inline constexpr UINT kCmdBackgroundImage = 63;
inline constexpr UINT kCmdRemoveBackgroundImage = 64;
inline constexpr UINT kCmdHoverReveal = 66;
// The main window's area actions: the action is the id minus kCmdAreaActionBase.
inline constexpr UINT kCmdDuplicate = 75;
inline constexpr UINT kCmdLookToSimilar = 76;
inline constexpr UINT kCmdLayoutAsDefault = 77;
inline constexpr UINT kCmdAreaActionBase = 74;
inline constexpr UINT kCmdOpacity = 86;
inline constexpr UINT kCmdAllConfigs = 87;
// Layout looks carry ids from here on, one per look in table order.
inline constexpr UINT kFirstLayoutCommand = 600;

// Snippets.
inline constexpr UINT kCmdSnippetAsNote = 22;
inline constexpr UINT kCmdSnippetCopy = 82;
inline constexpr UINT kCmdSnippetFavourite = 83;
inline constexpr UINT kCmdSnippetEdit = 84;
inline constexpr UINT kCmdSnippetDelete = 85;

// News.
inline constexpr UINT kCmdNewsRefresh = 25;
inline constexpr UINT kCmdNewsOpen = 26;
inline constexpr UINT kCmdNewsHide = 30;
inline constexpr UINT kCmdNewsHideAll = 31;
inline constexpr UINT kCmdNewsRestoreHidden = 32;
inline constexpr UINT kCmdNewsToggleRead = 33;
inline constexpr UINT kCmdNewsToggleStar = 34;
inline constexpr UINT kCmdNewsCopyLink = 35;
inline constexpr UINT kCmdNewsMarkAllRead = 36;
inline constexpr UINT kCmdNewsUndoHide = 37;
inline constexpr UINT kCmdNewsErrors = 38;

// Stopwatch and countdown: the widget command is the id minus kCmdTimerBase.
inline constexpr UINT kCmdTimerStartStop = 27;
inline constexpr UINT kCmdTimerLap = 28;
inline constexpr UINT kCmdTimerReset = 29;
inline constexpr UINT kCmdTimerBase = 26;

// Running windows and system information.
inline constexpr UINT kCmdNewVirtualDesktop = 89;
inline constexpr UINT kCmdCopySystemSummary = 78;
inline constexpr UINT kCmdTaskManager = 79;
inline constexpr UINT kCmdResourceMonitor = 80;
inline constexpr UINT kCmdSystemInformation = 81;

// Agenda: the view command is the id minus kCmdAgendaBase.
inline constexpr UINT kCmdAgendaDay = 57;
inline constexpr UINT kCmdAgendaWeek = 58;
inline constexpr UINT kCmdAgendaMonth = 59;
inline constexpr UINT kCmdAgendaBase = 56;
inline constexpr UINT kCmdAgendaToday = 60;
inline constexpr UINT kCmdAgendaRefresh = 61;

// Mirror: the ten commands from kCmdMirrorFirst are the mirror commands 1 to
// 10 (id minus kCmdMirrorBase); the six pair commands follow.
inline constexpr UINT kCmdMirrorFirst = 40;
inline constexpr UINT kCmdMirrorLast = 49;
inline constexpr UINT kCmdMirrorBase = 39;
inline constexpr UINT kCmdMirrorStart = 40;
inline constexpr UINT kCmdMirrorPause = 41;
inline constexpr UINT kCmdMirrorStop = 42;
inline constexpr UINT kCmdMirrorDifferences = 43;
inline constexpr UINT kCmdMirrorRunDeletions = 44;
inline constexpr UINT kCmdMirrorDiscardDeletions = 45;
inline constexpr UINT kCmdMirrorSyncAll = 46;
inline constexpr UINT kCmdMirrorHistory = 47;
inline constexpr UINT kCmdMirrorErrorsOnly = 48;
inline constexpr UINT kCmdMirrorSaveLog = 49;
inline constexpr UINT kCmdMirrorPairSync = 50;
inline constexpr UINT kCmdMirrorPairPause = 51;
inline constexpr UINT kCmdMirrorPairSource = 52;
inline constexpr UINT kCmdMirrorPairTarget = 53;
inline constexpr UINT kCmdMirrorPairProperties = 54;
inline constexpr UINT kCmdMirrorPairCompare = 55;
inline constexpr UINT kCmdMirrorCompare = 56;

// Widget buttons, and the keys that give the same commands.
inline constexpr int kSetupButton = 100;  // the setup placeholder's button: the area settings
// Stopwatch and countdown.
inline constexpr int kTimerWidgetStartStop = 1;
inline constexpr int kTimerWidgetLap = 2;
inline constexpr int kTimerWidgetReset = 3;
inline constexpr int kCountdownRestart = 4;
inline constexpr int kCountdownStopAlarm = 5;
inline constexpr int kCountdownSetTime = 6;
inline constexpr int kCountdownSettings = 7;
// Agenda views.
inline constexpr int kAgendaDay = 1;
inline constexpr int kAgendaWeek = 2;
inline constexpr int kAgendaMonth = 3;
inline constexpr int kAgendaPrevious = 4;
inline constexpr int kAgendaToday = 5;
inline constexpr int kAgendaNext = 6;
// Mirror.
inline constexpr int kMirrorStart = 1;
inline constexpr int kMirrorPause = 2;
inline constexpr int kMirrorStop = 3;
inline constexpr int kMirrorDifferences = 4;
inline constexpr int kMirrorRunDeletions = 5;
inline constexpr int kMirrorDiscardDeletions = 6;
inline constexpr int kMirrorSyncAll = 7;
inline constexpr int kMirrorHistory = 8;
inline constexpr int kMirrorCompare = 11;
// Running windows.
inline constexpr int kWindowsNewDesktop = 1;

}  // namespace korv::area
