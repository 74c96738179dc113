/*
 * Starts a WebView2 environment from whichever library on the machine can do it. StartWebView2
 * first tries the loader library beside the program and, once its export is found, keeps to the
 * result of that call. Otherwise FindWebView2Runtime names a runtime library, which is loaded and
 * called directly. Both ways pass on the same handler and make the user-data folder just before
 * the call. The reasons for each miss are collected in `why`, so a failure tells about both ways.
 */
#include "widgets/web/WebView2Runtime.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "fw/UniqueHandle.h"

#include <shlwapi.h>

#include <cwchar>
#include <optional>

namespace korv {

namespace {

constexpr wchar_t kLoaderLibrary[] = L"WebView2Loader.dll";
constexpr wchar_t kFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
// Ends in a backslash because RegisteredFolder appends the channel id directly.
constexpr wchar_t kClientState[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr wchar_t kVersionFolderValue[] = L"EBWebView";

#if defined(__aarch64__)
// Begins with a backslash, as it is appended to a folder stripped of its trailing ones. The branch
// follows the architecture of this build, since a library of another one would not load into the
// process.
constexpr wchar_t kRuntimeInFolder[] = L"\\EBWebView\\arm64\\EmbeddedBrowserWebView.dll";
#elif defined(__x86_64__)
constexpr wchar_t kRuntimeInFolder[] = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
#else
constexpr wchar_t kRuntimeInFolder[] = L"\\EBWebView\\x86\\EmbeddedBrowserWebView.dll";
#endif

// The updater's client ids of the runtime's channels, in the order the
// loader library searches them: the runtime itself, then the previews.
constexpr const wchar_t* kChannels[] = {
    L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}",
    L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}",
    L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}",
    L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}",
};

// Call it directly after the failed call, before anything else can set the last error. A last
// error of 0 would turn into S_OK and read as success, so the fallback takes its place:
// ERROR_MOD_NOT_FOUND (126) gives 0x8007007E.
HRESULT LastErrorResult(DWORD fallback) {
    const DWORD error = GetLastError();
    return HRESULT_FROM_WIN32(error ? error : fallback);
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Stops at three characters so that a drive root keeps its slash: "D:\rt\\" becomes "D:\rt", while
// "C:\" stays as it is.
std::wstring WithoutTrailingSlashes(std::wstring folder) {
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return folder;
}

// The registered version folder of a channel under the root; the updater
// writes it in the 32-bit view.
std::optional<std::wstring> RegisteredFolder(HKEY root, const wchar_t* channel) {
    fw::UniqueRegKey key;
    const std::wstring path = std::wstring(kClientState) + channel;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, key.Put()) != ERROR_SUCCESS) return {};
    DWORD bytes = 0;
    // The first call asks only for the size in bytes, which includes the terminating null. A
    // missing value or one of another type fails here and counts as not registered.
    if (RegGetValueW(key.Get(), nullptr, kVersionFolderValue, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return {};
    std::wstring folder(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key.Get(), nullptr, kVersionFolderValue, RRF_RT_REG_SZ, nullptr, folder.data(), &bytes) !=
        ERROR_SUCCESS)
        return {};
    // Cuts the terminator that the size included: "C:\X" is reported as 10 bytes, makes a buffer
    // of 5 characters and ends with 4. Left in, the null would end the path before the part
    // appended later.
    folder.resize(wcsnlen(folder.c_str(), folder.size()));
    if (folder.empty()) return {};
    return folder;
}

