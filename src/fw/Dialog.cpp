/*
 * Connects a dialog window to a C++ object and runs it modally, modelessly or as a child page.
 * Creation passes the object's pointer to the dialog procedure, which stores it in DWLP_USER at
 * WM_INITDIALOG and from then on routes messages to the virtual handlers. Detach cuts that link,
 * either at WM_NCDESTROY or from the destructor, and a null m_hwnd marks an object without a
 * window. DoModal pumps messages itself until End sets m_ended or the window goes, while a
 * modeless dialog registers with the application's loop.
 */
#include "fw/Dialog.h"

#include "fw/Fault.h"

#include "fw/App.h"
#include "fw/DialogSeam.h"
#include "fw/DialogsInFront.h"
#include "fw/ModalDepth.h"
#include "fw/Window.h"

#include <cstring>
#include <vector>

namespace fw {

namespace {

constexpr WORD kExtendedSignature = 0xFFFF;
// DLGTEMPLATEEX up to its menu: version, signature, help id, extended style,
// style, item count and the four coordinates.
constexpr size_t kExtendedHeaderBytes = 26;
constexpr size_t kExtendedStyleOffset = 12;

// Past a menu or class field: none, an ordinal, or a string.
size_t SkipNameOrOrdinal(const BYTE* base, size_t at, size_t size) {
    if (at + sizeof(WORD) > size) return size;
    WORD first = 0;
    memcpy(&first, base + at, sizeof(first));
    if (first == 0) return at + sizeof(WORD);
    // 0xFFFF is followed by one WORD with the ordinal, hence two WORDs in all.
    if (first == 0xFFFF) return at + 2 * sizeof(WORD);
    while (at + sizeof(WORD) <= size) {
        WORD c = 0;
        memcpy(&c, base + at, sizeof(c));
        at += sizeof(WORD);
        if (c == 0) break;
    }
    return at;
}

}  // namespace

std::vector<DWORD> ScaledTemplate(HINSTANCE module, int id, UINT dpi) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = found ? SizeofResource(module, found) : 0;
    if (!data || size < kExtendedHeaderBytes) return {};
    // Rounded up to whole DWORDs for the alignment a template needs: 30 bytes take 8 DWORDs, the
    // last 2 bytes staying zero.
    std::vector<DWORD> copy((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    BYTE* bytes = reinterpret_cast<BYTE*>(copy.data());
    memcpy(bytes, data, size);
    WORD signature = 0;
    DWORD style = 0;
    memcpy(&signature, bytes + sizeof(WORD), sizeof(signature));
    memcpy(&style, bytes + kExtendedStyleOffset, sizeof(style));
    // The point size exists only with DS_SETFONT; without it the bytes behind the title belong to
    // something else.
    if (signature != kExtendedSignature || !(style & DS_SETFONT)) return {};
    // With no menu, no class and the title "Hi" the offset goes 26, 28, 30, 36, and the point size
    // is the WORD at 36.
    size_t at = SkipNameOrOrdinal(bytes, kExtendedHeaderBytes, size);  // menu
    at = SkipNameOrOrdinal(bytes, at, size);                           // class
    at = SkipNameOrOrdinal(bytes, at, size);                           // title
    if (at + sizeof(WORD) > size) return {};
    WORD points = 0;
    memcpy(&points, bytes + at, sizeof(points));
    // 8 points at 144 dpi become 12. Only the font changes, as the dialog manager derives its
    // units, and so positions and sizes, from it.
    points = static_cast<WORD>(MulDiv(points, static_cast<int>(dpi), 96));
    memcpy(bytes + at, &points, sizeof(points));
    return copy;
}

DialogTemplate DialogTemplate::FromResource(int id, HINSTANCE module) {
    DialogTemplate t;
    t.m_module = module ? module : ModuleInstance();
    t.m_id = id;
    return t;
}

DialogTemplate DialogTemplate::FromMemory(const void* tmpl) {
    DialogTemplate t;
    t.m_module = ModuleInstance();
    t.m_memory = tmpl;
    return t;
}

Dialog::Dialog(const DialogTemplate& tmpl) : m_template(tmpl) {}

// Detaching comes before DestroyWindow, so the messages of the destruction find no object and
// OnDestroy does not run from here.
Dialog::~Dialog() {
    if (!m_hwnd) return;
    HWND hwnd = m_hwnd;
    Detach();
    DestroyWindow(hwnd);
}

Dialog* Dialog::FromHwnd(HWND hwnd) {
    if (!hwnd) return nullptr;
    DWORD pid = 0;
    // DWLP_USER holds a pointer that means something only in this process.
    if (!GetWindowThreadProcessId(hwnd, &pid) || pid != GetCurrentProcessId()) return nullptr;
    // The procedure's address proves that the window is one of these dialogs before DWLP_USER is
    // read as an object. The result is still null before WM_INITDIALOG and after Detach.
    if (GetWindowLongPtrW(hwnd, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&Dialog::StaticDialogProc)) return nullptr;
    return reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
}

HWND Dialog::CreateWindowFromTemplate(HWND parent) {
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (m_template.Memory()) {
        return CreateDialogIndirectParamW(m_template.Module(), static_cast<LPCDLGTEMPLATEW>(m_template.Memory()),
                                          parent, &Dialog::StaticDialogProc, self);
    }
    // An empty copy, from a template that cannot be scaled, falls through to normal creation. The
    // vector needs to live only for the call, which reads the template before it returns.
    if (const UINT dpi = DialogDpiSeam::Current()) {
        const std::vector<DWORD> scaled = ScaledTemplate(m_template.Module(), m_template.ResourceId(), dpi);
        if (!scaled.empty())
            return CreateDialogIndirectParamW(m_template.Module(), reinterpret_cast<LPCDLGTEMPLATEW>(scaled.data()),
                                              parent, &Dialog::StaticDialogProc, self);
    }
    return CreateDialogParamW(m_template.Module(), MAKEINTRESOURCEW(m_template.ResourceId()), parent,
                              &Dialog::StaticDialogProc, self);
}

INT_PTR Dialog::DoModal(HWND owner) {
    if (m_hwnd) return -1;
    ModalDepth::Scope modal(ModalDepth::Program());
    // Like the system's modal dialogs: owned by, and disabling, the top-level window.
    HWND top = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    // Set before the window is created, because End may be called from WM_INITDIALOG and chooses
    // between ending the loop and destroying the window by m_modal.
    m_modal = true;
    m_ended = false;
    m_result = -1;
    // An owner that was already disabled is left so afterwards, since whoever disabled it expects
    // to enable it again.
    const bool disableOwner = top && IsWindowEnabled(top);
    if (disableOwner) EnableWindow(top, FALSE);
    // WM_INITDIALOG may already end the dialog; the window then still exists.
    HWND hwnd = CreateWindowFromTemplate(top);
    if (hwnd) {
        if (!m_ended) {
            // Areas kept in front of every window would cover it otherwise.
            PutDialogInFront(hwnd);
            ShowWindow(hwnd, SW_SHOW);
        }
        if (const DialogSeam::Handlers* seam = DialogSeam::Active()) {
            if (!m_ended && seam->modal) seam->modal(hwnd);
            // What the handler posted still reaches the dialog; then it never waits.
            RunModalLoop(false);
            // Sets m_ended if the handler left the dialog open, so the waiting loop below returns
            // at once.
            if (m_hwnd && !m_ended) End(IDCANCEL);
        }
        RunModalLoop(true);
    }
    // The owner gets the activation back before the dialog disappears.
    if (disableOwner) EnableWindow(top, TRUE);
    // Null when Destroy or something else already destroyed the window during the loop.
    if (m_hwnd) {
        HWND dialog = m_hwnd;
        if (top && GetActiveWindow() == dialog) SetActiveWindow(top);
        DestroyWindow(dialog);
    }
    m_modal = false;
    return hwnd ? m_result : -1;
}

// Checks both m_ended and m_hwnd on each round, because the message just handled may have ended
// the dialog or destroyed its window.
void Dialog::RunModalLoop(bool wait) {
    MSG msg;
    while (!m_ended && m_hwnd) {
        BOOL got = 0;
        if (wait) {
            got = GetMessageW(&msg, nullptr, 0, 0);
        } else {
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) break;
            // PeekMessageW reports WM_QUIT like any other message; 0 gives it the meaning it has
            // with GetMessageW.
            got = msg.message == WM_QUIT ? 0 : 1;
        }
        if (got == -1) break;
        if (got == 0) {
            // The quit belongs to the outer loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            if (!m_ended) m_result = IDCANCEL;
            break;
        }
        // Messages without a window, and those for windows outside this dialog, take the
        // application's normal path so the rest of the program keeps working.
        const bool ours = msg.hwnd && (msg.hwnd == m_hwnd || IsChild(m_hwnd, msg.hwnd));
        if (!ours) {
            App::ProcessMessage(msg);
            continue;
        }
        bool taken = false;
        try {
            taken = PreTranslateThroughPages(msg);
        } catch (...) {
            ReportFault(L"fw::Dialog::PreTranslateMessage");
            // A message whose handler threw is dropped, not passed on to the dialog manager.
            continue;
        }
        // IsDialogMessageW handles Tab, arrows, Enter and Esc and dispatches what it processes;
        // dispatching again would deliver the message twice.
        if (taken || IsDialogMessageW(m_hwnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool Dialog::Create(HWND parent) {
    if (m_hwnd) return false;
    m_modal = false;
    m_ended = false;
    HWND hwnd = CreateWindowFromTemplate(parent);
    // The handler of WM_INITDIALOG may have ended the dialog, which destroys a modeless one at
    // once and clears m_hwnd.
    if (!hwnd || m_hwnd != hwnd) return false;
    // Child pages are not registered: their keys reach them through the surrounding dialog's
    // PreTranslateThroughPages.
    if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
        if (App* app = App::Current()) {
            // The dialog sees its keys before the dialog manager does.
            app->AddModelessDialog(hwnd, [this](MSG& msg) { return PreTranslateThroughPages(msg); });
            // Tells Detach to remove the registration, whose callback holds `this`.
            m_registered = true;
        }
    }
    return true;
}

// A modal window lives on until DoModal destroys it, so a handler may still read its controls
// after this call. A modeless window or page is gone on return. Without a window the result is
// ignored.
void Dialog::End(INT_PTR result) {
    if (!m_hwnd) return;
    m_result = result;
    if (m_modal) {
        m_ended = true;
        // Wakes the modal loop when End comes from outside a dispatched message.
        PostMessageW(m_hwnd, WM_NULL, 0, 0);
        return;
    }
    DestroyWindow(m_hwnd);
}

void Dialog::Destroy() {
    if (m_hwnd) DestroyWindow(m_hwnd);
}

bool Dialog::PreTranslateMessage(MSG&) { return false; }

// Climbs from the message's window to this dialog, asking each page on the way. A window without
// WS_CHILD stops the climb, since GetParent would lead to its owner instead of a parent.
bool Dialog::PreTranslateThroughPages(MSG& msg) {
    const HWND self = m_hwnd;
    for (HWND hwnd = msg.hwnd; hwnd && hwnd != self;) {
        if (!(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) break;
        // Read first: the page's handler may destroy its own window.
        const HWND parent = GetParent(hwnd);
        if (Dialog* page = FromHwnd(hwnd); page && page != this && page->PreTranslateMessage(msg)) return true;
        hwnd = parent;
    }
    return PreTranslateMessage(msg);
}

void Dialog::OnDestroy() {}

bool Dialog::OnInitDialog() { return true; }

void Dialog::OnOK() { End(IDOK); }

void Dialog::OnCancel() { End(IDCANCEL); }

bool Dialog::OnCommand(int, int, HWND) { return false; }

INT_PTR Dialog::SetResult(LRESULT result) {
    if (m_hwnd) SetWindowLongPtrW(m_hwnd, DWLP_MSGRESULT, result);
    // TRUE tells the dialog manager to return the value in DWLP_MSGRESULT to the sender.
    return TRUE;
}

INT_PTR Dialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITDIALOG:
            return OnInitDialog() ? TRUE : FALSE;
        case WM_COMMAND: {
            const int id = LOWORD(wp);
            const int code = HIWORD(wp);
            // OnCommand comes first, so a derived class can take IDOK or IDCANCEL itself. Enter
            // and Esc arrive here too, with code 0, which equals BN_CLICKED.
            if (OnCommand(id, code, reinterpret_cast<HWND>(lp))) return TRUE;
            if (id == IDOK && code == BN_CLICKED) {
                OnOK();
                return TRUE;
            }
            if (id == IDCANCEL && code == BN_CLICKED) {
                OnCancel();
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// Needs a live m_hwnd: the registration and the DWLP_USER link are both removed through it before
// it is cleared.
void Dialog::Detach() {
    if (m_registered) {
        if (App* app = App::Current()) app->RemoveModelessDialog(m_hwnd);
        m_registered = false;
    }
    SetWindowLongPtrW(m_hwnd, DWLP_USER, 0);
    m_hwnd = nullptr;
}

INT_PTR CALLBACK Dialog::StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    Dialog* self = nullptr;
    if (msg == WM_INITDIALOG) {
        self = reinterpret_cast<Dialog*>(lp);
        if (!self) return FALSE;
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, and those after Detach have no
    // object and get default handling.
    if (!self) return FALSE;
    if (msg == WM_DESTROY) {
        try {
            self->OnDestroy();
        } catch (...) {
            ReportFault(L"fw::Dialog::OnDestroy");
        }
    }
    // Stays FALSE when a handler throws, so the message counts as not handled; the exception must
    // not cross into the system's code.
    INT_PTR result = FALSE;
    try {
        result = self->OnMessage(msg, wp, lp);
    } catch (...) {
        ReportFault(L"fw::Dialog::OnMessage");
    }
    // A handler may have freed the object on the last message (its destructor
    // clears the link first): touch it only while it is still linked.
    if (msg == WM_NCDESTROY && reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER)) == self &&
        self->m_hwnd == hwnd)
        self->Detach();
    return result;
}

}  // namespace fw
