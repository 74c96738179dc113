// What the engine tests share: waits with a time limit, trees compared file
// by file, the host's diff -r, and an engine set up on temporary folders.
#pragma once

#include "mirror/engine/MirrorEngine.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "MirrorTestFiles.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include "core/FileUtil.h"
#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace mirrortest {

using korvtest::WaitUntil;

// Waits until the engine has no pass running or waiting, has run at least
// `runs` passes, and the condition holds then. The files are looked at only
// while the engine rests: a reader of a target file could make the engine's
// replacement of it fail, as another program's would.
inline bool WaitUntilSettled(const korv::MirrorEngine& engine, int runs, const std::function<bool()>& condition,
                             unsigned limitMs = korvtest::kWaitLimitMs) {
    auto resting = [&] {
        if (engine.GetRunCounter() < runs) return false;
        for (const korv::PairStatus& s : engine.GetPairStatuses())
            if (!s.disabled && (s.dirty || s.state == korv::PairState::Syncing || s.state == korv::PairState::Applying))
                return false;
        return true;
    };
    const ULONGLONG end = GetTickCount64() + limitMs;
    while (GetTickCount64() < end) {
        if (!WaitUntil(resting, static_cast<unsigned>(end - GetTickCount64()))) return false;
        const int changes = engine.GetChangeCounter();
        Sleep(200);
        if (engine.GetChangeCounter() == changes && resting() && condition()) return true;
    }
    return false;
}

// Every entry below the root (the versions folder and partial copies
// included): relative path -> contents, or "<folder>".
inline std::map<std::wstring, std::string> TreeOf(const std::wstring& root, const std::wstring& relPath = L"") {
    std::map<std::wstring, std::string> out;
    korv::MirrorListing listing;
    if (!korv::ScanMirrorFolder(korv::JoinMirrorPath(root, relPath), listing)) return out;
    for (const auto& [key, named] : listing) {
        const std::wstring path = korv::JoinMirrorPath(relPath, named.first);
        if (named.second.isFolder) {
            out[path] = "<folder>";
            for (auto& [p, c] : TreeOf(root, path))
                out[p] = c;
        } else {
            out[path] = FileText(korv::JoinMirrorPath(root, path));
        }
    }
    return out;
}

// The host's diff -r of two folders: its exit code (0: the same) and output.
inline int HostDiff(const std::wstring& a, const std::wstring& b, std::string* output = nullptr) {
    static int round = 0;
    const std::wstring out = korv::ParentPath(a) + L"\\diff-" + std::to_wstring(++round) + L".txt";
    if (!korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/mirror/engine/host_diff.py",
                                   {korvtest::HostPathOf(out), korvtest::HostPathOf(a), korvtest::HostPathOf(b)}) ||
        !korvtest::WaitForFile(out, korvtest::kWaitLimitMs)) {
        return -1;
    }
    const std::string text = FileText(out);
    DeleteFileW(out.c_str());
    const size_t nl = text.find('\n');
    if (output) *output = nl == std::string::npos ? "" : text.substr(nl + 1);
    return std::atoi(text.c_str());
}

// A one-way tree with an op of every kind: a new file, a changed one, an
// equal one, a new folder with two files (and an empty one), a target-only
// file and a file meeting a folder. Write times `old` and `newer`.
inline void PutOneWayTree(const std::wstring& src, const std::wstring& dst, uint64_t old, uint64_t newer) {
    ASSERT_TRUE(PutFile(src + L"\\new.txt", "12345", old));
    ASSERT_TRUE(PutFile(src + L"\\changed.txt", "newer text", newer));
    ASSERT_TRUE(PutFile(dst + L"\\changed.txt", "old", old));
    ASSERT_TRUE(PutFile(src + L"\\same.txt", "same", old));
    ASSERT_TRUE(PutFile(dst + L"\\same.txt", "same", old));
    ASSERT_TRUE(PutFile(src + L"\\Fresh\\a.bin", std::string(1000, 'a'), old));
    ASSERT_TRUE(PutFile(src + L"\\Fresh\\b.bin", std::string(24, 'b'), old));
    ASSERT_TRUE(korv::EnsureMirrorFolder(src + L"\\Empty"));
    ASSERT_TRUE(PutFile(dst + L"\\extra.txt", "extra!", old));
    ASSERT_TRUE(PutFile(src + L"\\clash", "file", old));
    ASSERT_TRUE(korv::EnsureMirrorFolder(dst + L"\\clash"));
}

// A pair's two folders ("src" and "dst", made) in a temporary folder, and the
// area's options of the engine tests: a state folder there, deletions on.
class EngineFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(korv::EnsureMirrorFolder(Src()));
        ASSERT_TRUE(korv::EnsureMirrorFolder(Dst()));
    }
    std::wstring Src() const { return m_dir / L"src"; }
    std::wstring Dst() const { return m_dir / L"dst"; }
    korv::MirrorOptions Area() const {
        korv::MirrorOptions o;
        o.stateFolder = m_dir / L"state";
        o.deleteExtra = true;
        return o;
    }

    korvtest::TempDir m_dir;
};

inline korv::MirrorPair PairOf(const std::wstring& src, const std::wstring& dst, int mode, int run) {
    korv::MirrorPair p;
    p.src = src;
    p.dst = dst;
    p.mode = mode;
    p.run = run;
    return p;
}

}  // namespace mirrortest
