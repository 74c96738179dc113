/*
 * Copies clipboard text and dropped file paths into strings of their own, so the results stay
 * valid after the clipboard is closed.
 */
#include "fw/Clipboard.h"

#include <cwchar>

namespace fw {

std::wstring OpenClipboardText() {
    std::wstring text;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return text;
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
        // GlobalSize counts bytes, so a 10-byte block allows at most 5 characters; the copy stops
        // there or at an earlier terminator.
        text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
        GlobalUnlock(data);
    }
    return text;
}

std::vector<std::wstring> DroppedFilePaths(HDROP drop) {
    std::vector<std::wstring> paths;
    if (!drop) return paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // A cut path would name another file: each is read at its own length.
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) continue;
        // The length leaves out the terminator: a path of 10 characters needs room for 11, and the
        // resize below drops the extra one.
        std::wstring path(static_cast<size_t>(length) + 1, L'\0');
        const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
        path.resize(got);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

bool ReadClipboardTextOrFiles(HWND owner, std::wstring& text, std::vector<std::wstring>& files) {
    text.clear();
    files.clear();
    if (!OpenClipboard(owner)) return false;
    text = OpenClipboardText();
    // Read before closing, and not freed here, because the clipboard owns the handle.
    if (text.empty()) files = DroppedFilePaths(static_cast<HDROP>(GetClipboardData(CF_HDROP)));
    CloseClipboard();
    return true;
}

}  // namespace fw
