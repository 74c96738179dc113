/*
 * Follows the user's typing through a low-level keyboard hook and reports a shortcut to the owner
 * window when an end key follows it. A key runs from HookProc through OnKeyEvent and OnKeyLocked
 * to Collect, which keeps the last typed characters and posts a match. From then on m_hold keeps
 * back what is typed, until FinishHold, a timer tick or Stop takes the keys out and Deliver sends
 * them on. The owner fetches the match with TakeMatch and refers to the hold by its number.
 * m_keyMutex guards the buffer and the hold, m_listMutex the shortcuts and exclusions; where both
 * are needed, the key lock is taken first.
 */
#include "snippets/SnippetExpander.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "fw/ClockSeam.h"
#include "fw/Fault.h"
#include "fw/UniqueHandle.h"

#include <imm.h>

#include <cwctype>
#include <utility>

namespace korv {

namespace {

constexpr DWORD kImageNameChars = 520;
// The hook holds every key while it asks; a busy program answers "not composing".
constexpr UINT kImeAnswerMs = 30;
// WM_IME_CONTROL requests, which MinGW's headers leave out.
constexpr WPARAM kImcGetConversionMode = 0x0001;
constexpr WPARAM kImcGetOpenStatus = 0x0005;
// Without this flag ToUnicodeEx would change the pending dead key, and the accent the user is
// typing would come out wrong in the program.
constexpr UINT kToUnicodeKeepKeyboardState = 4;
constexpr int kTranslateChars = 8;

wchar_t LowerUnit(wchar_t c) {
    CharLowerBuffW(&c, 1);
    return c;
}

std::vector<std::wstring> LowerAll(const std::vector<std::wstring>& texts) {
    std::vector<std::wstring> lower;
    lower.reserve(texts.size());
    for (const std::wstring& t : texts)
        lower.push_back(ToLower(t));
    return lower;
}

bool IsModifierOrLock(UINT vk) {
    // The range in the second line covers the left and right variants of Shift, Ctrl and Alt,
    // which the hook reports in place of the general codes.
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_LWIN || vk == VK_RWIN ||
           (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

bool IsEndKey(UINT vk) { return vk == VK_TAB || vk == VK_RETURN || vk == VK_SPACE; }

// Keys with which the user switches an input method on, off or into another
// mode (Kana, Hangul, Kanji, convert, the Japanese keyboard's width and
// alphabet keys), so that its state is asked again at the next key.
bool IsImeModeKey(UINT vk) { return (vk >= 0x15 && vk <= 0x1F) || vk == VK_PROCESSKEY || (vk >= 0xF0 && vk <= 0xF6); }

DWORD Now() { return static_cast<DWORD>(fw::TickCount()); }

bool SystemPasswordFocus(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // GetFocus knows only the calling thread's own focus, so the focused control is asked of the
    // thread that owns the window.
    if (!thread || !GetGUIThreadInfo(thread, &info) || !info.hwndFocus) return false;
    return (GetWindowLongW(info.hwndFocus, GWL_STYLE) & ES_PASSWORD) != 0;
}

// Asked of the window thread's default IME window, which answers for other
// processes too (their input contexts are out of reach).
bool SystemImeComposing(HWND window) {
    const HWND ime = ImmGetDefaultIMEWnd(window);
    if (!ime) return false;
    // SMTO_BLOCK: no hook call runs inside this one while it waits.
    const UINT flags = SMTO_BLOCK | SMTO_ABORTIFHUNG;
    DWORD_PTR open = 0;
    if (!SendMessageTimeoutW(ime, WM_IME_CONTROL, kImcGetOpenStatus, 0, flags, kImeAnswerMs, &open) || !open)
        return false;
    DWORD_PTR mode = 0;
    // An input method that is open but does not tell its mode in time counts as composing, so
    // nothing is collected from it.
    if (!SendMessageTimeoutW(ime, WM_IME_CONTROL, kImcGetConversionMode, 0, flags, kImeAnswerMs, &mode)) return true;
    // An open input method in its alphanumeric mode yields plain letters, and those can be
    // collected.
    return (mode & IME_CMODE_NATIVE) != 0;
}

bool SystemOwnWindow(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid == GetCurrentProcessId();
}

// Fills only the members the caller left empty, so single calls can be replaced while the others
// stay real. Afterwards the methods call the members without testing them.
ExpanderSystem WithSystemCalls(ExpanderSystem s) {
    if (!s.foreground) s.foreground = [] { return GetForegroundWindow(); };
    if (!s.programName) s.programName = &ForegroundProgramName;
    if (!s.passwordFocus) s.passwordFocus = &SystemPasswordFocus;
    if (!s.imeComposing) s.imeComposing = &SystemImeComposing;
    if (!s.ownWindow) s.ownWindow = &SystemOwnWindow;
    if (!s.layout) s.layout = [](HWND w) { return GetKeyboardLayout(GetWindowThreadProcessId(w, nullptr)); };
    if (!s.sendInput) {
        s.sendInput = [](const INPUT* events, UINT count) {
            return SendInput(count, const_cast<INPUT*>(events), sizeof(INPUT));
        };
    }
    // The top bit of this state means the key is down now; the low bit read below for Caps Lock is
    // its toggle.
    if (!s.keyDown) s.keyDown = [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
    if (!s.capsLockOn) s.capsLockOn = [] { return (GetKeyState(VK_CAPITAL) & 1) != 0; };
    if (!s.translate) {
        s.translate = [](UINT vk, UINT scan, const BYTE* state, wchar_t* out, HWND window) {
            const HKL layout = GetKeyboardLayout(GetWindowThreadProcessId(window, nullptr));
            return ToUnicodeEx(vk, scan, state, out, kTranslateChars, kToUnicodeKeepKeyboardState, layout);
        };
    }
    return s;
}

}  // namespace

// The hook and timer callbacks get no pointer to an object, so they find the running expander
// here.
std::atomic<SnippetExpander*> SnippetExpander::s_running{nullptr};
std::atomic<uint32_t> SnippetExpander::s_presses{0};
std::atomic<uint32_t> SnippetExpander::s_outsidePresses{0};

// Gives the bare file name in lower case, "edit.exe" for "C:\Tools\Edit.EXE", and an empty string
// when any step fails.
std::wstring ForegroundProgramName(HWND window) {
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return {};
    // The limited right is granted for more processes than the full query right, elevated ones
    // among them.
    fw::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return {};
    wchar_t path[kImageNameChars] = {};
    DWORD size = kImageNameChars;
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size)) return {};
    const std::wstring lower = ToLower(std::wstring(path, size));
    const size_t slash = lower.find_last_of(L"\\/");
    return slash == std::wstring::npos ? lower : lower.substr(slash + 1);
}

SnippetExpander::SnippetExpander(ExpanderSystem system) : m_system(WithSystemCalls(std::move(system))) {}

SnippetExpander::~SnippetExpander() { Stop(); }

bool SnippetExpander::Start(HWND owner, UINT message) {
    Stop();
    m_owner = owner;
    m_message = message;
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        ClearBuffer();
        m_lastTick = 0;
        // Starts from the present count, so that clicks made before the start do not look new.
        m_pressesSeen = s_presses.load();
        m_imeStale = true;
        m_layout = nullptr;
        m_hold = KeyHold{};
    }
    m_window.store(nullptr);
    // Set before the hook is installed, because its first key may arrive at once and HookProc
    // passes keys by while no expander is named here.
    s_running.store(this);
    if (m_thread.Start(WH_KEYBOARD_LL, &SnippetExpander::HookProc)) return true;
    Stop();
    return false;
}

void SnippetExpander::Stop() {
    HandOn rest;
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        // The keys are taken out under the lock but sent after it is released, since Deliver may
        // lock the same mutex itself.
        rest = m_hold.TakeAll(m_system.foreground());
    }
    // Nothing the user typed stays behind.
    Deliver(rest);
    // The key lock is not held here, because a hook call may still be waiting for it while the
    // thread ends.
    m_thread.Stop();
    SnippetExpander* self = this;
    // Clears the pointer only while it still names this expander. The call writes to its first
    // argument on failure, hence the local copy.
    s_running.compare_exchange_strong(self, nullptr);
    std::lock_guard<std::mutex> lock(m_keyMutex);
    ClearBuffer();
    // The hook thread's timers ended with it; the caller kills only its own
    // (thread timer ids of two threads may be equal).
    if (m_holdTimer && m_holdTimerThread == GetCurrentThreadId()) KillTimer(nullptr, m_holdTimer);
    m_holdTimer = 0;
}

