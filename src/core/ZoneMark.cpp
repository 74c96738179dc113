/*
 * Finds the zone number in a file's origin mark and decides from it whether the file came from
 * outside. IsFromInternet asks ReadZoneId, which takes the answer of a set seam or else reads the
 * stream and hands its bytes to ParseZoneId. Failures on the way, from opening to parsing, end as
 * kNoZoneMark.
 */
#include "core/ZoneMark.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

namespace korv {

namespace {

// A mark is a few lines; more is not a mark this reads.
constexpr DWORD kMaxMarkBytes = 64 * 1024;

std::wstring MarkText(const std::string& bytes) {
    // The bytes FF FE announce little-endian UTF-16. They are skipped, and an odd last byte is
    // dropped: 5 bytes give (5 - 2) / 2 = 1 character.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring text((bytes.size() - 2) / 2, L'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                           (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
        return text;
    }
    return Utf8ToWide(bytes);
}

int SystemZoneId(const std::wstring& path) {
    const std::wstring stream = path + L":Zone.Identifier";
    fw::UniqueHandle file(CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return kNoZoneMark;
    std::string bytes(kMaxMarkBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), kMaxMarkBytes, &read, nullptr)) return kNoZoneMark;
    bytes.resize(read);
    return ParseZoneId(bytes);
}

}  // namespace

int ParseZoneId(const std::string& markBytes) {
    const std::wstring text = MarkText(markBytes);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = TrimSpaces(text.substr(start, end - start));
        start = end + 1;
        const size_t eq = line.find(L'=');
        // The first ZoneId line decides, even when its value is bad; other lines, such as a
        // section header, are passed over.
        if (eq == std::wstring::npos || ToLower(TrimSpaces(line.substr(0, eq))) != L"zoneid") continue;
        const std::wstring value = TrimSpaces(line.substr(eq + 1));
        // Six digits at most keep zone within 999999, so the sum below cannot overflow an int. A
        // sign fails the digit test.
        if (value.empty() || value.size() > 6) return kNoZoneMark;
        int zone = 0;
        for (const wchar_t c : value) {
            if (c < L'0' || c > L'9') return kNoZoneMark;
            zone = zone * 10 + (c - L'0');
        }
        return zone;
    }
    return kNoZoneMark;
}

int ReadZoneId(const std::wstring& path) {
    const auto& seam = ZoneReadSeam::Current();
    return seam ? seam(path) : SystemZoneId(path);
}

bool IsFromInternet(const std::wstring& path) {
    const int zone = ReadZoneId(path);
    return zone == kInternetZone || zone == kInternetZone + 1;
}

}  // namespace korv
