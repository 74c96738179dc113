// One occurrence as the agenda shows it.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

struct AgendaEvent {
    int64_t start = 0;  // local time value
    int64_t end = 0;    // equal to start for zero-length occurrences
    bool allDay = false;
    std::wstring title;  // "(?)" for an empty summary
    std::wstring location;
    std::wstring link;  // may be empty
    int source = 0;     // index of the calendar in the area's address list
};

}  // namespace korv
