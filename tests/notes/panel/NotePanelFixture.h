// A note panel on a real window over a temporary area folder, with the menus,
// message boxes, dialogs and shell calls of its commands answered and
// recorded by the test.
#pragma once

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "fw/ClockSeam.h"
#include "fw/DialogSeam.h"
#include "fw/PopupMenu.h"
#include "notes/panel/NotePanel.h"
#include "notes/panel/NotePanelTestSupport.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/DragObjects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace korvtest {

// The notes the fixture stores: Alpha, the newer, and Beta.
inline constexpr wchar_t kAlphaId[] = L"aaaaaaaaaaaa";
inline constexpr wchar_t kBetaId[] = L"bbbbbbbbbbbb";

// The file is named after the note's id, which NotePath relies on. A failed write ends only this
// helper: the test is marked as failed, but the caller runs on unless it checks for that.
inline void StoreNote(const std::wstring& folder, const korv::Note& n) {
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + n.id + L".md", korv::NoteFrontMatter::Write(n)));
}

// One line per menu item: "id text" with " [g]" for greyed and " [c]" for
// checked, "-" for a separator, "> text" for a submenu whose items follow
// indented by two blanks.
inline void DumpMenu(HMENU menu, const std::wstring& indent, std::vector<std::wstring>& out) {
    // A bad handle gives -1 here, so the loop does not run and nothing is added.
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[512] = {};
        // Set up afresh for each item, because the call below overwrites cch with the length of
        // the text it found.
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof(mi);
        mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = 511;
        // TRUE makes i a position. Separators and submenus could not be told apart reliably by id.
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi);
        if (mi.fType & MFT_SEPARATOR) {
            out.push_back(indent + L"-");
            continue;
        }
        // A plain item with id 3 and the text "Put into the note" becomes "3 Put into the note".
        std::wstring line = indent + (mi.hSubMenu ? L"> " + std::wstring(text) : std::to_wstring(mi.wID) + L" " + text);
        if (mi.fState & MFS_GRAYED) line += L" [g]";
        if (mi.fState & MFS_CHECKED) line += L" [c]";
        out.push_back(line);
        if (mi.hSubMenu) DumpMenu(mi.hSubMenu, indent + L"  ", out);
    }
}

// Puts a text or a list of files on the clipboard, or empties it.
inline bool SetClipboard(HWND owner, UINT format, const void* data, size_t bytes) {
    if (!OpenClipboard(owner)) return false;
    // This also makes the owner window the clipboard's owner, which SetClipboardData needs. With
    // null data the work ends here and the clipboard stays empty.
    EmptyClipboard();
    bool ok = true;
    if (data) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        ok = block != nullptr;
        if (ok) {
            std::memcpy(GlobalLock(block), data, bytes);
            GlobalUnlock(block);
            // Once this succeeds the system owns the block, so it is not freed here.
            ok = SetClipboardData(format, block) != nullptr;
        }
    }
    CloseClipboard();
    return ok;
}

