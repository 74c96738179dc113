// The texts of a clock area: the time in the area's 12- or 24-hour form, with
// or without seconds, and the long date in the user's locale. The time is the
// local time now (the clock seam's instant in the zone in force).
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <string>
#include <string_view>

namespace korv {

// A clock text in a buffer of its own, so that a tick compares without allocating.
struct ClockText {
    static constexpr int kCapacity = 96;
    wchar_t chars[kCapacity] = {};
    int length = 0;

    std::wstring_view View() const { return {chars, static_cast<size_t>(length)}; }
};

// "07:03:09" or "07:03" with the 24-hour form, else "7:03:09 AM" or "7:03 AM":
// the hour of 0 and 12 reads 12, "AM" before noon and "PM" after, in every UI language.
ClockText FormatClockTime(const SYSTEMTIME& local, bool hours24, bool seconds);
// The time now in the area's form, or with the date line flag the long date
// (empty when the locale cannot format it).
ClockText ReadClockText(const AreaCfg& area, bool dateLine);
std::wstring FormatClockText(const AreaCfg& area, bool dateLine);

}  // namespace korv
