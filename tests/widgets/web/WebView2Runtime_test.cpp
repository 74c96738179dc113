// Finding and starting the WebView2 runtime, over the suite's stand-in for
// it: the folder the environment names, the runtime registered for the user
// (the box's own registry), the loader library beside the program before
// both, the creation's arguments as the stand-in recorded them, and what is
// left untouched when there is no runtime.
#include "widgets/web/WebView2Backend.h"
#include "widgets/web/WebView2Runtime.h"

#include "fw/OleScope.h"
#include "support/EnvScope.h"
#include "support/HostPath.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/web/FakeRuntimeClient.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using korv::wv2::RuntimeKind;
using webtest::FakeRuntime;
using webtest::RegisteredRuntime;

constexpr wchar_t kFolderVariable[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The folder of the test programs, where no loader library lies.
std::wstring TestsFolder() { return korvtest::HostPathUnderWine(KORV_BUILD_DIR "/tests"); }

// True for a file as well as for a folder, since any attributes count.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(FindWebView2Runtime, TheNamedFolderElseTheRegisteredRuntime) {
    // A folder that exists but holds no runtime, which is a different case from a variable that is
    // unset or empty.
    korvtest::TempDir empty;
    const std::wstring library = webtest::FakeRuntimeLibrary();
    // Where the library lies below a runtime folder. For the relative name the expected path is
    // the program's folder, then "\fake-webview2", then this.
    const std::wstring inFolder = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
    struct Case {
        const char* what;
        // An absent value and an empty string are separate cases: the first passes a null pointer
        // to EnvScope, the second an empty text.
        std::optional<std::wstring> variable;  // none: unset
        std::wstring registered;               // empty: none
        const wchar_t* channel;
        std::wstring library;  // empty: none found
        // Compared only in rows where a library is found. In the rows without one the value is
        // there to fill the field.
        RuntimeKind kind;
    };
    const Case cases[] = {
        {"named folder", webtest::FakeRuntimeFolder(), L"", webtest::kStableChannel, library,
         RuntimeKind::kFixedFolder},
        {"named folder with a trailing slash", webtest::FakeRuntimeFolder() + L"\\", L"", webtest::kStableChannel,
         library, RuntimeKind::kFixedFolder},
        {"named folder relative to the program", std::wstring(L"fake-webview2"), L"", webtest::kStableChannel,
         TestsFolder() + L"\\fake-webview2" + inFolder, RuntimeKind::kFixedFolder},
        {"a named folder without a runtime is the end of the search", empty.Path(), webtest::FakeRuntimeFolder(),
         webtest::kStableChannel, L"", RuntimeKind::kFixedFolder},
        {"an empty name counts as none", std::wstring(), webtest::FakeRuntimeFolder(), webtest::kStableChannel, library,
         RuntimeKind::kInstalled},
        {"registered for the user", std::nullopt, webtest::FakeRuntimeFolder(), webtest::kStableChannel, library,
         RuntimeKind::kInstalled},
        {"registered in a preview channel", std::nullopt, webtest::FakeRuntimeFolder(), webtest::kCanaryChannel,
         library, RuntimeKind::kInstalled},
        {"registered without a runtime in its folder", std::nullopt, empty.Path(), webtest::kStableChannel, L"",
         RuntimeKind::kInstalled},
        {"nothing", std::nullopt, L"", webtest::kStableChannel, L"", RuntimeKind::kInstalled},
    };
    for (const Case& c : cases) {
        // Both scopes are made anew for each row, inside the loop, so one row's variable and
        // registration do not reach the next.
        korvtest::EnvScope variable(kFolderVariable, c.variable ? c.variable->c_str() : nullptr);
        RegisteredRuntime registered(c.registered, c.channel);
        const korv::WebView2Runtime found = korv::FindWebView2Runtime(TestsFolder());
        EXPECT_EQ(found.library, c.library) << c.what;
        if (c.library.empty()) {
            // A failed search has to give both a code for the program and a text for the reader,
            // along with an empty library path.
            EXPECT_EQ(found.result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << c.what;
            EXPECT_FALSE(found.why.empty()) << c.what;
        } else {
            EXPECT_EQ(found.kind, c.kind) << c.what;
        }
    }
}

// Holds what a creation needs and what its completion reports. The base state is a machine without
// a runtime: the variable is unset and the default registration stands, and each test adds the
// runtime it wants on top.
class WebView2Start : public testing::Test {
protected:
    // A creation through CreateWebView2Environment; true once its completion came.
    bool CreatedFrom(const std::wstring& programFolder) {
        // The call returns before the completion has come. The lambda writes to the fixture, so
        // the fixture has to live until the completion has run or can no longer come.
        start = korv::CreateWebView2Environment(programFolder, folder,
                                                [this](HRESULT hr, std::shared_ptr<korv::WebViewEnvironment> made) {
                                                    ++completions;
                                                    result = hr;
                                                    environment = std::move(made);
                                                });
        // A creation that failed at once brings no completion, so waiting for one would be in
        // vain.
        if (FAILED(start.result)) return false;
        return korvtest::PumpUntil([&] { return completions > 0; });
    }

    // Members are destroyed in reverse order, so the environment is let go before this scope ends.
    // The data folder likewise has to stay above the path that is built from it.
    fw::OleScope ole;
    korvtest::TempDir data;
    const std::wstring folder = data.Path() + L"\\Korvala\\WebView2";
    korvtest::EnvScope noFolder{kFolderVariable, nullptr};
    RegisteredRuntime noRuntime;
    korv::WebView2Start start;
    int completions = 0;
    // Starts as a failure, so a test that expects S_OK cannot pass unless the completion has set
    // it.
    HRESULT result = E_UNEXPECTED;
    std::shared_ptr<korv::WebViewEnvironment> environment;
};

TEST_F(WebView2Start, TheRuntimeIsCalledWithItsKindAndTheUserDataFolder) {
    ASSERT_TRUE(ole.Ok());
    FakeRuntime runtime;
    ASSERT_TRUE(runtime.Loaded());
    struct Case {
        const char* what;
        bool named;  // else registered
        int kind;
    };
    // The fake journals the kind as a number: 1 when the folder came from the variable, 0 when the
    // runtime was registered.
    for (const Case c : {Case{"named folder", true, 1}, Case{"registered", false, 0}}) {
        korvtest::EnvScope variable(kFolderVariable, c.named ? webtest::FakeRuntimeFolder().c_str() : nullptr);
        RegisteredRuntime registered(c.named ? L"" : webtest::FakeRuntimeFolder());
        // Reset for each pass, because CreatedFrom waits for a count above zero and would return
        // at once on the count of the pass before.
        completions = 0;
        ASSERT_FALSE(Exists(folder)) << c.what;
        ASSERT_TRUE(CreatedFrom(TestsFolder())) << c.what << ": " << start.why;
        EXPECT_EQ(start.library, webtest::FakeRuntimeLibrary()) << c.what;
        EXPECT_EQ(result, S_OK) << c.what;
        EXPECT_TRUE(environment) << c.what;
        EXPECT_TRUE(Exists(folder)) << c.what << ": made with its parents before the call";
        EXPECT_EQ(runtime.Count(L"CreateWebViewEnvironmentWithOptionsInternal flag 1 kind " + std::to_wstring(c.kind) +
                                L" data " + folder + L" options none"),
                  1)
            << c.what;
        // The fixture holds the last reference here, as the fake dropped its own after the
        // completion. The count of live objects must therefore fall to zero.
        environment.reset();
        EXPECT_EQ(runtime.Live(), 0) << c.what << ": the environment is released with its last owner";
        // The next pass asserts that the folder does not exist yet, so it is removed again. Its
        // parent stays.
        RemoveDirectoryW(folder.c_str());
    }
    EXPECT_TRUE(runtime.Lines(L"unexpected").empty());
}

TEST_F(WebView2Start, TheLoaderBesideTheProgramComesFirst) {
    ASSERT_TRUE(ole.Ok());
    FakeRuntime runtime;
    // The loader library is a second copy of the fake with a journal and a live count of its own,
    // which is how the test tells which of the two was called.
    FakeRuntime loader(webtest::FakeLoaderFolder() + L"\\WebView2Loader.dll");
    ASSERT_TRUE(runtime.Loaded() && loader.Loaded());
    // A runtime that could be found is named on purpose, so the test shows the order of the search
    // and not just that the loader works.
    korvtest::EnvScope variable(kFolderVariable, webtest::FakeRuntimeFolder());
    ASSERT_TRUE(CreatedFrom(webtest::FakeLoaderFolder())) << start.why;
    EXPECT_EQ(start.library, webtest::FakeLoaderFolder() + L"\\WebView2Loader.dll");
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(
        loader.Count(L"CreateCoreWebView2EnvironmentWithOptions browser (null) data " + folder + L" options none"), 1)
        << "the loader library finds the runtime itself";
    EXPECT_TRUE(runtime.Lines(L"CreateWebViewEnvironmentWithOptionsInternal").empty());
    EXPECT_TRUE(Exists(folder));
    environment.reset();
    EXPECT_EQ(loader.Live(), 0);
}

TEST_F(WebView2Start, WithoutARuntimeNothingIsCalledAndNoFolderIsMade) {
    ASSERT_TRUE(ole.Ok());
    EXPECT_FALSE(CreatedFrom(TestsFolder()));
    EXPECT_EQ(start.result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(start.library.empty());
    // The reason has to mention both the loader library and the missing installed runtime, so a
    // reader learns what was looked for.
    EXPECT_NE(start.why.find(L"WebView2Loader.dll"), std::wstring::npos) << start.why;
    EXPECT_NE(start.why.find(L"keine installierte Laufzeit"), std::wstring::npos) << start.why;
    // Checks the parent, not just the last folder, so a path made halfway would be noticed too.
    EXPECT_FALSE(Exists(data.Path() + L"\\Korvala"));
    // A completion would arrive through the message loop. Running it first gives a wrongly posted
    // one the chance to show before the count is checked.
    korvtest::PumpPending();
    EXPECT_EQ(completions, 0);
}

TEST_F(WebView2Start, ARefusedCreationReportsItsResultAndNeverCompletes) {
    // The runtime refuses a thread that is not a single-threaded apartment.
    FakeRuntime runtime;
    korvtest::EnvScope variable(kFolderVariable, webtest::FakeRuntimeFolder());
    HRESULT refused = S_OK;
    std::thread other([&] {
        // Puts the new thread in the multithreaded apartment. The fake's own request for a
        // single-threaded one then fails with RPC_E_CHANGED_MODE, the result expected below.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        refused = korv::CreateWebView2Environment(TestsFolder(), folder, [&](HRESULT, auto) { ++completions; }).result;
        CoUninitialize();
    });
    // The thread writes to locals and to the fixture's counter, so it must have ended before they
    // are read.
    other.join();
    EXPECT_EQ(refused, RPC_E_CHANGED_MODE);
    korvtest::PumpPending();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(runtime.Live(), 0);
}

}  // namespace