// The library of the loader, or of the runtime, loaded with the folder it
// sits in searched for what it needs (and not the current folder or PATH).
HMODULE LoadFromFolder(const std::wstring& library) {
    // LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR requires a full path, so callers must not pass a relative
    // one.
    return LoadLibraryExW(library.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
    // Null when the module has no such export; callers test for it before calling. The type is not
    // checked, so Fn must match the real signature.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

WebView2Runtime FindWebView2Runtime(const std::wstring& programFolder) {
    WebView2Runtime found;
    // A variable that is set but empty counts as not set, and the search goes on to the registered
    // installations.
    if (const std::optional<std::wstring> named = ReadEnvironmentVariable(kFolderVariable); named && !named->empty()) {
        // A named folder is the one to use: no search past it.
        std::wstring folder = WithoutTrailingSlashes(*named);
        // With the variable set to "rt", the folder becomes the program's folder followed by
        // "\rt".
        if (PathIsRelativeW(folder.c_str())) folder = programFolder + L"\\" + folder;
        // StartWebView2 hands this kind to the runtime together with the call; registered
        // installations keep the default kInstalled.
        found.kind = wv2::RuntimeKind::kFixedFolder;
        if (IsFile(folder + kRuntimeInFolder)) {
            found.library = folder + kRuntimeInFolder;
            return found;
        }
        found.result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        found.why = std::wstring(kFolderVariable) + L" nennt " + folder + L", dort ist keine Laufzeit";
        return found;
    }
    // The channel is the outer loop, so the first channel installed for the user alone still wins
    // over the second channel installed for the machine.
    for (const wchar_t* channel : kChannels) {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            const std::optional<std::wstring> folder = RegisteredFolder(root, channel);
            if (!folder) continue;
            const std::wstring library = WithoutTrailingSlashes(*folder) + kRuntimeInFolder;
            // A registration whose library is no longer on disk is passed over and the next one is
            // tried.
            if (!IsFile(library)) continue;
            found.library = library;
            return found;
        }
    }
    found.result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    found.why = L"keine installierte Laufzeit registriert";
    return found;
}

WebView2Start StartWebView2(const std::wstring& programFolder, const std::wstring& userDataFolder,
                            wv2::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    WebView2Start start;
    if (!handler) {
        start.result = E_POINTER;
        start.why = L"kein Abschluss";
        return start;
    }
    // Holds the reason the loader was not used, replaced below as more is learned. It becomes the
    // first half of `why` if the runtime cannot be called either.
    std::wstring loaderWhy = std::wstring(L"kein ") + kLoaderLibrary + L" neben dem Programm";
    const std::wstring loader = programFolder + L"\\" + kLoaderLibrary;
    if (IsFile(loader)) {
        if (const HMODULE module = LoadFromFolder(loader)) {
            if (const auto create =
                    Entry<wv2::CreateEnvironmentWithOptionsFn>(module, wv2::kCreateEnvironmentWithOptions)) {
                EnsureDirectory(userDataFolder);
                start.library = loader;
                // Null for the browser folder and the options leaves the choice of the runtime to
                // the loader. The result is returned even when it is a failure; the direct way
                // below is not tried after it.
                start.result = create(nullptr, userDataFolder.c_str(), nullptr, handler);
                if (FAILED(start.result)) start.why = loader + L" meldet " + HresultText(start.result);
                return start;
            }
            loaderWhy = loader + L" ohne " + Utf8ToWide(wv2::kCreateEnvironmentWithOptions);
        } else {
            loaderWhy = loader + L" nicht ladbar (" + HresultText(LastErrorResult(ERROR_MOD_NOT_FOUND)) + L")";
        }
    }

    const WebView2Runtime runtime = FindWebView2Runtime(programFolder);
    if (runtime.library.empty()) {
        start.result = runtime.result;
        start.why = loaderWhy + L"; " + runtime.why;
        return start;
    }
    const HMODULE module = LoadFromFolder(runtime.library);
    if (!module) {
        // Read before the text is put together, so that the code and the words report the same
        // error.
        start.result = LastErrorResult(ERROR_MOD_NOT_FOUND);
        start.why = loaderWhy + L"; " + runtime.library + L" nicht ladbar (" + HresultText(start.result) + L")";
        return start;
    }
    const auto create = Entry<wv2::CreateRuntimeEnvironmentFn>(module, wv2::kCreateRuntimeEnvironment);
    if (!create) {
        start.result = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
        start.why = loaderWhy + L"; " + runtime.library + L" ohne " + Utf8ToWide(wv2::kCreateRuntimeEnvironment);
        return start;
    }
    EnsureDirectory(userDataFolder);
    // Set before the call, so the library is named whether or not the creation succeeds.
    start.library = runtime.library;
    // The first argument is always true in every known caller; its meaning is not published.
    start.result = create(true, runtime.kind, userDataFolder.c_str(), nullptr, handler);
    if (FAILED(start.result)) start.why = runtime.library + L" meldet " + HresultText(start.result);
    return start;
}

}  // namespace korv
