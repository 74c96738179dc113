// The mirror engine at the scale of a large pair.
// "mirror-engine": a tree of 100,000 files in 1,000 folders and an equal copy
// of it. One file written in the source of a continuous pair: the time until
// the copy is in place, and apart from it the settle wait before the pass
// (which walks only that path). A full pass over the 100,000 unchanged files
// beside the host's rsync -rt on the same trees.
#include "Bench.h"
#include "BenchHost.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorListing.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

bool MakeEqualPair(const std::wstring& root) {
    const std::string host = korvbench::HostPathUnderWine(root);
    if (host.empty()) return false;
    return korvbench::RunHostPython(
        L"import shutil;r=args[0];n=int(args[1]);m=int(args[2]);"
        L"[os.makedirs(os.path.join(r,'src','d%04d'%d)) for d in range(n)];"
        L"f=lambda p:(open(p,'wb').write(b'x'*10),os.utime(p,(1700000000,1700000000)));"
        L"[f(os.path.join(r,'src','d%04d'%d,'f%03d.txt'%i)) for d in range(n) for i in range(m)];"
        L"shutil.copytree(os.path.join(r,'src'),os.path.join(r,'dst'))",
        {host, std::to_string(kFolders), std::to_string(kFilesPerFolder)});
}

void RemoveTree(const std::wstring& root) {
    const std::string host = korvbench::HostPathUnderWine(root);
    if (host.empty() || !korvbench::RunHostPython(L"import shutil;shutil.rmtree(args[0])", {host}))
        korv::DeleteTreePermanently(root, nullptr);
}

template <class Fn>
bool WaitFor(Fn&& done, unsigned limitMs = 600000) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        Sleep(1);
    }
    return true;
}

korv::MirrorPair Pair(const std::wstring& root, int run) {
    korv::MirrorPair p;
    p.src = root + L"\\src";
    p.dst = root + L"\\dst";
    p.run = run;
    return p;
}

void RunEngine() {
    const std::wstring root = korvbench::MakeBenchFolder(L"mirror-engine");
    if (root.empty() || !MakeEqualPair(root)) {
        std::printf("the trees need the host's python3 (Wine)\n");
        return;
    }
    korv::MirrorOptions options;
    options.stateFolder = root + L"\\state";
    options.deleteExtra = true;

    // A full pass over unchanged files, beside rsync.
    double fullBest = 1e30;
    {
        korv::MirrorEngine engine;
        engine.SetModel({Pair(root, korv::kRunManual)}, options);
        engine.Start();
        for (int round = 0; round < 3; ++round) {
            const int runs = engine.GetRunCounter();
            const auto t0 = std::chrono::steady_clock::now();
            engine.SyncPairNow(0);
            WaitFor([&] { return engine.GetRunCounter() > runs; });
            fullBest = std::min(fullBest, korvbench::SecondsSince(t0));
        }
        engine.Stop();
    }
    const std::string hostSrc = korvbench::HostPathUnderWine(root + L"\\src") + "/";
    const std::string hostDst = korvbench::HostPathUnderWine(root + L"\\dst") + "/";
    double rsyncBest = -1;
    for (int round = 0; round < 3; ++round) {
        const double s = korvbench::HostSeconds({"rsync", "-rt", hostSrc, hostDst});
        if (s >= 0 && (rsyncBest < 0 || s < rsyncBest)) rsyncBest = s;
    }
    std::printf("full pass over %d unchanged files: %.2f s; rsync -rt %.2f s: %.2f times its time\n",
                kFolders * kFilesPerFolder, fullBest, rsyncBest, fullBest / rsyncBest);

    // One changed file in a continuous pair.
    korv::MirrorEngine engine;
    engine.SetModel({Pair(root, korv::kRunContinuous)}, options);
    engine.Start();
    WaitFor([&] { return engine.GetRunCounter() >= 1; });
    WaitFor([&] { return engine.GetPairStatuses()[0].state == korv::PairState::Idle; });
    for (int round = 0; round < 3; ++round) {
        const std::wstring name = L"\\d0500\\changed-" + std::to_wstring(round) + L".txt";
        const std::string text(1000 + round, 'c');
        const auto t0 = std::chrono::steady_clock::now();
        {
            fw::UniqueHandle h(
                CreateFileW((root + L"\\src" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            DWORD written = 0;
            WriteFile(h.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
        double passStarted = -1;
        WaitFor([&] {
            if (passStarted < 0 && engine.GetPairStatuses()[0].state != korv::PairState::Idle)
                passStarted = korvbench::SecondsSince(t0);
            return korv::MirrorFileInfo(root + L"\\dst" + name).size == text.size();
        });
        // The pass ends after the copy is in place; the next round starts at rest.
        WaitFor([&] {
            const korv::PairStatus s = engine.GetPairStatuses()[0];
            return s.state == korv::PairState::Idle && !s.dirty;
        });
        const double total = korvbench::SecondsSince(t0);
        std::printf("one changed file: in place after %.0f ms, of which %.0f ms the settle wait and %.0f ms the pass\n",
                    total * 1000, passStarted * 1000, (total - passStarted) * 1000);
    }
    engine.Stop();
    RemoveTree(root);
}

}  // namespace

static korvbench::Register engineReg(L"mirror-engine", &RunEngine);
