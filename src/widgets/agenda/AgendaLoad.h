// One background load of an agenda area's calendars: the job built on the UI
// thread from the area's settings, and the result the loader thread posts
// back to the area window.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"
#include "widgets/feeds/AgendaEvent.h"
#include "widgets/feeds/HttpGet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct AgendaLoadJob {
    HWND window = nullptr;
    std::vector<std::wstring> addresses;
    int64_t from = 0;  // local time values
    int64_t to = 0;
    int64_t now = 0;  // the moment the cap keeps the nearest occurrences to
    int generation = 0;
};

struct AgendaLoadResult {
    std::vector<AgendaEvent> events;
    std::wstring error;     // as the area shows it
    std::wstring logError;  // the same, calendars named by scheme and host
    bool ok = false;
    bool leftOut = false;  // occurrences were left out for the cap
    int generation = 0;
};

// The window runs from local midnight 120 days before `now` to local midnight
// 400 days after it; nothing when the area has no address.
std::optional<AgendaLoadJob> MakeAgendaLoadJob(const AreaCfg& area, HWND window, int generation, int64_t now);

std::unique_ptr<AgendaLoadResult> RunAgendaLoad(const AgendaLoadJob& job, HttpCancel* cancel);

// The thread body: runs the load and posts the result to the job's window;
// a result that cannot be posted, or of a cancelled load, is freed (also when
// the cancel comes while it is being posted).
void AgendaLoaderThread(std::unique_ptr<AgendaLoadJob> job, HttpCancel* cancel);

// The results in flight to the area windows, by token.
fw::PostedPayloads<AgendaLoadResult>& AgendaLoadResults();

}  // namespace korv
