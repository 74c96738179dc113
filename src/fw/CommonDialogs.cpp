/*
 * Each Show function holds a ModalDepth scope for its whole run, lets an active DialogSeam answer
 * in its place, and only then turns to the system. The file and folder dialogs use the shell's COM
 * file dialog, so the calling thread needs COM initialised; they share one setup helper and one
 * way of turning shell items into paths. The colour, font and task dialogs are looked up by name
 * at run time. Callers see cancel and failure as the same empty result, except from the task
 * dialog, which also reports an HRESULT.
 */
#include "fw/CommonDialogs.h"

#include "fw/ComPtr.h"
#include "fw/DialogSeam.h"
#include "fw/ModalDepth.h"

#include <commdlg.h>
#include <shobjidl.h>

namespace fw {

namespace {

using ChooseColorFn = BOOL(WINAPI*)(LPCHOOSECOLORW);
using ChooseFontFn = BOOL(WINAPI*)(LPCHOOSEFONTW);
using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// comdlg32 is loaded on first use: most runs never open these dialogs.
FARPROC CommonDialogProc(const char* name) {
    // Set once, by the first call. The module is not freed, so addresses taken from it stay valid;
    // a failed load is remembered too, and later calls give null without trying again.
    static HMODULE module = LoadLibraryW(L"comdlg32.dll");
    return module ? GetProcAddress(module, name) : nullptr;
}

// A looked-up function under its real type.
template <typename Fn>
Fn ProcAs(FARPROC proc) {
    // Going through void* avoids the warning some compilers give for a direct cast between unlike
    // function types.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// A null text makes the task dialog leave that part out or use its own default. The pointer
// borrows from the string, which must therefore outlive the dialog call.
const wchar_t* OrNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

// Gives an empty string for a null item and for one without a file system path, such as a virtual
// shell folder.
std::wstring ItemPath(IShellItem* item) {
    std::wstring path;
    PWSTR name = nullptr;
    if (item && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &name)) && name) {
        path = name;
        // The shell allocates the name for the caller, who must free it with COM's task allocator
        // once it is copied.
        CoTaskMemFree(name);
    }
    return path;
}

// Applies what open and save dialogs share; false when the dialog refused.
bool Prepare(IFileDialog* dialog, const FileDialogOptions& o, const std::vector<FileFilter>& filters,
             FILEOPENDIALOGOPTIONS extra) {
    FILEOPENDIALOGOPTIONS flags = 0;
    // Starting from the dialog's current flags keeps the defaults that are not named below.
    if (FAILED(dialog->GetOptions(&flags))) return false;
    // The system's defaults already ask for these; only the options decide.
    flags &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_OVERWRITEPROMPT);
    // FOS_FORCEFILESYSTEM limits the choice to items that have a path, which ItemPath needs.
    // FOS_NOCHANGEDIR keeps browsing from moving the process's current directory, on which
    // relative paths depend.
    flags |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | extra;
    if (o.pathMustExist) flags |= FOS_PATHMUSTEXIST;
    if (FAILED(dialog->SetOptions(flags))) return false;

    // The specs only point into the strings of the filters, so the filters must not change or go
    // away while they are in use.
    std::vector<COMDLG_FILTERSPEC> specs;
    specs.reserve(filters.size());
    for (const FileFilter& f : filters)
        specs.push_back({f.name.c_str(), f.pattern.c_str()});
    if (!specs.empty()) {
        dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        // File type indexes count from one, so this preselects the first pair.
        dialog->SetFileTypeIndex(1);
    }
    // The results of these calls are not checked: a title, extension or name that cannot be set
    // does not stop the dialog from opening.
    if (!o.title.empty()) dialog->SetTitle(o.title.c_str());
    if (!o.defaultExtension.empty()) dialog->SetDefaultExtension(o.defaultExtension.c_str());
    if (!o.fileName.empty()) dialog->SetFileName(o.fileName.c_str());
    // A folder that cannot be resolved, for example because it no longer exists, is skipped and
    // the system picks the starting place.
    if (!o.folder.empty()) {
        ComPtr<IShellItem> folder;
        if (SUCCEEDED(SHCreateItemFromParsingName(o.folder.c_str(), nullptr, IID_IShellItem, folder.PutVoid())))
            dialog->SetFolder(folder.Get());
    }
    return true;
}

}  // namespace

