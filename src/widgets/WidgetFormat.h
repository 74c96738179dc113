// Formatting the widget painters share. Pure; safe on any thread.
#pragma once

#include <string>

namespace korv {

// "1023 B", "1.5 KB", "150 KB", up to TB: one decimal below 100 of a unit
// above bytes, with a point whatever the locale.
std::wstring FormatByteSize(double bytes);

}  // namespace korv
