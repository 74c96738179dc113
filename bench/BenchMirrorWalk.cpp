// The mirror's walkers and state files at the scale of a large pair.
// "mirror-walk": a dry-run plan of a tree of 100,000 files in 1,000 folders
// (5 % changed, 1 % only in the target) by OneWaySync into a collecting sink,
// and by TwoWaySync against a state of 100,000 entries, beside the wall time
// of the host's rsync -rtn --delete on the same trees.
// "mirror-state": ReadSyncState and WriteSyncState of 100,000 entries.
#include "Bench.h"
#include "BenchHost.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"
#include "mirror/engine/OneWaySync.h"
#include "mirror/engine/SyncState.h"
#include "mirror/engine/TwoWaySync.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Makes a source and a target tree with the host's Python, then plans the same mirror several ways
// over them: one way in turn with rsync, the folder listings alone, and two ways against a state
// read from the source. The planners hand their operations to a sink that counts them, so each run
// finds the trees as the first one did. A second benchmark builds a state in memory, writes it to
// one file and reads it back. It passes only if the map read equals the map written.
constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

// src and dst below the root: every 20th file of dst differs in size, and
// every 100th folder position of dst holds a file the source lacks.
bool MakePair(const std::wstring& root) {
    // An empty host path means the host's Python can't be handed the folder, so nothing is made
    // and the caller stops.
    const std::string host = korvbench::HostPathUnderWine(root);
    if (host.empty()) return false;
    // All files get the same modification time, so only the size tells a changed file. With 100
    // files a folder, (d*m+i)%20==0 holds for i = 0, 20, 40, 60 and 80: 5 of each folder, 5,000 in
    // all. The %100 test holds for i = 0 alone, which puts one extra000.txt into each target
    // folder, 1,000 in all.
    return korvbench::RunHostPython(
        L"r=args[0];n=int(args[1]);m=int(args[2]);"
        L"[os.makedirs(os.path.join(r,s,'d%04d'%d)) for s in ('src','dst') for d in range(n)];"
        L"f=lambda p,b:(open(p,'wb').write(b),os.utime(p,(1700000000,1700000000)));"
        L"[f(os.path.join(r,'src','d%04d'%d,'f%03d.txt'%i),b'x'*10) for d in range(n) for i in range(m)];"
        L"[f(os.path.join(r,'dst','d%04d'%d,'f%03d.txt'%i),b'x'*(11 if (d*m+i)%20==0 else 10)) "
        L"for d in range(n) for i in range(m)];"
        L"[f(os.path.join(r,'dst','d%04d'%d,'extra%03d.txt'%i),b'e') for d in range(n) for i in range(m) "
        L"if (d*m+i)%100==0]",
        {host, std::to_string(kFolders), std::to_string(kFilesPerFolder)});
}

// Deletes through the host first. The program's own deletion steps in when there is no host path
// or the script reports failure; the || keeps Python from running with an empty path.
void RemovePair(const std::wstring& root) {
    const std::string host = korvbench::HostPathUnderWine(root);
    if (host.empty() || !korvbench::RunHostPython(L"import shutil;shutil.rmtree(args[0])", {host}))
        korv::DeleteTreePermanently(root, nullptr);
}

// The state a two-way pass would have left when both sides were the source.
korv::SyncStateMap StateOf(const std::wstring& root) {
    korv::SyncStateMap map;
    korv::MirrorListing folders;
    korv::ScanMirrorFolder(root, folders);
    // The walk goes one level deep, which is as deep as MakePair builds. It yields 1,000 folder
    // entries and 100,000 file entries, so 101,000 in the state.
    for (const auto& [key, folder] : folders) {
        map[key] = {true, 0, folder.second.writeTime};
        korv::MirrorListing files;
        // The folder is opened by the name in folder.first, while the state is keyed by the
        // listing's own key. The two must not be swapped.
        korv::ScanMirrorFolder(korv::JoinMirrorPath(root, folder.first), files);
        for (const auto& [fileKey, file] : files)
            map[key + L"\\" + fileKey] = {false, file.second.size, file.second.writeTime};
    }
    return map;
}

// Counts the operations of a dry run. The sink holds a pointer to this object, so the object must
// outlive the run that uses it.
struct Counted {
    size_t ops = 0;
    korv::MirrorOpSink Sink() {
        // Each call of Sink starts again at 0. As it is called inside every timed round, the
        // number printed is that of the last round, not the sum of three.
        ops = 0;
        return [this](korv::MirrorOp&) {
            ++ops;
            return true;
        };
    }
};

