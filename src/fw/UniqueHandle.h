// Move-only owners of kernel and other system handles. Each traits type names
// the handle type, its invalid value and how it is closed. Null and
// INVALID_HANDLE_VALUE both count as invalid for kernel handles, because
// CreateFileW and FindFirstFileW report failure with the latter.
#pragma once

#include "fw/Win32.h"

#include <utility>

namespace fw {

template <typename Traits>
class UniqueHandleT {
public:
    using Type = typename Traits::Type;

    UniqueHandleT() = default;
    explicit UniqueHandleT(Type h) : m_handle(h) {}
    ~UniqueHandleT() { Reset(); }
    UniqueHandleT(const UniqueHandleT&) = delete;
    UniqueHandleT& operator=(const UniqueHandleT&) = delete;
    UniqueHandleT(UniqueHandleT&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandleT& operator=(UniqueHandleT&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Type Get() const { return m_handle; }
    bool IsValid() const { return Traits::IsValid(m_handle); }
    explicit operator bool() const { return IsValid(); }

    void Reset(Type h = Traits::Invalid()) {
        if (Traits::IsValid(m_handle)) Traits::Close(m_handle);
        m_handle = h;
    }
    Type Release() { return std::exchange(m_handle, Traits::Invalid()); }
    // Closes the current handle and returns the slot for an out-parameter.
    Type* Put() {
        Reset();
        return &m_handle;
    }

private:
    Type m_handle = Traits::Invalid();
};

struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { FindClose(h); }
};

struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};

using UniqueHandle = UniqueHandleT<KernelHandleTraits>;
using UniqueFindHandle = UniqueHandleT<FindHandleTraits>;
using UniqueRegKey = UniqueHandleT<RegKeyTraits>;

}  // namespace fw
