// Plays another program in the drag tests, in a process of its own:
//   source <kind> <x> <y> <result> [paths...]  a small window that starts a
//       drag with one data object when the real left button is pressed on it
//       and writes the drag's result; kinds: files, claim (files naming the
//       area "a" as their source), computer, virtual, virtualonly.
//   target <x> <y> <result>  a drop target that takes file lists with copy,
//       as a file manager does, and writes what a drop offered.
// The window title tells the test the state: "ready", "dragging", "over",
// "dropped", and during a drag "fb <x> <y> <effect> <n>" after the n-th
// feedback, at the pointer's place then.
#include "fw/DataObject.h"
#include "fw/DropTarget.h"
#include "fw/OleScope.h"
#include "fw/Win32.h"
#include "support/DragObjects.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kClass[] = L"KorvDragHelper";

HWND g_window = nullptr;
std::wstring g_result;
fw::ComPtr<fw::DataObject> g_data;

bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
    // The length is passed explicitly, so no terminating null is counted or written. Empty text
    // gives 0 and an empty file.
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    // Written beside and renamed, so the test never reads half a file.
    const std::wstring part = path + L".part";
    HANDLE f = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0;
    CloseHandle(f);
    // The rename comes after CloseHandle because the file was opened without sharing and could not
    // be moved while open.
    return ok && MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Reports each feedback through the window title and lets the left button alone decide when to
// drop.
class ReportingSource : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override {
        if (iid == IID_IUnknown || iid == IID_IDropSource) {
            *out = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object lives on the stack of WndProc for the length of
    // DoDragDrop; a Release must never delete it.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) noexcept override {
        // Escape is looked at first, so it cancels even when the button is released at the same
        // moment.
        if (escape) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) noexcept override {
        POINT p{};
        GetCursorPos(&p);
        // The counter makes every title different, so a test can tell a new feedback from the last
        // one even when pointer and effect stayed the same.
        SetWindowTextW(g_window, (L"fb " + std::to_wstring(p.x) + L" " + std::to_wstring(p.y) + L" " +
                                  std::to_wstring(effect) + L" " + std::to_wstring(++m_feedbacks))
                                     .c_str());
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    unsigned m_feedbacks = 0;
};

// The names hold the cases a receiver has to settle: two dots, no extension, characters Windows
// forbids in file names, a folder part, and one name twice with different contents. Stream and
// memory media are mixed, also between the two equal names.
std::vector<korvtest::VirtualFile> VirtualFiles() {
    return {
        {L"Notiz.v2.txt", "from a stream", TYMED_ISTREAM},
        {L"Anhang", "from memory", TYMED_HGLOBAL},
        {L"Was: wie?.txt", "q", TYMED_ISTREAM},
        {L"Ordner\\Datei.txt", "d", TYMED_HGLOBAL},
        {L"doppelt.txt", "1", TYMED_ISTREAM},
        {L"doppelt.txt", "2", TYMED_HGLOBAL},
    };
}

// Puts the formats for one kind into g_data. An unknown kind returns false, which wWinMain turns
// into exit code 4; the paths matter only for "files" and "claim".
bool FillSource(const std::wstring& kind, const std::vector<std::wstring>& paths) {
    g_data = fw::DataObject::Create();
    const CLIPFORMAT idList = fw::RegisteredFormat(L"Shell IDList Array");
    if (kind == L"files" || kind == L"claim") {
        g_data->SetBytes(CF_HDROP, korvtest::FileListBlock(paths));
        if (kind == L"claim")
            g_data->SetBytes(fw::RegisteredFormat(L"Korvala.AreaSource"), korvtest::AreaSourceBlock(L"a"));
    } else if (kind == L"computer") {
        PIDLIST_ABSOLUTE p = nullptr;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &p))) return false;
        g_data->SetBytes(idList, korvtest::IdListBlock({p}));
        // The shell allocated this list for the caller. It is freed after IdListBlock has read it.
        CoTaskMemFree(p);
    } else if (kind == L"virtual" || kind == L"virtualonly") {
        korvtest::PutVirtualFiles(*g_data.Get(), VirtualFiles());
        // The two virtual kinds differ only here: "virtual" also offers an id list block, built
        // from no items.
        if (kind == L"virtual") g_data->SetBytes(idList, korvtest::IdListBlock({}));
    } else {
        return false;
    }
    return true;
}

std::wstring FormatName(CLIPFORMAT f) {
    wchar_t name[128] = {};
    // Registered formats have numbers from 0xC000 up and can be asked for their name. Predefined
    // ones have none and are reported by number, so CF_HDROP becomes "#15".
    if (f >= 0xC000 && GetClipboardFormatNameW(f, name, 128) > 0) return name;
    return L"#" + std::to_wstring(f);
}

