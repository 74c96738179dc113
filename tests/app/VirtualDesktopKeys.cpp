/*
 * Builds recognisable desktop ids from a seed byte and writes them as binary values under the
 * current user's Explorer key. A test calls Take first, writes through the setters, and calls
 * Release at the end; the setters themselves do not check the claim.
 */
#include "app/VirtualDesktopKeys.h"

#include "core/DesktopHelpers.h"

namespace apptest {

std::vector<uint8_t> GuidBytes(uint8_t seed) {
    std::vector<uint8_t> bytes(16);
    // Seed 2 gives 0x20 to 0x2F. The cast keeps the low eight bits, so seeds from 0 to 15 give
    // distinct ids, while 16 repeats the bytes of 0.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(seed * 16 + i);
    return bytes;
}

std::vector<uint8_t> DesktopListBytes(std::initializer_list<uint8_t> seeds) {
    std::vector<uint8_t> bytes;
    for (uint8_t s : seeds) {
        const std::vector<uint8_t> one = GuidBytes(s);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

std::wstring DesktopIdOf(uint8_t seed) { return korv::HexOfBytes(GuidBytes(seed).data(), 16); }

bool KeyExists(const std::wstring& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

bool WriteBinary(const std::wstring& key, const wchar_t* value, const std::vector<uint8_t>& bytes) {
    HKEY k = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok =
        RegSetValueExW(k, value, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

bool SetCurrentDesktop(uint8_t seed) { return WriteBinary(kDesktopsKey, L"CurrentVirtualDesktop", GuidBytes(seed)); }

bool SetDesktopList(std::initializer_list<uint8_t> seeds) {
    return WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", DesktopListBytes(seeds));
}

bool DesktopKeysClaim::Take() {
    // Either key is enough to refuse, because Release deletes both trees whole, whoever wrote the
    // values in them.
    if (KeyExists(kDesktopsKey) || KeyExists(kSessionInfoKey)) return false;
    m_owned = true;
    return true;
}

void DesktopKeysClaim::Release() {
    if (!m_owned) return;
    // Cleared before the deletion, so a second Release does nothing.
    m_owned = false;
    HKEY explorer = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kExplorerKey, 0, KEY_ALL_ACCESS, &explorer) == ERROR_SUCCESS) {
        RegDeleteTreeW(explorer, L"VirtualDesktops");
        RegDeleteTreeW(explorer, L"SessionInfo");
        RegCloseKey(explorer);
    }
}

}  // namespace apptest
