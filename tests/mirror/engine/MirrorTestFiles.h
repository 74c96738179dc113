// Files for the mirror tests: contents from a seeded generator, write times
// set by hand, and a sleep that moves an injected clock.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorPath.h"

#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "core/CivilDate.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "support/Waits.h"

#include "fw/ClockSeam.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mirrortest {

// An argument of a command line in double quotes.
inline std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

// The same bytes for the same seed on every machine.
inline std::string RandomBytes(size_t size, uint32_t seed) {
    std::string out(size, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull ^ seed;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        out[i] = static_cast<char>(x >> 24);
    }
    return out;
}

inline void SetWriteTime(const std::wstring& path, uint64_t time) {
    fw::UniqueHandle h(CreateFileW(korv::LongPathForm(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(h.IsValid()) << "no handle for " << path.size() << " characters";
    FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    ASSERT_TRUE(SetFileTime(h.Get(), nullptr, nullptr, &ft));
}

// Writes the file, with its missing folders, at any path length; a write time
// of 0 keeps the one the system gives.
inline ::testing::AssertionResult PutFile(const std::wstring& path, const std::string& bytes, uint64_t time = 0) {
    const std::wstring parent = korv::ParentPath(path);
    if (!parent.empty() && !korv::EnsureDirectory(korv::LongPathForm(parent)))
        return ::testing::AssertionFailure() << "no folder for the file";
    fw::UniqueHandle h(CreateFileW(korv::LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return ::testing::AssertionFailure() << "cannot create the file: " << GetLastError();
    DWORD written = 0;
    if (!bytes.empty() && !WriteFile(h.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        return ::testing::AssertionFailure() << "cannot write the file";
    if (time) {
        FILETIME ft{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
        if (!SetFileTime(h.Get(), nullptr, nullptr, &ft)) return ::testing::AssertionFailure() << "no time set";
    }
    return ::testing::AssertionSuccess();
}

// The contents of a file at any path length; "<missing>" when there is no
// entry, "<folder>" for a folder.
inline std::string FileText(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(korv::LongPathForm(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "<missing>";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "<folder>";
    fw::UniqueHandle h(CreateFileW(korv::LongPathForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h) return "<unreadable>";
    std::string out;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h.Get(), buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    return out;
}

constexpr uint64_t kSecond = 10000000ull;

// A UTC instant as a FILETIME value.
inline uint64_t FileTimeOf(int year, int month, int day, int hour, int minute, int second) {
    const int64_t s = korv::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return 116444736000000000ull + static_cast<uint64_t>(s) * kSecond;
}

// The system clock stands at a fixed instant, and the local time is UTC plus
// two hours.
class AtTime {
public:
    explicit AtTime(uint64_t utc) : m_zone(Zone()), m_clock(nullptr, [utc] { return utc; }) {}

private:
    static TIME_ZONE_INFORMATION Zone() {
        TIME_ZONE_INFORMATION z{};
        z.Bias = -120;
        return z;
    }
    korv::LocalZoneSeam m_zone;
    fw::ClockSeam m_clock;
};

// A clock that only the mirror's sleeps move: pacing and retry waits take no
// real time, and the time they would have taken can be read.
class FakeClock {
public:
    FakeClock()
        : m_clock([this] { return m_ms.load(); }, nullptr), m_sleep([this](unsigned ms) {
              m_ms += ms;
              m_slept += ms;
          }) {}
    uint64_t Now() const { return m_ms.load(); }
    uint64_t Slept() const { return m_slept.load(); }

private:
    std::atomic<uint64_t> m_ms{1000000};
    std::atomic<uint64_t> m_slept{0};
    fw::ClockSeam m_clock;
    korv::MirrorSleepSeam m_sleep;
};

// A junction made the way the system's own tools make it.
inline bool MakeJunction(const std::wstring& link, const std::wstring& target, DWORD& error) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) return (error = GetLastError()), false;
    fw::UniqueHandle h(CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h) return (error = GetLastError()), false;
    const std::wstring substitute = L"\\??\\" + target;
    const size_t subBytes = substitute.size() * sizeof(wchar_t);
    const size_t printBytes = target.size() * sizeof(wchar_t);
    // Tag, data length, reserved; then offsets and lengths of the two names,
    // each name followed by a NUL.
    std::vector<BYTE> buf(8 + 8 + subBytes + 2 + printBytes + 2, 0);
    auto put16 = [&](size_t at, size_t v) {
        const WORD w = static_cast<WORD>(v);
        std::memcpy(buf.data() + at, &w, 2);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buf.data(), &tag, 4);
    put16(4, buf.size() - 8);
    put16(8, 0);
    put16(10, subBytes);
    put16(12, subBytes + 2);
    put16(14, printBytes);
    std::memcpy(buf.data() + 16, substitute.c_str(), subBytes);
    std::memcpy(buf.data() + 16 + subBytes + 2, target.c_str(), printBytes);
    DWORD got = 0;
    if (DeviceIoControl(h.Get(), FSCTL_SET_REPARSE_POINT, buf.data(), static_cast<DWORD>(buf.size()), nullptr, 0, &got,
                        nullptr)) {
        return true;
    }
    error = GetLastError();
    h.Reset();
    RemoveDirectoryW(link.c_str());
    return false;
}

// Runs the host helper on a folder and waits for its marker while its count
// of entries done moves.
inline ::testing::AssertionResult OnTheHost(const std::wstring& folder, const std::vector<std::string>& ops) {
    static int round = 0;
    const std::wstring marker = korv::ParentPath(folder) + L"\\host-done-" + std::to_wstring(++round);
    const std::wstring progress = marker + L".progress";
    const std::string hostFolder = korvtest::HostPathOf(folder);
    if (hostFolder.empty()) return ::testing::AssertionFailure() << "no host path";
    std::vector<std::string> args = {korvtest::HostPathOf(marker), hostFolder};
    args.insert(args.end(), ops.begin(), ops.end());
    if (!korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/mirror/engine/host_entries.py", args))
        return ::testing::AssertionFailure() << "python3 did not start";
    if (!korvtest::WaitUntilProgressing([&] { return korvtest::FileExists(marker); },
                                        [&] { return korvtest::ReadBytes(progress); }))
        return ::testing::AssertionFailure() << "the host helper gave no answer";
    DeleteFileW(marker.c_str());
    DeleteFileW(progress.c_str());
    return ::testing::AssertionSuccess();
}

// A folder link at `link` to `target` as the system's tools make it: a
// junction; under Wine, which sets none, a symbolic link made on the host side,
// which it reports as a folder with the reparse-point attribute.
inline ::testing::AssertionResult MakeFolderLink(const std::wstring& link, const std::wstring& target) {
    DWORD error = 0;
    if (MakeJunction(link, target, error)) return ::testing::AssertionSuccess();
    if (!korvtest::RunningUnderWine()) return ::testing::AssertionFailure() << "no junction, error " << error;
    const size_t sep = link.rfind(L'\\');
    return OnTheHost(link.substr(0, sep),
                     {"--link", korv::WideToUtf8(link.substr(sep + 1)), korvtest::HostPathOf(target)});
}

}  // namespace mirrortest
