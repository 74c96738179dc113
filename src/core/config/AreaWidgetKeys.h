// The widget keys of an area object, family by family. Every key is read for
// every area whatever its kind; each family is written where its kind needs it.
#pragma once

#include "core/Json.h"

#include <cstddef>

namespace korv {

struct AreaCfg;

// Room for the most an area can hold: 1000 snippets with texts of 20000
// characters, plus titles, header lines and separators.
constexpr size_t kSnippetTextMax = 1000 * 32768;

// Every widget key, "url" included.
void ReadWidgetKeys(const JsonValue& obj, AreaCfg& area);

void WriteClockDiskKeys(JsonValue& obj, const AreaCfg& area);
void WriteSysInfoKeys(JsonValue& obj, const AreaCfg& area);
void WriteStopwatchKeys(JsonValue& obj, const AreaCfg& area);
void WriteCountdownKeys(JsonValue& obj, const AreaCfg& area);
void WriteNotesKeys(JsonValue& obj, const AreaCfg& area);
void WriteWindowsKeys(JsonValue& obj, const AreaCfg& area);
void WriteSnippetKeys(JsonValue& obj, const AreaCfg& area);
void WriteAgendaKeys(JsonValue& obj, const AreaCfg& area);

}  // namespace korv
