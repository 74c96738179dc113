// The system's common dialogs behind small calls: open and save files, choose
// a folder, a colour or a font, and task dialogs. While a DialogSeam is in
// scope each call goes to the seam instead and nothing is shown.
#pragma once

#include "fw/Win32.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace fw {

struct FileFilter {
    std::wstring name;     // "ZIP archive (*.zip)"
    std::wstring pattern;  // "*.zip", or several joined by ';'
};

// "name|pattern|name|pattern||" to its pairs; a name without a pattern and
// anything after the double bar are dropped.
std::vector<FileFilter> ParseFileFilter(const std::wstring& text);

struct FileDialogOptions {
    std::wstring title;             // empty: the system's
    std::wstring filter;            // "name|pattern||"
    std::wstring defaultExtension;  // without the dot, added to a typed name that has none
    std::wstring fileName;          // proposed name
    std::wstring folder;            // first folder shown; empty: the system's choice
    bool multiSelect = false;       // open only
    bool overwritePrompt = true;    // save only: ask before replacing a file
    bool fileMustExist = true;      // open only
    bool pathMustExist = true;
};

// The chosen paths in the dialog's order; empty when cancelled or failed.
std::vector<std::wstring> ShowOpenFileDialog(HWND owner, const FileDialogOptions& options);
std::optional<std::wstring> ShowSaveFileDialog(HWND owner, const FileDialogOptions& options);
std::optional<std::wstring> ShowFolderDialog(HWND owner, const std::wstring& title, const std::wstring& folder);
// The custom colours of the dialog are kept for the life of the process.
// `fullOpen` shows the custom-colour part at once.
std::optional<COLORREF> ShowColorDialog(HWND owner, COLORREF initial, bool fullOpen = false);
// `extraFlags` are CF_ flags added to the dialog's own (screen fonts, no
// vertical fonts, started from the given font).
std::optional<LOGFONTW> ShowFontDialog(HWND owner, const LOGFONTW& initial, DWORD extraFlags = 0);

struct TaskDialogButton {
    int id = 0;
    std::wstring text;
};

struct TaskDialogOptions {
    std::wstring title;
    std::wstring mainInstruction;
    std::wstring content;
    std::wstring footer;
    std::wstring verificationText;  // empty: no check box
    bool verificationChecked = false;
    std::vector<TaskDialogButton> buttons;
    std::vector<TaskDialogButton> radioButtons;
    TASKDIALOG_COMMON_BUTTON_FLAGS commonButtons = 0;
    int defaultButton = 0;
    int defaultRadioButton = 0;
    PCWSTR mainIcon = nullptr;  // TD_WARNING_ICON and the like
    bool allowCancel = true;    // Escape and the close box answer IDCANCEL
    bool commandLinks = false;
};

struct TaskDialogResult {
    HRESULT hr = E_FAIL;  // E_NOINTERFACE without common controls 6
    int button = IDCANCEL;
    int radioButton = 0;
    bool verificationChecked = false;
};

// TaskDialogIndirect is looked up at run time: it exists only with the
// common controls 6 manifest.
TaskDialogResult ShowTaskDialog(HWND owner, const TaskDialogOptions& options);

}  // namespace fw
