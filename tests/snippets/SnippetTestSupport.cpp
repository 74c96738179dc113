/*
 * Drives another program's edit window, the clipboard and the keyboard seams for the snippet
 * tests. The target program has to be started first: its window is found by process id, and the
 * later calls send messages to that window's edit control or poll until it shows the state they
 * wait for. The clipboard helpers that open the clipboard close it again before they return. Key
 * input goes into one record shared by the test and the seam's callbacks, while the expansion hook
 * reads its keyboard state live from a struct the test changes.
 */
#include "SnippetTestSupport.h"

#include "app/fakeshell/RealInput.h"
#include "core/FileUtil.h"
#include "snippets/target_helper/SnippetTargetProtocol.h"
#include "support/HostPath.h"
#include "support/HostProcess.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <cstring>

namespace snippettest {

namespace {

constexpr wchar_t kOwnerClass[] = L"KorvSnippetTestOwner";

// InternalGetWindowText reads the stored title without sending a message, so a target that is busy
// cannot block a poll. Titles are cut at 63 characters; a null window reads as empty.
std::wstring WindowTitle(HWND w) {
    wchar_t text[64] = {};
    if (w) InternalGetWindowText(w, text, 64);
    return text;
}

// Null as long as the process shows no window, which is normal just after its start; Start
// therefore calls this again on each round.
HWND FindWindowOf(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            // TRUE goes on to the next window, FALSE ends the enumeration. Owned and hidden
            // windows are passed over, so that a dialog or helper window of the process is not
            // taken for its main window.
            if (owner != s->pid || GetWindow(w, GW_OWNER) || !IsWindowVisible(w)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

bool PollUntil(const std::function<bool()>& done) { return korvtest::PumpUntil(done); }

// The shell runs on the host, so its answer comes back through a file that both sides can see:
// `out` is the Windows name, `host` the same file's host path.
std::wstring XFocusName() {
    if (!fakeshell::HaveXdotool()) return {};
    static const korvtest::TempDir scratch;
    // A new file name for each call keeps a late answer to a call that timed out from being read
    // as the answer to the next one.
    static int asked = 0;
    const std::wstring out = scratch / (L"xfocus-" + std::to_wstring(++asked) + L".txt");
    const std::string host = korvtest::HostPathOf(out);
    if (host.empty()) return {};
    // Written under the ".part" name and then renamed: the wait below only looks whether the file
    // exists, and must not find it half written.
    const std::string script = "/usr/bin/xdotool getwindowfocus getwindowname >'" + host + ".part' 2>/dev/null; mv '" +
                               host + ".part' '" + host + "'";
    if (!korvtest::StartHostCommand(L"Z:\\bin\\sh -c \"" + korv::Utf8ToWide(script) + L"\"", L"Z:\\bin\\sh")) return {};
    if (!PollUntil([&] { return GetFileAttributesW(out.c_str()) != INVALID_FILE_ATTRIBUTES; })) return {};
    std::wstring name = korv::Utf8ToWide(korvtest::ReadBytes(out));
    DeleteFileW(out.c_str());
    // Removes the line break that ends xdotool's output, so the name can be compared or printed as
    // it is.
    while (!name.empty() && (name.back() == L'\n' || name.back() == L'\r'))
        name.pop_back();
    return name;
}

korv::Snippet MakeSnippet(const std::wstring& title, const std::wstring& text, const std::wstring& group,
                          const std::wstring& shortcut, const std::wstring& keywords, bool favorite, bool isProtected) {
    korv::Snippet s;
    s.title = title;
    s.text = text;
    s.group = group;
    s.shortcut = shortcut;
    s.keywords = keywords;
    s.favorite = favorite;
    s.isProtected = isProtected;
    return s;
}

// The callbacks hold `this`, so the struct must stay in place and outlive the returned system. In
// return, a change to `foreground`, `programs` or `composing` counts from the next call on.
korv::ExpanderSystem HookKeyboard::System() {
    korv::ExpanderSystem s;
    s.foreground = [this] { return foreground; };
    s.programName = [this](HWND w) {
        const auto it = programs.find(w);
        return it == programs.end() ? std::wstring(L"notepad.exe") : it->second;
    };
    s.passwordFocus = [](HWND) { return false; };
    s.imeComposing = [this](HWND) { return composing; };
    s.keyDown = [](int) { return false; };
    s.capsLockOn = [] { return false; };
    // Virtual keys of letters equal their capital ASCII codes: 'C' is 2 past 'A' and gives 'a' + 2
    // = 'c'. The result counts the characters written, so 0 says that the key types nothing.
    s.translate = [](UINT vk, UINT, const BYTE*, wchar_t* out, HWND) -> int {
        if (vk < 'A' || vk > 'Z') return 0;
        out[0] = static_cast<wchar_t>(vk - 'A' + L'a');
        return 1;
    };
    return s;
}

std::wstring HelperPath() { return korvtest::HostPathUnderWine(KORV_BUILD_DIR) + L"\\tests\\korv_snippet_target.exe"; }

// Closing is only requested, by a posted message that cannot block here; a process that has not
// ended within the limit is terminated, so no target outlives its test.
TargetProgram::~TargetProgram() {
    if (!m_process) return;
    if (m_window && IsWindow(m_window)) PostMessageW(m_window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(m_process.Get(), korvtest::kWaitLimitMs) != WAIT_OBJECT_0)
        TerminateProcess(m_process.Get(), 1);
}

bool TargetProgram::Start(const std::wstring& args) {
    // A writable string, because CreateProcessW may change the command line in place. The quotes
    // keep a path with spaces together as one argument.
    std::wstring command = L"\"" + HelperPath() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    m_process.Reset(pi.hProcess);
    m_pid = pi.dwProcessId;
    return PollUntil([&] {
        // Looked up again when there is no window yet or the one found has been destroyed since;
        // the title then decides whether the program is ready.
        if (!m_window || !IsWindow(m_window)) m_window = FindWindowOf(m_pid);
        return m_window && WindowTitle(m_window) == L"ready";
    });
}

// The first child in Z order is taken to be the edit control. Null before a window is found;
// Text() is then empty and TextLength() 0.
HWND TargetProgram::Edit() const { return m_window ? GetWindow(m_window, GW_CHILD) : nullptr; }

// The system carries WM_GETTEXT across the process border, and the timeout keeps a hung target
// from hanging the test. At most 4095 characters come back, so a longer text can never match in
// WaitForText.
std::wstring TargetProgram::Text() const {
    wchar_t text[4096] = {};
    DWORD_PTR got = 0;
    SendMessageTimeoutW(Edit(), WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                        korvtest::kWaitLimitMs, &got);
    return text;
}

int TargetProgram::TextLength() const {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(Edit(), WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, korvtest::kWaitLimitMs, &length);
    return static_cast<int>(length);
}

void TargetProgram::SetText(const std::wstring& text) const {
    DWORD_PTR got = 0;
    SendMessageTimeoutW(Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                        korvtest::kWaitLimitMs, &got);
}

// EM_GETSEL packs the start into the low word and the end into the high word: a caret at 5 returns
// 0x00050005, read as {5, 5}. Positions up to 65535 fit.
std::pair<int, int> TargetProgram::Selection() const {
    DWORD_PTR sel = 0;
    SendMessageTimeoutW(Edit(), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, korvtest::kWaitLimitMs, &sel);
    return {LOWORD(sel), HIWORD(sel)};
}

bool TargetProgram::Activate() const {
    if (!m_window) return false;
    // Asked again while it is not in front: a program started just before may
    // still take the foreground for its own window after the first request.
    // In front is not yet enough: keys typed before its thread has taken the
    // activation and focused its edit go to the window that had the keyboard;
    // and its thread must have waited for input once since, for Wine to have
    // sent its request for the X focus on to the X server.
    const DWORD thread = GetWindowThreadProcessId(m_window, nullptr);
    // The property's handle value is used as a plain number; a property not set yet reads as 0.
    // Only a change from `before` matters, not the value.
    const auto idles = [this] { return reinterpret_cast<UINT_PTR>(GetPropW(m_window, snippettarget::kIdleProp)); };
    bool asked = false;
    UINT_PTR before = 0;
    return PollUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (GetForegroundWindow() != m_window) {
            SetForegroundWindow(m_window);
            // Losing the foreground, or the focus below, makes the earlier request worthless, so a
            // new idle report is asked for once both are back.
            asked = false;
            return false;
        }
        if (!GetGUIThreadInfo(thread, &info) || info.hwndFocus != Edit()) {
            asked = false;
            return false;
        }
        if (!asked) {
            // Read before the request is posted: read afterwards, it could already include the
            // answer, and the wait would never see a change.
            before = idles();
            asked = PostMessageW(m_window, snippettarget::kReportIdle, 0, 0) != FALSE;
            return false;
        }
        return idles() != before;
    });
}

bool TargetProgram::TakeRealKeys() const {
    if (!Activate()) return false;
    const auto keyDowns = [this] {
        return reinterpret_cast<UINT_PTR>(GetPropW(m_window, snippettarget::kKeyDownsProp));
    };
    const UINT_PTR before = keyDowns();
    // A press that is only late does no harm: End again changes nothing.
    constexpr ULONGLONG kPressAgainMs = 1000;
    // With 0 the first round presses at once. After a press at tick 50000, the next one comes at
    // 51000 at the earliest, unless a key down has arrived by then.
    ULONGLONG pressed = 0;
    return PollUntil([&] {
        if (keyDowns() != before) return true;
        if (GetTickCount64() - pressed >= kPressAgainMs) {
            fakeshell::Xdotool(L"key End");
            pressed = GetTickCount64();
        }
        return false;
    });
}

bool TargetProgram::WaitForTitle(const std::wstring& title) const {
    return PollUntil([&] { return WindowTitle(m_window) == title; });
}

void TargetProgram::LetGoOfClipboard() const { PostMessageW(m_window, snippettarget::kLetGo, 0, 0); }

bool TargetProgram::WaitForText(const std::wstring& text, bool pump) const {
    if (pump) return PollUntil([&] { return Text() == text; });
    return korvtest::WaitUntil([&] { return Text() == text; });
}

// Both ends must equal `position`: a selection from 3 to 5 does not pass for a caret at 5.
bool TargetProgram::WaitForCaret(int position) const {
    return PollUntil([&] { return Selection() == std::make_pair(position, position); });
}

bool OwnerWindow::Create() {
    fw::WindowClassSpec cls;
    cls.name = kOwnerClass;
    if (!RegisterWindowClass(cls)) return false;
    fw::WindowSpec spec;
    spec.className = kOwnerClass;
    spec.title = L"Korvala snippet test owner";
    // No WS_VISIBLE, so the window stays hidden, yet it is a real top-level window that can own
    // the clipboard and dialogs.
    spec.style = WS_POPUP;
    return fw::Window::Create(spec);
}

LRESULT OwnerWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The range from WM_APP up also takes in registered messages (0xC000 and up). With a handler
    // set they end here with result 0; without one they go to the base class.
    if (msg >= WM_APP && onMessage) {
        onMessage(msg, wp, lp);
        return 0;
    }
    return fw::Window::OnMessage(msg, wp, lp);
}

// Registered once per process; the system gives the same number for the same name to every process
// in the session.
UINT PrivateFormat() {
    static const UINT f = RegisterClipboardFormatW(L"Korvala.TestPrivate");
    return f;
}

bool PutUserClipboard(HWND owner, const std::wstring& text, const std::string& privateBytes) {
    if (!OpenClipboard(owner)) return false;
    // Also makes `owner` the clipboard owner, so it has to come before the data is set.
    EmptyClipboard();
    auto put = [](UINT format, const void* bytes, size_t size) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        if (!block) return false;
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
        // On success the block belongs to the system and must not be freed; on failure it is still
        // ours.
        if (SetClipboardData(format, block)) return true;
        GlobalFree(block);
        return false;
    };
    // The text goes with its terminating null: "ab" takes (2 + 1) * 2 = 6 bytes. If the text
    // fails, the private format is not tried.
    const bool ok = put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t)) &&
                    put(PrivateFormat(), privateBytes.data(), privateBytes.size());
    CloseClipboard();
    return ok;
}

