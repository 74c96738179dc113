// An edit control with a message map of its own, either created and owned by
// the program or an edit of a dialog template taken over by subclassing: a
// derived class overrides OnMessage and calls Default for everything it leaves
// to the control. The subclass is removed before the object goes, so no
// message reaches a half-destroyed object.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace fw {

class Edit {
public:
    Edit() = default;
    virtual ~Edit();
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;

    // A child "EDIT" window of the parent; false when it exists already or
    // creation fails.
    bool Create(HWND parent, int id, DWORD style, const RECT& r);
    // Takes over the dialog's edit with that id; the dialog keeps owning the
    // window, which this object never destroys. False when this object holds
    // a control already or there is no such control.
    bool Attach(HWND dialog, int id);
    // The control sees its own destruction: its handlers still run.
    void Destroy();

    HWND Hwnd() const { return m_hwnd; }
    std::wstring Text() const;
    void SetText(const std::wstring& text) const;

protected:
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data) noexcept;
    void Unhook();

    HWND m_hwnd = nullptr;
    bool m_owned = false;
};

}  // namespace fw
