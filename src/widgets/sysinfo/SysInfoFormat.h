// The rate and size texts of the system-information widget and its detail
// popup, with the decimal separator of the user's locale (or the one given).
// No windows.
#pragma once

#include <string>
#include <string_view>

namespace korv {

// "0 B/s", "1.5 KB/s" in bytes; "0 bit/s", "12.3 Kbit/s" in bits (a thousand
// to the step, up to Tbit/s).
std::wstring FormatRate(double bytesPerSecond, bool bits);
std::wstring FormatRate(double bytesPerSecond, bool bits, std::wstring_view decimal);
// "1023 B", "1.5 KB", up to PB: 1024 to the step, one decimal above bytes.
std::wstring FormatLocaleSize(double bytes);
std::wstring FormatLocaleSize(double bytes, std::wstring_view decimal);

}  // namespace korv