void SnippetExpander::NotePress(bool outsideProgram) noexcept {
    s_presses.fetch_add(1);
    // Two counts, because any press may move the caret and so clears the buffer, while a hold is
    // given only the presses outside the program.
    if (outsideProgram) s_outsidePresses.fetch_add(1);
}

void SnippetExpander::NotePointerPress(POINT at) noexcept {
    DWORD pid = 0;
    // Where no window is found the process id stays 0, and the press counts as outside.
    if (const HWND w = WindowFromPoint(at)) GetWindowThreadProcessId(w, &pid);
    NotePress(pid != GetCurrentProcessId());
}

void SnippetExpander::SetShortcuts(const std::vector<std::wstring>& shortcuts) {
    std::vector<std::wstring> lower = LowerAll(shortcuts);
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_shortcuts = std::move(lower);
    // A match carries the index into one particular list. If it was found at generation 7 and the
    // list has since been replaced, TakeMatch compares 7 with 8 and calls the match stale.
    ++m_generation;
}

void SnippetExpander::SetExcludedPrograms(const std::vector<std::wstring>& programs) {
    std::vector<std::wstring> lower = LowerAll(programs);
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        m_excluded = std::move(lower);
    }
    // The next key clears the buffer and looks at the exclusion anew.
    m_window.store(nullptr);
}