inline bool SetClipboardText(HWND owner, const std::wstring& text) {
    // The terminating null is counted too: "ab" takes 3 characters, 6 bytes.
    return SetClipboard(owner, CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

inline bool SetClipboardFiles(HWND owner, const std::vector<std::wstring>& paths) {
    const std::vector<uint8_t> block = FileListBlock(paths);
    return SetClipboard(owner, CF_HDROP, block.data(), block.size());
}

struct Box {
    std::wstring text;
    UINT type = 0;
};

// The panel is not created in SetUp, so a test can first store more notes or overwrite these two
// and then call Create. The seams are declared after the members their lambdas use, so they are
// destroyed before them.
class NotePanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir / L"area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        StoreNote(folder, MakeNote(L"aaaaaaaaaaaa", L"Alpha", L"first body", 2000));
        StoreNote(folder, MakeNote(L"bbbbbbbbbbbb", L"Beta", L"second body", 1000));
        host = MakeNotePanelHost(600, 400);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        // The panel goes while its host window and all the seams still exist.
        panel.Destroy();
        DestroyWindow(host);
    }
    bool Create(korv::NotePanelOptions options = {}) {
        // Set before panel.Create, so that state changes during creation are counted too. The
        // desktop is read at each call, so a test may change it later.
        panel.callbacks.OnStateChanged = [this] { ++stateChanges; };
        panel.currentDesktopId = [this] { return desktop; };
        if (!panel.Create(host, 4001, folder, options)) return false;
        MoveWindow(panel.Hwnd(), 0, 0, 600, 400, TRUE);
        return true;
    }
    // Another program writes the note's file; its last-write time moves on.
    void RewriteOutside(const std::wstring& id, const std::wstring& body) {
        StoreNote(folder, MakeNote(id, L"Outside", body, 3000));
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
        // File times count units of 100 ns, so this adds 5 seconds. The new time then differs from
        // that of a write made just before.
        t.QuadPart += 50000000;
        const FILETIME later{t.LowPart, t.HighPart};
        HANDLE f = CreateFileW(NotePath(id).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        SetFileTime(f, nullptr, nullptr, &later);
        CloseHandle(f);
    }
    // The menu shown next is recorded and answered with `command`.
    void Answer(UINT command) { menuAnswer = command; }
    std::wstring NotePath(const std::wstring& id) const { return folder + L"\\" + id + L".md"; }

    TempDir dir;
    std::wstring folder;
    HWND host = nullptr;
    korv::CNotePanel panel;
    int stateChanges = 0;
    std::wstring desktop;
    // Stands still until a test moves it, so timeouts can be checked to the millisecond.
    uint64_t ticks = 1000000;
    fw::ClockSeam clock{[this] { return ticks; }, nullptr};

    UINT menuAnswer = 0;
    std::vector<std::vector<std::wstring>> menus;
    fw::MenuTrackSeam menuSeam{[this](HMENU menu, HWND, POINT) {
        std::vector<std::wstring> lines;
        DumpMenu(menu, L"", lines);
        menus.push_back(lines);
        // An answer serves one menu. The next one gets 0, as if nothing had been chosen, unless
        // Answer is called again.
        return std::exchange(menuAnswer, 0u);
    }};

    std::vector<Box> boxes;
    int boxAnswer = IDNO;
    std::vector<fw::FileDialogOptions> fileDialogs;
    std::optional<std::wstring> saveAnswer;
    std::vector<std::wstring> openAnswer;
    std::optional<std::wstring> folderAnswer;
    std::vector<std::wstring> folderTitles;
    std::optional<LOGFONTW> fontAnswer;
    std::optional<LOGFONTW> fontAsked;
    // The handlers read the answer members when a dialog comes up, so a test can set them at any
    // time before. Unlike the menu's, these answers stay until changed.
    fw::DialogSeam dialogs{[this] {
        fw::DialogSeam::Handlers h;
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back({text, type});
            // The low four bits hold the button set: MB_YESNO | MB_ICONWARNING is 0x34, which
            // leaves 4, so boxAnswer is given.
            return (type & 0xF) == MB_OK ? IDOK : boxAnswer;
        };
        h.saveFile = [this](HWND, const fw::FileDialogOptions& o) {
            fileDialogs.push_back(o);
            return saveAnswer;
        };
        h.openFile = [this](HWND, const fw::FileDialogOptions& o) {
            fileDialogs.push_back(o);
            return openAnswer;
        };
        h.folder = [this](HWND, const std::wstring& title, const std::wstring&) {
            folderTitles.push_back(title);
            return folderAnswer;
        };
        h.font = [this](HWND, const LOGFONTW& initial) {
            fontAsked = initial;
            return fontAnswer;
        };
        return h;
    }()};

    std::vector<korv::ShellOpenRequest> shellCalls;
    // Reports success without opening anything; a test reads the path from the recorded request.
    korv::ShellOpenSeam shellSeam{[this](const korv::ShellOpenRequest& r) {
        shellCalls.push_back(r);
        return true;
    }};
};

}  // namespace korvtest
