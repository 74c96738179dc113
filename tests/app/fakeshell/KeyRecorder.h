// A low-level keyboard hook of the test that notes every key event that
// reaches it. Installed before the hook under test, it is called after it
// and sees only what that hook passed on.
#pragma once

#include "app/InputHooks.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"
#include "support/Waits.h"

#include <functional>
#include <mutex>
#include <vector>

namespace fakeshell {

// Notes the keyboard events a low-level hook receives and lets a test wait for a key's release.
// The hook procedure has no context argument, so it finds the recorder through a static pointer
// that holds one recorder at a time. It appends each event under the mutex and then signals an
// event, which wakes WaitForRelease to search the list again. Key and Send build and inject the
// input, which tells itself apart from marked injections by extraInfo.
struct RecordedKey {
    DWORD vk;
    bool down;
    DWORD flags;
    ULONG_PTR extraInfo;

    bool Marked() const { return extraInfo == korv::kInjectionMark; }
};

class KeyRecorder {
public:
    // The pointer is set before the hook starts, so the first event already finds its recorder.
    KeyRecorder() {
        Instance() = this;
        m_ok = m_thread.Start(WH_KEYBOARD_LL, &Proc);
    }
    // Stops the hook while the pointer and the members Proc uses still exist.
    ~KeyRecorder() {
        m_thread.Stop();
        Instance() = nullptr;
    }
    KeyRecorder(const KeyRecorder&) = delete;
    KeyRecorder& operator=(const KeyRecorder&) = delete;

    bool Ok() const { return m_ok; }

    std::vector<RecordedKey> Keys() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_keys;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keys.clear();
    }
    // Waits until `count` unmarked releases of vk have passed (keys are
    // recorded in order).
    bool WaitForRelease(DWORD vk, DWORD timeoutMs = korvtest::kWaitLimitMs, size_t count = 1) {
        // The list is searched from its start on every pass, so releases recorded before the call
        // count too; call Clear first to wait for new ones.
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                size_t seen = 0;
                for (const RecordedKey& k : m_keys)
                    if (k.vk == vk && !k.down && !k.Marked() && ++seen == count) return true;
            }
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) return false;
            // The event resets itself after one wait. A key recorded between the search and this
            // line leaves it signalled, so the wait returns at once and the key is not missed.
            WaitForSingleObject(m_changed.Get(), static_cast<DWORD>(deadline - now));
        }
    }

private:
    static KeyRecorder*& Instance() {
        static KeyRecorder* instance = nullptr;
        return instance;
    }

    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) noexcept {
        KeyRecorder* self = Instance();
        if (code == HC_ACTION && self) {
            const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
            {
                std::lock_guard<std::mutex> lock(self->m_mutex);
                self->m_keys.push_back(
                    RecordedKey{key->vkCode, wp == WM_KEYDOWN || wp == WM_SYSKEYDOWN, key->flags, key->dwExtraInfo});
            }
            SetEvent(self->m_changed.Get());
        }
        return CallNextHookEx(nullptr, code, wp, lp);
    }

    mutable std::mutex m_mutex;
    std::vector<RecordedKey> m_keys;
    fw::UniqueHandle m_changed{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    fw::HookThread m_thread;
    bool m_ok = false;
};

inline INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

inline bool Send(std::vector<INPUT> inputs) {
    const UINT count = static_cast<UINT>(inputs.size());
    return SendInput(count, inputs.data(), sizeof(INPUT)) == count;
}

}  // namespace fakeshell
