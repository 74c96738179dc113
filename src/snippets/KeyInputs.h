// Synthetic key input for snippet insertion: the event lists, built in full
// before they are sent, and their sending in chunks, each only while the
// target window still has the foreground.
#pragma once

#include "fw/Win32.h"

#include <string>
#include <vector>

namespace korv {

constexpr size_t kKeyInputChunk = 200;
constexpr DWORD kKeyInputChunkPauseMs = 4;
constexpr UINT kMaxLeftArrows = 3000;

// Virtual-key down and up per press.
std::vector<INPUT> KeyPressInputs(WORD vk, UINT presses, WORD scan = 0);
std::vector<INPUT> CtrlVInputs();
// Line feeds as Enter, tabs as Tab, carriage returns left out, every other
// UTF-16 unit as a Unicode key press.
std::vector<INPUT> TypingInputs(const std::wstring& text);

enum class KeySend {
    kSent,
    kLostForeground,  // another window took the foreground: the rest was not sent
    kRefused,         // the system took fewer events than it was given
};

// In order, in chunks of 200 events; with more than 200 events a pause of
// 4 ms follows every chunk. Before each chunk the target must be the
// foreground window (no check without a target).
KeySend SendKeyInputs(const std::vector<INPUT>& events, HWND target);
KeySend SendCtrlV(HWND target);
KeySend TypeSnippetText(const std::wstring& text, HWND target);
// min(count, 3000) presses of Left; nothing below 1.
KeySend SendLeftArrows(int count, HWND target);

}  // namespace korv
