#include "snippets/SnippetExpander.h"

#include "core/FileUtil.h"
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
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_CAPITAL || vk == VK_LWIN || vk == VK_RWIN ||
           (vk >= VK_LSHIFT && vk <= VK_RMENU);
}

bool IsEndKey(UINT vk) { return vk == VK_TAB || vk == VK_RETURN || vk == VK_SPACE; }

bool SystemPasswordFocus(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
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
    if (!SendMessageTimeoutW(ime, WM_IME_CONTROL, kImcGetConversionMode, 0, flags, kImeAnswerMs, &mode)) return true;
    return (mode & IME_CMODE_NATIVE) != 0;
}

bool SystemOwnWindow(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid == GetCurrentProcessId();
}

ExpanderSystem WithSystemCalls(ExpanderSystem s) {
    if (!s.foreground) s.foreground = [] { return GetForegroundWindow(); };
    if (!s.programName) s.programName = &ForegroundProgramName;
    if (!s.passwordFocus) s.passwordFocus = &SystemPasswordFocus;
    if (!s.imeComposing) s.imeComposing = &SystemImeComposing;
    if (!s.ownWindow) s.ownWindow = &SystemOwnWindow;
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

std::atomic<SnippetExpander*> SnippetExpander::s_running{nullptr};

std::wstring ForegroundProgramName(HWND window) {
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return {};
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
    ClearBuffer();
    m_window.store(nullptr);
    m_lastTick = 0;
    s_running.store(this);
    if (m_thread.Start(WH_KEYBOARD_LL, &SnippetExpander::HookProc)) return true;
    Stop();
    return false;
}

void SnippetExpander::Stop() {
    m_thread.Stop();
    SnippetExpander* self = this;
    s_running.compare_exchange_strong(self, nullptr);
    ClearBuffer();
}

void SnippetExpander::SetShortcuts(const std::vector<std::wstring>& shortcuts) {
    std::vector<std::wstring> lower = LowerAll(shortcuts);
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_shortcuts = std::move(lower);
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
    if (!window) return true;
    const std::wstring name = m_system.programName(window);
    if (name.empty()) return false;
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const std::wstring& e : m_excluded)
        if (e == name) return true;
    return false;
}

void SnippetExpander::Append(wchar_t c) {
    m_buffer += c;
    if (m_buffer.size() > kExpanderBufferChars) m_buffer.erase(0, m_buffer.size() - kExpanderBufferChars);
}

bool SnippetExpander::OnKey(UINT vk, UINT scan) {
    const DWORD now = static_cast<DWORD>(fw::TickCount());
    if (static_cast<DWORD>(now - m_lastTick) > kExpanderPauseResetMs) ClearBuffer();
    m_lastTick = now;
    if (IsModifierOrLock(vk)) return false;

    const HWND foreground = m_system.foreground();
    if (foreground != m_window.load()) {
        ClearBuffer();
        m_window.store(foreground);
        // The program's own windows (its notes, the picker, its dialogs) are
        // no place to expand in: the snippets area inserts its own way.
        m_ownWindow = foreground && m_system.ownWindow(foreground);
        m_excludedWindow = m_ownWindow || IsExcluded(foreground);
    }
    const bool swallow = Collect(vk, scan, foreground);
    if (!swallow && foreground && !m_ownWindow) m_keysSeen.fetch_add(1);
    return swallow;
}

bool SnippetExpander::Collect(UINT vk, UINT scan, HWND foreground) {
    if (!foreground || m_excludedWindow || m_system.passwordFocus(foreground) || m_system.imeComposing(foreground)) {
        ClearBuffer();
        return false;
    }
    const bool ctrl = m_system.keyDown(VK_CONTROL);
    const bool alt = m_system.keyDown(VK_MENU);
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
        match.index = FindShortcut(match.length, match.generation);
        if (match.index >= 0) {
            ClearBuffer();
            match.window = foreground;
            match.endKey = static_cast<WORD>(vk);
            match.endScan = static_cast<WORD>(scan);
            match.keysAt = m_keysSeen.load();
            // Swallowed only when the owner will hear of it.
            return m_matches.Post(m_owner, m_message, 0, std::make_unique<SnippetMatch>(match));
        }
        Append(L' ');
        return false;
    }
    BYTE state[256] = {};
    if (m_system.keyDown(VK_SHIFT)) state[VK_SHIFT] = 0x80;
    if (m_system.capsLockOn()) state[VK_CAPITAL] = 1;
    if (ctrl && alt) state[VK_CONTROL] = state[VK_MENU] = 0x80;
    wchar_t out[kTranslateChars] = {};
    if (m_system.translate(vk, scan, state, out, foreground) == 1 && out[0] >= 0x20 && out[0] != 0x7F) {
        Append(LowerUnit(out[0]));
        return false;
    }
    ClearBuffer();
    return false;
}

int SnippetExpander::FindShortcut(int& length, uint64_t& generation) const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    int best = -1;
    size_t bestLength = 0;
    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        const std::wstring& s = m_shortcuts[i];
        if (s.empty() || s.size() > m_buffer.size() || s.size() <= bestLength) continue;
        const size_t at = m_buffer.size() - s.size();
        if (m_buffer.compare(at, s.size(), s) != 0) continue;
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
    taken.check = match->generation == Generation() ? MatchCheck::kCurrent : MatchCheck::kStale;
    return taken;
}

LRESULT CALLBACK SnippetExpander::HookProc(int code, WPARAM wp, LPARAM lp) noexcept {
    try {
        SnippetExpander* self = s_running.load();
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
        if (code == HC_ACTION && self && key && !(key->flags & LLKHF_INJECTED) &&
            (wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN) && self->OnKey(key->vkCode, key->scanCode))
            return 1;
    } catch (...) {
        fw::ReportFault(L"korv::SnippetExpander::HookProc");
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace korv