uint64_t SnippetExpander::Generation() const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_generation;
}

bool SnippetExpander::IsExcluded(HWND window) const {
    // No window counts as excluded, but a program whose name cannot be found out does not.
    if (!window) return true;
    // Asked before the list is locked, since finding the name opens a process and SetShortcuts
    // would have to wait meanwhile.
    const std::wstring name = m_system.programName(window);
    if (name.empty()) return false;
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const std::wstring& e : m_excluded)
        if (e == name) return true;
    return false;
}

void SnippetExpander::Append(wchar_t c) {
    m_buffer += c;
    // The oldest characters go first, as shortcuts are compared with the end of the buffer. A
    // shortcut longer than this limit can never match.
    if (m_buffer.size() > kExpanderBufferChars) m_buffer.erase(0, m_buffer.size() - kExpanderBufferChars);
}

bool SnippetExpander::OnKeyEvent(const KBDLLHOOKSTRUCT& event, bool down) {
    const bool injected = (event.flags & LLKHF_INJECTED) != 0;
    const bool handedOn = injected && event.dwExtraInfo == kHandedOnKeyMark;
    // The insertion's own input and other programs' input are not the user's typing.
    if (injected && !handedOn) return false;
    HookKey key;
    key.vk = static_cast<WORD>(event.vkCode);
    key.scan = static_cast<WORD>(event.scanCode);
    // These two flags are what Deliver needs to rebuild the key.
    key.flags = event.flags & (LLKHF_EXTENDED | LLKHF_UP);
    std::lock_guard<std::mutex> lock(m_keyMutex);
    if (m_hold.Active()) {
        key.window = m_system.foreground();
        // While a hold is active it sees the key first, releases included. A key it does not keep
        // goes on to the normal collecting below.
        if (handedOn ? m_hold.OnHandedOn(key) : m_hold.OnTyped(key)) return true;
    }
    // Releases never reach the buffer, otherwise each letter would count twice.
    return down && OnKeyLocked(key.vk, key.scan, key.flags);
}

