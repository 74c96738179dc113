// Text expansion: a low-level keyboard hook on a thread of its own keeps the
// last characters typed in any other program (at most 64, nothing else is
// kept) and, when Space, Tab or Enter completes a known shortcut, swallows that
// key and posts the match to its owner window. The owner replaces the typed
// shortcut on the UI thread (HandleSnippetExpansion), in the window it was
// typed into and only while no key reached that window since (KeysSeen).
//
// A match travels as a token of the expander's own registry, never as an
// index in the message, so a message that another process posts finds
// nothing; it carries the generation of the shortcut list it was found in,
// so a match against a list replaced meanwhile is recognised as stale.
#pragma once

#include "fw/HookThread.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kExpanderBufferChars = 64;
constexpr DWORD kExpanderPauseResetMs = 5000;

struct SnippetMatch {
    int32_t index = -1;       // position in the shortcut list
    int32_t length = 0;       // UTF-16 units typed for the shortcut
    uint64_t generation = 0;  // of the shortcut list it was found in
    HWND window = nullptr;    // the foreground window it was typed into
    WORD endKey = 0;          // the swallowed end key and its scan code
    WORD endScan = 0;
    uint32_t keysAt = 0;  // SnippetExpander::KeysSeen just after the match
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
    void Stop();
    bool IsRunning() const { return m_thread.Running(); }
    // The hook thread while it runs, else 0.
    DWORD HookThreadId() const { return m_thread.Running() ? m_thread.ThreadId() : 0; }

    // UI thread, also while the hook runs. Both are lower-cased here; a new
    // shortcut list starts a new generation.
    void SetShortcuts(const std::vector<std::wstring>& shortcuts);
    void SetExcludedPrograms(const std::vector<std::wstring>& programs);
    uint64_t Generation() const;

    // One key press (not injected) seen by the hook; true swallows it.
    bool OnKey(UINT vk, UINT scan);
    // Keys other than modifiers that reached windows of other programs since
    // the start: a change since a match means the user typed on after it.
    uint32_t KeysSeen() const { return m_keysSeen.load(); }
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

private:
    static LRESULT CALLBACK HookProc(int code, WPARAM wp, LPARAM lp) noexcept;
    void ClearBuffer() { m_buffer.clear(); }
    void Append(wchar_t c);
    bool IsExcluded(HWND window) const;
    // OnKey past the modifiers, for a key into `foreground`.
    bool Collect(UINT vk, UINT scan, HWND foreground);

    static std::atomic<SnippetExpander*> s_running;

    ExpanderSystem m_system;
    fw::HookThread m_thread;
    fw::PostedPayloads<SnippetMatch> m_matches;
    HWND m_owner = nullptr;
    UINT m_message = 0;

    mutable std::mutex m_listMutex;
    std::vector<std::wstring> m_shortcuts;
    std::vector<std::wstring> m_excluded;
    uint64_t m_generation = 1;

    // The hook thread's own while it runs.
    std::wstring m_buffer;
    bool m_excludedWindow = false;
    bool m_ownWindow = false;
    DWORD m_lastTick = 0;
    std::atomic<uint32_t> m_keysSeen{0};
    // Forgotten by SetExcludedPrograms on the UI thread.
    std::atomic<HWND> m_window{nullptr};
};

}  // namespace korv