// Cuts the text at the bars, then pairs the parts. "Zip|*.zip|All|*.*||" gives the parts Zip,
// *.zip, All and *.*; the empty part between the last two bars ends the scan, leaving two filters.
// An empty part ends it wherever it stands, so an empty name in the middle drops all that follows.
std::vector<FileFilter> ParseFileFilter(const std::wstring& text) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    // After a single trailing bar, start equals the length. That is still a valid position for
    // substr, which gives the empty part that ends the loop.
    while (start <= text.size()) {
        const size_t bar = text.find(L'|', start);
        const std::wstring part = text.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start);
        if (part.empty()) break;  // the double bar ends the list
        parts.push_back(part);
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    std::vector<FileFilter> filters;
    // The i + 1 test drops a last name that has no pattern: three parts give one filter.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back({parts[i], parts[i + 1]});
    return filters;
}

std::vector<std::wstring> ShowOpenFileDialog(HWND owner, const FileDialogOptions& options) {
    // Declared first, so the scope also covers the seam's answer and ends on every return path.
    ModalDepth::Scope modal(ModalDepth::Program());
    // A seam without this handler answers like a cancel; the real dialog is not a fallback.
    if (const DialogSeam::Handlers* seam = DialogSeam::Active())
        return seam->openFile ? seam->openFile(owner, options) : std::vector<std::wstring>{};
    std::vector<std::wstring> paths;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                dialog.PutVoid()))) {
        OutputDebugStringW(L"fw::ShowOpenFileDialog: no file dialog\n");
        return paths;
    }
    FILEOPENDIALOGOPTIONS extra = 0;
    if (options.multiSelect) extra |= FOS_ALLOWMULTISELECT;
    if (options.fileMustExist) extra |= FOS_FILEMUSTEXIST;
    // Kept in a local that outlives Show, because the file types given to the dialog point into
    // these strings.
    const std::vector<FileFilter> filters = ParseFileFilter(options.filter);
    if (!Prepare(dialog.Get(), options, filters, extra)) return paths;
    if (FAILED(dialog->Show(owner))) return paths;  // cancelled
    ComPtr<IShellItemArray> items;
    if (FAILED(dialog->GetResults(items.Put()))) return paths;
    // Stays 0 when GetCount fails, which leaves the result empty.
    DWORD count = 0;
    items->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        ComPtr<IShellItem> item;
        // One unreadable item, or one without a path, is left out and the rest are still returned.
        if (FAILED(items->GetItemAt(i, item.Put()))) continue;
        std::wstring path = ItemPath(item.Get());
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

