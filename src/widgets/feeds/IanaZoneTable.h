// Every IANA zone name that Unicode CLDR maps to a Windows zone, its aliases
// included, with that Windows zone: generated at development time by
// scripts/gen_iana_zones.py (the sources and their versions are named in
// IanaZoneTable.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace korv {

struct IanaZoneName {
    const char* iana;
    uint16_t windows;  // index for WindowsZoneName
};

// Sorted by the name in lower case, each name once.
std::span<const IanaZoneName> IanaZoneNames();
// The Windows zone id ("W. Europe Standard Time") of a table entry; null for no such index.
const char* WindowsZoneName(uint16_t index);

}  // namespace korv
