// What the snippet tests share: the other program with its edit window, the
// owner window of an insertion, the clipboard as a user leaves it, and a
// platform seam that records key input.
#pragma once

#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "core/config/Snippet.h"
#include "fw/Window.h"
#include "snippets/SnippetExpander.h"
#include "snippets/SnippetPlatform.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace snippettest {

// korv_snippet_target.exe: a window of another process whose edit control has
// the keyboard focus.
class TargetProgram {
public:
    TargetProgram() = default;
    ~TargetProgram();
    TargetProgram(const TargetProgram&) = delete;
    TargetProgram& operator=(const TargetProgram&) = delete;

    // Waits until its window reads "ready"; args as the helper takes them.
    bool Start(const std::wstring& args = L"");
    HWND Window() const { return m_window; }
    HWND Edit() const;
    std::wstring Text() const;
    int TextLength() const;
    void SetText(const std::wstring& text) const;
    // The caret (start and end of the selection).
    std::pair<int, int> Selection() const;
    // Gives it the foreground and waits until it has it, its edit has the
    // keyboard and its thread has waited for input once since: under Wine a
    // program asks the X server for the input focus itself after it has taken
    // the foreground, and should the request come through only after a click
    // into another program, that program, in front by then, learns it has
    // lost the X focus and hands the foreground to the desktop.
    bool Activate() const;
    // Activates it for keys typed with xdotool: under Wine the first real key
    // after the start of the program now and then never arrives while a
    // keyboard hook runs, so End (which changes no text and collects nothing)
    // is pressed until one has reached it.
    bool TakeRealKeys() const;
    // Waits until its text equals `text`; with `pump` clear, this thread's
    // messages (and timers) wait meanwhile.
    bool WaitForText(const std::wstring& text, bool pump = true) const;
    // Waits until the caret stands at `position` with nothing selected.
    bool WaitForCaret(int position) const;
    // Waits until the window's title reads `title` ("holding" and "ready" in
    // the "holdafterpaste" mode).
    bool WaitForTitle(const std::wstring& title) const;
    // "holdafterpaste": closes the clipboard it holds.
    void LetGoOfClipboard() const;

private:
    fw::UniqueHandle m_process;
    DWORD m_pid = 0;
    HWND m_window = nullptr;
};

// The name of the X window that has the X server's input focus, as xdotool
// reads it, for the text of a failed wait; this thread's messages are
// dispatched meanwhile. Empty when it cannot be asked.
std::wstring XFocusName();

// A hidden top-level window of this process, as the main window is: owner of
// the clipboard work and of the variables dialog. Messages go to `onMessage`
// when set.
class OwnerWindow : public fw::Window {
public:
    bool Create();
    std::function<void(UINT msg, WPARAM wp, LPARAM lp)> onMessage;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

// A registered format that only the tests use.
UINT PrivateFormat();
// Text and the private format's bytes on the clipboard, as a user's copy.
bool PutUserClipboard(HWND owner, const std::wstring& text, const std::string& privateBytes);
std::optional<std::wstring> ClipboardText(HWND owner);
std::optional<std::string> ClipboardBytes(HWND owner, UINT format);
int ClipboardFormatCount();
// Every format on the clipboard in enumeration order with the bytes of its
// memory block (empty for handle formats); nothing when it cannot be opened.
std::optional<std::vector<std::pair<UINT, std::string>>> ClipboardSnapshot(HWND owner);

// Key events as the seam saw them: each call of SendInput is one chunk.
struct KeyRecord {
    std::vector<std::vector<INPUT>> chunks;
    std::vector<DWORD> pauses;
    size_t Events() const;
    // The text that the Unicode events of all chunks type (key downs only,
    // Enter as "\n", Tab as "\t").
    std::wstring TypedText() const;
    // Key downs of a virtual key.
    int Presses(WORD vk) const;
};

// A seam whose SendInput records; `forward` also hands each chunk to the
// system. `foreground` (when set) replaces the foreground window.
class RecordingPlatform {
public:
    explicit RecordingPlatform(bool forward, std::function<HWND()> foreground = {},
                               std::function<UINT(const INPUT*, UINT)> sendInput = {});
    KeyRecord& Record() { return *m_record; }

private:
    std::shared_ptr<KeyRecord> m_record = std::make_shared<KeyRecord>();
    korv::SnippetPlatformSeam m_seam;
};

std::wstring HelperPath();

korv::Snippet MakeSnippet(const std::wstring& title, const std::wstring& text, const std::wstring& group = L"",
                          const std::wstring& shortcut = L"", const std::wstring& keywords = L"", bool favorite = false,
                          bool isProtected = false);

// The keyboard as the text-expansion hook sees it: letters (lower-cased) and
// the end keys, typed into the window `foreground`, which belongs to the
// program `programs` names for it ("notepad.exe" when none). `composing`:
// an input method composes there. Whether a window is the program's own is
// the system's answer.
struct HookKeyboard {
    HWND foreground = nullptr;
    std::map<HWND, std::wstring> programs;
    bool composing = false;
    korv::ExpanderSystem System();
};

// PumpUntil that also looks every 10 ms: for what another process or thread
// does without a message to this thread.
bool PollUntil(const std::function<bool()>& done);

}  // namespace snippettest
