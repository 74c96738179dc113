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
        if (c == L'\r') continue;
        if (c == L'\n') {
            AddPress(list, VK_RETURN);
        } else if (c == L'\t') {
            AddPress(list, VK_TAB);
        } else {
            list.push_back(KeyEvent(0, c, KEYEVENTF_UNICODE));
            list.push_back(KeyEvent(0, c, KEYEVENTF_UNICODE | KEYEVENTF_KEYUP));
        }
    }
    return list;
}

KeySend SendKeyInputs(const std::vector<INPUT>& events, HWND target) {
    const SnippetPlatform& platform = CurrentSnippetPlatform();
    const bool paced = events.size() > kKeyInputChunk;
    for (size_t at = 0; at < events.size(); at += kKeyInputChunk) {
        // A window switch while a long text is typed must not send the rest elsewhere.
        if (target && platform.foreground() != target) return KeySend::kLostForeground;
        const UINT count = static_cast<UINT>(std::min(kKeyInputChunk, events.size() - at));
        if (platform.sendInput(events.data() + at, count) != count) return KeySend::kRefused;
        if (paced) platform.pause(kKeyInputChunkPauseMs);
    }
    return KeySend::kSent;
}

KeySend SendCtrlV(HWND target) { return SendKeyInputs(CtrlVInputs(), target); }

KeySend TypeSnippetText(const std::wstring& text, HWND target) { return SendKeyInputs(TypingInputs(text), target); }

KeySend SendLeftArrows(int count, HWND target) {
    if (count < 1) return KeySend::kSent;
    return SendKeyInputs(KeyPressInputs(VK_LEFT, std::min<UINT>(static_cast<UINT>(count), kMaxLeftArrows)), target);
}

}  // namespace korv