bool SnippetExpander::OnKey(UINT vk, UINT scan) {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return OnKeyLocked(vk, scan, 0);
}

bool SnippetExpander::OnKeyLocked(UINT vk, UINT scan, DWORD flags) {
    const DWORD now = Now();
    // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x00000010
    // it is 32 ms.
    if (static_cast<DWORD>(now - m_lastTick) > kExpanderPauseResetMs) ClearBuffer();
    m_lastTick = now;
    // A click may have put the caret elsewhere: what was typed before is no
    // longer in front of it.
    const uint32_t presses = s_presses.load();
    // Tested for a difference and not for order, so the counter may wrap.
    if (presses != m_pressesSeen) {
        m_pressesSeen = presses;
        ClearBuffer();
    }
    // The buffer stays as it is, so Shift in the middle of a shortcut does not break it.
    if (IsModifierOrLock(vk)) {
        // Shift alone, Ctrl+Shift and the like switch some input methods.
        m_imeStale = true;
        return false;
    }

    const HWND foreground = m_system.foreground();
    // The answers below are kept until the foreground window changes, which spares a process
    // lookup at every key.
    if (foreground != m_window.load()) {
        ClearBuffer();
        m_window.store(foreground);
        // The program's own windows (its notes, the picker, its dialogs) are
        // no place to expand in: the snippets area inserts its own way.
        m_ownWindow = foreground && m_system.ownWindow(foreground);
        m_excludedWindow = m_ownWindow || IsExcluded(foreground);
        m_imeStale = true;
    }
    const bool swallow = Collect(vk, scan, flags, foreground);
    // Comes after Collect, because Composing clears the mark there. Set earlier, it would be used
    // up by the very key that switches the mode, before the switch takes effect.
    if (IsImeModeKey(vk)) m_imeStale = true;
    return swallow;
}

bool SnippetExpander::Composing(HWND foreground) {
    const HKL layout = m_system.layout(foreground);
    if (layout != m_layout) {
        m_layout = layout;
        m_imeStale = true;
    }
    // Asking may take two waits of 30 ms while the hook holds up the keyboard, so the answer is
    // kept until something may have changed it.
    if (m_imeStale) {
        m_imeComposing = m_system.imeComposing(foreground);
        m_imeStale = false;
    }
    return m_imeComposing;
}

