// Text expansion: a low-level keyboard hook on a thread of its own keeps the
// last characters typed in any other program (at most 64, nothing else is
// kept) and, when Space, Tab or Enter completes a known shortcut, swallows that
// key and posts the match to its owner window. The owner replaces the typed
// shortcut on the UI thread (HandleSnippetExpansion), in the window it was
// typed into. Meanwhile the hook holds back what the user types on there
// (KeyHold) and hands it on afterwards, so no key lands ahead of the
// insertion's Backspaces; the owner says when the insertion is over.
//
// A match travels as a token of the expander's own registry, never as an
// index in the message, so a message that another process posts finds
// nothing; it carries the generation of the shortcut list it was found in,
// so a match against a list replaced meanwhile is recognised as stale.
#pragma once

#include "fw/HookThread.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"
#include "snippets/KeyHold.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kExpanderBufferChars = 64;
constexpr DWORD kExpanderPauseResetMs = 5000;
// The extra information of the held-back keys the expander hands on: the
// hook takes them for the user's typing, which they are.
constexpr ULONG_PTR kHandedOnKeyMark = 0x4B6F7248;  // "KorH"
// How often the hook thread looks after held-back keys while there are any.
constexpr UINT kHeldKeysTickMs = 50;

struct SnippetMatch {
    int32_t index = -1;       // position in the shortcut list
    int32_t length = 0;       // UTF-16 units typed for the shortcut
    uint64_t generation = 0;  // of the shortcut list it was found in
    HWND window = nullptr;    // the foreground window it was typed into
    uint32_t hold = 0;        // the serial of the keys held back behind it
};

// What the expander asks of the system for each key; empty members use the
// system's own calls. Called on the hook thread.
struct ExpanderSystem {
    std::function<HWND()> foreground;
    std::function<std::wstring(HWND)> programName;
    // Whether the keyboard focus of the window's thread is a password field.
    std::function<bool(HWND)> passwordFocus;
    // Whether an input method composes the window's typing (it is open in a
    // native-language mode): the keys are then not the text.
    std::function<bool(HWND)> imeComposing;
    // Whether the window belongs to this program.
    std::function<bool(HWND)> ownWindow;
    // The keyboard layout (input language) of the window's thread.
    std::function<HKL(HWND)> layout;
    // SendInput, for the held-back keys handed on.
    std::function<UINT(const INPUT* events, UINT count)> sendInput;
    std::function<bool(int vk)> keyDown;
    std::function<bool()> capsLockOn;
    // ToUnicodeEx in the layout of the window's thread: its result, the
    // characters in `out` (8 units).
    std::function<int(UINT vk, UINT scan, const BYTE* state, wchar_t* out, HWND window)> translate;
};

// The lower-cased executable file name of the window's process; empty when
// it cannot be read.
std::wstring ForegroundProgramName(HWND window);

class SnippetExpander {
public:
    explicit SnippetExpander(ExpanderSystem system = {});
    ~SnippetExpander();
    SnippetExpander(const SnippetExpander&) = delete;
    SnippetExpander& operator=(const SnippetExpander&) = delete;

    // Stops a running hook first; matches are posted as `message` to the owner
    // with the match's token in lParam. False when the hook cannot be installed.
    bool Start(HWND owner, UINT message);
    // Hands on what it holds back, then ends the hook thread.
    void Stop();
    bool IsRunning() const { return m_thread.Running(); }
    // The hook thread while it runs, else 0.
    DWORD HookThreadId() const { return m_thread.Running() ? m_thread.ThreadId() : 0; }

    // UI thread, also while the hook runs. Both are lower-cased here; a new
    // shortcut list starts a new generation.
    void SetShortcuts(const std::vector<std::wstring>& shortcuts);
    void SetExcludedPrograms(const std::vector<std::wstring>& programs);
    uint64_t Generation() const;

