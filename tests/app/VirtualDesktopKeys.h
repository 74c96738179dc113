// The shell's virtual-desktop keys as the tests write them: desktops named
// by a seed byte, and a claim that the keys belong to the test alone.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace apptest {

inline constexpr wchar_t kExplorerKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
inline constexpr wchar_t kDesktopsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VirtualDesktops";
inline constexpr wchar_t kSessionInfoKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SessionInfo";

// The 16 bytes of the desktop with this seed.
std::vector<uint8_t> GuidBytes(uint8_t seed);
// The desktops' bytes one after the other, as "VirtualDesktopIDs" holds them.
std::vector<uint8_t> DesktopListBytes(std::initializer_list<uint8_t> seeds);
// The desktop id as the program names it.
std::wstring DesktopIdOf(uint8_t seed);

bool KeyExists(const std::wstring& key);
bool WriteBinary(const std::wstring& key, const wchar_t* value, const std::vector<uint8_t>& bytes);
bool SetCurrentDesktop(uint8_t seed);
bool SetDesktopList(std::initializer_list<uint8_t> seeds);

// The keys must not exist before the test; what it wrote under them goes
// again when the claim is released.
class DesktopKeysClaim {
public:
    // False when the profile has the keys already: they are left alone.
    bool Take();
    void Release();
    bool Owned() const { return m_owned; }

private:
    bool m_owned = false;
};

}  // namespace apptest