void RunWalk() {
    const std::wstring root = korvbench::MakeBenchFolder(L"mirror-walk");
    double made = 0;
    bool ok = !root.empty();
    if (ok) made = korvbench::TimeOnce([&] { ok = MakePair(root); });
    if (!ok) {
        std::printf("the trees need the host's python3 (Wine)\n");
        return;
    }
    std::printf("two trees of %d files in %d folders made in %.1f s\n", kFolders * kFilesPerFolder, kFolders, made);
    const std::wstring src = root + L"\\src";
    const std::wstring dst = root + L"\\dst";
    // The trailing slash makes rsync compare the contents of the two folders. Without it on the
    // source, rsync would look for a folder named src inside dst.
    const std::string hostSrc = korvbench::HostPathUnderWine(src) + "/";
    const std::string hostDst = korvbench::HostPathUnderWine(dst) + "/";
    korv::MirrorOptions options;
    options.deleteExtra = true;
    Counted counted;
    // -1 stands for no time yet. A negative result of HostSeconds is left out, and the smallest of
    // the others is kept.
    double rsyncBest = -1;
    // Running the two in turn lets warm file caches favour neither side. The second time returned
    // covers the whole callback, so the seconds that HostSeconds reports are used in its place.
    const auto [oneWay, unused] = korvbench::BestOfAlternating(
        3, [&] { korv::OneWaySync(src, dst, L"", options, nullptr, counted.Sink()); },
        [&] {
            const double s = korvbench::HostSeconds({"rsync", "-rtn", "--delete", hostSrc, hostDst});
            if (s >= 0 && (rsyncBest < 0 || s < rsyncBest)) rsyncBest = s;
        });
    (void)unused;
    std::printf("OneWaySync dry run: %.2f s for %zu ops; rsync -rtn --delete %.2f s: %.2f times its time\n", oneWay,
                counted.ops, rsyncBest, oneWay / rsyncBest);

    // What the system's listing alone takes of it.
    const double listing = korvbench::BestSeconds(3, [&] {
        // Each round makes 2,002 calls of ScanMirrorFolder: for each side its root and 1,000
        // folders.
        for (const std::wstring* side : {&src, &dst}) {
            korv::MirrorListing folders;
            korv::ScanMirrorFolder(*side, folders);
            for (const auto& [key, folder] : folders) {
                korv::MirrorListing files;
                korv::ScanMirrorFolder(korv::JoinMirrorPath(*side, folder.first), files);
            }
        }
    });
    std::printf("the listings of both trees alone: %.2f s\n", listing);

    const korv::SyncStateMap state = StateOf(src);
    // A copy of the one-way options, so deleteExtra stays on and only the mode differs.
    korv::MirrorOptions twoWay = options;
    twoWay.mode = korv::kMirrorModeTwoWay;
    const double twoWayBest =
        korvbench::BestSeconds(3, [&] { korv::TwoWaySync(src, dst, L"", twoWay, state, nullptr, counted.Sink()); });
    std::printf("TwoWaySync dry run against %zu known entries: %.2f s for %zu ops; %.2f times rsync's time\n",
                state.size(), twoWayBest, counted.ops, twoWayBest / rsyncBest);
    RemovePair(root);
}

void RunState() {
    korv::SyncStateMap map;
    for (int d = 0; d < kFolders; ++d) {
        const std::wstring folder = L"projekte\\ordner-" + std::to_wstring(d);
        map[folder] = {true, 0, 133000000000000000ull + d};
        // One file fewer than kFilesPerFolder, because the folder has an entry of its own: 1 + 99
        // entries for each of 1,000 folders make 100,000. Folder 2, file 5 gets size 1005 and the
        // base time plus 2005; as f stays below 1000, no two files share a time.
        for (int f = 0; f < kFilesPerFolder - 1; ++f)
            map[folder + L"\\datei-" + std::to_wstring(f) + L".txt"] = {false, 1000u + f,
                                                                        133000000000000000ull + d * 1000 + f};
    }
    const std::wstring folder = korvbench::MakeBenchFolder(L"mirror-state");
    const std::wstring path = folder + L"\\state.sync";
    bool ok = true;
    // The call stands before && ok, so a failed round doesn't keep the later ones from writing,
    // and the failure is still remembered.
    const double write = korvbench::BestSeconds(3, [&] { ok = korv::WriteSyncState(path, map) && ok; });
    korv::SyncStateMap read;
    const double readBest = korvbench::BestSeconds(3, [&] { ok = korv::ReadSyncState(path, read) && ok; });
    std::printf("WriteSyncState %zu entries: %.0f ms; ReadSyncState: %.0f ms (best of 3)%s\n", map.size(),
                write * 1000.0, readBest * 1000.0, ok && read == map ? "" : " (FAILED)");
    // The file goes first, since RemoveDirectoryW removes only an empty folder.
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

// These static objects are constructed before main runs, which is when the names are tied to their
// functions.
static korvbench::Register walkReg(L"mirror-walk", &RunWalk);
static korvbench::Register stateReg(L"mirror-state", &RunState);
