/*
 * Checks FileSha256 against known digests, against the host's sha256sum and on its failing,
 * stopped and paused paths. HashOf is the shared way to a digest that must succeed. The last test
 * leads one MirrorControl through stop, pause and resume, with MirrorSleepSeam standing in for the
 * wait, so the outcome does not depend on timing.
 */
#include "mirror/engine/MirrorHash.h"

#include "MirrorTestFiles.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace korv {
namespace {

std::wstring HashOf(const std::wstring& path) {
    std::wstring hex;
    uint32_t error = 0;
    EXPECT_TRUE(FileSha256(path, hex, nullptr, &error)) << error;
    return hex;
}

TEST(MirrorHash, StandardVectors) {
    korvtest::TempDir dir;
    // The 448-bit case is 56 bytes long: with one padding byte and the 8-byte length it needs 65
    // bytes, so the padding spills into a second 64-byte block.
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* digest;
    } cases[] = {
        {"empty", "", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         L"248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", std::string(1000000, 'a'), L"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        const std::wstring path = dir / korv::Utf8ToWide(c.name);
        ASSERT_TRUE(korvtest::WriteBytes(path, c.bytes));
        EXPECT_EQ(HashOf(path), c.digest) << c.name;
    }
}

// Sizes around the hash's 64-byte blocks and the 1 MiB reads, checked
// against the host's sha256sum.
TEST(MirrorHash, RandomFilesAgreeWithTheHost) {
    if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "the host's sha256sum is reached through Wine";
    korvtest::TempDir dir;
    // 55 bytes still fit one block with their padding (55 + 1 + 8 = 64), 56 do not. The sizes
    // around 1048576 end just before, on and just after a read boundary; the last one takes three
    // full reads and 17 bytes more.
    const size_t sizes[] = {1, 55, 56, 63, 64, 65, 1000, 1048575, 1048576, 1048577, 3 * 1048576 + 17};
    std::vector<std::string> hostFiles;
    std::map<std::string, std::wstring> ours;
    uint32_t seed = 1;
    for (size_t size : sizes) {
        const std::wstring path = dir / (L"r" + std::to_wstring(size) + L".bin");
        ASSERT_TRUE(korvtest::WriteBytes(path, mirrortest::RandomBytes(size, seed++)));
        const std::string host = korvtest::HostPathOf(path);
        hostFiles.push_back(host);
        // Keyed by the host path, because that is the name the answer carries.
        ours[host] = HashOf(path);
    }
    const std::wstring out = dir / L"sums.txt";
    std::vector<std::string> args = {korvtest::HostPathOf(out)};
    args.insert(args.end(), hostFiles.begin(), hostFiles.end());
    ASSERT_TRUE(korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/mirror/engine/host_sha256.py", args));
    ASSERT_TRUE(korvtest::WaitForFile(out, korvtest::kWaitLimitMs)) << "sha256sum gave no answer";
    std::istringstream lines(korvtest::ReadBytes(out));
    std::string digest, file;
    size_t seen = 0;
    while (lines >> digest >> file) {
        ASSERT_TRUE(ours.count(file)) << file;
        EXPECT_EQ(korv::Utf8ToWide(digest), ours[file]) << file;
        ++seen;
    }
    // Without this count an empty or short answer would pass, as the loop would simply compare
    // less.
    EXPECT_EQ(seen, std::size(sizes));
}

TEST(MirrorHash, FailuresLeaveNoDigest) {
    korvtest::TempDir dir;
    // Starts with old text to show that a failure empties it, so a caller cannot take an earlier
    // digest for this file's.
    std::wstring hex = L"stale";
    uint32_t error = 0;
    EXPECT_FALSE(FileSha256(dir / L"missing.bin", hex, nullptr, &error));
    EXPECT_TRUE(hex.empty());
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(FileSha256(dir.Path(), hex, nullptr, &error)) << "a folder has no contents to hash";

    const std::wstring path = dir / L"f.bin";
    ASSERT_TRUE(korvtest::WriteBytes(path, mirrortest::RandomBytes(3 * 1048576, 7)));
    MirrorControl control;
    // Set before the call, so the hash must notice it by itself and report the stop as an error of
    // its own kind.
    control.stop = true;
    EXPECT_FALSE(FileSha256(path, hex, &control, &error));
    EXPECT_TRUE(hex.empty());
    EXPECT_EQ(error, static_cast<uint32_t>(ERROR_REQUEST_ABORTED));

    // Paused, the hash waits; once resumed it finishes.
    control.stop = false;
    control.pause = true;
    int waits = 0;
    {
        // Resumed from inside its wait, whatever the speed.
        MirrorSleepSeam resume([&](unsigned) {
            ++waits;
            control.pause = false;
        });
        EXPECT_TRUE(FileSha256(path, hex, &control, &error));
    }
    // 0 would mean that the pause was ignored, more than 1 that the hash kept waiting after the
    // resume.
    EXPECT_EQ(waits, 1) << "it waited while paused";
    EXPECT_EQ(hex, HashOf(path));
}

}  // namespace
}  // namespace korv
