// The runtime's tables as this compiler calls them: every method the program
// calls, made on an object whose table only records which slot was used, must
// land on the slot the runtime has it in.
#include "widgets/web/WebView2Api.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>

namespace {

using namespace korv::wv2;

int g_called = -1;

// Every slot takes `this` first; the rest of the arguments are left alone,
// which the x64 calling convention allows whatever they are.
template <int N>
HRESULT STDMETHODCALLTYPE Slot(void*) {
    g_called = N;
    return S_OK;
}

template <int... N>
std::array<void*, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<void*>(&Slot<N>)...};
}

// Larger than any table the program calls into.
constexpr int kSlots = ICoreWebView2_11::kSlots;

struct Recorder {
    const void* const* table;
};

template <class I>
I* As(Recorder& recorder) {
    return reinterpret_cast<I*>(&recorder);
}

TEST(WebView2Tables, EveryCallTheProgramMakesLandsOnTheRuntimesSlot) {
    static const std::array<void*, kSlots> table = MakeTable(std::make_integer_sequence<int, kSlots>());
    Recorder recorder{table.data()};
    EventRegistrationToken token{};
    IUnknown* none = nullptr;
    LPWSTR text = nullptr;
    struct Case {
        const char* call;
        int slot;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"IUnknown::QueryInterface", 0,
         [&] { As<IUnknown>(recorder)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&none)); }},
        {"IUnknown::AddRef", 1, [&] { As<IUnknown>(recorder)->AddRef(); }},
        {"IUnknown::Release", 2, [&] { As<IUnknown>(recorder)->Release(); }},
        {"Environment::CreateCoreWebView2Controller", 3,
         [&] { As<ICoreWebView2Environment>(recorder)->CreateCoreWebView2Controller(nullptr, nullptr); }},
        {"Controller::put_IsVisible", 4, [&] { As<ICoreWebView2Controller>(recorder)->put_IsVisible(TRUE); }},
        {"Controller::put_Bounds", 6,
         [&] {
             As<ICoreWebView2Controller>(recorder)->put_Bounds(RECT{1, 2, 3, 4});
         }},
        {"Controller::Close", 24, [&] { As<ICoreWebView2Controller>(recorder)->Close(); }},
        {"Controller::get_CoreWebView2", 25,
         [&] {
             ICoreWebView2* web = nullptr;
             As<ICoreWebView2Controller>(recorder)->get_CoreWebView2(&web);
         }},
        {"CoreWebView2::get_Settings", 3,
         [&] {
             ICoreWebView2Settings* settings = nullptr;
             As<ICoreWebView2>(recorder)->get_Settings(&settings);
         }},
        {"CoreWebView2::Navigate", 5, [&] { As<ICoreWebView2>(recorder)->Navigate(L"about:blank"); }},
        {"CoreWebView2::add_NavigationStarting", 7,
         [&] { As<ICoreWebView2>(recorder)->add_NavigationStarting(nullptr, &token); }},
        {"CoreWebView2::Reload", 31, [&] { As<ICoreWebView2>(recorder)->Reload(); }},
        {"CoreWebView2::add_NewWindowRequested", 44,
         [&] { As<ICoreWebView2>(recorder)->add_NewWindowRequested(nullptr, &token); }},
        {"CoreWebView2_11::add_ContextMenuRequested", 100,
         [&] { As<ICoreWebView2_11>(recorder)->add_ContextMenuRequested(nullptr, &token); }},
        {"CoreWebView2_11::remove_ContextMenuRequested", 101,
         [&] { As<ICoreWebView2_11>(recorder)->remove_ContextMenuRequested(token); }},
        {"Settings::put_IsStatusBarEnabled", 10,
         [&] { As<ICoreWebView2Settings>(recorder)->put_IsStatusBarEnabled(FALSE); }},
        {"Settings::put_AreDevToolsEnabled", 12,
         [&] { As<ICoreWebView2Settings>(recorder)->put_AreDevToolsEnabled(FALSE); }},
        {"Settings::put_IsZoomControlEnabled", 18,
         [&] { As<ICoreWebView2Settings>(recorder)->put_IsZoomControlEnabled(FALSE); }},
        {"NavigationStartingEventArgs::get_Uri", 3,
         [&] { As<ICoreWebView2NavigationStartingEventArgs>(recorder)->get_Uri(&text); }},
        {"NavigationStartingEventArgs::put_Cancel", 8,
         [&] { As<ICoreWebView2NavigationStartingEventArgs>(recorder)->put_Cancel(TRUE); }},
        {"NewWindowRequestedEventArgs::get_Uri", 3,
         [&] { As<ICoreWebView2NewWindowRequestedEventArgs>(recorder)->get_Uri(&text); }},
        {"NewWindowRequestedEventArgs::put_Handled", 6,
         [&] { As<ICoreWebView2NewWindowRequestedEventArgs>(recorder)->put_Handled(TRUE); }},
        {"ContextMenuRequestedEventArgs::put_Handled", 8,
         [&] { As<ICoreWebView2ContextMenuRequestedEventArgs>(recorder)->put_Handled(TRUE); }},
    };
    for (const Case& c : cases) {
        g_called = -1;
        c.make();
        EXPECT_EQ(g_called, c.slot) << c.call;
    }
}

}  // namespace
