// The program's modal depth: every modal loop the framework runs (dialogs,
// message boxes, menus, the common dialogs and drag loops) counts while it is
// on the stack, answered by a seam or not, and nested loops add up.
#include "fw/CommonDialogs.h"
#include "fw/Dialog.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "fw/MessageBoxSeam.h"
#include "fw/ModalDepth.h"
#include "fw/PopupMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

int Depth() { return fw::ModalDepth::Program().Depth(); }

// Each handler notes the depth at the moment the framework asks it, so the numbers in `seen`
// follow the order of the calls below.
TEST(ModalDepth, EveryModalLoopOfTheFrameworkCountsForTheProgram) {
    std::vector<int> seen;
    fw::DialogSeam::Handlers h;
    h.messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) {
        seen.push_back(Depth());
        return IDOK;
    };
    // This handler and the next ones choose nothing, as if the user had cancelled; only the depth
    // they note matters.
    h.openFile = [&](HWND, const fw::FileDialogOptions&) {
        seen.push_back(Depth());
        return std::vector<std::wstring>{};
    };
    h.saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> {
        seen.push_back(Depth());
        return std::nullopt;
    };
    h.folder = [&](HWND, const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
        seen.push_back(Depth());
        return std::nullopt;
    };
    h.color = [&](HWND, COLORREF) -> std::optional<COLORREF> {
        seen.push_back(Depth());
        return std::nullopt;
    };
    h.font = [&](HWND, const LOGFONTW&) -> std::optional<LOGFONTW> {
        seen.push_back(Depth());
        return std::nullopt;
    };
    h.task = [&](HWND, const fw::TaskDialogOptions&) {
        seen.push_back(Depth());
        return fw::TaskDialogResult{};
    };
    // A dialog whose user opens a message box: the loops add up.
    h.modal = [&](HWND dialog) {
        seen.push_back(Depth());
        fw::ShowMessageBox(dialog, L"inner", L"", MB_OK);
        // Posted and not sent, so IDOK is handled by the dialog's message loop after this handler
        // has returned, and DoModal then ends with IDOK.
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    };
    fw::DialogSeam seam(h);
    // Menus have a seam of their own. Zero stands for a menu closed without a choice.
    fw::MenuTrackSeam menus([&](HMENU, HWND, POINT) {
        seen.push_back(Depth());
        return 0u;
    });
    // Installing the seams must not count by itself; only a running loop does.
    ASSERT_EQ(Depth(), 0);

    fw::ShowMessageBox(nullptr, L"text", L"", MB_OK);
    fw::ShowOpenFileDialog(nullptr, {});
    fw::ShowSaveFileDialog(nullptr, {});
    fw::ShowFolderDialog(nullptr, L"", L"");
    fw::ShowColorDialog(nullptr, 0, false);
    fw::ShowFontDialog(nullptr, LOGFONTW{}, 0);
    fw::ShowTaskDialog(nullptr, {});
    fw::PopupMenu menu;
    menu.AddItem(1, L"one");
    menu.TrackCommand(nullptr, POINT{0, 0}, 0);
    korvtest::DialogTemplateBuilder b(WS_POPUP | WS_CAPTION, 100, 40, L"Dialog");
    b.Add(korvtest::kButtonClass, IDOK, L"OK", BS_DEFPUSHBUTTON, 5, 5, 40, 14);
    fw::Dialog dialog(fw::DialogTemplate::FromMemory(b.Data()));
    EXPECT_EQ(dialog.DoModal(nullptr), IDOK);

    // The seven common dialogs and message boxes give 1 each, the menu gives the eighth 1 and the
    // dialog the ninth. The box opened from within the dialog runs on top of it and gives 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
    // Each loop has taken back its own count, the nested ones too; a missing decrement would leave
    // a rest here.
    EXPECT_EQ(Depth(), 0);
}

}  // namespace
