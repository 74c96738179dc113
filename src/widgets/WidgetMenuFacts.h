// What the widget sections of an area's context menu depend on: the widget
// of the area fills in the facts of its own kind before the menu is built.
// Pure data.
#pragma once

#include <string>

namespace korv {

struct WidgetMenuFacts {
    // Snippets.
    bool snippetRow = false;
    bool snippetFavourite = false;
    // News.
    bool rssItemRow = false;
    bool rssHttpLink = false;
    bool rssRead = false;
    bool rssStarred = false;
    bool rssCanUndoHide = false;
    bool rssHasRows = false;
    bool rssHasDismissed = false;
    bool rssFeedFailed = false;
    // Stopwatch and countdown.
    std::wstring cdMode = L"duration";
    bool stopwatchRunning = false;
    // System information.
    bool hasTaskManager = false;
    bool hasResourceMonitor = false;
    bool hasSystemInformation = false;
    // Agenda.
    std::wstring calPeriod = L"week";
    bool agendaShowsToday = true;
    bool agendaHasAddress = false;
    // Mirror.
    int mirrorState = 0;  // 0 stopped, 1 running, 2 paused
    bool mirrorNoPairs = true;
    bool mirrorPairRow = false;
    bool mirrorPairGray = false;
    bool mirrorPairPaused = false;
    bool mirrorHistoryShown = false;
    bool mirrorErrorsOnly = false;
    bool mirrorDiffShown = false;
    bool mirrorHeldDeletions = false;
};

}  // namespace korv
