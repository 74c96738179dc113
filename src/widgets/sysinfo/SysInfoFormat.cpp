#include "widgets/sysinfo/SysInfoFormat.h"

#include "core/LocalZone.h"
#include "fw/FormatText.h"

namespace korv {

namespace {

// The number at its step: no decimals at step 0, one above it, the first
// full stop as the locale writes it.
std::wstring Scaled(double value, double base, int maxSteps, const wchar_t* const* units, std::wstring_view decimal) {
    int step = 0;
    while (value >= base && step < maxSteps) {
        value /= base;
        ++step;
    }
    std::wstring number = fw::FormatText(step == 0 ? L"%.0f" : L"%.1f", {value});
    const size_t point = number.find(L'.');
    if (point != std::wstring::npos) number.replace(point, 1, decimal);
    return number + L" " + units[step];
}

}  // namespace

std::wstring FormatLocaleSize(double bytes, std::wstring_view decimal) {
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB", L"PB"};
    return Scaled(bytes, 1024, 5, kUnits, decimal);
}

std::wstring FormatLocaleSize(double bytes) { return FormatLocaleSize(bytes, DecimalSeparator()); }

std::wstring FormatRate(double bytesPerSecond, bool bits, std::wstring_view decimal) {
    static const wchar_t* const kUnits[] = {L"bit/s", L"Kbit/s", L"Mbit/s", L"Gbit/s", L"Tbit/s"};
    if (bits) return Scaled(bytesPerSecond * 8, 1000, 4, kUnits, decimal);
    return FormatLocaleSize(bytesPerSecond, decimal) + L"/s";
}

std::wstring FormatRate(double bytesPerSecond, bool bits) {
    return FormatRate(bytesPerSecond, bits, DecimalSeparator());
}

}  // namespace korv
