// Base of every window the program creates. A derived class registers its
// class with RegisterWindowClass, calls Create, and reacts in OnMessage with a
// switch that calls named handlers. The owner holds the object and destroys
// the window (Destroy or the destructor); a window never deletes itself.
//
// Clean-up that belongs to the window (hints, captures, hooks, payloads) goes
// into OnDestroy, which runs once whichever way the window goes: Destroy, the
// system (its parent or owner went) or the object's deletion. For the last
// one, a class that overrides OnDestroy calls Destroy() first thing in its
// destructor: once the base destructor runs, the derived part is gone and no
// message reaches it.
#pragma once

#include "fw/Win32.h"

namespace fw {

// The module that holds this program's code and resources.
HINSTANCE ModuleInstance();

struct WindowClassSpec {
    const wchar_t* name = nullptr;
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
};

struct WindowSpec {
    const wchar_t* className = nullptr;  // registered with RegisterWindowClass
    const wchar_t* title = L"";
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Owner of a top-level window, parent of a WS_CHILD window, or
    // HWND_MESSAGE for a message-only window.
    HWND parent = nullptr;
    UINT_PTR childId = 0;  // control id of a WS_CHILD window
};

class Window {
public:
    Window() = default;
    // Destroys a window that still exists; by then no message, and no
    // OnDestroy, reaches a derived class any more.
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False when the window exists already, CreateWindowExW fails (the
    // system error is then in LastError()) or the class is not one of
    // RegisterWindowClass (the window is destroyed again).
    bool Create(const WindowSpec& spec);
    void Destroy();

    HWND Hwnd() const { return m_hwnd; }
    DWORD LastError() const { return m_lastError; }

    // Setting an id that runs already restarts it with the new interval.
    bool StartTimer(UINT_PTR id, UINT intervalMs);
    void StopTimer(UINT_PTR id);

    // Registers a class whose procedure dispatches to OnMessage. A class that
    // exists already counts as registered when it uses the same procedure.
    static bool RegisterWindowClass(const WindowClassSpec& spec);

    // The fw window object behind a window of this process, or null.
    static Window* FromHwnd(HWND hwnd);

    // Called by the message loop for every message aimed at this window or one
    // of its descendants before it is dispatched; true consumes the message.
    virtual bool PreTranslateMessage(MSG& msg);

protected:
    // Every message of the window, from the first one (before WM_NCCREATE for
    // overlapped windows) to WM_NCDESTROY. The default is DefWindowProcW.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The window's clean-up, at WM_DESTROY before OnMessage sees it; the
    // window and its children still exist.
    virtual void OnDestroy();

private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    void Attach(HWND hwnd);
    void Detach();

    HWND m_hwnd = nullptr;
    DWORD m_lastError = 0;
};

}  // namespace fw
