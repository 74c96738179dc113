// The key event lists of snippet insertion and their sending in chunks.
#include "snippets/KeyInputs.h"

#include "SnippetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The parts of a keyboard INPUT that differ between the expected lists; the defaulted comparison
// lets EXPECT_EQ check whole vectors, order included.
struct Event {
    WORD vk;
    WORD scan;
    DWORD flags;
    bool operator==(const Event&) const = default;
};

// Reduces a list to its Events. The fields dropped on the way are checked here, so each list
// compared through this helper must also be pure keyboard input with zero time and extra info.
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
    // CR LF gives one Enter and the CR at the end gives nothing. The emoji lies outside the 16-bit
    // range, so its halves 0xD83D and 0xDE00 each get a press and a release.
    const std::vector<Event> expected = {
        {0, L'a', kUni},   {0, L'a', kUni | kUp},   {VK_RETURN, 0, 0}, {VK_RETURN, 0, kUp},
        {VK_TAB, 0, 0},    {VK_TAB, 0, kUp},        {0, 0xD83D, kUni}, {0, 0xD83D, kUni | kUp},
        {0, 0xDE00, kUni}, {0, 0xDE00, kUni | kUp}, {0, L' ', kUni},   {0, L' ', kUni | kUp},
    };
    EXPECT_EQ(Events(korv::TypingInputs(L"a\r\n\t\U0001F600 \r")), expected);
    EXPECT_TRUE(korv::TypingInputs(L"").empty());
}

TEST(KeyInputs, CtrlVAndPresses) {
    // Ctrl goes down first and up last, so that V is pressed and released while Ctrl is held.
    const std::vector<Event> ctrlV = {{VK_CONTROL, 0, 0}, {'V', 0, 0}, {'V', 0, kUp}, {VK_CONTROL, 0, kUp}};
    EXPECT_EQ(Events(korv::CtrlVInputs()), ctrlV);
    const std::vector<Event> back = {{VK_BACK, 0, 0}, {VK_BACK, 0, kUp}, {VK_BACK, 0, 0}, {VK_BACK, 0, kUp}};
    EXPECT_EQ(Events(korv::KeyPressInputs(VK_BACK, 2)), back);
    EXPECT_TRUE(korv::KeyPressInputs(VK_BACK, 0).empty());
}

std::vector<size_t> ChunkSizes(const snippettest::KeyRecord& record) {
    std::vector<size_t> sizes;
    for (const auto& chunk : record.chunks)
        sizes.push_back(chunk.size());
    return sizes;
}

// Small chunks; a long list pauses after every 200 events and at its end.
TEST(KeyInputs, ListsGoInSmallChunksAndLongOnesWithPauses) {
    struct Case {
        size_t events;
        size_t chunk;
        size_t chunks;
        size_t pauses;
    };
    // 450 events in chunks of 8 make 56 full chunks and one of 2, with pauses after 200, after 400
    // and at the end. Exactly 200 events do not pause yet; with 400, the second pause is also the
    // one at the end.
    const Case cases[] = {{2, 8, 1, 0},    {200, 8, 25, 0},  {202, 8, 26, 2},
                          {450, 8, 57, 3}, {400, 2, 200, 2}, {0, 8, 0, 0}};
    for (const Case& c : cases) {
        snippettest::RecordingPlatform platform(false);
        // Each press is two events, down and up, hence half the event count.
        EXPECT_EQ(korv::SendKeyInputs(korv::KeyPressInputs('X', static_cast<UINT>(c.events / 2)), nullptr, c.chunk),
                  korv::KeySend::kSent);
        const std::vector<size_t> sizes = ChunkSizes(platform.Record());
        EXPECT_EQ(sizes.size(), c.chunks) << c.events;
        EXPECT_EQ(std::count(sizes.begin(), sizes.end(), c.chunk), static_cast<std::ptrdiff_t>(c.events / c.chunk))
            << c.events;
        EXPECT_EQ(platform.Record().pauses, std::vector<DWORD>(c.pauses, korv::kKeyInputChunkPauseMs)) << c.events;
    }
}

// Typed text goes four keys at a time; a chunk never ends inside a key or
// between the halves of a surrogate pair.
TEST(KeyInputs, TypedTextIsNeverCutInsideACharacter) {
    // A plain character is two events, a surrogate pair four. After "abc" six events are in the
    // chunk; stopping at eight would split the emoji, so the chunk grows to ten.
    const std::pair<std::wstring, std::vector<size_t>> cases[] = {
        {L"abcdefghij", {8, 8, 4}},
        {L"abc\U0001F600", {10}},
        {L"ab\U0001F600c", {8, 2}},
        {L"\U0001F600\U0001F600\U0001F600", {8, 4}},
    };
    for (const auto& [text, sizes] : cases) {
        snippettest::RecordingPlatform platform(false);
        EXPECT_EQ(korv::TypeSnippetText(text, nullptr), korv::KeySend::kSent);
        EXPECT_EQ(ChunkSizes(platform.Record()), sizes) << text.size();
        EXPECT_EQ(platform.Record().TypedText(), text);
    }
}

// A switch to another window, or the caller's no, stops the rest within a
// Backspace or four typed keys.
TEST(KeyInputs, ASwitchOrTheGuardStopsWithinAFewKeys) {
    const HWND target = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000));
    const HWND other = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x2000));
    int calls = 0;
    // The foreground changes once three chunks have been sent since calls was last reset, so every
    // part below has to set calls back to 0 first.
    snippettest::RecordingPlatform platform(
        false, [&] { return calls >= 3 ? other : target; },
        [&](const INPUT*, UINT count) {
            ++calls;
            return count;
        });
    EXPECT_EQ(korv::SendErase(10, target), korv::KeySend::kLostForeground);
    EXPECT_EQ(platform.Record().Presses(VK_BACK), 3);
    calls = 0;
    EXPECT_EQ(korv::TypeSnippetText(std::wstring(599, L'g'), target), korv::KeySend::kLostForeground);
    // Three chunks of four keys went out before the switch was noticed.
    EXPECT_EQ(platform.Record().TypedText(), std::wstring(12, L'g'));
    calls = 0;
    int asked = 0;
    EXPECT_EQ(korv::SendErase(10, target, [&] { return ++asked <= 2; }), korv::KeySend::kHeldBack);
    EXPECT_EQ(asked, 3);
    // The record keeps adding up: three Backspaces from the first erase and two that the guard
    // allowed before its third answer stopped the rest.
    EXPECT_EQ(platform.Record().Presses(VK_BACK), 5);
    // Ctrl+V is one chunk: Ctrl is never left down.
    calls = 0;
    EXPECT_EQ(korv::SendCtrlV(target), korv::KeySend::kSent);
    EXPECT_EQ(platform.Record().chunks.back().size(), 4u);
}

TEST(KeyInputs, LeftArrowsAreCapped) {
    // The first pair spells out its type so that the braced ones after it can take it. Negative
    // counts send nothing, and 5000 is cut to 3000.
    for (const auto& [count, presses] : {std::pair{0, 0}, {-3, 0}, {1, 1}, {3000, 3000}, {5000, 3000}}) {
        snippettest::RecordingPlatform platform(false);
        EXPECT_EQ(korv::SendLeftArrows(count, nullptr), korv::KeySend::kSent);
        EXPECT_EQ(platform.Record().Presses(VK_LEFT), presses) << count;
    }
}

}  // namespace
