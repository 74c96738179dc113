// The snippets page as the user meets it: the real area dialog on a snippets
// area's record, run through the dialog seam, with the message boxes, the
// task dialog, the file dialogs and the pop-up menus answered by the test.
#pragma once

#include "core/Texts.h"
#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaDlg.h"
#include "dialogs/area/SnippetCfgDlg.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "fw/PopupMenu.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace snippetpage {

inline korv::AreaCfg SnippetsArea(const std::wstring& text, const std::wstring& mode = L"copy", int clearSec = 30) {
    korv::AreaCfg a;
    a.id = L"area-s";
    a.title = L"Bausteine";
    a.kind = L"snippets";
    a.layout = L"standard";
    a.snippetText = text;
    a.snippetMode = mode;
    a.snippetClearSec = clearSec;
    return a;
}

struct Box {
    std::wstring text;
    UINT type = 0;
};

struct MenuEntry {
    UINT command = 0;
    std::wstring text;
    bool grayed = false;
};

inline std::vector<MenuEntry> EntriesOf(HMENU menu) {
    std::vector<MenuEntry> entries;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        entries.push_back({info.wID, text, (info.fState & MFS_GRAYED) != 0});
    }
    return entries;
}

class SnippetPage : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        korv::SetUiLanguage(L"en");
    }
    void TearDown() override { korv::SetUiLanguage(L"de"); }

    // Runs the area dialog on the record; `act` plays the user with the
    // dialog and its page.
    INT_PTR Run(korv::AreaCfg& record, const std::function<void(HWND dialog, HWND page)>& act) {
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            page = static_cast<korv::CSnippetCfgDlg*>(area->Page());
            ASSERT_TRUE(page);
            act(dialog, page->Hwnd());
        };
        answer.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back({text, type});
            if (boxAnswers.empty()) return IDOK;
            const int a = boxAnswers.front();
            boxAnswers.pop_front();
            return a;
        };
        answer.openFile = [this](HWND, const fw::FileDialogOptions& options) {
            openOptions = options;
            return openPaths;
        };
        answer.saveFile = [this](HWND, const fw::FileDialogOptions& options) {
            saveOptions = options;
            return savePath;
        };
        answer.task = [this](HWND, const fw::TaskDialogOptions& options) {
            tasks.push_back(options);
            fw::TaskDialogResult r;
            r.hr = taskHr;
            r.button = taskButton;
            return r;
        };
        fw::DialogSeam seam(answer);
        korv::CAreaDlg dialog(record, L"", nullptr);
        area = &dialog;
        const INT_PTR result = dialog.Run();
        area = nullptr;
        page = nullptr;
        return result;
    }

    static HWND List(HWND p) { return GetDlgItem(p, korv::kSnippetCfgListId); }

    // The user picks a row: the list changes and tells the page.
    static void PickRow(HWND p, int row) { korvtest::SelectListRows(List(p), {row}); }

    static std::vector<std::wstring> Groups(HWND p) {
        std::vector<std::wstring> groups;
        HWND combo = GetDlgItem(p, korv::kSnippetCfgGroupId);
        const int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[256] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            groups.push_back(text);
        }
        return groups;
    }

    static void Notify(HWND p, int id, int code) {
        SendMessageW(p, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(p, id)));
    }
    // Typed into the edit field of the group box.
    static void TypeGroup(HWND p, const std::wstring& text) {
        SetDlgItemTextW(p, korv::kSnippetCfgGroupId, text.c_str());
        Notify(p, korv::kSnippetCfgGroupId, CBN_EDITCHANGE);
    }
    // An entry of the group list chosen: the edit field takes its text only
    // after the page has heard of the choice.
    static void ChooseGroup(HWND p, int index) {
        HWND combo = GetDlgItem(p, korv::kSnippetCfgGroupId);
        const std::wstring typed = korvtest::TextOf(combo);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        const std::wstring chosen = korvtest::TextOf(combo);
        SetWindowTextW(combo, typed.c_str());
        Notify(p, korv::kSnippetCfgGroupId, CBN_SELCHANGE);
        SetWindowTextW(combo, chosen.c_str());
    }
    static int ModeEntry(HWND p) {
        return static_cast<int>(SendDlgItemMessageW(p, korv::kSnippetCfgModeId, CB_GETCURSEL, 0, 0));
    }
    static void ChooseMode(HWND p, int index) {
        SendDlgItemMessageW(p, korv::kSnippetCfgModeId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        Notify(p, korv::kSnippetCfgModeId, CBN_SELCHANGE);
    }
    // Clicked as by the mouse: the box changes, then tells the page.
    static void ClickBox(HWND p, int id) { SendMessageW(GetDlgItem(p, id), BM_CLICK, 0, 0); }

    static void PickTab(HWND dialog, int tab) {
        HWND tabs = GetDlgItem(dialog, korv::kAreaTabsId);
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        NMHDR note{tabs, static_cast<UINT_PTR>(korv::kAreaTabsId), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(dialog, WM_NOTIFY, note.idFrom, reinterpret_cast<LPARAM>(&note));
    }
    static int SelectedTab(HWND dialog) {
        return static_cast<int>(SendDlgItemMessageW(dialog, korv::kAreaTabsId, TCM_GETCURSEL, 0, 0));
    }

    // Opens the menu behind the button and chooses `command` (0: dismissed);
    // the entries the menu had, none when it did not open.
    std::vector<MenuEntry> OpenMenu(HWND p, int button, UINT command) {
        std::vector<MenuEntry> entries;
        fw::MenuTrackSeam seam([&](HMENU menu, HWND, POINT at) {
            entries = EntriesOf(menu);
            menuAt = at;
            return command;
        });
        korvtest::Click(p, button);
        return entries;
    }
    std::vector<MenuEntry> FileMenu(HWND p, UINT command) { return OpenMenu(p, korv::kSnippetCfgFileId, command); }
    std::vector<MenuEntry> PlaceholderMenu(HWND p, UINT command) {
        return OpenMenu(p, korv::kSnippetCfgPlaceholderId, command);
    }

    korv::CAreaDlg* area = nullptr;
    korv::CSnippetCfgDlg* page = nullptr;
    std::vector<Box> boxes;
    std::deque<int> boxAnswers;
    std::vector<std::wstring> openPaths;
    fw::FileDialogOptions openOptions;
    std::optional<std::wstring> savePath;
    fw::FileDialogOptions saveOptions;
    std::vector<fw::TaskDialogOptions> tasks;
    HRESULT taskHr = S_OK;
    int taskButton = IDCANCEL;
    POINT menuAt{};
};

}  // namespace snippetpage
