// Synthetic key input for snippet insertion: the event lists, built in full
// before they are sent, and their sending in small chunks, each only while
// the target window still has the foreground and the caller lets it go on.
#pragma once

#include "fw/Win32.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

// Events between two looks at the foreground: a Backspace press at a time,
// typed text and Left presses four keys at a time.
constexpr size_t kEraseChunk = 2;
constexpr size_t kTypingChunk = 8;
// A list longer than this pauses 4 ms after every that many events (and at
// its end), so that the target drains its input queue on long texts.
constexpr size_t kKeyInputPacing = 200;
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
    kHeldBack,        // the caller's check said no: the rest was not sent
};

// Asked before every chunk, after the foreground: false stops the sending.
using KeyGuard = std::function<bool()>;

// In order, in chunks of at most `chunk` events that never part the two
// halves of a surrogate pair. Before each chunk the target must be the
// foreground window (no check without a target) and `goOn`, when given, must
// agree.
KeySend SendKeyInputs(const std::vector<INPUT>& events, HWND target, size_t chunk, const KeyGuard& goOn = {});
// `count` Backspace presses, one chunk each.
KeySend SendErase(UINT count, HWND target, const KeyGuard& goOn = {});
// The four events in one chunk: Ctrl is never left down.
KeySend SendCtrlV(HWND target, const KeyGuard& goOn = {});
KeySend TypeSnippetText(const std::wstring& text, HWND target, const KeyGuard& goOn = {});
// min(count, 3000) presses of Left; nothing below 1.
KeySend SendLeftArrows(int count, HWND target, const KeyGuard& goOn = {});

}  // namespace korv
