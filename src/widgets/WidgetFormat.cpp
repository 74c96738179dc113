/*
 * Divides by 1024 until the value fits its unit, then writes it with the decimals that unit calls
 * for.
 */
#include "widgets/WidgetFormat.h"

#include <charconv>

namespace korv {

namespace {

constexpr const wchar_t* kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
constexpr int kLastUnit = 4;

}  // namespace

std::wstring FormatByteSize(double bytes) {
    int unit = 0;
    while (bytes >= 1024 && unit < kLastUnit) {
        bytes /= 1024;
        ++unit;
    }
    // 1536 gives "1.5 KB" and 153600 gives "150 KB"; whole bytes and values from 100 up take no
    // decimal. Past TB the number just grows.
    const int decimals = unit > 0 && bytes < 100 ? 1 : 0;
    // Wide enough for the largest double in fixed notation.
    char digits[400];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof(digits), bytes, std::chars_format::fixed, decimals);
    std::wstring text(digits, r.ec == std::errc() ? r.ptr : digits);
    text += L' ';
    text += kUnits[unit];
    return text;
}

}  // namespace korv
