// One page of the new-entry dialog. Every page's controls live in the
// dialog's one template; the dialog shows the current page's and hides the
// others'.
#pragma once

#include "fw/Win32.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace korv {

class CNewEntryDlg;

class INewEntryPage {
public:
    virtual ~INewEntryPage() = default;

    // The text in the page list.
    virtual std::wstring Title() const = 0;
    // The dialog's controls that belong to the page.
    virtual std::vector<int> ControlIds() const = 0;
    // Texts set and controls filled once, before the first selection.
    virtual void InitControls(CNewEntryDlg& dialog) = 0;
    // Each time the page becomes current.
    virtual void OnShow(CNewEntryDlg&) {}
    // True when handled.
    virtual bool OnCommand(CNewEntryDlg&, int /*id*/, int /*code*/) { return false; }
    // True when handled, with the notification's result in `result`.
    virtual bool OnNotify(CNewEntryDlg&, const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // Whether the Add button may be enabled.
    virtual bool CanCreate(CNewEntryDlg& dialog) = 0;
    // Appends the paths of what it created; true when the dialog may close.
    virtual bool Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) = 0;
};

// The group's or script's file written by `write` at `path` (empty when no
// free name was left in `folder`), logged as "<what> angelegt: " or, at warn
// level, "<what> nicht anlegbar: "; on success the path joins `created`.
bool WritePageFile(const std::wstring& path, const std::wstring& folder, const std::wstring& what,
                   const std::function<bool(const std::wstring& path)>& write, std::vector<std::wstring>& created);

}  // namespace korv
