// The numbers of an area window that its widget shares: the private messages
// posted to it, its timer ids and the ids of its child controls. Private
// messages are always posted, never sent; a heap object in lParam belongs to
// the receiver.
#pragma once

#include "fw/Win32.h"

namespace korv::area {

// Private messages to an area window.
inline constexpr UINT kMsgRenameDone = WM_APP + 10;          // from the rename edit; wParam 1 commit, 0 cancel
inline constexpr UINT kMsgPortalChanged = WM_APP + 11;       // from a portal's folder watcher
inline constexpr UINT kMsgWebViewEnvironment = WM_APP + 12;  // web page widget: environment ready
inline constexpr UINT kMsgWebViewController = WM_APP + 13;   // web page widget: controller ready
inline constexpr UINT kMsgWebViewFailed = WM_APP + 14;       // web page widget: creation failed
inline constexpr UINT kMsgWebViewContextMenu = WM_APP + 15;  // web page widget: its context menu
inline constexpr UINT kMsgFeedLoaded = WM_APP + 16;          // news widget: a feed load's result
inline constexpr UINT kMsgAgendaLoaded = WM_APP + 17;        // agenda widget: a calendar load's result
inline constexpr UINT kMsgMirrorNote = WM_APP + 18;          // mirror widget: a note of its engine
inline constexpr UINT kMsgGroupLaunched = WM_APP + 40;       // lParam: token of the group launch's result
inline constexpr UINT kMsgSearchEscape = WM_APP + 41;        // from a search edit: Esc
// The range the area window's message map hands to its private handlers.
inline constexpr UINT kMsgFirst = kMsgRenameDone;
inline constexpr UINT kMsgLast = kMsgSearchEscape;

// Timer ids of an area window: one numbering space for the area and its widget.
inline constexpr UINT_PTR kTimerPortalRefresh = 77;
inline constexpr UINT_PTR kTimerHoverLeave = 78;
inline constexpr UINT_PTR kTimerAutoExpand = 79;
inline constexpr UINT_PTR kTimerAutoCollapse = 80;
inline constexpr UINT_PTR kTimerClock = 81;
inline constexpr UINT_PTR kTimerWebReload = 82;
inline constexpr UINT_PTR kTimerDisks = 83;
inline constexpr UINT_PTR kTimerFeedFetch = 84;
inline constexpr UINT_PTR kTimerStopwatch = 85;
inline constexpr UINT_PTR kTimerFeedRetry = 86;
inline constexpr UINT_PTR kTimerMirror = 87;
inline constexpr UINT_PTR kTimerAgendaMinute = 88;
inline constexpr UINT_PTR kTimerAgendaReload = 89;
inline constexpr UINT_PTR kTimerHoverText = 90;
inline constexpr UINT_PTR kTimerFlash = 91;
inline constexpr UINT_PTR kTimerSnippetHighlight = 93;
inline constexpr UINT_PTR kTimerArrangement = 94;
inline constexpr UINT_PTR kTimerWindows = 95;
inline constexpr UINT_PTR kTimerSystemInfo = 96;
inline constexpr UINT_PTR kTimerHoverReveal = 97;
inline constexpr UINT_PTR kTimerFade = 98;
inline constexpr UINT_PTR kTimerDesktops = 99;
inline constexpr UINT_PTR kTimerDesktopActivate = 101;

// The timers that belong to the widgets.
inline constexpr UINT_PTR kWidgetTimers[] = {
    kTimerClock,     kTimerWebReload,  kTimerDisks,        kTimerFeedFetch,       kTimerStopwatch,
    kTimerFeedRetry, kTimerMirror,     kTimerAgendaMinute, kTimerAgendaReload,    kTimerSnippetHighlight,
    kTimerWindows,   kTimerSystemInfo, kTimerDesktops,     kTimerDesktopActivate,
};

// Child controls of an area window.
inline constexpr int kRenameEditId = 100;
inline constexpr int kNotePanelId = 4001;
inline constexpr int kFeedSearchId = 4002;
inline constexpr int kSnippetSearchId = 4003;
inline constexpr int kSnippetKeywordId = 4004;

}  // namespace korv::area
