/*
 * Registers a runtime folder in the current user's registry for a scope, and drives a loaded
 * runtime library through exports looked up by name. The lookup is repeated on each call, and a
 * missing library or export turns into a fallback value instead of a crash. Windows keeps one
 * instance of a module per process, so loading the same path as the program reaches the same
 * state.
 */
#include "widgets/web/FakeRuntimeClient.h"

#include "support/HostPath.h"

#include <algorithm>

namespace webtest {

namespace {

// Fn must match the export's real signature, since nothing checks it. The step through void*
// avoids the compiler warning about casting between unrelated function pointer types.
template <class Fn>
Fn Entry(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

constexpr wchar_t kClientState[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";

// Deleting a key that does not exist merely returns an error, which is ignored, so this can run at
// any time. The registry view flag is the same as in the constructor below, so both address the
// same key.
void ClearRegisteredRuntimes() {
    for (const wchar_t* channel : {kStableChannel, kCanaryChannel})
        RegDeleteKeyExW(HKEY_CURRENT_USER, (std::wstring(kClientState) + channel).c_str(), KEY_WOW64_32KEY, 0);
}

}  // namespace

// Clears first, so an entry left by an earlier run or under the other channel cannot be found
// instead. Since construction and destruction both clear the two channels, only one registration
// can usefully be alive at a time.
RegisteredRuntime::RegisteredRuntime(const std::wstring& folder, const wchar_t* channel) {
    ClearRegisteredRuntimes();
    if (folder.empty()) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kClientState) + channel).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminating null: a folder of 10 characters gives (10
    // + 1) * 2 = 22.
    RegSetValueExW(key, L"EBWebView", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

RegisteredRuntime::~RegisteredRuntime() { ClearRegisteredRuntimes(); }

std::wstring FakeRuntimeFolder() { return korvtest::HostPathUnderWine(KORV_BUILD_DIR "/tests/fake-webview2"); }

std::wstring FakeRuntimeLibrary() { return FakeRuntimeFolder() + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll"; }

std::wstring FakeLoaderFolder() { return korvtest::HostPathUnderWine(KORV_BUILD_DIR "/tests/fake-webview2-loader"); }

// The search flags let the library's own dependencies be found beside it, which requires an
// absolute path. On failure the module stays null, and Loaded reports that.
FakeRuntime::FakeRuntime(const std::wstring& library)
    : m_module(LoadLibraryExW(library.c_str(), nullptr,
                              LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) {}

FakeRuntime::~FakeRuntime() {
    if (m_module) FreeLibrary(m_module);
}

// Calls the export twice, first with no buffer to learn the length, then to fill a string of that
// size. Only text ended by a newline becomes a line: "a\nb\n" gives a and b, while "a\nb" gives
// just a.
std::vector<std::wstring> FakeRuntime::Journal() const {
    const auto journal = Entry<int (*)(wchar_t*, int)>(m_module, "KorvFakeWebView2_Journal");
    if (!journal) return {};
    std::wstring all(static_cast<size_t>(journal(nullptr, 0)), L'\0');
    journal(all.data(), static_cast<int>(all.size()));
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = all.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    return lines;
}

// Searching backwards from position 0 can match only at the start of the line, so this is a prefix
// test. An empty prefix matches every line.
std::vector<std::wstring> FakeRuntime::Lines(const std::wstring& prefix) const {
    std::vector<std::wstring> found;
    for (const std::wstring& line : Journal())
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// Compares whole lines, unlike Lines, so a line that merely starts with the text is not counted.
int FakeRuntime::Count(const std::wstring& line) const {
    const std::vector<std::wstring> lines = Journal();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// -1 keeps a missing library or export apart from a true count of zero.
int FakeRuntime::Live() const {
    const auto live = Entry<int (*)()>(m_module, "KorvFakeWebView2_Live");
    return live ? live() : -1;
}

void FakeRuntime::Configure(const wchar_t* option, HRESULT value) const {
    if (const auto configure = Entry<void (*)(const wchar_t*, HRESULT)>(m_module, "KorvFakeWebView2_Configure"))
        configure(option, value);
}

bool FakeRuntime::PageNavigates(const std::wstring& uri) const {
    const auto navigates = Entry<BOOL (*)(const wchar_t*)>(m_module, "KorvFakeWebView2_PageNavigates");
    return navigates && navigates(uri.c_str());
}

bool FakeRuntime::PageOpensWindow(const std::wstring& uri) const {
    const auto opens = Entry<BOOL (*)(const wchar_t*)>(m_module, "KorvFakeWebView2_PageOpensWindow");
    return opens && opens(uri.c_str());
}

}  // namespace webtest
