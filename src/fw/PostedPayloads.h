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
// without handing it out and refuses later ones. A registry that serves many
// windows frees the untaken objects of one with DropFor: a message to a
// window that is gone, or that no longer takes it, never comes back for them.
#pragma once

#include "fw/Win32.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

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
        return Post(hwnd, msg, wp, std::move(payload), [] { return true; });
    }
    // The same, refused when `wanted` (asked under the registry's lock, so
    // that a DropFor after it sees the payload) answers false.
    template <typename Wanted>
    bool Post(HWND hwnd, UINT msg, WPARAM wp, std::unique_ptr<T> payload, Wanted&& wanted) {
        if (!hwnd || !payload) return false;
        const LPARAM token = Add(hwnd, payload, wanted);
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
            out = std::move(it->second.payload);
            m_items.erase(it);
        }
        return out;
    }

    // Frees the objects posted to that window and not taken yet.
    void DropFor(HWND hwnd) {
        std::vector<std::unique_ptr<T>> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_items.begin(); it != m_items.end();) {
                if (it->second.hwnd == hwnd) {
                    dropped.push_back(std::move(it->second.payload));
                    it = m_items.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Freed outside the lock, as in Close.
    }

    void Close() {
        std::map<LPARAM, Item> dropped;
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
    struct Item {
        HWND hwnd = nullptr;
        std::unique_ptr<T> payload;
    };

    // Leaves the payload with the caller when the registry is closed or the
    // payload is not wanted, so that it is never freed under the lock.
    template <typename Wanted>
    LPARAM Add(HWND hwnd, std::unique_ptr<T>& payload, Wanted& wanted) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed || !wanted()) return 0;
        LPARAM token = 0;
        while (token == 0 || m_items.count(token))
            token = static_cast<LPARAM>(m_random() >> 1);
        m_items.emplace(token, Item{hwnd, std::move(payload)});
        return token;
    }

    mutable std::mutex m_mutex;
    std::map<LPARAM, Item> m_items;
    static uint64_t Seed() {
        std::random_device device;
        return (static_cast<uint64_t>(device()) << 32) ^ device();
    }

    std::mt19937_64 m_random{Seed()};  // 0 is never a token
    bool m_closed = false;
};

}  // namespace fw
