// Data blocks of a drag read within their sizes.
#include "area/DropData.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a DROPFILES block: the list offset at byte 0, the wide flag at byte 16 and the list from
// byte 20. The offset parameter changes only the header field and never moves the list, so a wrong
// offset can be tested. No terminator is added, so the list must bring its own.
std::vector<uint8_t> DropFiles(const std::wstring& list, bool wide = true, uint32_t offset = 20) {
    const size_t unit = wide ? sizeof(wchar_t) : 1;
    std::vector<uint8_t> block(20 + list.size() * unit, 0);
    std::memcpy(block.data(), &offset, 4);
    const uint32_t w = wide ? 1 : 0;
    std::memcpy(block.data() + 16, &w, 4);
    for (size_t i = 0; i < list.size(); ++i) {
        if (wide)
            std::memcpy(block.data() + 20 + i * unit, &list[i], unit);
        else
            block[20 + i] = static_cast<uint8_t>(list[i]);
    }
    return block;
}

TEST(ParseDropFiles, ListsAreReadWithinTheBlock) {
    using Paths = std::vector<std::wstring>;
    // The explicit length keeps the embedded NULs. Built from the bare literal, the string would
    // end after the first path.
    const std::wstring list(L"C:\\a.txt\0C:\\b.txt\0\0", 20);
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        Paths expected;
    };
    // The full block has 20 + 20 * 2 = 60 bytes. Cutting 14 leaves 13 characters: the first path,
    // its NUL and "C:\b". The unfinished name must be dropped and not returned shortened.
    std::vector<uint8_t> cut = DropFiles(list);
    cut.resize(cut.size() - 2 * 7);  // ends inside the second name
    std::vector<uint8_t> ansi = DropFiles(list, false);
    std::vector<uint8_t> ansiCut = DropFiles(std::wstring(L"C:\\a.txt\0C:\\b", 13), false);
    // The last three rows have a list offset beyond the 60 bytes, one inside the 20-byte header,
    // and a block shorter than the header. Each gives an empty list.
    const Case cases[] = {
        {"wide", DropFiles(list), {L"C:\\a.txt", L"C:\\b.txt"}},
        {"ansi", ansi, {L"C:\\a.txt", L"C:\\b.txt"}},
        {"no end mark", DropFiles(std::wstring(L"C:\\a.txt\0C:\\b.txt\0", 19)), {L"C:\\a.txt", L"C:\\b.txt"}},
        {"cut inside a name", cut, {L"C:\\a.txt"}},
        {"ansi cut inside a name", ansiCut, {L"C:\\a.txt"}},
        {"offset past the end", DropFiles(list, true, 5000), {}},
        {"offset inside the header", DropFiles(list, true, 8), {}},
        {"header only", std::vector<uint8_t>(12, 0), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ParseDropFiles(c.block.data(), c.block.size()), c.expected) << c.name;
}

TEST(ParseAreaSource, TextUpToItsNulOrTheBlockEnd) {
    const wchar_t withNul[] = L"area-1\0junk";
    // The size is in bytes, not characters, and covers the text behind the NUL, which must not be
    // returned.
    EXPECT_EQ(korv::ParseAreaSource(withNul, sizeof withNul), L"area-1");
    const wchar_t noNul[] = {L'a', L'b', L'c'};
    EXPECT_EQ(korv::ParseAreaSource(noNul, sizeof noNul), L"abc");
    EXPECT_EQ(korv::ParseAreaSource(noNul, 5), L"ab") << "half a character is dropped";
}

TEST(ParseIdListArray, OffsetsAndListsMustLieInsideTheBlock) {
    // count 2; parent at 16 (empty list), child 1 at 18 (one item of 4 bytes), child 2 past the end.
    std::vector<uint8_t> block(28, 0);
    // The header is the count, the parent's offset and one offset per child, four bytes each. With
    // two children that makes 16 bytes, so the parent's list starts right behind it.
    const uint32_t header[4] = {2, 16, 18, 4000};
    std::memcpy(block.data(), header, sizeof header);
    block[18] = 4;  // cb of the child's one item, then two bytes of it, then the terminator
    std::vector<korv::IdListPair> pairs = korv::ParseIdListArray(block.data(), block.size());
    // The second child's offset of 4000 costs only that child. The first is still returned.
    ASSERT_EQ(pairs.size(), 1u);
    // The results point into the block and are not copies, so the block must outlive them.
    EXPECT_EQ(pairs[0].parent, block.data() + 16);
    EXPECT_EQ(pairs[0].child, block.data() + 18);

    std::vector<uint8_t> unterminated = block;
    // Keeps bytes 0 to 21, which is the child's whole item but not the two zero bytes that end its
    // list.
    unterminated.resize(22);  // the child's terminator is cut off
    EXPECT_TRUE(korv::ParseIdListArray(unterminated.data(), unterminated.size()).empty());
    // This many four-byte offsets take 2^32 bytes, which wraps to 0 in 32-bit arithmetic. A size
    // check done that way would let the count through.
    const uint32_t huge[2] = {0x40000000, 8};
    EXPECT_TRUE(korv::ParseIdListArray(huge, sizeof huge).empty()) << "the count does not fit the block";
}

TEST(ParseFileGroupDescriptor, TheCountIsBoundedByTheBlock) {
    // Room for the four-byte count and two descriptors, while the count claims five. The result
    // must stop at two.
    std::vector<uint8_t> block(4 + 2 * sizeof(FILEDESCRIPTORW), 0);
    const uint32_t count = 5;
    std::memcpy(block.data(), &count, 4);
    FILEDESCRIPTORW d{};
    wcscpy(d.cFileName, L"Mail.eml");
    // Marks the size fields as valid. The second descriptor leaves its flags at 0 and so must
    // report no size.
    d.dwFlags = FD_FILESIZE;
    d.nFileSizeLow = 123;
    std::memcpy(block.data() + 4, &d, sizeof d);
    FILEDESCRIPTORW unsized{};
    wcscpy(unsized.cFileName, L"Note");
    std::memcpy(block.data() + 4 + sizeof d, &unsized, sizeof unsized);
    const std::vector<korv::VirtualFileEntry> entries = korv::ParseFileGroupDescriptor(block.data(), block.size());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, L"Mail.eml");
    EXPECT_TRUE(entries[0].hasSize);
    EXPECT_EQ(entries[0].size, 123u);
    EXPECT_EQ(entries[1].name, L"Note");
    EXPECT_FALSE(entries[1].hasSize);
}

}  // namespace