    // A mouse button pressed anywhere (the desktop mouse hook calls it on its
    // thread, before the press goes on): the caret may have moved, so the
    // collected keys are dropped, and a press outside the program gives up
    // an insertion that has not started. `outsideProgram` false: on one of
    // the program's own windows.
    static void NotePress(bool outsideProgram) noexcept;
    // The same for a press at a screen point.
    static void NotePointerPress(POINT at) noexcept;

    // Every key event the hook sees (down: WM_KEYDOWN or WM_SYSKEYDOWN); true swallows it.
    bool OnKeyEvent(const KBDLLHOOKSTRUCT& key, bool down);
    // One key press (not injected) as the collection sees it; true swallows it.
    bool OnKey(UINT vk, UINT scan);
    // The longest shortcut that ends the typed text at a word boundary: its
    // index (or -1), its length and the generation it belongs to.
    int FindShortcut(int& length, uint64_t& generation) const;
    const std::wstring& Buffer() const { return m_buffer; }

    enum class MatchCheck { kUnknown, kStale, kCurrent };
    struct TakenMatch {
        MatchCheck check = MatchCheck::kUnknown;
        SnippetMatch match;
    };
    // The match behind a received token: unknown for a token the expander did
    // not issue (or has handed out already), stale when the shortcut list was
    // replaced after the match.
    TakenMatch TakeMatch(LPARAM token);

    // The owner's side of the keys held back behind a match (its `hold`).
    // Asked before every chunk of the insertion: false once it must not go on
    // (given up, or the pointer pressed outside the program since the match).
    bool MayGoOn(uint32_t hold);
    // Nothing of the insertion went out yet.
    bool HoldPending(uint32_t hold) const;
    // The user typed on after the end key.
    bool HoldsTypedKeys(uint32_t hold) const;
    bool PressedSince(uint32_t hold) const;
    // The insertion is over: what the hook holds back goes on to the window,
    // the end key first unless the insertion sent anything.
    void FinishHold(uint32_t hold);
    // Keys wait or are on their way.
    bool Holding() const;

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wp, LPARAM lp) noexcept;
    static void CALLBACK HoldTimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept;
    void ClearBuffer() { m_buffer.clear(); }
    void Append(wchar_t c);
    bool IsExcluded(HWND window) const;
    // Under the key lock.
    bool OnKeyLocked(UINT vk, UINT scan, DWORD flags);
    // OnKey past the modifiers, for a key into `foreground`.
    bool Collect(UINT vk, UINT scan, DWORD flags, HWND foreground);
    bool Composing(HWND foreground);
    void OnHoldTick();
    // Sends the keys a hand-on gives out, marked as handed on.
    void Deliver(const HandOn& out);

    static std::atomic<SnippetExpander*> s_running;
    static std::atomic<uint32_t> s_presses;
    static std::atomic<uint32_t> s_outsidePresses;

    ExpanderSystem m_system;
    fw::HookThread m_thread;
    fw::PostedPayloads<SnippetMatch> m_matches;
    HWND m_owner = nullptr;
    UINT m_message = 0;

    mutable std::mutex m_listMutex;
    std::vector<std::wstring> m_shortcuts;
    std::vector<std::wstring> m_excluded;
    uint64_t m_generation = 1;

    // Taken for every key event on the hook thread and by the owner's calls
    // about the held-back keys; never while input is sent.
    mutable std::mutex m_keyMutex;
    std::wstring m_buffer;
    bool m_excludedWindow = false;
    bool m_ownWindow = false;
    DWORD m_lastTick = 0;
    uint32_t m_pressesSeen = 0;
    // The input method's state, asked again only when the window, its input
    // language or a mode key may have changed it.
    bool m_imeStale = true;
    bool m_imeComposing = false;
    HKL m_layout = nullptr;
    KeyHold m_hold;
    uint32_t m_lastHold = 0;
    UINT_PTR m_holdTimer = 0;  // a thread timer of the thread that takes the keys
    DWORD m_holdTimerThread = 0;
    // Forgotten by SetExcludedPrograms on the UI thread.
    std::atomic<HWND> m_window{nullptr};
};

}  // namespace korv