bool SnippetExpander::Collect(UINT vk, UINT scan, DWORD flags, HWND foreground) {
    // The password check is made at every key, as the focus can move to another field without a
    // change of the foreground window. Clearing the buffer keeps nothing of what was typed before
    // such a field.
    if (!foreground || m_excludedWindow || m_system.passwordFocus(foreground) || Composing(foreground)) {
        ClearBuffer();
        return false;
    }
    const bool ctrl = m_system.keyDown(VK_CONTROL);
    const bool alt = m_system.keyDown(VK_MENU);
    if (ctrl || alt) m_imeStale = true;  // Ctrl+Space, Alt+` and kin switch input methods
    // Ctrl and Alt together are AltGr, which types characters such as @ on a German keyboard. One
    // of them alone, or a Windows key, makes the key a command.
    if (m_system.keyDown(VK_LWIN) || m_system.keyDown(VK_RWIN) || ctrl != alt) {
        ClearBuffer();
        return false;
    }
    if (vk == VK_BACK) {
        if (!m_buffer.empty()) m_buffer.pop_back();
        return false;
    }
    if (IsEndKey(vk)) {
        SnippetMatch match;
        // While an insertion is pending the user's keys wait and do not come here.
        match.index = m_hold.AllowsMatch() ? FindShortcut(match.length, match.generation) : -1;
        if (match.index >= 0) {
            ClearBuffer();
            match.window = foreground;
            match.hold = m_lastHold + 1;
            // Swallowed only when the owner will hear of it. It answers on
            // another thread, and every answer about the hold waits for this
            // key's lock, so the hold begins before any answer is read.
            if (!m_matches.Post(m_owner, m_message, 0, std::make_unique<SnippetMatch>(match))) return false;
            // Counted up only after a successful post, so a match that could not be posted uses no
            // number.
            m_lastHold = match.hold;
            HookKey end;
            end.vk = static_cast<WORD>(vk);
            end.scan = static_cast<WORD>(scan);
            end.flags = flags & LLKHF_EXTENDED;
            end.window = foreground;
            m_hold.Begin(match.hold, end, Now(), s_outsidePresses.load());
            // One timer may serve several holds in a row, as OnHoldTick ends it only when none is
            // active. The thread is remembered because only the thread that set a thread timer can
            // kill it.
            if (!m_holdTimer) {
                m_holdTimer = SetTimer(nullptr, 0, kHeldKeysTickMs, &SnippetExpander::HoldTimerProc);
                m_holdTimerThread = GetCurrentThreadId();
            }
            return true;
        }
        // Tab, Enter and Space are all kept as one space, which is a word boundary for the next
        // shortcut and can also match a space within one.
        Append(L' ');
        return false;
    }
    // The key state is put together by hand, since the hook's thread does not receive the user's
    // keys as messages. 0x80 means held down, 1 means switched on.
    BYTE state[256] = {};
    if (m_system.keyDown(VK_SHIFT)) state[VK_SHIFT] = 0x80;
    if (m_system.capsLockOn()) state[VK_CAPITAL] = 1;
    if (ctrl && alt) state[VK_CONTROL] = state[VK_MENU] = 0x80;
    wchar_t out[kTranslateChars] = {};
    // Only a key that gives exactly one printable character is collected. Dead keys (a negative
    // result), several characters and control characters do not pass.
    if (m_system.translate(vk, scan, state, out, foreground) == 1 && out[0] >= 0x20 && out[0] != 0x7F) {
        // Lower case like the stored shortcuts, so that case does not matter in the comparison.
        Append(LowerUnit(out[0]));
        return false;
    }
    // Arrow keys, Escape and the like end up here: the caret may have moved, and the buffer would
    // no longer be the text in front of it.
    ClearBuffer();
    return false;
}

int SnippetExpander::FindShortcut(int& length, uint64_t& generation) const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        const std::wstring& s = m_shortcuts[i];
        // The longest match wins, and among equally long ones the first in the list, because a
        // later one must be strictly longer.
        if (s.empty() || s.size() > m_buffer.size() || s.size() <= bestLength) continue;
        const size_t at = m_buffer.size() - s.size();
        if (m_buffer.compare(at, s.size(), s) != 0) continue;
        // A shortcut that begins with a letter or digit must not start inside a word: "mfg"
        // matches after "gr " but not in "grmfg". One that begins with another character, such as
        // ";mfg", may follow a letter directly.
        if (at == 0 || !std::iswalnum(s[0]) || !std::iswalnum(m_buffer[at - 1])) {
            best = static_cast<int>(i);
            bestLength = s.size();
        }
    }
    length = static_cast<int>(bestLength);
    generation = m_generation;
    return best;
}

SnippetExpander::TakenMatch SnippetExpander::TakeMatch(LPARAM token) {
    TakenMatch taken;
    const std::unique_ptr<SnippetMatch> match = m_matches.Take(token);
    if (!match) return taken;
    taken.match = *match;
    // A stale match is handed out as well, so its hold number is still there for FinishHold; its
    // index must not be used.
    taken.check = match->generation == Generation() ? MatchCheck::kCurrent : MatchCheck::kStale;
    return taken;
}

bool SnippetExpander::MayGoOn(uint32_t hold) {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_hold.MayGoOn(hold, s_outsidePresses.load(), Now());
}

bool SnippetExpander::HoldPending(uint32_t hold) const {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_hold.Pending(hold);
}

bool SnippetExpander::HoldsTypedKeys(uint32_t hold) const {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_hold.HoldsTyped(hold);
}

