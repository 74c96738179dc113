#include "mirror/engine/PairRoots.h"

#include "mirror/engine/FolderIdentity.h"
#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace korv {

namespace {

// The full path with '\' separators and no trailing '\' but a drive root's.
std::wstring FullFolderPathOf(const std::wstring& path) {
    std::wstring p = path;
    std::replace(p.begin(), p.end(), L'/', L'\\');
    std::wstring out = FullPathOf(p);
    if (out.rfind(L"\\\\?\\UNC\\", 0) == 0) out = L"\\\\" + out.substr(8);
    if (out.rfind(L"\\\\?\\", 0) == 0) out = out.substr(4);
    while (out.size() > 3 && out.back() == L'\\')
        out.pop_back();
    return out;
}

// The identities of the folder and of every folder above it, once by the
// path as given and once by the path the system finally opened, which a link
// on the way changes. Only full paths are looked at: "\\srv" or "\\" would
// resolve against the current drive.
void AddChain(const std::wstring& path, std::vector<FolderIdentity>& out) {
    std::wstring finalPath;
    std::wstring p = path;
    for (bool byFinalPath : {false, true}) {
        for (bool first = true; IsFullFolderPath(p); first = false) {
            if (const std::optional<FolderIdentity> id = IdentityOf(p, first && !byFinalPath ? &finalPath : nullptr))
                out.push_back(*id);
            p = ParentPath(p);
        }
        if (finalPath.empty() || finalPath == path) break;
        p = finalPath;
    }
}

bool Holds(const std::vector<FolderIdentity>& ids, const FolderIdentity& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The path itself when it exists, else the nearest folder above it that does.
std::wstring NearestExisting(std::wstring path) {
    while (IsFullFolderPath(path) && !MirrorFileInfo(path).exists)
        path = ParentPath(path);
    return IsFullFolderPath(path) ? path : std::wstring();
}

// `inner` is `outer` or lies inside it, as folders: `outer` is the nearest
// existing folder of `inner` or one above it. Without the identity of
// `outer` (it does not exist) only the text can tell.
bool InsideByIdentity(const std::wstring& inner, const std::wstring& outer) {
    const std::optional<FolderIdentity> outerId = IdentityOf(outer);
    if (!outerId) return false;
    std::vector<FolderIdentity> above;
    AddChain(NearestExisting(inner), above);
    return Holds(above, *outerId);
}

// The topmost folder that the path's names reach: its drive root or share.
std::wstring TopOf(std::wstring path) {
    for (std::wstring up = ParentPath(path); IsFullFolderPath(up); up = ParentPath(up))
        path = up;
    return path;
}

bool SameIdentity(const std::wstring& a, const std::wstring& b) {
    const std::optional<FolderIdentity> x = IdentityOf(a);
    const std::optional<FolderIdentity> y = IdentityOf(b);
    return x && y && *x == *y;
}

// A folder below the root, links not followed, whose identity is one of
// `ids`. False on a stop.
bool TreeHoldsOneOf(const std::wstring& root, const std::vector<FolderIdentity>& ids, MirrorControl* control) {
    std::vector<std::wstring> pending{root};
    while (!pending.empty()) {
        if (!WaitWhilePaused(control)) return false;
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        MirrorListing listing;
        if (!ScanMirrorFolder(folder, listing)) continue;
        for (const auto& [key, named] : listing) {
            const MirrorEntry& e = named.second;
            // A name Win32 reads as another file would be looked up as that file.
            if (!e.isFolder || e.isReparse || e.failed || e.nameIssue != MirrorNameIssue::None) continue;
            const std::wstring path = JoinMirrorPath(folder, named.first);
            const std::optional<FolderIdentity> id = IdentityOf(path);
            if (id && Holds(ids, *id)) return true;
            pending.push_back(path);
        }
    }
    return false;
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
    if (InsideByIdentity(dst, src) || InsideByIdentity(src, dst)) return PairRootsCheck::Nested;
    // Walked, a link as the target root takes the copies wherever it leads.
    if (t.exists && t.isReparse) return PairRootsCheck::TargetIsLink;
    return PairRootsCheck::Usable;
}

bool RootsMayAlias(const std::wstring& source, const std::wstring& target) {
    if (!IsFullFolderPath(source) || !IsFullFolderPath(target)) return false;
    // A target whose drive or share is not there reaches no folder at all.
    const std::wstring nearest = NearestExisting(FullFolderPathOf(target));
    if (nearest.empty()) return false;
    return !SameIdentity(TopOf(FullFolderPathOf(source)), TopOf(nearest));
}

AliasWatch WatchForAliases(const std::wstring& source, const std::wstring& target) {
    AliasWatch watch;
    if (!RootsMayAlias(source, target)) return watch;
    watch.active = true;
    AddChain(FullFolderPathOf(source), watch.aboveSource);
    AddChain(NearestExisting(FullFolderPathOf(target)), watch.aboveTarget);
    return watch;
}

PairRootsCheck CheckPairTrees(const std::wstring& source, const std::wstring& target, MirrorControl* control) {
    const PairRootsCheck check = CheckPairRoots(source, target);
    if (check != PairRootsCheck::Usable) return check;
    const AliasWatch watch = WatchForAliases(source, target);
    if (!watch.active) return check;
    const std::wstring src = FullFolderPathOf(source);
    const std::wstring dst = FullFolderPathOf(target);
    if (TreeHoldsOneOf(src, watch.aboveTarget, control)) return PairRootsCheck::Nested;
    if (MirrorFileInfo(dst).exists && TreeHoldsOneOf(dst, watch.aboveSource, control)) return PairRootsCheck::Nested;
    return check;
}

bool IsAliasOf(const std::wstring& folder, const std::vector<FolderIdentity>& above) {
    const std::optional<FolderIdentity> id = IdentityOf(folder);
    return id && Holds(above, *id);
}

FolderPlace PlaceOf(const std::wstring& path) {
    FolderPlace place;
    place.path = path;
    if (!IsFullFolderPath(path)) return place;
    const std::wstring full = FullFolderPathOf(path);
    place.id = IdentityOf(full);
    AddChain(NearestExisting(full), place.above);
    return place;
}

bool PlacesOverlap(const FolderPlace& a, const FolderPlace& b) {
    if (a.path.empty() || b.path.empty()) return false;
    if (IsSameOrInside(a.path, b.path) || IsSameOrInside(b.path, a.path)) return true;
    return (a.id && Holds(b.above, *a.id)) || (b.id && Holds(a.above, *b.id));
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
