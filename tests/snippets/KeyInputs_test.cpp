// The key event lists of snippet insertion and their sending in chunks.
#include "snippets/KeyInputs.h"

#include "SnippetTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Event {
    WORD vk;
    WORD scan;
    DWORD flags;
    bool operator==(const Event&) const = default;
};

std::vector<Event> Events(const std::vector<INPUT>& list) {
    std::vector<Event> out;
    for (const INPUT& in : list) {
        EXPECT_EQ(in.type, static_cast<DWORD>(INPUT_KEYBOARD));
        EXPECT_EQ(in.ki.time, 0u);
        EXPECT_EQ(in.ki.dwExtraInfo, 0u);
        out.push_back({in.ki.wVk, in.ki.wScan, in.ki.dwFlags});
    }
    return out;
}

constexpr DWORD kUp = KEYEVENTF_KEYUP;
constexpr DWORD kUni = KEYEVENTF_UNICODE;

TEST(KeyInputs, TypingListsPerUnit) {
    const std::vector<Event> expected = {
        {0, L'a', kUni},   {0, L'a', kUni | kUp},   {VK_RETURN, 0, 0}, {VK_RETURN, 0, kUp},
        {VK_TAB, 0, 0},    {VK_TAB, 0, kUp},        {0, 0xD83D, kUni}, {0, 0xD83D, kUni | kUp},
        {0, 0xDE00, kUni}, {0, 0xDE00, kUni | kUp}, {0, L' ', kUni},   {0, L' ', kUni | kUp},
    };
    EXPECT_EQ(Events(korv::TypingInputs(L"a\r\n\t\U0001F600 \r")), expected);
    EXPECT_TRUE(korv::TypingInputs(L"").empty());
}

TEST(KeyInputs, CtrlVAndPresses) {
    const std::vector<Event> ctrlV = {{VK_CONTROL, 0, 0}, {'V', 0, 0}, {'V', 0, kUp}, {VK_CONTROL, 0, kUp}};
    EXPECT_EQ(Events(korv::CtrlVInputs()), ctrlV);
    const std::vector<Event> back = {{VK_BACK, 0, 0}, {VK_BACK, 0, kUp}, {VK_BACK, 0, 0}, {VK_BACK, 0, kUp}};
    EXPECT_EQ(Events(korv::KeyPressInputs(VK_BACK, 2)), back);
    EXPECT_TRUE(korv::KeyPressInputs(VK_BACK, 0).empty());
}

TEST(KeyInputs, LongListsGoInChunksWithPauses) {
    struct Case {
        size_t events;
        std::vector<size_t> chunks;
        size_t pauses;
    };
    const Case cases[] = {{2, {2}, 0}, {200, {200}, 0}, {202, {200, 2}, 2}, {450, {200, 200, 50}, 3}, {0, {}, 0}};
    for (const Case& c : cases) {
        snippettest::RecordingPlatform platform(false);
        EXPECT_EQ(korv::SendKeyInputs(korv::KeyPressInputs('X', static_cast<UINT>(c.events / 2)), nullptr),
                  korv::KeySend::kSent);
        std::vector<size_t> chunks;
        for (const auto& chunk : platform.Record().chunks)
            chunks.push_back(chunk.size());
        EXPECT_EQ(chunks, c.chunks) << c.events;
        EXPECT_EQ(platform.Record().pauses, std::vector<DWORD>(c.pauses, korv::kKeyInputChunkPauseMs)) << c.events;
    }
}

TEST(KeyInputs, LeftArrowsAreCapped) {
    for (const auto& [count, presses] : {std::pair{0, 0}, {-3, 0}, {1, 1}, {3000, 3000}, {5000, 3000}}) {
        snippettest::RecordingPlatform platform(false);
        EXPECT_EQ(korv::SendLeftArrows(count, nullptr), korv::KeySend::kSent);
        EXPECT_EQ(platform.Record().Presses(VK_LEFT), presses) << count;
    }
}

}  // namespace
