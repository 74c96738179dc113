// An edit control that the program creates and owns, with a message map of its
// own: a derived class overrides OnMessage and calls Default for everything it
// leaves to the control. The subclass is removed before the object goes, so no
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
};

}  // namespace fw
