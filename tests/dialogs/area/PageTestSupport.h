// The area dialog with its real Content pages, run on a record with the user
// played through the dialog seam; the page is the dialog's child dialog.
#pragma once

#include "core/Texts.h"
#include "dialogs/area/AreaDlg.h"
#include "fw/CommonDialogs.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pagetest {

inline korv::AreaCfg Record(const wchar_t* kind) {
    korv::AreaCfg a;
    a.id = L"area-9";
    a.title = L"Bereich";
    a.kind = kind;
    a.layout = L"standard";
    return a;
}

inline HWND PageOf(HWND dialog) { return FindWindowExW(dialog, nullptr, L"#32770", nullptr); }

inline int SelectedTab(HWND dialog) {
    return static_cast<int>(SendDlgItemMessageW(dialog, korv::kAreaTabsId, TCM_GETCURSEL, 0, 0));
}

// The user picks a tab: the control changes and tells its dialog.
inline void PickTab(HWND dialog, int tabsId, int tab) {
    HWND tabs = GetDlgItem(dialog, tabsId);
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    NMHDR note{tabs, static_cast<UINT_PTR>(tabsId), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(dialog, WM_NOTIFY, note.idFrom, reinterpret_cast<LPARAM>(&note));
}

// The user picks an entry of a drop-down list and the list tells its dialog.
inline void PickEntry(HWND dialog, int id, int index) {
    SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

inline int Entry(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }

inline int EntryCount(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
}

inline std::wstring EntryText(HWND dialog, int id, int index) {
    wchar_t text[512] = {};
    SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Typing into a multi-line field: setting its text does not notify there.
inline void TypeLines(HWND dialog, int id, const std::wstring& text) {
    SetDlgItemTextW(dialog, id, text.c_str());
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class PageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        korv::SetUiLanguage(L"en");
    }

    // Runs the area dialog on the record; `act` gets the area dialog and its page.
    INT_PTR Run(korv::AreaCfg& record, const std::function<void(HWND dialog, HWND page)>& act,
                const std::wstring& notesFolder = L"") {
        fw::DialogSeam::Handlers answer;
        answer.modal = [&](HWND dialog) {
            HWND page = PageOf(dialog);
            ASSERT_NE(page, nullptr);
            act(dialog, page);
        };
        answer.openFile = [this](HWND, const fw::FileDialogOptions& options) {
            fileOptions = options;
            return files;
        };
        answer.messageBox = messageBox;
        fw::DialogSeam seam(answer);
        korv::CAreaDlg dialog(record, notesFolder, nullptr);
        return dialog.Run();
    }

    std::vector<std::wstring> files;
    fw::FileDialogOptions fileOptions;
    fw::MessageBoxSeam::Handler messageBox;
};

}  // namespace pagetest
