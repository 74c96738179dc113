// The system's time zones by name: a Windows zone id (the registry's Time
// Zones key, as calendars written by Windows mail programs name them) gives
// its rule for a year; an IANA name maps to a Windows id through the system's
// ICU where it has one, else through the table made from Unicode CLDR's
// mapping (IanaZoneTable.h).
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <functional>
#include <string>

namespace korv {

// The zone's rule for that year (GetTimeZoneInformationForYear); false for
// an id the system does not know.
bool SystemZoneRule(const std::wstring& windowsId, int year, TIME_ZONE_INFORMATION& rule);
// The Windows id of an IANA name ("Europe/Berlin"), empty when none is known.
std::wstring WindowsZoneOfIana(const std::wstring& iana);
// Only the generated table, letter case ignored.
std::wstring BuiltInWindowsZoneOfIana(const std::wstring& iana);

// Lets a test give zone rules and IANA names of its own (read on loader threads).
using SystemZoneRuleFn = std::function<bool(const std::wstring& windowsId, int year, TIME_ZONE_INFORMATION& rule)>;
using SystemZoneSeam = fw::Seam<SystemZoneRuleFn, struct SystemZoneTag, fw::SeamAnyThread>;
using IanaZoneMapFn = std::function<std::wstring(const std::wstring& iana)>;
using IanaZoneSeam = fw::Seam<IanaZoneMapFn, struct IanaZoneTag, fw::SeamAnyThread>;

}  // namespace korv