std::optional<std::string> ClipboardBytes(HWND owner, UINT format) {
    if (!OpenClipboard(owner)) return std::nullopt;
    std::optional<std::string> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        if (const void* p = GlobalLock(data)) {
            // GlobalSize may be larger than what was asked for when the block was allocated, so
            // the bytes can have a tail behind the data.
            bytes = std::string(static_cast<const char*>(p), GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

std::optional<std::wstring> ClipboardText(HWND owner) {
    const std::optional<std::string> bytes = ClipboardBytes(owner, CF_UNICODETEXT);
    if (!bytes) return std::nullopt;
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
    // Cuts off the terminator and any tail of the block: 8 bytes holding "ab" make 4 characters,
    // of which 2 remain.
    const size_t end = text.find(L'\0');
    if (end != std::wstring::npos) text.resize(end);
    return text;
}

int ClipboardFormatCount() { return CountClipboardFormats(); }

std::optional<std::vector<std::pair<UINT, std::string>>> ClipboardSnapshot(HWND owner) {
    if (!OpenClipboard(owner)) return std::nullopt;
    std::vector<std::pair<UINT, std::string>> formats;
    // 0 starts the enumeration and 0 ends it. Formats that the system converts from others are
    // listed too, such as CF_TEXT beside CF_UNICODETEXT.
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        std::string bytes;
        HANDLE data = GetClipboardData(f);
        const SIZE_T size = data ? GlobalSize(data) : 0;
        if (const void* p = size ? GlobalLock(data) : nullptr) {
            bytes.assign(static_cast<const char*>(p), size);
            GlobalUnlock(data);
        }
        formats.emplace_back(f, std::move(bytes));
    }
    CloseClipboard();
    return formats;
}

size_t KeyRecord::Events() const {
    size_t n = 0;
    for (const auto& c : chunks)
        n += c.size();
    return n;
}

std::wstring KeyRecord::TypedText() const {
    std::wstring text;
    for (const auto& chunk : chunks) {
        for (const INPUT& in : chunk) {
            // Key ups are skipped, or each character would count twice. A character outside the
            // basic plane comes as two Unicode events, whose halves join again in order.
            if (in.type != INPUT_KEYBOARD || (in.ki.dwFlags & KEYEVENTF_KEYUP)) continue;
            if (in.ki.dwFlags & KEYEVENTF_UNICODE)
                text += static_cast<wchar_t>(in.ki.wScan);
            else if (in.ki.wVk == VK_RETURN)
                text += L'\n';
            else if (in.ki.wVk == VK_TAB)
                text += L'\t';
        }
    }
    return text;
}

int KeyRecord::Presses(WORD vk) const {
    int n = 0;
    for (const auto& chunk : chunks)
        for (const INPUT& in : chunk)
            if (in.ki.wVk == vk && !(in.ki.dwFlags & (KEYEVENTF_KEYUP | KEYEVENTF_UNICODE))) ++n;
    return n;
}

namespace {

// The callbacks share ownership of the record, so it stays valid for as long as any copy of them
// exists.
korv::SnippetPlatform Recording(const std::shared_ptr<KeyRecord>& record, bool forward,
                                std::function<HWND()> foreground, std::function<UINT(const INPUT*, UINT)> sendInput) {
    korv::SnippetPlatform p;
    p.foreground = std::move(foreground);
    p.sendInput = [record, forward, sendInput](const INPUT* events, UINT count) -> UINT {
        // Recorded before anything is sent, so a chunk that `sendInput` refuses or takes only in
        // part is still in the record in full. With neither `sendInput` nor `forward`, all events
        // are reported as sent.
        record->chunks.emplace_back(events, events + count);
        if (sendInput) return sendInput(events, count);
        return forward ? SendInput(count, const_cast<INPUT*>(events), sizeof(INPUT)) : count;
    };
    p.pause = [record, forward](DWORD ms) {
        record->pauses.push_back(ms);
        if (forward) Sleep(ms);
    };
    return p;
}

}  // namespace

// `m_record` is declared before `m_seam` and so already exists when Recording copies it; swapping
// the two members would hand over an empty pointer.
RecordingPlatform::RecordingPlatform(bool forward, std::function<HWND()> foreground,
                                     std::function<UINT(const INPUT*, UINT)> sendInput)
    : m_seam(Recording(m_record, forward, std::move(foreground), std::move(sendInput))) {}

}  // namespace snippettest
