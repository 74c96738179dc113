// A two-way engine in a process of its own (korv_mirror_helper.exe) killed
// mid-pass at several moments, as a crash would kill it: after a restart and
// one more pass both sides hold every file once, as the pass would have left
// them, and no partial copy is left.
#include "mirror/engine/MirrorEngine.h"

#include "mirror/engine/MirrorFolders.h"

#include "MirrorEngineSupport.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace korv {
namespace {

using mirrortest::PairOf;
using mirrortest::PutFile;
using mirrortest::Quoted;
using mirrortest::TreeOf;
using mirrortest::WaitUntil;
using Tree = std::map<std::wstring, std::string>;

MirrorOptions Options(const std::wstring& state) {
    MirrorOptions o;
    o.stateFolder = state;
    o.guardMaxFiles = 0;
    o.guardPercent = 0;
    return o;
}

// One pass of a two-way engine in this process.
void RunOnePass(const std::wstring& src, const std::wstring& dst, const std::wstring& state) {
    MirrorEngine engine;
    engine.SetModel({PairOf(src, dst, kMirrorModeTwoWay, kRunStart)}, Options(state));
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(WaitUntil([&] { return engine.GetRunCounter() >= 1; }));
    engine.Stop();
}

TEST(EngineCrash, KilledMidPass) {
    const std::string big = mirrortest::RandomBytes(9 * 1048576, 21);  // three chunks
    for (const wchar_t* moment : {L"chunk:1", L"chunk:2", L"chunk:4", L"delete:1", L"delete:3"}) {
        SCOPED_TRACE(korv::WideToUtf8(moment));
        korvtest::TempDir dir;
        const std::wstring src = dir / L"src";
        const std::wstring dst = dir / L"dst";
        const std::wstring state = dir / L"state";
        // Both sides in step, with the state of that pass.
        for (const std::wstring& root : {src, dst}) {
            for (const wchar_t* name : {L"keep.txt", L"mod-src.txt", L"mod-dst.txt", L"del-in-dst.txt",
                                        L"del-in-src.txt", L"gone1.txt", L"gone2.txt", L"gone3.txt"}) {
                ASSERT_TRUE(PutFile(root + L"\\" + name, korv::WideToUtf8(name), 133000000000000000ull));
            }
            ASSERT_TRUE(PutFile(root + L"\\sub\\inner.txt", "inner", 133000000000000000ull));
        }
        RunOnePass(src, dst, state);
        // Changes on both sides since.
        ASSERT_TRUE(PutFile(src + L"\\big-new.bin", big));
        ASSERT_TRUE(PutFile(src + L"\\new-src.txt", "made in the source"));
        ASSERT_TRUE(PutFile(src + L"\\sub\\new-src-2.txt", "made in the source too"));
        ASSERT_TRUE(PutFile(src + L"\\mod-src.txt", "edited in the source"));
        ASSERT_TRUE(DeleteFileW((src + L"\\del-in-src.txt").c_str()));
        ASSERT_TRUE(PutFile(dst + L"\\new-dst.txt", "made in the target"));
        ASSERT_TRUE(PutFile(dst + L"\\mod-dst.txt", "edited in the target"));
        for (const wchar_t* name : {L"del-in-dst.txt", L"gone1.txt", L"gone2.txt", L"gone3.txt"})
            ASSERT_TRUE(DeleteFileW((dst + L"\\" + name).c_str()));
        const Tree expected = {
            {L"big-new.bin", big},
            {L"keep.txt", "keep.txt"},
            {L"mod-dst.txt", "edited in the target"},
            {L"mod-src.txt", "edited in the source"},
            {L"new-dst.txt", "made in the target"},
            {L"new-src.txt", "made in the source"},
            {L"sub", "<folder>"},
            {L"sub\\inner.txt", "inner"},
            {L"sub\\new-src-2.txt", "made in the source too"},
        };

        korvtest::ChildProcess helper;
        ASSERT_TRUE(helper.StartUntilReady(L"korv_mirror_helper.exe", L"engine " + Quoted(src) + L" " + Quoted(dst) +
                                                                          L" " + Quoted(state) + L" " + moment))
            << "the helper did not get to its moment";
        ASSERT_TRUE(helper.Kill());

        RunOnePass(src, dst, state);
        EXPECT_EQ(TreeOf(src), expected);
        EXPECT_EQ(TreeOf(dst), expected);
        if (korvtest::RunningUnderWine()) {
            std::string output;
            EXPECT_EQ(mirrortest::HostDiff(src, dst, &output), 0) << output;
        }
    }
}

}  // namespace
}  // namespace korv
