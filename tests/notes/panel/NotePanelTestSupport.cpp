/*
 * Supplies what the note panel's window tests start from: a bare host window, notes in memory or
 * as .md files, and characters sent straight to a field.
 */
#include "notes/panel/NotePanelTestSupport.h"

#include "core/FileUtil.h"
#include "notes/store/NoteFrontMatter.h"

namespace korvtest {

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

}  // namespace

HWND MakeNotePanelHost(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NotePanelTestHost";
    // A second call in the same process fails here because the class is already registered; the
    // result is ignored since the window can still be created from that class.
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"NotePanelTestHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

korv::Note MakeNote(const std::wstring& id, const std::wstring& title, const std::wstring& body, int64_t modified) {
    korv::Note n;
    n.id = id;
    n.title = title;
    n.body = body;
    n.created = modified;
    n.modified = modified;
    return n;
}

void WriteNoteFile(const std::wstring& folder, const korv::Note& note) {
    korv::WriteFileAtomic(folder + L"\\" + note.id + L".md", korv::NoteFrontMatter::Write(note));
}

std::wstring ReadText(const std::wstring& path) {
    std::wstring text;
    korv::ReadUtf8File(path, text);
    return text;
}

void TypeInto(HWND field, const std::wstring& text) {
    // Each send returns after the field has handled its character, so callers can check the effect
    // without a message loop.
    for (wchar_t c : text)
        SendMessageW(field, WM_CHAR, c, 1);
}

}  // namespace korvtest
