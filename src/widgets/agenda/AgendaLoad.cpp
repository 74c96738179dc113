/*
 * Fetches an area's calendars away from the UI thread and posts the outcome to its window. The job
 * carries copies of what the load needs, so the thread does not read the settings. The generation
 * travels unchanged from job to result and ties the two together.
 */
#include "widgets/agenda/AgendaLoad.h"

#include "areahost/AreaMessages.h"
#include "core/CivilCalendar.h"
#include "widgets/feeds/CalendarFetch.h"
#include "widgets/feeds/FeedLists.h"

namespace korv {

namespace {

constexpr int64_t kDaysBefore = 120;
constexpr int64_t kDaysAfter = 400;

}  // namespace

std::optional<AgendaLoadJob> MakeAgendaLoadJob(const AreaCfg& area, HWND window, int generation, int64_t now) {
    if (area.url.empty()) return std::nullopt;
    AgendaLoadJob job;
    job.window = window;
    job.generation = generation;
    job.addresses = ParseUrlList(area.url);
    // The moment is cut to its day first, so both ends of the span fall on midnight, 520 days
    // apart.
    const int64_t today = FloorDiv(now, kMsPerDay);
    job.from = (today - kDaysBefore) * kMsPerDay;
    job.to = (today + kDaysAfter) * kMsPerDay;
    job.now = now;
    return job;
}

std::unique_ptr<AgendaLoadResult> RunAgendaLoad(const AgendaLoadJob& job, HttpCancel* cancel) {
    auto result = std::make_unique<AgendaLoadResult>();
    result->generation = job.generation;
    CalendarFetchOptions options;
    options.cancel = cancel;
    options.ical.now = job.now;
    // The fetch writes straight into the heap-allocated result, which stays in place when its
    // pointer is handed on.
    options.leftOut = &result->leftOut;
    result->ok =
        FetchCalendars(job.addresses, job.from, job.to, result->events, &result->error, &result->logError, options);
    return result;
}

void AgendaLoaderThread(std::unique_ptr<AgendaLoadJob> job, HttpCancel* cancel) {
    std::unique_ptr<AgendaLoadResult> result = RunAgendaLoad(*job, cancel);
    // A cancelled load belongs to a stopped widget or an ending program.
    if (cancel && cancel->Cancelled()) return;
    // The callback tests for a cancel again, as one may arrive after the check above. The cancel
    // object may be null, but otherwise has to outlive this call.
    AgendaLoadResults().Post(job->window, area::kMsgAgendaLoaded, 0, std::move(result),
                             [cancel] { return !(cancel && cancel->Cancelled()); });
}

fw::PostedPayloads<AgendaLoadResult>& AgendaLoadResults() {
    // Never destroyed: a loader thread may post while the program ends.
    static auto* results = new fw::PostedPayloads<AgendaLoadResult>();
    return *results;
}

}  // namespace korv
