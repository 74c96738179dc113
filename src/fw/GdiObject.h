#pragma once

#include "fw/Win32.h"

#include <utility>

namespace fw {

// Move-only owner of a GDI object (HFONT, HBRUSH, HPEN, HBITMAP, HRGN).
// Deselect it from every DC before it goes: SelectScope does that.
template <typename T>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T h) : m_handle(h) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : m_handle(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    T Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    void Reset(T h = nullptr) {
        if (m_handle) DeleteObject(m_handle);
        m_handle = h;
    }
    T Release() { return std::exchange(m_handle, nullptr); }

private:
    T m_handle = nullptr;
};

}  // namespace fw
