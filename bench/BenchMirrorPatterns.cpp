// The mirror's exclude patterns on very deep paths.
// "mirror-patterns": a pattern holding '\' ("*\b", which never matches here)
// against a path of 3,000 components, and "node_modules\*.jsx" against a
// 32,767-character path of nested node_modules folders; beside them a
// pattern without '\' on the same paths. Time per match.
#include "Bench.h"

#include "mirror/model/DeepPaths.h"
#include "mirror/model/MirrorPatterns.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Prints the milliseconds per match, over as many matches as fill about half
// a second (at least one), and whether the pattern matched.
void Report(const char* label, const std::wstring& pattern, const std::wstring& path) {
    int rounds = 0;
    bool matched = false;
    const auto t0 = std::chrono::steady_clock::now();
    do {
        matched = korv::MatchesAnyPattern({pattern}, path);
        ++rounds;
    } while (korvbench::SecondsSince(t0) < 0.5);
    std::printf("%s (%zu characters, %s): %.3f ms per match\n", label, path.size(), matched ? "matches" : "no match",
                korvbench::SecondsSince(t0) * 1000.0 / rounds);
}

void RunPatterns() {
    const std::wstring deep = mirrortest::NestedPath(L"folder", 3000);
    const std::wstring modules = mirrortest::NestedPathUpTo(L"node_modules", L"index.js", 32767);
    Report("*\\b against a path of 3000 components", L"*\\b", deep);
    Report("\\*\\b (from the root) on the same path", L"\\*\\b", deep);
    Report("*.tmp (any component) on the same path", L"*.tmp", deep);
    Report("node_modules\\*.jsx against nested node_modules", L"node_modules\\*.jsx", modules);
    Report("node_modules (any component) on the same path", L"node_modules", modules);
}

}  // namespace

static korvbench::Register patternsReg(L"mirror-patterns", &RunPatterns);
