// Dropped virtual files are written whole or not at all, and marked as from the Internet zone.
#include "area/VirtualFileWriter.h"

#include "core/FileUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// Hands out the content in pieces of `piece` bytes; fails after `failAfter` bytes when set.
korv::ChunkReader Pieces(const std::string& content, size_t piece, size_t failAfter = std::string::npos) {
    // The position is shared, so copies of the reader go on from the same place. It also means
    // that a reader delivers its content only once. The content itself is captured by value and
    // outlives the caller's string.
    auto at = std::make_shared<size_t>(0);
    return [content, piece, failAfter, at](void* buffer, ULONG capacity, ULONG& got) {
        // The limit is tested before a piece is handed out: with pieces of 4096 and a limit of
        // 8192, two reads succeed and the third fails. The default limit is never reached.
        if (*at >= failAfter) return false;
        // At the end of the content this is 0, and the call still succeeds. Success with no bytes
        // is the end mark, as opposed to false for a failed read.
        const size_t n = std::min({static_cast<size_t>(capacity), piece, content.size() - *at});
        std::memcpy(buffer, content.data() + *at, n);
        *at += n;
        got = static_cast<ULONG>(n);
        return true;
    };
}

// A known size decides the outcome: extra bytes are cut off, and too few mean that no file is
// kept. The big content is 204817 bytes, so pieces of 1000 end with a short one of 817.
TEST(VirtualFile, TakenOnlyWhenComplete) {
    const std::string big(200 * 1024 + 17, 'q');
    struct Case {
        const char* name;
        korv::ChunkReader reader;
        bool sized;
        uint64_t size;
        std::string written;  // empty: not taken
    };
    const std::string global = std::string("hello") + std::string(11, '\0');  // GlobalSize rounds up
    const Case cases[] = {
        {"stream in small pieces", Pieces(big, 1000), true, big.size(), big},
        {"stream without a size", Pieces("abc", 2), false, 0, "abc"},
        {"global memory cut to its file size", korv::MemoryChunkReader(global.data(), global.size()), true, 5, "hello"},
        {"a failed read", Pieces(big, 4096, 8192), true, big.size(), ""},
        {"a failed read without a size", Pieces(big, 4096, 8192), false, 0, ""},
        {"fewer bytes than the file size", Pieces("abc", 3), true, 10, ""},
        {"no content", Pieces("", 3), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::wstring> marked;
        // The callback records each path that is marked, so it has to be in place before the file
        // is written.
        korv::ZoneMarkSeam zone([&](const std::wstring& path) { marked.push_back(path); });
        // A null size means that the length is unknown and the end of the content decides. The
        // test does not create "Links" itself.
        const std::wstring path =
            korv::WriteVirtualFile(dir / L"Links", L"Mail.eml", c.reader, c.sized ? &c.size : nullptr);
        if (c.written.empty()) {
            EXPECT_TRUE(path.empty());
            EXPECT_FALSE(korvtest::FileExists(dir / L"Links\\Mail.eml")) << "the partial file is removed";
            EXPECT_TRUE(marked.empty());
        } else {
            EXPECT_EQ(path, dir / L"Links\\Mail.eml");
            EXPECT_EQ(korvtest::ReadBytes(path), c.written);
            EXPECT_EQ(marked, std::vector<std::wstring>{path}) << "marked as from the Internet zone";
        }
    }
}

// The cases share one directory and depend on their order: the second "Re: Plan?.eml" gets " (2)"
// because the first is still there. Each forbidden character becomes an underscore, and the device
// name CON gets one in front.
TEST(VirtualFile, NamesAreSanitisedAndNumbered) {
    TempDir dir;
    korv::ZoneMarkSeam zone([](const std::wstring&) {});
    const std::wstring links = dir / L"Links";
    struct Case {
        const wchar_t* name;
        std::wstring path;
    };
    const Case cases[] = {
        {L"Re: Plan?.eml", links + L"\\Re_ Plan_.eml"},
        {L"Re: Plan?.eml", links + L"\\Re_ Plan_ (2).eml"},
        {L"CON.txt", links + L"\\_CON.txt"},
        {L"noext", links + L"\\noext"},
        {L"a.b|c", links + L"\\a.b_c"},
    };
    for (const Case& c : cases) {
        const uint64_t size = 1;
        EXPECT_EQ(korv::WriteVirtualFile(links, c.name, Pieces("x", 1), &size), c.path) << c.name;
    }
}

// The plain name and the numbers 2 to 999 are all taken, so the writer has to give up with an
// empty path. The loop's end must match the highest number the writer tries, or it would find a
// free name.
TEST(VirtualFile, WithEveryNumberedNameTakenNothingIsWrittenOver) {
    TempDir dir;
    korv::ZoneMarkSeam zone([](const std::wstring&) {});
    const std::wstring links = dir / L"Links";
    ASSERT_TRUE(korv::EnsureDirectory(links));
    ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Mail.eml", "old"));
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Mail (" + std::to_wstring(n) + L").eml", "old"));
    const uint64_t size = 3;
    EXPECT_EQ(korv::WriteVirtualFile(links, L"Mail.eml", Pieces("new", 3), &size), L"");
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Mail (999).eml"), "old");
}

}  // namespace
