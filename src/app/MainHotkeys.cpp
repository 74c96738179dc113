// The five global hotkeys with their fallbacks, the peek (all areas in front
// while a key is held, or for a few seconds) and the start-menu mode (all
// areas in front until Esc or a click outside them).
#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/Log.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

namespace korv {

namespace {

constexpr int kHotkeyPeek = 1;
constexpr int kHotkeySearch = 2;
constexpr int kHotkeyFocus = 3;
constexpr int kHotkeySnippet = 4;
constexpr int kHotkeyNote = 5;
constexpr int kHotkeyToastMs = 8000;
constexpr UINT kPeekPollMs = 10;
constexpr UINT kStartMenuWatchMs = 15;

bool Register(HWND hwnd, int id, const Hotkey& h) {
    return RegisterHotKey(hwnd, id, static_cast<UINT>(h.modifiers) | MOD_NOREPEAT, static_cast<UINT>(h.key)) != FALSE;
}

// Parses as a hotkey that RegisterHotKey can take (win+space never can).
bool ParseRegistrable(const std::wstring& text, Hotkey& out) {
    return ParseHotkey(text, out) && !IsWinSpaceHotkey(out);
}

}  // namespace

bool CMainWnd::TryRegisterHotKey(const Hotkey& hotkey) {
    if (Register(Hwnd(), kHotkeyPeek, hotkey)) {
        m_peekHotkey = hotkey;
        Log::Write(Log::kInfo, L"Peek-Kuerzel: " + FormatHotkey(hotkey) + L" (RegisterHotKey)");
        return true;
    }
    const DWORD error = GetLastError();
    Log::Write(Log::kWarn, L"Peek-Kuerzel " + FormatHotkey(hotkey) + L" nicht registrierbar (Fehler " +
                               std::to_wstring(error) + L", vermutlich belegt)");
    return false;
}

void CMainWnd::RegisterPeekHotkey() {
    Hotkey fallback;
    const bool fallbackUsable = ParseRegistrable(m_store.config.peekFallback, fallback);
    Hotkey primary;
    if (!ParseHotkey(m_store.config.peekHotkey, primary)) {
        Log::Write(Log::kWarn, L"Ungueltiges Peek-Kuerzel: " + m_store.config.peekHotkey);
    } else if (IsWinSpaceHotkey(primary)) {
        if (m_keyboardHook.Start(Hwnd(), kMsgPeekDown, kMsgPeekUp, kMsgToggleStartMenuMode, true)) {
            m_keyboardHookRunning = true;
            m_peekHotkey = primary;
            Log::Write(Log::kInfo, L"Peek-Kuerzel: " + FormatHotkey(primary) + L" (Tastaturhook)");
            return;
        }
        Log::Write(Log::kWarn, L"Tastaturhook nicht installierbar, Rueckfall auf " + m_store.config.peekFallback);
    } else if (TryRegisterHotKey(primary)) {
        return;
    }
    if (fallbackUsable && TryRegisterHotKey(fallback)) return;
    Log::Write(Log::kError, L"Kein Peek-Kuerzel verfuegbar");
    fw::ShowMessageBox(Hwnd(), Tr(6), Tr(0), MB_ICONWARNING);
}

bool CMainWnd::RegisterPlainHotkey(int id, const std::wstring& text, const wchar_t* okLog, const wchar_t* failLog) {
    if (!Hwnd()) return true;
    UnregisterHotKey(Hwnd(), id);
    Hotkey h;
    if (text.empty() || !ParseRegistrable(text, h)) return true;  // off, without a message
    if (Register(Hwnd(), id, h)) {
        Log::Write(Log::kInfo, okLog + FormatHotkey(h));
        return true;
    }
    Log::Write(Log::kWarn, failLog + text);
    return false;
}

void CMainWnd::RegisterSearchHotkey() {
    if (!RegisterPlainHotkey(kHotkeySearch, m_store.config.searchHotkey, L"Suchkuerzel: ",
                             L"Suchkuerzel nicht registrierbar: "))
        ShowToast(Tr(578), L"", {}, kHotkeyToastMs);
}

void CMainWnd::RegisterAreaFocusHotkey() {
    if (!RegisterPlainHotkey(kHotkeyFocus, m_store.config.focusHotkey, L"Bereichsfokus-Kuerzel: ",
                             L"Bereichsfokus-Kuerzel nicht registrierbar: "))
        ShowToast(Tr(587), L"", {}, kHotkeyToastMs);
}

void CMainWnd::RegisterSnippetHotkey() {
    RegisterPlainHotkey(kHotkeySnippet, m_store.config.snippetHotkey, L"Textbaustein-Kuerzel: ",
                        L"Textbaustein-Kuerzel nicht registrierbar: ");
}

void CMainWnd::RegisterQuickNoteHotkey() {
    if (!Hwnd()) return;
    UnregisterHotKey(Hwnd(), kHotkeyNote);
    Hotkey h;
    if (m_store.config.noteHotkey.empty() || !ParseRegistrable(m_store.config.noteHotkey, h)) return;
    if (Register(Hwnd(), kHotkeyNote, h)) {
        Log::Write(Log::kInfo, L"Schnellnotiz-Kuerzel: " + FormatHotkey(h));
        return;
    }
    Hotkey fallback;
    if (ParseRegistrable(m_store.config.noteFallback, fallback) && Register(Hwnd(), kHotkeyNote, fallback)) {
        Log::Write(Log::kWarn, L"Schnellnotiz-Kuerzel " + m_store.config.noteHotkey + L" belegt, Ersatz: " +
                                   FormatHotkey(fallback));
        ShowToast(fw::FormatText(Tr(1225), {FormatHotkey(fallback)}), L"", {}, kHotkeyToastMs);
        return;
    }
    Log::Write(Log::kWarn, L"Schnellnotiz-Kuerzel nicht registrierbar: " + m_store.config.noteHotkey);
    ShowToast(Tr(1226), L"", {}, kHotkeyToastMs);
}

void CMainWnd::OnHotKey(WPARAM id) {
    switch (id) {
        case kHotkeyPeek:
            if (m_peeking) return;
            SetPeek(true);
            StartTimer(kTimerPeekHold, kPeekPollMs);
            break;
        case kHotkeySearch:
            OnSearch();
            break;
        case kHotkeyFocus:
            FocusNextArea(GetAsyncKeyState(VK_SHIFT) < 0 ? -1 : 1);
            break;
        case kHotkeySnippet:
            ShowSnippetPicker();
            break;
        case kHotkeyNote:
            OpenQuickNote(true, L"");
            break;
        default:
            break;
    }
}

void CMainWnd::OnPeekDown() { SetPeek(true); }

void CMainWnd::OnPeekUp() { SetPeek(false); }

void CMainWnd::PeekHoldTick() {
    if (GetAsyncKeyState(m_peekHotkey.key) < 0) return;
    StopTimer(kTimerPeekHold);
    SetPeek(false);
}

void CMainWnd::SetPeek(bool on) {
    if (on == m_peeking) return;
    m_peeking = on;
    m_backdrop.SetPeekPause(on);
    for (const auto& w : m_windows.Live())
        if (on || !m_startMenuMode) w->SetRaised(on);
    UpdateDockLinks(nullptr, nullptr);
    Log::Write(Log::kDebug, on ? L"Peek an" : L"Peek aus");
}

void CMainWnd::OnToggleStartMenuMode() { SetStartMenuMode(!m_startMenuMode); }

void CMainWnd::OnStartMenuModeOff() { SetStartMenuMode(false); }

void CMainWnd::SetStartMenuMode(bool on) {
    if (on == m_startMenuMode) return;
    m_startMenuMode = on;
    for (const auto& w : m_windows.Live())
        w->SetStartMenuMode(on);
    if (on) {
        m_buttonLatch = true;
        StartTimer(kTimerStartMenuWatch, kStartMenuWatchMs);
    } else {
        StopTimer(kTimerStartMenuWatch);
    }
    Log::Write(Log::kDebug, on ? L"Startmenue-Ersatz an" : L"Startmenue-Ersatz aus");
}

}  // namespace korv
