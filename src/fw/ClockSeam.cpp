#include "fw/ClockSeam.h"

#include "fw/Win32.h"

#include <mutex>
#include <utility>

namespace fw {

namespace {

struct Sources {
    std::mutex mutex;
    ClockSeam::Source ticks;
    ClockSeam::Source fileTime;
};

Sources& Current() {
    static Sources sources;
    return sources;
}

}  // namespace

uint64_t TickCount() {
    Sources& s = Current();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.ticks ? s.ticks() : GetTickCount64();
}

uint64_t SystemFileTime() {
    Sources& s = Current();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.fileTime) return s.fileTime();
    }
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

ClockSeam::ClockSeam(Source ticks, Source fileTime) {
    Sources& s = Current();
    std::lock_guard<std::mutex> lock(s.mutex);
    m_previousTicks = s.ticks;
    m_previousFileTime = s.fileTime;
    if (ticks) s.ticks = std::move(ticks);
    if (fileTime) s.fileTime = std::move(fileTime);
}

ClockSeam::~ClockSeam() {
    Sources& s = Current();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.ticks = std::move(m_previousTicks);
    s.fileTime = std::move(m_previousFileTime);
}

}  // namespace fw
