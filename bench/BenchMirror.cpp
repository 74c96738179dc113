// The mirror's listing and filters at the scale of a large pair.
// "mirror-scan": ScanMirrorFolder of one folder holding 100,000 files.
// "mirror-patterns": MatchesAnyPattern of 20 exclude patterns (components,
// anchored and multi-part ones) over 100,000 relative paths of mixed depth.
#include "Bench.h"
#include "BenchHost.h"
#include "BenchRuleFiles.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPatterns.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 100000;
constexpr int kPaths = 100000;

// Wine compares every new name with the whole folder without regard to case,
// so that 100,000 files made through it take the better part of an hour;
// under Wine the host's python3 makes them.
bool AddFiles(const std::wstring& folder, int count) {
    const std::string host = korvbench::HostPathUnderWine(folder);
    if (host.empty()) return korvbench::AddMixedFiles(folder, count);
    return korvbench::RunHostPython(
        L"[open(os.path.join(args[0],'f%06d.dat'%i),'w').close() for i in range(int(args[1]))]",
        {host, std::to_string(count)});
}

void RunScan() {
    const std::wstring folder = korvbench::MakeBenchFolder(L"mirror-scan");
    double made = 0;
    bool ok = !folder.empty();
    if (ok) made = korvbench::TimeOnce([&] { ok = AddFiles(folder, kFiles); });
    std::printf("%d files made in %.1f s\n", kFiles, made);
    if (!ok) {
        std::printf("cannot make %d files\n", kFiles);
        korvbench::RemoveFlatFolder(folder);
        return;
    }
    size_t listed = 0;
    const double best = korvbench::BestSeconds(3, [&] {
        korv::MirrorListing listing;
        ok = ok && korv::ScanMirrorFolder(folder, listing);
        listed = listing.size();
    });
    std::printf("ScanMirrorFolder %zu entries%s: %.0f entries/s (%.0f ms, best of 3)\n", listed, ok ? "" : " (failed)",
                listed / best, best * 1000.0);
    korvbench::RemoveFlatFolder(folder);
}

std::vector<std::wstring> BenchPaths() {
    static const wchar_t* const kFolders[] = {L"Projekte",  L"src",  L"build", L"node_modules", L"Fotos 2024",
                                              L"Dokumente", L"Temp", L"docs",  L".git",         L"Rechnungen"};
    static const wchar_t* const kNames[] = {L"Bericht.docx",   L"main.cpp", L"IMG_0042.JPG", L"notes.txt",
                                            L"~$Bericht.docx", L"out.log",  L"Thumbs.db",    L"index.js",
                                            L"archiv.zip",     L"README",   L"data.bak",     L"setup.exe"};
    std::vector<std::wstring> paths;
    paths.reserve(kPaths);
    for (int i = 0; i < kPaths; ++i) {
        std::wstring p;
        const int depth = 1 + i % 6;
        for (int d = 0; d < depth; ++d)
            p += kFolders[(i / (d + 1) + d * 3) % 10] + std::wstring(L"\\");
        p += std::to_wstring(i % 97) + L"-" + kNames[(i / 7) % 12];
        paths.push_back(std::move(p));
    }
    return paths;
}

void RunPatterns() {
    const std::vector<std::wstring> patterns = korv::ParsePatternList(
        L"*.tmp ~$* Thumbs.db desktop.ini *.bak node_modules .git __pycache__ *.o *.obj "
        L"\\Temp \\build\\out build\\*.log src\\gen\\* docs\\readme.* \"Fotos 2024\\*.raw\" *.?~ "
        L"*cache* \\Dokumente\\Privat .DS_Store");
    const std::vector<std::wstring> paths = BenchPaths();
    size_t matched = 0;
    const double best = korvbench::BestSeconds(3, [&] {
        matched = 0;
        for (const std::wstring& p : paths)
            matched += korv::MatchesAnyPattern(patterns, p) ? 1 : 0;
    });
    std::printf("MatchesAnyPattern %zu patterns over %zu paths: %.0f paths/s (%.0f ms, best of 3; %zu excluded)\n",
                patterns.size(), paths.size(), paths.size() / best, best * 1000.0, matched);
}

}  // namespace

static korvbench::Register scanReg(L"mirror-scan", &RunScan);
static korvbench::Register patternsReg(L"mirror-patterns", &RunPatterns);
