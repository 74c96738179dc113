// What the mirror page decides without its window: whether a record needs
// the advanced sections, the exception templates added to a pattern text,
// the daily time as text and the reading of its number fields.
#pragma once

#include "core/config/MirrorSettings.h"

#include <cstddef>
#include <optional>
#include <string>

namespace korv {

// Filters set, or any advanced option away from its default.
bool HasAdvancedMirrorSettings(const MirrorSettings& settings);

constexpr size_t kExceptionTemplateCount = 3;
// The menu text number of template 0..2.
int ExceptionTemplateText(size_t index);
// The patterns of the template that the text lacks (in any letter case),
// appended behind single spaces; a pattern with a space goes in quotes. The
// text as typed stays in front.
std::wstring AppendExceptionTemplate(const std::wstring& text, size_t index);

// "HH:MM" of a minute, the hour taken modulo a day.
std::wstring FormatDailyTime(int minute);

// A number field's value: unreadable or empty gives the default, a readable
// number is capped at the maximum and raised to the minimum.
int NumberFieldValue(const std::wstring& text, int fallback, int minimum, int maximum);

}  // namespace korv