// Takes what carries a file list, with copy only, and records the drop.
class FileManagerTarget : public fw::DropTarget {
protected:
    DWORD OnDragEnter(IDataObject* data, DWORD, POINT) override { return Offer(data); }
    DWORD OnDragOver(IDataObject* data, DWORD, POINT) override { return Offer(data); }
    void OnDragLeave() override { SetWindowTextW(g_window, L"ready"); }
    bool OnDrop(IDataObject* data, DWORD allowed, POINT) override {
        std::wstring report = L"allowed=" + std::to_wstring(allowed) + L"\nformats=";
        fw::ComPtr<IEnumFORMATETC> formats;
        if (SUCCEEDED(data->EnumFormatEtc(DATADIR_GET, formats.Put())) && formats) {
            FORMATETC f{};
            ULONG got = 0;
            while (formats->Next(1, &f, &got) == S_OK && got == 1)
                report += FormatName(f.cfFormat) + L"|";
        }
        report += L"\npaths=";
        // The index -1 asks for the whole content; the same request is reused below with another
        // format.
        FORMATETC etc{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (SUCCEEDED(data->GetData(&etc, &m))) {
            const auto* drop = static_cast<const DROPFILES*>(GlobalLock(m.hGlobal));
            if (drop && drop->fWide) {
                // pFiles counts bytes from the start of the structure, hence the step through a
                // char pointer before the cast to wide text.
                const wchar_t* p = reinterpret_cast<const wchar_t*>(reinterpret_cast<const char*>(drop) + drop->pFiles);
                // The names follow each other, each with its own null, and an empty name ends the
                // list. For "C:\a" the pointer moves on by 4 + 1 characters.
                for (; *p; p += wcslen(p) + 1)
                    report += std::wstring(p) + L"|";
            }
            GlobalUnlock(m.hGlobal);
            ReleaseStgMedium(&m);
        }
        report += L"\nsource=";
        etc.cfFormat = fw::RegisteredFormat(L"Korvala.AreaSource");
        if (SUCCEEDED(data->GetData(&etc, &m))) {
            const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(m.hGlobal));
            // The length is bounded by the block's size, so text without a terminating null is not
            // read past its end.
            if (text) report += std::wstring(text, wcsnlen(text, GlobalSize(m.hGlobal) / sizeof(wchar_t)));
            GlobalUnlock(m.hGlobal);
            ReleaseStgMedium(&m);
        }
        report += L"\n";
        // The file must be complete before the title says "dropped", since that title is the
        // test's signal to read it.
        WriteUtf8(g_result, report);
        SetWindowTextW(g_window, L"dropped");
        return true;
    }

private:
    // Answers both enter and move. The title follows the answer, so a test sees "refused" for data
    // without a file list before any drop.
    DWORD Offer(IDataObject* data) {
        FORMATETC etc{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        const bool files = data->QueryGetData(&etc) == S_OK;
        SetWindowTextW(g_window, files ? L"over" : L"refused");
        return files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
};

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // In target mode g_data stays empty, so a press there falls through to the default handling.
    if (msg == WM_LBUTTONDOWN && g_data) {
        SetWindowTextW(hwnd, L"dragging");
        ReportingSource source;
        DWORD effect = DROPEFFECT_NONE;
        // Blocks in OLE's own message loop until the drop or the cancel, which is why the source
        // can live on this stack frame.
        const HRESULT hr =
            DoDragDrop(g_data.Get(), &source, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
        // Released while OLE is still initialised. It also means one drag per process, which ends
        // right after it.
        g_data.Reset();
        // The result code is written in decimal: a completed drop, DRAGDROP_S_DROP or 0x00040100,
        // reads "hr=262400", and a cancelled one 262401.
        WriteUtf8(g_result,
                  L"hr=" + std::to_wstring(static_cast<unsigned>(hr)) + L"\neffect=" + std::to_wstring(effect) + L"\n");
        PostQuitMessage(0);
        return 0;
    }
    // Only ends the loop. The window must survive until wWinMain has revoked the drop target, so
    // the default handling, which would destroy it, is skipped.
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// Exit codes tell the test what failed: 2 arguments, 3 OLE, 4 the data object, 5 the window, 6 the
// drop registration.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 5) return 2;
    const std::wstring mode = argv[1];
    const bool source = mode == L"source";
    // Index of <x>. A source has its kind at argv[2], so its numbers start one place later than a
    // target's, and it needs six arguments with the program name instead of five.
    const int first = source ? 3 : 2;
    if (source && argc < 6) return 2;
    const int x = _wtoi(argv[first]);
    const int y = _wtoi(argv[first + 1]);
    g_result = argv[first + 2];
    std::vector<std::wstring> paths;
    for (int i = first + 3; i < argc; ++i)
        paths.emplace_back(argv[i]);

    fw::OleScope ole;
    if (!ole.Ok()) return 3;
    if (source && !FillSource(argv[2], paths)) return 4;

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(source ? DKGRAY_BRUSH : LTGRAY_BRUSH));
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    const int w = source ? 60 : 200;
    const int h = source ? 60 : 150;
    g_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, L"starting", WS_POPUP, x, y, w, h, nullptr,
                               nullptr, instance, nullptr);
    if (!g_window) return 5;
    FileManagerTarget target;
    if (!source && FAILED(target.Register(g_window))) return 6;
    ShowWindow(g_window, SW_SHOWNOACTIVATE);
    UpdateWindow(g_window);
    // Set last, once the window is shown and a target is registered, so a test that waits for
    // "ready" can start its drag at once.
    SetWindowTextW(g_window, L"ready");
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    target.Revoke();
    DestroyWindow(g_window);
    return 0;
}
