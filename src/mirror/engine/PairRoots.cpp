#include "mirror/engine/PairRoots.h"

#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace korv {

namespace {

struct FolderId {
    uint64_t volume = 0;
    uint64_t high = 0;
    uint64_t low = 0;

    bool operator==(const FolderId&) const = default;
};

// "\\?\C:\x" as "C:\x" and "\\?\UNC\srv\share" as "\\srv\share", so that the
// folders above it are found by cutting the last component.
std::wstring WithoutLongPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

// The full path with '\' separators and no trailing '\' but a drive root's.
std::wstring FullFolderPathOf(const std::wstring& path) {
    std::wstring p = path;
    std::replace(p.begin(), p.end(), L'/', L'\\');
    std::wstring out = WithoutLongPrefix(FullPathOf(p));
    while (out.size() > 3 && out.back() == L'\\')
        out.pop_back();
    return out;
}

// The folder the path leads to, links followed, and its final path.
std::optional<FolderId> IdentityOf(const std::wstring& path, std::wstring* finalPath) {
    fw::UniqueHandle h(CreateFileW(LongPathForm(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h) return std::nullopt;
    FolderId id;
    FILE_ID_INFO info{};
    BY_HANDLE_FILE_INFORMATION basic{};
    if (GetFileInformationByHandleEx(h.Get(), FileIdInfo, &info, sizeof(info))) {
        id.volume = info.VolumeSerialNumber;
        std::memcpy(&id.low, info.FileId.Identifier, sizeof(id.low));
        std::memcpy(&id.high, info.FileId.Identifier + sizeof(id.low), sizeof(id.high));
    } else if (GetFileInformationByHandle(h.Get(), &basic)) {
        // Older file systems give 64 bits, which FileIdInfo extends by zeros.
        id.volume = basic.dwVolumeSerialNumber;
        id.low = (static_cast<uint64_t>(basic.nFileIndexHigh) << 32) | basic.nFileIndexLow;
    } else {
        return std::nullopt;
    }
    if (finalPath) {
        finalPath->clear();
        std::wstring buf(MAX_PATH, L'\0');
        for (int tries = 0; tries < 2; ++tries) {
            const DWORD n = GetFinalPathNameByHandleW(h.Get(), buf.data(), static_cast<DWORD>(buf.size()),
                                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            if (n == 0) break;
            if (n < buf.size()) {
                buf.resize(n);
                *finalPath = WithoutLongPrefix(buf);
                break;
            }
            buf.assign(n + 1, L'\0');
        }
    }
    return id;
}

// The identities of the folder and of every folder above it, once by the
// path as given and once by the path the system finally opened, which a link
// on the way changes. Only full paths are looked at: "\\srv" or "\\" would
// resolve against the current drive.
void AddChain(const std::wstring& path, std::vector<FolderId>& out) {
    std::wstring finalPath;
    std::wstring p = path;
    for (bool byFinalPath : {false, true}) {
        for (bool first = true; IsFullFolderPath(p); first = false) {
            if (const std::optional<FolderId> id = IdentityOf(p, first && !byFinalPath ? &finalPath : nullptr))
                out.push_back(*id);
            p = ParentPath(p);
        }
        if (finalPath.empty() || finalPath == path) break;
        p = finalPath;
    }
}

bool Holds(const std::vector<FolderId>& ids, const FolderId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The path itself when it exists, else the nearest folder above it that does.
std::wstring NearestExisting(std::wstring path) {
    while (IsFullFolderPath(path) && !MirrorFileInfo(path).exists)
        path = ParentPath(path);
    return IsFullFolderPath(path) ? path : std::wstring();
}

// The target is the source or lies inside it, or the source lies inside the
// target, as folders. Without the source's identity only the text can tell.
bool NestedByIdentity(const std::wstring& src, const std::wstring& dst, bool targetExists) {
    const std::optional<FolderId> srcId = IdentityOf(src, nullptr);
    if (!srcId) return false;
    std::vector<FolderId> aboveTarget;
    AddChain(NearestExisting(dst), aboveTarget);
    if (Holds(aboveTarget, *srcId)) return true;
    if (!targetExists) return false;
    const std::optional<FolderId> dstId = IdentityOf(dst, nullptr);
    std::vector<FolderId> aboveSource;
    AddChain(src, aboveSource);
    return dstId && Holds(aboveSource, *dstId);
}

}  // namespace

MirrorPair ResolvePairPaths(const MirrorPair& pair) { return ResolvePairPaths(pair, SystemPortableContext()); }

MirrorPair ResolvePairPaths(const MirrorPair& pair, const PortableContext& ctx) {
    MirrorPair out = pair;
    out.src = ExpandPortablePath(pair.src, ctx);
    out.dst = ExpandPortablePath(pair.dst, ctx);
    return out;
}

PairRootsCheck CheckPairRoots(const std::wstring& source, const std::wstring& target) {
    if (source.empty()) return PairRootsCheck::SourceMissing;
    if (target.empty()) return PairRootsCheck::TargetInvalid;
    if (IsSameOrInside(source, target) || IsSameOrInside(target, source)) return PairRootsCheck::Nested;
    if (!FolderReachable(source)) return PairRootsCheck::SourceMissing;
    if (!IsFullFolderPath(target)) return PairRootsCheck::TargetInvalid;
    const std::wstring src = FullFolderPathOf(source);
    const std::wstring dst = FullFolderPathOf(target);
    const MirrorEntry t = MirrorFileInfo(dst);
    if (NestedByIdentity(src, dst, t.exists)) return PairRootsCheck::Nested;
    // Walked, a link as the target root takes the copies wherever it leads.
    if (t.exists && t.isReparse) return PairRootsCheck::TargetIsLink;
    return PairRootsCheck::Usable;
}

int PairRootsError(PairRootsCheck check) {
    switch (check) {
        case PairRootsCheck::Usable:
            return 0;
        case PairRootsCheck::SourceMissing:
            return ERROR_PATH_NOT_FOUND;
        default:
            return ERROR_BAD_PATHNAME;
    }
}

}  // namespace korv
