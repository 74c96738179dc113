/*
 * Builds lists of keyboard events for text, Backspace, Left and Ctrl+V, and feeds them to the
 * platform's sendInput piece by piece. The functions that name a kind of input only build a list
 * and choose a chunk size; SendKeyInputs does the sending and checks the foreground and the guard
 * before each chunk. A stopped send is neither undone nor resumed: events already sent stay sent,
 * and the result tells only why it stopped.
 */
#include "snippets/KeyInputs.h"

#include "snippets/SnippetPlatform.h"

#include <algorithm>

namespace korv {

namespace {

constexpr WORD kVkV = 0x56;

INPUT KeyEvent(WORD vk, WORD scan, DWORD flags) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    in.ki.time = 0;
    in.ki.dwExtraInfo = 0;
    return in;
}

void AddPress(std::vector<INPUT>& list, WORD vk, WORD scan = 0) {
    list.push_back(KeyEvent(vk, scan, 0));
    list.push_back(KeyEvent(vk, scan, KEYEVENTF_KEYUP));
}

// A chunk must not end here: after a Unicode press (its release follows) or
// after half of a surrogate pair, the next look could leave the target
// with a key down or half a character.
bool PartsAPair(const INPUT& in) {
    if (!(in.ki.dwFlags & KEYEVENTF_UNICODE)) return false;
    // wScan carries the UTF-16 unit here, and 0xD800 to 0xDBFF is the first half of a pair, so its
    // release must be followed by the second half.
    return !(in.ki.dwFlags & KEYEVENTF_KEYUP) || (in.ki.wScan >= 0xD800 && in.ki.wScan <= 0xDBFF);
}

}  // namespace

std::vector<INPUT> KeyPressInputs(WORD vk, UINT presses, WORD scan) {
    std::vector<INPUT> list;
    list.reserve(static_cast<size_t>(presses) * 2);
    for (UINT i = 0; i < presses; ++i)
        AddPress(list, vk, scan);
    return list;
}

std::vector<INPUT> CtrlVInputs() {
    return {KeyEvent(VK_CONTROL, 0, 0), KeyEvent(kVkV, 0, 0), KeyEvent(kVkV, 0, KEYEVENTF_KEYUP),
            KeyEvent(VK_CONTROL, 0, KEYEVENTF_KEYUP)};
}

std::vector<INPUT> TypingInputs(const std::wstring& text) {
    std::vector<INPUT> list;
    list.reserve(text.size() * 2);
    for (wchar_t c : text) {
        // With this skip a "\r\n" gives one Enter, not two; a lone carriage return types nothing.
        if (c == L'\r') continue;
        if (c == L'\n') {
            AddPress(list, VK_RETURN);
        } else if (c == L'\t') {
            AddPress(list, VK_TAB);
        } else {
            // A Unicode event needs a virtual key of 0 and takes the character in the scan code
            // field.
            list.push_back(KeyEvent(0, c, KEYEVENTF_UNICODE));
            list.push_back(KeyEvent(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
        }
    }
    return list;
}

KeySend SendKeyInputs(const std::vector<INPUT>& events, HWND target, size_t chunk, const KeyGuard& goOn) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    const bool paced = events.size() > kKeyInputPacing;
    size_t sincePause = 0;
    for (size_t at = 0; at < events.size();) {
        // A window switch stops the rest within a chunk: it must not go elsewhere.
        if (target && platform.foreground() != target) return KeySend::kLostForeground;
        if (goOn && !goOn()) return KeySend::kHeldBack;
        // A chunk of 0 counts as 1, since a count of 0 would never move `at` forward and the loop
        // would not end.
        size_t count = std::min(std::max<size_t>(chunk, 1), events.size() - at);
        // With a chunk of 8 and a first surrogate half as the fourth character, event 8 is that
        // half's release: the count grows to 9, the second half's press, and to 10, its release,
        // where it stops.
        while (at + count < events.size() && PartsAPair(events[at + count - 1]))
            ++count;
        const UINT n = static_cast<UINT>(count);
        if (platform.sendInput(events.data() + at, n) != n) return KeySend::kRefused;
        at += count;
        sincePause += count;
        // A list of 202 events in chunks of 8 pauses after event 200 and again after 202; one of
        // 200 does not pause at all.
        if (paced && (sincePause >= kKeyInputPacing || at == events.size())) {
            platform.pause(kKeyInputChunkPauseMs);
            sincePause = 0;
        }
    }
    return KeySend::kSent;
}

KeySend SendErase(UINT count, HWND target, const KeyGuard& goOn) {
    return SendKeyInputs(KeyPressInputs(VK_BACK, count), target, kEraseChunk, goOn);
}

KeySend SendCtrlV(HWND target, const KeyGuard& goOn) {
    const std::vector<INPUT> events = CtrlVInputs();
    return SendKeyInputs(events, target, events.size(), goOn);
}

KeySend TypeSnippetText(const std::wstring& text, HWND target, const KeyGuard& goOn) {
    return SendKeyInputs(TypingInputs(text), target, kTypingChunk, goOn);
}

KeySend SendLeftArrows(int count, HWND target, const KeyGuard& goOn) {
    // This must come before the cast: a negative count would turn into a huge UINT and be cut to
    // the maximum instead of sending nothing.
    if (count < 1) return KeySend::kSent;
    return SendKeyInputs(KeyPressInputs(VK_LEFT, std::min<UINT>(static_cast<UINT>(count), kMaxLeftArrows)), target,
                         kTypingChunk, goOn);
}

}  // namespace korv
