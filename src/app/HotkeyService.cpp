/*
 * Registers global hotkeys for the owner window from the configured texts and turns the messages
 * they cause into calls of the hooks given to the constructor. Peek has two ways in:
 * RegisterHotKey, which reports only the press, so a timer polls the key until it is let go, or
 * the keyboard hook, which posts press and release itself. The start-menu mode has a second
 * polling timer that watches for its end. Both modes go through a setter that ignores a call
 * without a change, so a switch is reported once.
 */
#include "app/HotkeyService.h"

#include "app/AppMessages.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <utility>

namespace korv {

namespace {

// The ids run without a gap from kHotkeyPeek to kHotkeyNote because UnregisterAll loops over that
// range.
constexpr int kHotkeyPeek = 1;
constexpr int kHotkeySearch = 2;
constexpr int kHotkeyFocus = 3;
constexpr int kHotkeySnippet = 4;
constexpr int kHotkeyNote = 5;
constexpr int kHotkeyToastMs = 8000;
constexpr UINT kPeekPollMs = 10;
constexpr UINT kStartMenuWatchMs = 15;

// MOD_NOREPEAT keeps a held key from sending further WM_HOTKEY messages by auto-repeat.
bool Register(HWND hwnd, int id, const Hotkey& h) {
    return RegisterHotKey(hwnd, id, static_cast<UINT>(h.modifiers) | MOD_NOREPEAT, static_cast<UINT>(h.key)) != FALSE;
}

// Parses as a hotkey that RegisterHotKey can take (win+space never can).
bool ParseRegistrable(const std::wstring& text, Hotkey& out) {
    return ParseHotkey(text, out) && !IsWinSpaceHotkey(out);
}

// An unset hook is skipped, as calling an empty std::function throws.
void Call(const std::function<void()>& fn) {
    if (fn) fn();
}

}  // namespace

HotkeyService::HotkeyService(fw::Window& owner, const Config& config, Hooks hooks)
    : m_owner(owner), m_config(config), m_hooks(std::move(hooks)) {}

void HotkeyService::Start() {
    StartKeyboardHook();
    RegisterSearchHotkey();
    RegisterAreaFocusHotkey();
    RegisterSnippetHotkey();
    RegisterQuickNoteHotkey();
}

void HotkeyService::Stop() {
    m_keyboardHook.Stop();
    m_keyboardHookRunning = false;
    UnregisterAll();
}

void HotkeyService::UnregisterAll() {
    if (!m_owner.Hwnd()) return;
    for (int id = kHotkeyPeek; id <= kHotkeyNote; ++id)
        UnregisterHotKey(m_owner.Hwnd(), id);
}

// Both sources of the old peek are removed first, since the new setting may need the other one;
// the old combination would otherwise stay registered.
void HotkeyService::RestartPeek() {
    m_keyboardHook.Stop();
    if (m_owner.Hwnd()) UnregisterHotKey(m_owner.Hwnd(), kHotkeyPeek);
    StartKeyboardHook();
}

// The hook runs whichever way peek is read: if RegisterPeekHotkey did not start it for Win+Space,
// it is started here without that mode, so the Ctrl+Win gesture still works.
void HotkeyService::StartKeyboardHook() {
    m_keyboardHookRunning = false;
    RegisterPeekHotkey();
    if (!m_keyboardHookRunning)
        m_keyboardHookRunning =
            m_keyboardHook.Start(m_owner.Hwnd(), kMsgPeekDown, kMsgPeekUp, kMsgToggleStartMenuMode, false);
}

bool HotkeyService::TryRegisterHotKey(const Hotkey& hotkey) {
    if (Register(m_owner.Hwnd(), kHotkeyPeek, hotkey)) {
        // Kept only after success, so PeekHoldTick polls the key that really triggers, be it the
        // configured one or the fallback.
        m_peekHotkey = hotkey;
        Log::Write(Log::kInfo, L"Peek-Kuerzel: " + FormatHotkey(hotkey) + L" (RegisterHotKey)");
        return true;
    }
    // Read before any other call, which could overwrite the thread's last error.
    const DWORD error = GetLastError();
    Log::Write(Log::kWarn, L"Peek-Kuerzel " + FormatHotkey(hotkey) + L" nicht registrierbar (Fehler " +
                               std::to_wstring(error) + L", vermutlich belegt)");
    return false;
}

// An unreadable setting, a hook that cannot start and a refused registration all lead to the
// fallback. The message box appears only when the fallback is unusable or refused too.
void HotkeyService::RegisterPeekHotkey() {
    Hotkey fallback;
    const bool fallbackUsable = ParseRegistrable(m_config.peekFallback, fallback);
    Hotkey primary;
    if (!ParseHotkey(m_config.peekHotkey, primary)) {
        Log::Write(Log::kWarn, L"Ungueltiges Peek-Kuerzel: " + m_config.peekHotkey);
    } else if (IsWinSpaceHotkey(primary)) {
        if (m_keyboardHook.Start(m_owner.Hwnd(), kMsgPeekDown, kMsgPeekUp, kMsgToggleStartMenuMode, true)) {
            m_keyboardHookRunning = true;
            m_peekHotkey = primary;
            Log::Write(Log::kInfo, L"Peek-Kuerzel: " + FormatHotkey(primary) + L" (Tastaturhook)");
            return;
        }
        Log::Write(Log::kWarn, L"Tastaturhook nicht installierbar, Rueckfall auf " + m_config.peekFallback);
    } else if (TryRegisterHotKey(primary)) {
        return;
    }
    if (fallbackUsable && TryRegisterHotKey(fallback)) return;
    Log::Write(Log::kError, L"Kein Peek-Kuerzel verfuegbar");
    fw::ShowMessageBox(m_owner.Hwnd(), Tr(6), Tr(0), MB_ICONWARNING);
}

// Removes the old registration before reading the setting, so an emptied or unreadable text turns
// the hotkey off. That case returns true like a success, so callers show a toast only when the
// system refused a valid combination.
bool HotkeyService::RegisterPlainHotkey(int id, const std::wstring& text, const wchar_t* okLog,
                                        const wchar_t* failLog) {
    const HWND hwnd = m_owner.Hwnd();
    if (!hwnd) return true;
    UnregisterHotKey(hwnd, id);
    Hotkey h;
    if (text.empty() || !ParseRegistrable(text, h)) return true;  // off, without a message
    if (Register(hwnd, id, h)) {
        Log::Write(Log::kInfo, okLog + FormatHotkey(h));
        return true;
    }
    Log::Write(Log::kWarn, failLog + text);
    return false;
}

void HotkeyService::RegisterSearchHotkey() {
    if (!RegisterPlainHotkey(kHotkeySearch, m_config.searchHotkey, L"Suchkuerzel: ",
                             L"Suchkuerzel nicht registrierbar: "))
        ShowToast(Tr(578), L"", {}, kHotkeyToastMs);
}

void HotkeyService::RegisterAreaFocusHotkey() {
    if (!RegisterPlainHotkey(kHotkeyFocus, m_config.focusHotkey, L"Bereichsfokus-Kuerzel: ",
                             L"Bereichsfokus-Kuerzel nicht registrierbar: "))
        ShowToast(Tr(587), L"", {}, kHotkeyToastMs);
}

void HotkeyService::RegisterSnippetHotkey() {
    RegisterPlainHotkey(kHotkeySnippet, m_config.snippetHotkey, L"Textbaustein-Kuerzel: ",
                        L"Textbaustein-Kuerzel nicht registrierbar: ");
}

// Unlike the plain hotkeys this one has a fallback, tried under the same id, so OnHotKey need not
// know which of the two is active.
void HotkeyService::RegisterQuickNoteHotkey() {
    const HWND hwnd = m_owner.Hwnd();
    if (!hwnd) return;
    UnregisterHotKey(hwnd, kHotkeyNote);
    Hotkey h;
    if (m_config.noteHotkey.empty() || !ParseRegistrable(m_config.noteHotkey, h)) return;
    if (Register(hwnd, kHotkeyNote, h)) {
        Log::Write(Log::kInfo, L"Schnellnotiz-Kuerzel: " + FormatHotkey(h));
        return;
    }
    Hotkey fallback;
    if (ParseRegistrable(m_config.noteFallback, fallback) && Register(hwnd, kHotkeyNote, fallback)) {
        Log::Write(Log::kWarn,
                   L"Schnellnotiz-Kuerzel " + m_config.noteHotkey + L" belegt, Ersatz: " + FormatHotkey(fallback));
        ShowToast(fw::FormatText(Tr(1225), {FormatHotkey(fallback)}), L"", {}, kHotkeyToastMs);
        return;
    }
    Log::Write(Log::kWarn, L"Schnellnotiz-Kuerzel nicht registrierbar: " + m_config.noteHotkey);
    ShowToast(Tr(1226), L"", {}, kHotkeyToastMs);
}

void HotkeyService::OnHotKey(WPARAM id) {
    switch (id) {
        case kHotkeyPeek:
            if (m_peeking) return;
            SetPeek(true);
            m_owner.StartTimer(kTimerPeekHold, kPeekPollMs);
            break;
        case kHotkeySearch:
            Call(m_hooks.search);
            break;
        case kHotkeyFocus:
            // The high bit of GetAsyncKeyState marks a key that is down now, which makes the
            // result negative; with Shift down the direction is -1.
            if (m_hooks.focusNextArea) m_hooks.focusNextArea(GetAsyncKeyState(VK_SHIFT) < 0 ? -1 : 1);
            break;
        case kHotkeySnippet:
            Call(m_hooks.snippetPicker);
            break;
        case kHotkeyNote:
            Call(m_hooks.quickNote);
            break;
        default:
            break;
    }
}

void HotkeyService::PeekHoldTick() {
    // Only the main key counts: letting go of the modifiers first does not end the peek.
    if (GetAsyncKeyState(m_peekHotkey.key) < 0) return;
    m_owner.StopTimer(kTimerPeekHold);
    SetPeek(false);
}

void HotkeyService::SetPeek(bool on) {
    if (on == m_peeking) return;
    m_peeking = on;
    if (m_hooks.peekChanged) m_hooks.peekChanged(on);
    Log::Write(Log::kDebug, on ? L"Peek an" : L"Peek aus");
}

void HotkeyService::SetStartMenuMode(bool on) {
    if (on == m_startMenuMode) return;
    m_startMenuMode = on;
    if (m_hooks.startMenuModeChanged) m_hooks.startMenuModeChanged(on);
    if (on) {
        m_buttonLatch = true;
        m_owner.StartTimer(kTimerStartMenuWatch, kStartMenuWatchMs);
    } else {
        m_owner.StopTimer(kTimerStartMenuWatch);
    }
    Log::Write(Log::kDebug, on ? L"Startmenue-Ersatz an" : L"Startmenue-Ersatz aus");
}

void HotkeyService::StartMenuWatchTick() {
    if (GetAsyncKeyState(VK_ESCAPE) < 0) {
        SetStartMenuMode(false);
        return;
    }
    const bool down =
        GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 || GetAsyncKeyState(VK_MBUTTON) < 0;
    // Only the change from up to down counts. With a button held from the start the latch stays
    // true; the first tick with all buttons up clears it, and the next press gets past this test.
    if (!down || m_buttonLatch) {
        m_buttonLatch = down;
        return;
    }
    m_buttonLatch = true;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (m_hooks.pointInShownArea && m_hooks.pointInShownArea(cursor)) return;  // the press belongs to that area
    SetStartMenuMode(false);
}

}  // namespace korv
