// The agenda's periods and its list of day blocks: which days a period
// shows, which entries each day holds and where they go. Pure; the painter
// measures the fonts and hands in their line heights.
#pragma once

#include "widgets/feeds/AgendaEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

enum class AgendaPeriod { Day, Week, Month };

// "day" and "week"; any other value is the month.
AgendaPeriod AgendaPeriodOf(const std::wstring& calPeriod);

struct AgendaRange {
    int64_t firstDay = 0;  // days since 1970
    int days = 1;
};

// The days shown at that offset (days, weeks or months) from the present period.
AgendaRange AgendaRangeOf(AgendaPeriod period, int offset, int64_t today);

// Whether the occurrence shows on the day: it starts before the day ends and
// ends after it begins, or has no length and starts inside it.
bool EventOnDay(const AgendaEvent& e, int64_t day);

// The occurrences (indexes into the events, sorted by start) that show on
// each day of the range, in list order; one pass over the events.
std::vector<std::vector<size_t>> OccurrencesByDay(const std::vector<AgendaEvent>& events, const AgendaRange& range);

enum class AgendaEntryKind { Timed, AllDay, NowLine, Message };

struct AgendaEntry {
    AgendaEntryKind kind = AgendaEntryKind::Message;
    size_t event = 0;  // index into the events for Timed and AllDay
    int text = 0;      // text number of a message
    int top = 0;       // from the block's top (of the list for leading messages)
    int height = 0;
};

struct AgendaBlock {
    int64_t day = 0;
    std::vector<AgendaEntry> entries;
    int top = 0;  // from the content's top
    int height = 0;
};

// Line heights in pixels and the DPI the fixed lengths scale with.
struct AgendaMetrics {
    int smallLine = 0;
    int boldLine = 0;
    int normalLine = 0;
    int digit = 0;  // height of "0" in the huge font
    int dpi = 96;
};

struct AgendaLayout {
    std::vector<AgendaEntry> leading;  // messages above the blocks
    std::vector<AgendaBlock> blocks;
    int dateColumn = 0;        // width of the date column; 0 without one
    bool headerLines = false;  // each block starts with a day header line
    int headerLine = 0;        // its height
    int contentHeight = 0;
    int maxScroll = 0;
};

struct AgendaLayoutInput {
    const std::vector<AgendaEvent>* events = nullptr;  // sorted by start
    AgendaPeriod period = AgendaPeriod::Week;
    AgendaRange range;
    int64_t now = 0;
    int64_t today = 0;
    bool firstLoad = false;    // loading before any successful load
    bool neverLoaded = false;  // no load has succeeded yet: no day is built
    int listWidth = 0;
    int listHeight = 0;
};

AgendaLayout LayoutAgenda(const AgendaLayoutInput& in, const AgendaMetrics& m);

// The scroll offset that shows the present: the top of today's block, in
// the day period the first entry still to come when it would end below the
// list; `current` when today is not shown.
int ScrollToNow(const AgendaLayout& layout, const AgendaLayoutInput& in, const AgendaMetrics& m, int current);

}  // namespace korv
