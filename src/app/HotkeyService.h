// The program's five global hotkeys and the two modes the first drives: the
// peek (all areas in front while the key is held, or for a few seconds) and
// the start-menu mode (all areas in front until Esc or a click outside
// them). Hotkey 1 is registered, or read by the keyboard hook for Win+Space,
// with its fallback; hotkeys 2 to 5 are plain. The owner window receives
// WM_HOTKEY, the hook's messages and the two timers, and hands them here.
// UI thread only.
#pragma once

#include "app/KeyboardHook.h"
#include "core/Hotkey.h"
#include "core/config/Config.h"
#include "fw/Window.h"

#include <functional>
#include <string>

namespace korv {

class HotkeyService {
public:
    struct Hooks {
        // The peek or the start-menu mode has just been switched.
        std::function<void(bool on)> peekChanged;
        std::function<void(bool on)> startMenuModeChanged;
        // Whether a press at that screen point belongs to a shown area.
        std::function<bool(POINT)> pointInShownArea;
        // Hotkeys 2 to 5.
        std::function<void()> search;
        std::function<void(int direction)> focusNextArea;
        std::function<void()> snippetPicker;
        std::function<void()> quickNote;
    };

    HotkeyService(fw::Window& owner, const Config& config, Hooks hooks);

    // Hotkey 1 with the hook, then hotkeys 2 to 5.
    void Start();
    void Stop();
    // Hotkey 1 and the keyboard hook anew from the peek setting.
    void RestartPeek();
    void RegisterSearchHotkey();
    void RegisterAreaFocusHotkey();
    void RegisterSnippetHotkey();
    void RegisterQuickNoteHotkey();

    void OnHotKey(WPARAM id);
    void PeekHoldTick();
    void StartMenuWatchTick();

    void SetPeek(bool on);
    void SetStartMenuMode(bool on);
    bool Peeking() const { return m_peeking; }
    bool InStartMenuMode() const { return m_startMenuMode; }
    const Hotkey& PeekHotkey() const { return m_peekHotkey; }

private:
    void StartKeyboardHook();
    void RegisterPeekHotkey();
    bool TryRegisterHotKey(const Hotkey& hotkey);
    // Hotkeys 2 to 4: re-registered from their setting; false when it failed.
    bool RegisterPlainHotkey(int id, const std::wstring& text, const wchar_t* okLog, const wchar_t* failLog);
    void UnregisterAll();

    fw::Window& m_owner;
    const Config& m_config;
    Hooks m_hooks;
    Hotkey m_peekHotkey;
    KeyboardHook m_keyboardHook;
    bool m_keyboardHookRunning = false;
    bool m_peeking = false;
    bool m_startMenuMode = false;
    // A button held when the start-menu watch began counts as no press.
    bool m_buttonLatch = false;
};

}  // namespace korv
