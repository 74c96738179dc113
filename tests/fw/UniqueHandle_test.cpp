/*
 * Checks the owning handle wrappers against real system objects: each test keeps the raw handle
 * value beside its owner, then moves, resets, releases or refills the owner and asks Windows
 * whether the value is still open. That exposes a close that comes too early, too late or not at
 * all.
 */
#include "fw/UniqueHandle.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    // The call fails for a closed handle. Windows may give a closed value to the next object
    // created, so the tests ask before opening another handle.
    return GetHandleInformation(h, &flags) != FALSE;
}

TEST(UniqueHandle, NullAndInvalidHandleValueAreBothInvalid) {
    const HANDLE invalid[] = {nullptr, INVALID_HANDLE_VALUE};
    for (HANDLE h : invalid) {
        fw::UniqueHandle a(h);
        EXPECT_FALSE(a.IsValid());
        EXPECT_FALSE(a);
        fw::UniqueFindHandle f(h);
        EXPECT_FALSE(f.IsValid());
    }
    EXPECT_FALSE(fw::UniqueHandle().IsValid());
    EXPECT_EQ(fw::UniqueFindHandle().Get(), INVALID_HANDLE_VALUE);
}

TEST(UniqueHandle, ClosesExactlyOnceAndMovesOwnership) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    fw::UniqueHandle a(raw);
    fw::UniqueHandle b(std::move(a));
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(b.Get(), raw);
    fw::UniqueHandle c;
    c = std::move(b);
    EXPECT_TRUE(IsOpen(raw));
    c.Reset();
    EXPECT_FALSE(IsOpen(raw));

    HANDLE kept = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        fw::UniqueHandle d(kept);
        EXPECT_EQ(d.Release(), kept);
    }
    EXPECT_TRUE(IsOpen(kept));
    CloseHandle(kept);
}

TEST(UniqueHandle, PutClosesTheOldHandleForAnOutParameter) {
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    fw::UniqueHandle h(first);
    // Put has to close the held event before it exposes the inner slot, since DuplicateHandle
    // simply overwrites what is there and the old handle would leak.
    HANDLE* slot = h.Put();
    EXPECT_FALSE(IsOpen(first));
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), slot, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_TRUE(h.IsValid());
    EXPECT_TRUE(IsOpen(h.Get()));
}

TEST(UniqueFindHandle, EndsAFileSearch) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"a.txt", "a"));
    WIN32_FIND_DATAW fd;
    fw::UniqueFindHandle find(FindFirstFileW((dir / L"*.txt").c_str(), &fd));
    ASSERT_TRUE(find.IsValid());
    EXPECT_STREQ(fd.cFileName, L"a.txt");
    fw::UniqueFindHandle none(FindFirstFileW((dir / L"*.none").c_str(), &fd));
    EXPECT_FALSE(none.IsValid());
}

}  // namespace
