// Base of every dialog: modal, modeless, or a child page inside another
// dialog, from a .rc template or one built in memory. A derived class reacts
// in OnInitDialog, OnOK, OnCancel and OnCommand, or in OnMessage for anything
// else. The owner holds the object; a dialog never deletes itself.
//
// As with fw::Window, the dialog's clean-up goes into OnDestroy, which runs
// once however the window goes; a class that overrides it calls Destroy()
// first thing in its destructor.
//
// Modal dialogs run their own message loop, so that PreTranslateMessage sees
// their keys before the dialog manager does: first that of the child page a
// message is aimed at (innermost page first), then the dialog's own; modeless
// dialogs get the same from the application's loop. While a DialogSeam is in scope
// the loop hands the live dialog to the seam instead of waiting for the user.
// A quit message that arrives during a modal loop ends the dialog with
// IDCANCEL and is posted again for the outer loop.
#pragma once

#include "fw/Seam.h"
#include "fw/Win32.h"

#include <vector>

namespace fw {

// The display DPI that dialogs made from resource templates are laid out for,
// as the dialog manager does on such a display: the template's font (given
// for 96 dpi) scaled, and with it every dialog unit. 0, the default, makes
// them for the display they are on. Tests lay dialogs out at another DPI than
// the display's with it (and with a DpiSeam for the code's own lengths).
using DialogDpiSeam = Seam<UINT, struct DialogDpiTag>;

// Where a dialog's template comes from.
class DialogTemplate {
public:
    // A dialog resource of the module (this program's when null).
    static DialogTemplate FromResource(int id, HINSTANCE module = nullptr);
    // A DLGTEMPLATE or DLGTEMPLATEEX in memory (DWORD aligned) that stays
    // valid while the dialog is being created.
    static DialogTemplate FromMemory(const void* tmpl);

    HINSTANCE Module() const { return m_module; }
    int ResourceId() const { return m_id; }
    const void* Memory() const { return m_memory; }

private:
    HINSTANCE m_module = nullptr;
    int m_id = 0;
    const void* m_memory = nullptr;
};

// A copy of the dialog resource whose font is scaled for the DPI; empty when
// the template is not a DLGTEMPLATEEX with a font.
std::vector<DWORD> ScaledTemplate(HINSTANCE module, int id, UINT dpi);

class Dialog {
public:
    explicit Dialog(const DialogTemplate& tmpl);
    // Clears the window's link to the object first, so no message reaches a
    // half-destroyed derived class, then destroys a window that still exists.
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The value given to End, or -1 when the dialog could not be created.
    // The owner (its top-level window) is disabled while the dialog runs.
    INT_PTR DoModal(HWND owner);
    // A modeless dialog (registered with the application's message loop for
    // keyboard navigation), or a child page when the template has WS_CHILD.
    // False when it exists already or cannot be created.
    bool Create(HWND parent);
    // Ends a modal dialog with the result; destroys a modeless one or a page.
    void End(INT_PTR result);
    // Destroys the window now, whatever kind it is (a modal loop then ends
    // with the result set last, -1 when none).
    void Destroy();

    HWND Hwnd() const { return m_hwnd; }
    HWND Item(int id) const { return m_hwnd ? GetDlgItem(m_hwnd, id) : nullptr; }
    bool IsModal() const { return m_modal; }
    // A modal dialog that End was called for and that closes once its
    // message handling returns.
    bool IsEnded() const { return m_ended; }

    // The dialog object behind a window of this process, or null.
    static Dialog* FromHwnd(HWND hwnd);

    // Called for every message aimed at the dialog or its controls before the
    // dialog manager sees it; true consumes the message.
    virtual bool PreTranslateMessage(MSG& msg);
    // PreTranslateMessage of each child page between the message's window and
    // this dialog, innermost first, then this dialog's own; true as soon as
    // one consumes the message.
    bool PreTranslateThroughPages(MSG& msg);

protected:
    // The result of WM_INITDIALOG: true lets the system set the focus.
    virtual bool OnInitDialog();
    // Default: End(IDOK) and End(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();
    // True when handled; IDOK and IDCANCEL that are not handled here go to
    // OnOK and OnCancel.
    virtual bool OnCommand(int id, int code, HWND control);
    // Every message from WM_INITDIALOG to WM_NCDESTROY, with the meaning of a
    // dialog procedure's result (FALSE: not handled). The default dispatches
    // to the handlers above; derived classes call it for what they leave.
    virtual INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // The dialog's clean-up, at WM_DESTROY before OnMessage sees it.
    virtual void OnDestroy();

    // For handlers of messages whose result travels in DWLP_MSGRESULT.
    INT_PTR SetResult(LRESULT result);

private:
    static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept;
    HWND CreateWindowFromTemplate(HWND parent);
    // Until the dialog ends; without `wait` only while messages are queued.
    void RunModalLoop(bool wait);
    void Detach();

    DialogTemplate m_template;
    HWND m_hwnd = nullptr;
    bool m_modal = false;
    bool m_ended = false;
    bool m_registered = false;
    INT_PTR m_result = -1;
};

}  // namespace fw
