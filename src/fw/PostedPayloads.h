// Heap objects handed to a window with a posted message. Any process on the
// desktop can post to our windows, so an lParam is never taken for a pointer:
// the sender registers the object and posts its token, and the receiver takes
// the object back by token. A token that was never issued, was taken already
// or belongs to another registry gives nothing. Tokens are random, so a
// stranger cannot guess a live one either; still, keep everything a handler
// trusts in the payload, not in wParam.
//
// One registry per private message. Post and Take may run on any thread.
// Close (when the receiving window goes away) frees every outstanding object
// without handing it out and refuses later ones.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

namespace fw {

template <typename T>
class PostedPayloads {
public:
    PostedPayloads() = default;
    PostedPayloads(const PostedPayloads&) = delete;
    PostedPayloads& operator=(const PostedPayloads&) = delete;

    // Posts msg with the payload's token in lParam. On failure (no window, a
    // closed registry, a full queue) the payload is freed here and the result
    // is false; on success the receiver owns it through Take.
    bool Post(HWND hwnd, UINT msg, WPARAM wp, std::unique_ptr<T> payload) {
        if (!hwnd || !payload) return false;
        const LPARAM token = Add(payload);
        if (token == 0) return false;  // payload freed on return
        if (PostMessageW(hwnd, msg, wp, token)) return true;
        Take(token);
        return false;
    }

    // The payload behind a received token, or null for anything this registry
    // does not hold.
    std::unique_ptr<T> Take(LPARAM token) {
        std::unique_ptr<T> out;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_items.find(token);
        if (it != m_items.end()) {
            out = std::move(it->second);
            m_items.erase(it);
        }
        return out;
    }

    void Close() {
        std::map<LPARAM, std::unique_ptr<T>> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
            dropped.swap(m_items);
        }
        // Freed outside the lock: a payload's destructor may post again.
    }

    size_t Outstanding() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_items.size();
    }

private:
    // Leaves the payload with the caller when the registry is closed, so that
    // it is never freed under the lock.
    LPARAM Add(std::unique_ptr<T>& payload) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return 0;
        LPARAM token = 0;
        while (token == 0 || m_items.count(token))
            token = static_cast<LPARAM>(m_random() >> 1);
        m_items.emplace(token, std::move(payload));
        return token;
    }

    mutable std::mutex m_mutex;
    std::map<LPARAM, std::unique_ptr<T>> m_items;
    static uint64_t Seed() {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }

    std::mt19937_64 m_random{Seed()};  // 0 is never a token
    bool m_closed = false;
};

}  // namespace fw