bool SnippetExpander::PressedSince(uint32_t hold) const {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_hold.PressedSince(hold, s_outsidePresses.load());
}

void SnippetExpander::FinishHold(uint32_t hold) {
    const HWND foreground = m_system.foreground();
    HandOn out;
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        out = m_hold.Finish(hold, foreground, Now());
    }
    // Runs after the lock is released: Deliver locks the same mutex when keys are refused, and
    // std::mutex cannot be taken twice by one thread.
    Deliver(out);
}

bool SnippetExpander::Holding() const {
    std::lock_guard<std::mutex> lock(m_keyMutex);
    return m_hold.Active();
}

void SnippetExpander::OnHoldTick() {
    const HWND foreground = m_system.foreground();
    const bool own = foreground && m_system.ownWindow(foreground);
    HandOn out;
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        out = m_hold.Tick(Now(), own, s_outsidePresses.load(), foreground);
        if (!m_hold.Active() && m_holdTimer) {
            // This runs on the thread that set the timer, as a thread timer is delivered there, so
            // the call reaches the right timer.
            KillTimer(nullptr, m_holdTimer);
            m_holdTimer = 0;
        }
    }
    Deliver(out);
}

void SnippetExpander::Deliver(const HandOn& out) {
    if (out.dropped > 0) {
        // Counts only: what the user typed is never logged.
        Log::Write(Log::kInfo, L"Textbaustein-Kuerzel: " + std::to_wstring(out.dropped) +
                                   L" zurueckgehaltene Tasten verworfen, ein anderes Fenster ist im Vordergrund");
    }
    if (out.keys.empty()) return;
    std::vector<INPUT> events;
    events.reserve(out.keys.size());
    for (const HookKey& k : out.keys) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k.vk;
        in.ki.wScan = k.scan;
        in.ki.dwFlags = ((k.flags & LLKHF_EXTENDED) ? KEYEVENTF_EXTENDEDKEY : 0) | (k.Up() ? KEYEVENTF_KEYUP : 0);
        // The mark lets OnKeyEvent tell these keys from other injected input, which it passes by,
        // and report their return to the hold.
        in.ki.dwExtraInfo = kHandedOnKeyMark;
        events.push_back(in);
    }
    const UINT count = static_cast<UINT>(events.size());
    // Not under the key lock: the hook sees these keys before SendInput returns.
    const UINT sent = m_system.sendInput(events.data(), count);
    if (sent >= count) return;
    {
        std::lock_guard<std::mutex> lock(m_keyMutex);
        // With five keys given and three accepted, the hold learns that two will not come back
        // through the hook.
        m_hold.NotSent(count - sent);
    }
    Log::Write(Log::kWarn, L"Textbaustein-Kuerzel: " + std::to_wstring(count - sent) +
                               L" zurueckgehaltene Tasten nahm das System nicht an");
}

void CALLBACK SnippetExpander::HoldTimerProc(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    try {
        SnippetExpander* self = s_running.load();
        // A timer left over from an earlier run, or one already replaced, does not match the
        // remembered id and ends itself here.
        if (!self || self->m_holdTimer != id) {
            KillTimer(nullptr, id);
            return;
        }
        self->OnHoldTick();
    } catch (...) {
        // The method is noexcept and called by Windows, so an exception that got out would end the
        // program.
        fw::ReportFault(L"korv::SnippetExpander::HoldTimerProc");
    }
}

LRESULT CALLBACK SnippetExpander::HookProc(int code, WPARAM wp, LPARAM lp) noexcept {
    try {
        SnippetExpander* self = s_running.load();
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        const bool down = wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN;
        const bool up = wp == WM_KEYUP || wp == WM_SYSKEYUP;
        // Returning 1 swallows the key. In all other cases, also after an exception, the event
        // goes on to the next hook.
        if (code == HC_ACTION && self && key && (down || up) && self->OnKeyEvent(*key, down)) return 1;
    } catch (...) {
        fw::ReportFault(L"korv::SnippetExpander::HookProc");
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace korv
