#include "core/PortablePath.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <utility>
#include <vector>

namespace korv {

namespace {

const wchar_t kProfileVar[] = L"%USERPROFILE%";

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Splits a path into its root ("c:", "\\server\share", "[label]" or empty for
// a relative path) and its resolved segments, keeping the letter case.
struct SplitPath {
    std::wstring root;
    bool rooted = false;
    std::vector<std::wstring> segments;
};

SplitPath Split(const std::wstring& input) {
    std::wstring p = TrimChars(input, L" \t\r\n");
    for (wchar_t& c : p) {
        if (c == L'/') c = L'\\';
    }
    // Long-path and device prefixes name the same folders without them.
    if (p.rfind(L"\\\\?\\UNC\\", 0) == 0 || p.rfind(L"\\\\.\\UNC\\", 0) == 0) {
        p = L"\\\\" + p.substr(8);
    } else if (p.rfind(L"\\\\?\\", 0) == 0 || p.rfind(L"\\\\.\\", 0) == 0) {
        p = p.substr(4);
    }

    SplitPath out;
    size_t pos = 0;
    if (p.size() >= 2 && IsDriveLetter(p[0]) && p[1] == L':') {
        out.root = p.substr(0, 2);
        // "C:x" is relative to the drive's current folder.
        out.rooted = p.size() == 2 || p[2] == L'\\';
        pos = 2;
    } else if (p.rfind(L"\\\\", 0) == 0) {
        size_t server = 2;
        size_t serverEnd = p.find(L'\\', server);
        if (serverEnd == std::wstring::npos) serverEnd = p.size();
        size_t share = serverEnd < p.size() ? serverEnd + 1 : serverEnd;
        size_t shareEnd = p.find(L'\\', share);
        if (shareEnd == std::wstring::npos) shareEnd = p.size();
        out.root = L"\\\\" + p.substr(server, serverEnd - server) + L"\\" + p.substr(share, shareEnd - share);
        out.rooted = serverEnd > server && shareEnd > share;
        pos = shareEnd;
    } else if (!p.empty() && p[0] == L'[') {
        size_t close = p.find(L']');
        if (close != std::wstring::npos && close > 1 && p.find(L'\\') > close &&
            (close + 1 == p.size() || p[close + 1] == L'\\')) {
            out.root = p.substr(0, close + 1);
            out.rooted = true;
            pos = close + 1;
        }
    } else if (!p.empty() && p[0] == L'\\') {
        out.root = L"\\";  // the root of the current drive: not a full path
        pos = 1;
    }

    while (pos <= p.size()) {
        size_t end = p.find(L'\\', pos);
        if (end == std::wstring::npos) end = p.size();
        std::wstring seg = p.substr(pos, end - pos);
        pos = end + 1;
        if (seg == L"..") {
            if (!out.segments.empty() && out.segments.back() != L"..") {
                out.segments.pop_back();
            } else if (!out.rooted) {
                out.segments.push_back(seg);  // a relative path keeps what it cannot resolve
            }
            continue;
        }
        // Windows drops trailing dots and blanks of a name: "a." and "a " name "a".
        while (!seg.empty() && (seg.back() == L'.' || seg.back() == L' '))
            seg.pop_back();
        if (seg.empty()) continue;
        out.segments.push_back(seg);
    }
    return out;
}

std::wstring Join(const SplitPath& sp) {
    std::wstring out = sp.root;
    // "C:x" names x in the drive's current folder, not "C:\x".
    bool driveRelative = !sp.rooted && sp.root.size() == 2 && sp.root[1] == L':';
    for (const std::wstring& seg : sp.segments) {
        if (!out.empty() && out.back() != L'\\' && !(driveRelative && out.size() == 2)) out += L'\\';
        out += seg;
    }
    return out;
}

std::wstring NormalizeKeepCase(const std::wstring& path) { return Join(Split(path)); }

std::wstring ExpandEnvironment(const std::wstring& text) {
    if (text.find(L'%') == std::wstring::npos) return text;
    std::vector<wchar_t> buf(text.size() + 256);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD n = ExpandEnvironmentStringsW(text.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return text;
        if (n <= buf.size()) return std::wstring(buf.data());
        // The value changed between calls or the first guess was short: try the size asked for.
        buf.assign(n + 1, L'\0');
    }
    return text;
}

std::wstring VolumeLabel(wchar_t letter) {
    wchar_t root[] = {letter, L':', L'\\', 0};
    wchar_t label[MAX_PATH + 1] = {};
    // No "insert a disk" box for empty card readers.
    DWORD oldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
    BOOL ok = GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0);
    SetThreadErrorMode(oldMode, nullptr);
    return ok ? std::wstring(label) : std::wstring();
}

}  // namespace

PortableContext SystemPortableContext() {
    PortableContext ctx;
    ctx.userProfile = ReadEnvironmentVariable(L"USERPROFILE").value_or(std::wstring());
    ctx.removableLabel = [](wchar_t letter) -> std::wstring {
        wchar_t up = static_cast<wchar_t>(std::towupper(letter));
        if (up < L'C' || up > L'Z') return {};
        wchar_t root[] = {up, L':', L'\\', 0};
        if (GetDriveTypeW(root) != DRIVE_REMOVABLE) return {};
        return VolumeLabel(up);
    };
    // The labels are read once per context: a profile may name the same drive
    // for every pair, and asking a drive can be slow.
    auto labels = std::make_shared<std::vector<std::pair<wchar_t, std::wstring>>>();
    auto loaded = std::make_shared<bool>(false);
    ctx.driveOfLabel = [labels, loaded](const std::wstring& label) -> std::wstring {
        if (label.empty()) return {};
        if (!*loaded) {
            *loaded = true;
            DWORD mask = GetLogicalDrives();
            // A and B are floppy letters: asking them can stall for seconds.
            // Network drives and RAM disks never stand in for a labelled drive.
            for (wchar_t letter = L'C'; letter <= L'Z'; ++letter) {
                if (!(mask & (1u << (letter - L'A')))) continue;
                wchar_t root[] = {letter, L':', L'\\', 0};
                const UINT type = GetDriveTypeW(root);
                if (type != DRIVE_REMOVABLE && type != DRIVE_FIXED && type != DRIVE_CDROM) continue;
                labels->emplace_back(letter, ToLower(VolumeLabel(letter)));
            }
        }
        const std::wstring wanted = ToLower(label);
        for (const auto& [letter, name] : *labels) {
            if (!name.empty() && name == wanted) return std::wstring{letter, L':'};
        }
        return {};
    };
    return ctx;
}

std::wstring MakePortablePath(const std::wstring& path) { return MakePortablePath(path, SystemPortableContext()); }

std::wstring MakePortablePath(const std::wstring& path, const PortableContext& ctx) {
    if (!ctx.userProfile.empty() && IsSameOrInside(ctx.userProfile, path)) {
        std::wstring profile = NormalizeKeepCase(ctx.userProfile);
        std::wstring full = NormalizeKeepCase(path);
        if (full.size() >= profile.size()) return kProfileVar + full.substr(profile.size());
    }
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':' && ctx.removableLabel) {
        wchar_t up = static_cast<wchar_t>(std::towupper(path[0]));
        if (up != L'A' && up != L'B') {
            std::wstring label = ctx.removableLabel(up);
            if (!label.empty() && label.find(L']') == std::wstring::npos) {
                return L"[" + label + L"]" + path.substr(2);
            }
        }
    }
    return path;
}

