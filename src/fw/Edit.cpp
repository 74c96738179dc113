/*
 * Wraps an edit control and routes its messages through a window subclass. Create and Attach
 * install SubclassProc with the object's address as its data; it passes messages to the virtual
 * OnMessage, and Default hands them on to the control. When the window dies first, WM_NCDESTROY
 * clears the object; when the object dies first, the destructor removes the subclass.
 */
#include "fw/Edit.h"

#include "fw/Fault.h"
#include "fw/Window.h"
#include "fw/WindowText.h"

#include <commctrl.h>

namespace fw {

namespace {

constexpr UINT_PTR kSubclassId = 0x4B45;  // any id unique to this procedure

}  // namespace

Edit::~Edit() {
    if (!m_hwnd) return;
    // Both values are copied because Unhook clears them. The subclass goes before the window, so
    // the messages of destruction cannot reach an object whose derived part is already gone.
    HWND hwnd = m_hwnd;
    const bool owned = m_owned;
    Unhook();
    if (owned) DestroyWindow(hwnd);
}

bool Edit::Create(HWND parent, int id, DWORD style, const RECT& r) {
    if (m_hwnd) return false;
    HWND hwnd = CreateWindowExW(0, L"EDIT", L"", style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
    if (!hwnd) return false;
    if (!SetWindowSubclass(hwnd, &Edit::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        DestroyWindow(hwnd);
        return false;
    }
    m_hwnd = hwnd;
    m_owned = true;
    return true;
}

bool Edit::Attach(HWND dialog, int id) {
    if (m_hwnd || !dialog) return false;
    HWND hwnd = GetDlgItem(dialog, id);
    if (!hwnd || !SetWindowSubclass(hwnd, &Edit::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hwnd = hwnd;
    m_owned = false;
    return true;
}

void Edit::Destroy() {
    // m_hwnd is left to SubclassProc, which clears it on WM_NCDESTROY.
    if (m_hwnd) DestroyWindow(m_hwnd);
}

std::wstring Edit::Text() const { return WindowText(m_hwnd); }

void Edit::SetText(const std::wstring& text) const {
    if (m_hwnd) SetWindowTextW(m_hwnd, text.c_str());
}

LRESULT Edit::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }

LRESULT Edit::Default(UINT msg, WPARAM wp, LPARAM lp) { return DefSubclassProc(m_hwnd, msg, wp, lp); }

void Edit::Unhook() {
    RemoveWindowSubclass(m_hwnd, &Edit::SubclassProc, kSubclassId);
    m_hwnd = nullptr;
    m_owned = false;
}

LRESULT CALLBACK Edit::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) noexcept {
    auto* self = reinterpret_cast<Edit*>(data);
    if (msg == WM_NCDESTROY) {
        // This is the last message a window gets: the control finishes its own cleanup, then the
        // subclass is removed. OnMessage is not called for it.
        const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
        if (self->m_hwnd == hwnd) self->Unhook();
        return result;
    }
    try {
        return self->OnMessage(msg, wp, lp);
    } catch (...) {
        ReportFault(L"fw::Edit::OnMessage");
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
}

}  // namespace fw