std::optional<std::wstring> ShowSaveFileDialog(HWND owner, const FileDialogOptions& options) {
    ModalDepth::Scope modal(ModalDepth::Program());
    if (const DialogSeam::Handlers* seam = DialogSeam::Active())
        return seam->saveFile ? seam->saveFile(owner, options) : std::nullopt;
    ComPtr<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                dialog.PutVoid()))) {
        OutputDebugStringW(L"fw::ShowSaveFileDialog: no file dialog\n");
        return std::nullopt;
    }
    const std::vector<FileFilter> filters = ParseFileFilter(options.filter);
    // Prepare clears the system's own overwrite prompt, so the flag has to be handed back in when
    // the options ask for it.
    if (!Prepare(dialog.Get(), options, filters,
                 options.overwritePrompt ? static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT) : 0))
        return std::nullopt;
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.Put()))) return std::nullopt;
    std::wstring path = ItemPath(item.Get());
    // A choice without a path counts as none, so the system dialog never yields an engaged but
    // empty string.
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<std::wstring> ShowFolderDialog(HWND owner, const std::wstring& title, const std::wstring& folder) {
    ModalDepth::Scope modal(ModalDepth::Program());
    if (const DialogSeam::Handlers* seam = DialogSeam::Active())
        return seam->folder ? seam->folder(owner, title, folder) : std::nullopt;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                dialog.PutVoid()))) {
        OutputDebugStringW(L"fw::ShowFolderDialog: no file dialog\n");
        return std::nullopt;
    }
    // Apart from title and folder the options keep their defaults, so pathMustExist applies here
    // as well.
    FileDialogOptions options;
    options.title = title;
    options.folder = folder;
    // A folder that is chosen must exist, as in the system's default.
    if (!Prepare(dialog.Get(), options, {}, FOS_PICKFOLDERS | FOS_FILEMUSTEXIST)) return std::nullopt;
    if (FAILED(dialog->Show(owner))) return std::nullopt;
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.Put()))) return std::nullopt;
    std::wstring path = ItemPath(item.Get());
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<COLORREF> ShowColorDialog(HWND owner, COLORREF initial, bool fullOpen) {
    ModalDepth::Scope modal(ModalDepth::Program());
    if (const DialogSeam::Handlers* seam = DialogSeam::Active())
        return seam->color ? seam->color(owner, initial) : std::nullopt;
    auto choose = ProcAs<ChooseColorFn>(CommonDialogProc("ChooseColorW"));
    if (!choose) return std::nullopt;
    // The dialog writes the user's mixed colours back through lpCustColors, so the array is
    // static: one set, shared by all callers.
    static COLORREF custom[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                  RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = owner;
    cc.rgbResult = initial;
    cc.lpCustColors = custom;
    // CC_RGBINIT makes the dialog start from rgbResult; without it the initial colour would be
    // ignored.
    cc.Flags = CC_RGBINIT | CC_ANYCOLOR | (fullOpen ? CC_FULLOPEN : 0);
    if (!choose(&cc)) return std::nullopt;
    return cc.rgbResult;
}

std::optional<LOGFONTW> ShowFontDialog(HWND owner, const LOGFONTW& initial, DWORD extraFlags) {
    ModalDepth::Scope modal(ModalDepth::Program());
    if (const DialogSeam::Handlers* seam = DialogSeam::Active())
        return seam->font ? seam->font(owner, initial) : std::nullopt;
    auto choose = ProcAs<ChooseFontFn>(CommonDialogProc("ChooseFontW"));
    if (!choose) return std::nullopt;
    // A copy, because the dialog writes the choice through lpLogFont and the caller's font is
    // const.
    LOGFONTW font = initial;
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = owner;
    cf.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT makes the dialog read the font as its starting selection, not just
    // write to it.
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_NOVERTFONTS | extraFlags;
    if (!choose(&cf)) return std::nullopt;
    return font;
}

TaskDialogResult ShowTaskDialog(HWND owner, const TaskDialogOptions& o) {
    ModalDepth::Scope modal(ModalDepth::Program());
    if (const DialogSeam::Handlers* seam = DialogSeam::Active()) {
        if (seam->task) return seam->task(owner, o);
        // Without a task handler the seam answers as a dialog that ran and was cancelled: button
        // keeps its default IDCANCEL, while the radio button and check box stay as the options
        // preset them.
        TaskDialogResult cancelled;
        cancelled.hr = S_OK;
        cancelled.radioButton = o.defaultRadioButton;
        cancelled.verificationChecked = o.verificationChecked;
        return cancelled;
    }
    TaskDialogResult result;
    // Resolved once, by the first call that gets past the seam; a failed lookup is kept as well,
    // so later calls fail the same way.
    static const auto taskDialog = ProcAs<TaskDialogIndirectFn>([] {
        HMODULE module = LoadLibraryW(L"comctl32.dll");
        return module ? GetProcAddress(module, "TaskDialogIndirect") : nullptr;
    }());
    if (!taskDialog) {
        OutputDebugStringW(L"fw::ShowTaskDialog: TaskDialogIndirect needs common controls 6\n");
        result.hr = E_NOINTERFACE;
        return result;
    }
    // The button entries point into the option texts and the config points into these vectors, so
    // all of them must stay unchanged until taskDialog returns.
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (const TaskDialogButton& b : o.buttons)
        buttons.push_back({b.id, b.text.c_str()});
    std::vector<TASKDIALOG_BUTTON> radios;
    for (const TaskDialogButton& b : o.radioButtons)
        radios.push_back({b.id, b.text.c_str()});

    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof(config);
    config.hwndParent = owner;
    config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW;
    if (o.allowCancel) config.dwFlags |= TDF_ALLOW_DIALOG_CANCELLATION;
    // Command links are only another look for the custom buttons, so the flag is set only when
    // there are some.
    if (o.commandLinks && !buttons.empty()) config.dwFlags |= TDF_USE_COMMAND_LINKS;
    if (o.verificationChecked) config.dwFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    config.dwCommonButtons = o.commonButtons;
    config.pszWindowTitle = OrNull(o.title);
    config.pszMainIcon = o.mainIcon;
    config.pszMainInstruction = OrNull(o.mainInstruction);
    config.pszContent = OrNull(o.content);
    config.pszFooter = OrNull(o.footer);
    config.pszVerificationText = OrNull(o.verificationText);
    config.cButtons = static_cast<UINT>(buttons.size());
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    // Zero, the default in the options, leaves the choice to the dialog, which then takes its
    // first button; the default radio button works alike.
    config.nDefaultButton = o.defaultButton;
    config.cRadioButtons = static_cast<UINT>(radios.size());
    config.pRadioButtons = radios.empty() ? nullptr : radios.data();
    config.nDefaultRadioButton = o.defaultRadioButton;

    int button = 0;
    int radio = 0;
    BOOL verified = FALSE;
    result.hr = taskDialog(&config, &button, &radio, &verified);
    // On failure the locals hold no answer, so the result keeps its defaults: IDCANCEL, radio
    // button 0 and an unchecked box.
    if (SUCCEEDED(result.hr)) {
        result.button = button;
        result.radioButton = radio;
        result.verificationChecked = verified != FALSE;
    }
    return result;
}

}  // namespace fw
