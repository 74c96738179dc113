// The mirror's disk layer at the scale of large files and trees, beside the
// host's own tools when Wine runs the bench.
// "mirror-hash": FileSha256 of a 1 GiB file beside sha256sum on it.
// "mirror-copy": the chunked copy of a 1 GiB file beside cp (MB/s).
// "mirror-count": CountFilesBelow of a tree of 100,000 entries (1,000
// folders of 99 files).
#include "Bench.h"
#include "BenchHost.h"

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "mirror/engine/MirrorCopy.h"
#include "mirror/engine/MirrorDelete.h"
#include "mirror/engine/MirrorHash.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times the mirror's hashing, chunked copy and tree count on real files, the first two beside a
// host program on the same data. RunHash and RunCopy each write a 1 GiB file into a bench folder,
// alternate the own code with the host's tool for three rounds, print both and delete what they
// made. RunCount builds a folder tree, counts it three times and removes it. Without a host, hash
// and copy print only their own figures, and the tree is built through Win32 calls.
constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kBigFile = 1024 * kMiB;

// 1 GiB of varied bytes, written once per run.
bool MakeBigFile(const std::wstring& path) {
    fw::UniqueHandle h(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return false;
    std::vector<unsigned char> chunk(kMiB);
    // A fixed start gives the same bytes in each run. It must not be zero, because shifts and
    // exclusive-ors would keep a zero state at zero and fill the block with zeros.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (auto& b : chunk) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<unsigned char>(x >> 24);
    }
    for (uint64_t i = 0; i < kBigFile / kMiB; ++i) {
        // The block number overwrites the first 8 bytes, so no two of the 1,024 blocks are equal
        // although the random part is made only once.
        std::memcpy(chunk.data(), &i, sizeof(i));
        DWORD written = 0;
        if (!WriteFile(h.Get(), chunk.data(), static_cast<DWORD>(kMiB), &written, nullptr) || written != kMiB)
            return false;
    }
    return true;
}

// A negative `host` means that no host time exists. MB are 1,000,000 bytes here, so 1 GiB in 2 s
// prints as 537 MB/s. The last figure is own time divided by host time: 2 s against 1 s gives
// 2.00, and below 1 the own code is faster.
void PrintBeside(const char* what, double ours, double host, const char* hostName, double bytes) {
    std::printf("%s: %.2f s (%.0f MB/s)", what, ours, bytes / ours / 1e6);
    if (host >= 0) {
        std::printf(", %s %.2f s (%.0f MB/s): %.2f times its time\n", hostName, host, bytes / host / 1e6, ours / host);
    } else {
        std::printf(", %s not reachable\n", hostName);
    }
}

