/*
 * Checks the undo stack from the outside: its bound of ten entries, popping from the newest down,
 * taking one entry by the id its push returned, and clearing. The stack does not call the restore
 * functions here; the first test runs each one after its pop, so the recorded numbers show that
 * label and function stay paired.
 */
#include "app/UndoStack.h"

#include <gtest/gtest.h>

namespace {

TEST(UndoStack, KeepsTheNewestTenAndPopsNewestFirst) {
    korv::UndoStack stack;
    std::vector<int> restored;
    for (int i = 1; i <= 11; ++i)
        stack.Push(std::to_wstring(i), [&restored, i] { restored.push_back(i); });
    ASSERT_EQ(stack.Size(), 10u);
    ASSERT_NE(stack.NewestLabel(), nullptr);
    EXPECT_EQ(*stack.NewestLabel(), L"11");

    std::vector<std::wstring> labels;
    while (std::optional<korv::UndoEntry> e = stack.Pop()) {
        labels.push_back(e->label);
        e->restore();
    }
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"11", L"10", L"9", L"8", L"7", L"6", L"5", L"4", L"3", L"2"}));
    EXPECT_EQ(restored, (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_TRUE(stack.Empty());
    EXPECT_EQ(stack.NewestLabel(), nullptr);
    EXPECT_FALSE(stack.Pop().has_value());
}

TEST(UndoStack, TakesOneStepByItsIdWhereverItStands) {
    korv::UndoStack stack;
    std::vector<uint64_t> ids;
    for (int i = 1; i <= 12; ++i)
        ids.push_back(stack.Push(std::to_wstring(i), [] {}));
    // The two oldest fell off.
    EXPECT_FALSE(stack.Take(ids[0]).has_value());
    EXPECT_FALSE(stack.Take(ids[1]).has_value());
    // The index starts at 0 and the labels at 1, so ids[5] is label 6. Ten of twelve pushes were
    // kept, and this take leaves nine.
    const std::optional<korv::UndoEntry> middle = stack.Take(ids[5]);
    ASSERT_TRUE(middle.has_value());
    EXPECT_EQ(middle->label, L"6");
    EXPECT_FALSE(stack.Take(ids[5]).has_value());
    EXPECT_EQ(stack.Size(), 9u);
    EXPECT_EQ(*stack.NewestLabel(), L"12");
    EXPECT_EQ(stack.Pop()->label, L"12");
    // ids[10] is label 11, the newest once 12 was popped.
    EXPECT_EQ(stack.Take(ids[10])->label, L"11");
    EXPECT_EQ(*stack.NewestLabel(), L"10");
}

TEST(UndoStack, ClearDropsEverything) {
    korv::UndoStack stack;
    stack.Push(L"a", [] {});
    stack.Push(L"b", [] {});
    stack.Clear();
    EXPECT_TRUE(stack.Empty());
}

}  // namespace
