#include "fw/Window.h"

#include "fw/Fault.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace fw {

namespace {

// The object whose Create is running on this thread. Overlapped windows get
// WM_GETMINMAXINFO before WM_NCCREATE; this lets that message reach the object.
thread_local Window* t_creating = nullptr;

class CreatingScope {
public:
    explicit CreatingScope(Window* w) : m_previous(t_creating) { t_creating = w; }
    ~CreatingScope() { t_creating = m_previous; }
    CreatingScope(const CreatingScope&) = delete;
    CreatingScope& operator=(const CreatingScope&) = delete;

private:
    Window* m_previous;
};

}  // namespace

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

Window::~Window() {
    if (m_hwnd) {
        // The derived part is gone: the remaining messages go to DefWindowProcW.
        HWND hwnd = m_hwnd;
        Detach();
        DestroyWindow(hwnd);
    }
}

bool Window::RegisterWindowClass(const WindowClassSpec& spec) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = spec.style;
    wc.lpfnWndProc = &Window::StaticProc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = spec.cursor;
    wc.hbrBackground = spec.background;
    wc.hIcon = spec.icon;
    wc.hIconSm = spec.smallIcon;
    wc.lpszClassName = spec.name;
    if (RegisterClassExW(&wc)) return true;
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    return GetClassInfoExW(ModuleInstance(), spec.name, &existing) && existing.lpfnWndProc == &Window::StaticProc;
}

bool Window::Create(const WindowSpec& spec) {
    if (m_hwnd) return false;
    HWND hwnd = nullptr;
    {
        CreatingScope creating(this);
        hwnd = CreateWindowExW(spec.exStyle, spec.className, spec.title ? spec.title : L"", spec.style, spec.x, spec.y,
                               spec.width, spec.height, spec.parent, reinterpret_cast<HMENU>(spec.childId),
                               ModuleInstance(), this);
    }
    m_lastError = hwnd ? 0 : GetLastError();
    if (!hwnd) {
        // A creation refused after the object was attached leaves nothing behind.
        if (m_hwnd) Detach();
        return false;
    }
    if (m_hwnd != hwnd) {
        // A class whose procedure is not ours never reached the object: nobody
        // would own that window, so it goes again.
        if (!m_hwnd) DestroyWindow(hwnd);
        m_lastError = ERROR_INVALID_WINDOW_HANDLE;
        return false;
    }
    return true;
}

void Window::Destroy() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

bool Window::StartTimer(UINT_PTR id, UINT intervalMs) {
    return m_hwnd && SetTimer(m_hwnd, id, intervalMs, nullptr) != 0;
}

void Window::StopTimer(UINT_PTR id) {
    if (m_hwnd) KillTimer(m_hwnd, id);
}

Window* Window::FromHwnd(HWND hwnd) {
    if (!hwnd) return nullptr;
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(hwnd, &pid) || pid != GetCurrentProcessId()) return nullptr;
    // Only windows of our own classes keep an fw object in their user data.
    if (GetClassLongPtrW(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Window::StaticProc)) return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool Window::PreTranslateMessage(MSG&) { return false; }

LRESULT Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(m_hwnd, msg, wp, lp); }

void Window::OnDestroy() {}

void Window::Attach(HWND hwnd) {
    m_hwnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Window::Detach() {
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    m_hwnd = nullptr;
}

LRESULT CALLBACK Window::StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) {
        Window* candidate = t_creating;
        if (candidate && msg == WM_NCCREATE && reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams != candidate)
            candidate = nullptr;
        if (!candidate || candidate->m_hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
        t_creating = nullptr;
        candidate->Attach(hwnd);
        self = candidate;
    }
    if (msg == WM_DESTROY) {
        try {
            self->OnDestroy();
        } catch (...) {
            ReportFault(L"fw::Window::OnDestroy");
        }
    }
    LRESULT result = 0;
    try {
        result = self->OnMessage(msg, wp, lp);
    } catch (...) {
        ReportFault(L"fw::Window::OnMessage");
    }
    // The handler may have freed the object (its destructor clears the user
    // data): only an object still linked to the window is touched.
    if (msg == WM_NCDESTROY && reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) == self &&
        self->m_hwnd == hwnd)
        self->Detach();
    return result;
}

}  // namespace fw