void RunHash() {
    const std::wstring folder = korvbench::MakeBenchFolder(L"mirror-hash");
    const std::wstring file = folder + L"\\big.bin";
    // The folder is tested first; with an empty one the path would be \big.bin in the root of the
    // current drive.
    if (folder.empty() || !MakeBigFile(file)) {
        std::printf("cannot make a 1 GiB file\n");
        return;
    }
    const std::string host = korvbench::HostPathUnderWine(file);
    std::wstring hex;
    double hostBest = -1;
    const auto [ours, theirs] = korvbench::BestOfAlternating(
        3, [&] { korv::FileSha256(file, hex, nullptr); },
        [&] {
            // HostSeconds reports the program's time itself, and a negative value marks a failure.
            // That is why the best is kept here and the time measured around this lambda is
            // dropped: without a host it would be close to zero and look like a very fast tool.
            const double s = host.empty() ? -1 : korvbench::HostSeconds({"sha256sum", host});
            if (s >= 0 && (hostBest < 0 || s < hostBest)) hostBest = s;
        });
    (void)theirs;
    std::printf("digest %ls\n", hex.c_str());
    PrintBeside("FileSha256 of 1 GiB, best of 3", ours, hostBest, "sha256sum", static_cast<double>(kBigFile));
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

void RunCopy() {
    const std::wstring folder = korvbench::MakeBenchFolder(L"mirror-copy");
    const std::wstring from = folder + L"\\big.bin";
    const std::wstring ours = folder + L"\\ours.bin.korv-partial";
    const std::wstring theirs = folder + L"\\theirs.bin";
    if (folder.empty() || !MakeBigFile(from)) {
        std::printf("cannot make a 1 GiB file\n");
        return;
    }
    const std::string hostFrom = korvbench::HostPathUnderWine(from);
    // Swaps the file name behind the last slash, so /a/big.bin becomes /a/theirs.bin. That is the
    // host's view of `theirs`, which lets the clean-up step delete cp's result by its Windows
    // path.
    const std::string hostTo =
        hostFrom.empty() ? std::string() : hostFrom.substr(0, hostFrom.rfind('/')) + "/theirs.bin";
    uint32_t code = 0;
    double hostBest = -1;
    const auto [best, unused] = korvbench::BestOfAlternating(
        3, [&] { code = korv::CopyFileChunked(from, ours, kBigFile, korv::CopyPacing{}); },
        [&] {
            const double s = hostFrom.empty() ? -1 : korvbench::HostSeconds({"cp", hostFrom, hostTo});
            if (s >= 0 && (hostBest < 0 || s < hostBest)) hostBest = s;
        },
        [&] {
            // With both copies removed between rounds, each copy creates its target instead of
            // overwriting one.
            DeleteFileW(ours.c_str());
            DeleteFileW(theirs.c_str());
        });
    (void)unused;
    if (code) std::printf("the copy failed: %u\n", code);
    PrintBeside("CopyFileChunked of 1 GiB (unbuffered), best of 3", best, hostBest, "cp",
                static_cast<double>(kBigFile));
    DeleteFileW(from.c_str());
    // Removes only an empty folder, so the source and both copies must be gone by now.
    RemoveDirectoryW(folder.c_str());
}

// Both ways give the same names, such as d0000 and f000.txt, with numbers counted from 0. On the
// host a single python call makes the whole tree.
bool MakeTree(const std::wstring& root, int folders, int filesPerFolder) {
    const std::string host = korvbench::HostPathUnderWine(root);
    if (!host.empty()) {
        return korvbench::RunHostPython(
            L"[os.makedirs(os.path.join(args[0],'d%04d'%d)) for d in range(int(args[1]))];"
            L"[open(os.path.join(args[0],'d%04d'%d,'f%03d.txt'%f),'w').close() "
            L"for d in range(int(args[1])) for f in range(int(args[2]))]",
            {host, std::to_string(folders), std::to_string(filesPerFolder)});
    }
    for (int d = 0; d < folders; ++d) {
        wchar_t name[16];
        // The buffer serves folder and file names in turn; `folder` has already taken its copy
        // when the first file name overwrites it. The longest name here, such as \f098.txt, has 9
        // characters and fits.
        std::swprintf(name, 16, L"\\d%04d", d);
        const std::wstring folder = root + name;
        if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
        for (int f = 0; f < filesPerFolder; ++f) {
            std::swprintf(name, 16, L"\\f%03d.txt", f);
            // CREATE_NEW fails on an existing name, so a leftover tree is reported instead of
            // being reused.
            fw::UniqueHandle h(CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
            if (!h) return false;
        }
    }
    return true;
}

// Falls back to the mirror's own delete when there is no host or its python call fails.
void RemoveTree(const std::wstring& root) {
    const std::string host = korvbench::HostPathUnderWine(root);
    if (!host.empty() && korvbench::RunHostPython(L"import shutil;shutil.rmtree(args[0])", {host})) return;
    korv::DeleteTreePermanently(root, nullptr);
}

void RunCount() {
    const std::wstring root = korvbench::MakeBenchFolder(L"mirror-count");
    const double made = korvbench::TimeOnce([&] {
        if (!MakeTree(root, 1000, 99)) std::printf("cannot make the tree\n");
    });
    std::printf("1,000 folders of 99 files made in %.1f s\n", made);
    uint64_t counted = 0;
    // 1,000 folders and 99,000 files make 100,000 entries, so a best time of 0.5 s prints as
    // 200,000 entries/s.
    const double best = korvbench::BestSeconds(3, [&] { counted = korv::CountFilesBelow(root, 1000000); });
    std::printf("CountFilesBelow %llu entries: %.0f entries/s (%.0f ms, best of 3)\n",
                static_cast<unsigned long long>(counted), counted / best, best * 1000.0);
    RemoveTree(root);
}

}  // namespace

static korvbench::Register hashReg(L"mirror-hash", &RunHash);
static korvbench::Register copyReg(L"mirror-copy", &RunCopy);
static korvbench::Register countReg(L"mirror-count", &RunCount);
