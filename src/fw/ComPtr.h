#pragma once

#include "fw/Win32.h"

#include <unknwn.h>

#include <utility>

namespace fw {

// Move-only owner of one COM reference.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller owns (no AddRef).
    explicit ComPtr(T* p) : m_ptr(p) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : m_ptr(other.Detach()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    void Reset(T* p = nullptr) {
        if (m_ptr) m_ptr->Release();
        m_ptr = p;
    }
    T* Detach() { return std::exchange(m_ptr, nullptr); }
    // Releases the current reference and returns the slot for an out-parameter.
    T** Put() {
        Reset();
        return &m_ptr;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

private:
    T* m_ptr = nullptr;
};

}  // namespace fw