std::wstring ExpandPortablePath(const std::wstring& path) { return ExpandPortablePath(path, SystemPortableContext()); }

std::wstring ExpandPortablePath(const std::wstring& path, const PortableContext& ctx) {
    std::wstring out = path;
    if (out.size() > 2 && out[0] == L'[') {
        size_t close = out.find(L']');
        if (close != std::wstring::npos && close > 1) {
            // A label form is taken as it is: with its drive, or unchanged.
            std::wstring drive = ctx.driveOfLabel ? ctx.driveOfLabel(out.substr(1, close - 1)) : std::wstring();
            if (drive.empty()) return out;
            std::wstring rest = out.substr(close + 1);
            // "E:" alone would name the drive's current folder, not its root.
            return drive + (rest.empty() ? std::wstring(L"\\") : rest);
        }
    }
    // The profile folder comes from the context so that it agrees with
    // MakePortablePath; other variables from the environment.
    if (!ctx.userProfile.empty() && out.size() >= 13 && ToLower(out.substr(0, 13)) == ToLower(kProfileVar)) {
        out = ctx.userProfile + out.substr(13);
    }
    return ExpandEnvironment(out);
}

std::wstring NormalizeMirrorPath(const std::wstring& path) { return ToLower(NormalizeKeepCase(path)); }

bool IsSameOrInside(const std::wstring& folder, const std::wstring& path) {
    // Compared by root and segments, so that a bare root such as "\" holds what
    // lies below it and nothing of another root.
    SplitPath f = Split(folder);
    if (f.root.empty() && f.segments.empty()) return false;
    SplitPath p = Split(path);
    if (f.rooted != p.rooted || ToLower(f.root) != ToLower(p.root) || f.segments.size() > p.segments.size()) {
        return false;
    }
    for (size_t i = 0; i < f.segments.size(); ++i) {
        if (ToLower(f.segments[i]) != ToLower(p.segments[i])) return false;
    }
    return true;
}

bool IsRootedMirrorPath(const std::wstring& path) { return Split(path).rooted; }

bool IsFullFolderPath(const std::wstring& p) {
    auto sep = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (p.size() >= 3 && IsDriveLetter(p[0]) && p[1] == L':' && sep(p[2])) return true;
    if (p.size() < 5 || !sep(p[0]) || !sep(p[1])) return false;
    // "\\.\" and "\\?\" lead to devices and raw namespaces, not to a share.
    if (p[2] == L'.' || p[2] == L'?') return false;
    const size_t serverEnd = std::find_if(p.begin() + 2, p.end(), sep) - p.begin();
    if (serverEnd == 2 || serverEnd + 1 >= p.size()) return false;
    return !sep(p[serverEnd + 1]);
}

}  // namespace korv
