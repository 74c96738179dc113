// The runtime's interfaces as this program declares them, against the
// runtime's published facts typed in here: every interface id, and every
// method the program calls, made on an object whose table only records which
// slot was used, landing on the slot the runtime has it in.
#include "widgets/web/WebView2Api.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <array>
#include <functional>
#include <string>
#include <utility>

namespace {

using namespace korv::wv2;

// Slot<N> writes its number here and the table test reads it back after each call. The value -1 is
// no slot number, so it stands for "no slot was reached".
int g_called = -1;

// Every slot takes `this` first; the rest of the arguments are left alone,
// which the x64 calling convention allows whatever they are.
template <int N>
HRESULT STDMETHODCALLTYPE Slot(void*) {
    // The number is a template argument, so each N is a function of its own with its own address.
    // That address is what lets a call through the table be told apart from its neighbours.
    g_called = N;
    return S_OK;
}

// Expands the sequence 0, 1, 2 and so on into one array in the same order, so entry i holds the
// address of Slot<i>. With three numbers the array would be Slot<0>, Slot<1>, Slot<2>.
template <int... N>
std::array<void*, sizeof...(N)> MakeTable(std::integer_sequence<int, N...>) {
    return {reinterpret_cast<void*>(&Slot<N>)...};
}

// Larger than any table the program calls into.
constexpr int kSlots = ICoreWebView2_11::kSlots;

// Has the memory layout of a COM object as far as a caller sees it: the first and only field
// points to the table of methods. Nothing may be placed before that field, or calls would read
// something else as the table.
struct Recorder {
    const void* const* table;
};

// The compiler then makes an ordinary virtual call through the declared interface, taking the slot
// from the order of the declarations. The result holds no reference and must not outlive the
// recorder.
template <class I>
I* As(Recorder& recorder) {
    return reinterpret_cast<I*>(&recorder);
}

template <class I>
std::wstring IdOf() {
    // An id in registry form takes 38 characters: 32 hex digits, 4 hyphens and 2 braces. With the
    // terminator that is 39, so 40 is enough. StringFromGUID2 answers 0 when the buffer is too
    // short, which becomes an empty string here and then fails the comparison.
    wchar_t text[40] = {};
    return StringFromGUID2(I::kIid, text, 40) > 0 ? std::wstring(text) : std::wstring();
}

// A wrong id answers no QueryInterface of the runtime, or the wrong one; the
// stand-in runtime shares the declarations and cannot tell.
TEST(WebView2Ids, EveryDeclaredInterfaceHasTheRuntimesRegisteredId) {
    struct Case {
        const char* face;
        std::wstring declared;
        // Written with braces and upper-case hex digits, as StringFromGUID2 writes them. The
        // comparison is by character, so a lower-case digit here would fail even for the right id.
        const wchar_t* registered;
    };
    const Case cases[] = {
        {"Environment", IdOf<ICoreWebView2Environment>(), L"{B96D755E-0319-4E92-A296-23436F46A1FC}"},
        {"Controller", IdOf<ICoreWebView2Controller>(), L"{4D00C0D1-9434-4EB6-8078-8697A560334F}"},
        {"CoreWebView2", IdOf<ICoreWebView2>(), L"{76ECEACB-0462-4D94-AC83-423A6793775E}"},
        {"CoreWebView2_2", IdOf<ICoreWebView2_2>(), L"{9E8F0CF8-E670-4B5E-B2BC-73E061E3184C}"},
        {"CoreWebView2_3", IdOf<ICoreWebView2_3>(), L"{A0D6DF20-3B92-416D-AA0C-437A9C727857}"},
        {"CoreWebView2_4", IdOf<ICoreWebView2_4>(), L"{20D02D59-6DF2-42DC-BD06-F98A694B1302}"},
        {"CoreWebView2_5", IdOf<ICoreWebView2_5>(), L"{BEDB11B8-D63C-11EB-B8BC-0242AC130003}"},
        {"CoreWebView2_6", IdOf<ICoreWebView2_6>(), L"{499AADAC-D92C-4589-8A75-111BFC167795}"},
        {"CoreWebView2_7", IdOf<ICoreWebView2_7>(), L"{79C24D83-09A3-45AE-9418-487F32A58740}"},
        {"CoreWebView2_8", IdOf<ICoreWebView2_8>(), L"{E9632730-6E1E-43AB-B7B8-7B2C9E62E094}"},
        {"CoreWebView2_9", IdOf<ICoreWebView2_9>(), L"{4D7B2EAB-9FDC-468D-B998-A9260B5ED651}"},
        {"CoreWebView2_10", IdOf<ICoreWebView2_10>(), L"{B1690564-6F5A-4983-8E48-31D1143FECDB}"},
        {"CoreWebView2_11", IdOf<ICoreWebView2_11>(), L"{0BE78E56-C193-4051-B943-23B460C08BDB}"},
        {"Settings", IdOf<ICoreWebView2Settings>(), L"{E562E4F0-D7FA-43AC-8D71-C05150499F00}"},
        {"EnvironmentCompletedHandler", IdOf<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(),
         L"{4E8A3389-C9D8-4BD2-B6B5-124FEE6CC14D}"},
        {"ControllerCompletedHandler", IdOf<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(),
         L"{6C4819F3-C9B7-4260-8127-C9F5BDE7F68C}"},
        {"ContextMenuRequestedEventHandler", IdOf<ICoreWebView2ContextMenuRequestedEventHandler>(),
         L"{04D3FE1D-AB87-42FB-A898-DA241D35B63C}"},
        {"ContextMenuRequestedEventArgs", IdOf<ICoreWebView2ContextMenuRequestedEventArgs>(),
         L"{A1D309EE-C03F-11EB-8529-0242AC130003}"},
        {"NavigationStartingEventHandler", IdOf<ICoreWebView2NavigationStartingEventHandler>(),
         L"{9ADBE429-F36D-432B-9DDC-F8881FBD76E3}"},
        {"NavigationStartingEventArgs", IdOf<ICoreWebView2NavigationStartingEventArgs>(),
         L"{5B495469-E119-438A-9B18-7604F25F2E49}"},
        {"NewWindowRequestedEventHandler", IdOf<ICoreWebView2NewWindowRequestedEventHandler>(),
         L"{D4C185FE-C81C-4989-97AF-2D3FA7AB5651}"},
        {"NewWindowRequestedEventArgs", IdOf<ICoreWebView2NewWindowRequestedEventArgs>(),
         L"{34ACB11C-FC37-4418-9132-F9C21D1EAFB9}"},
    };
    // EXPECT rather than ASSERT, so one run reports each id that differs, with the interface named
    // by the row.
    for (const Case& c : cases)
        EXPECT_EQ(c.declared, c.registered) << c.face;
}

TEST(WebView2Tables, EveryCallTheProgramMakesLandsOnTheRuntimesSlot) {
    // Static because the recorder keeps a bare pointer to the array's data, and filled for kSlots
    // entries so that the highest slot expected below, 101, has a function behind it.
    static const std::array<void*, kSlots> table = MakeTable(std::make_integer_sequence<int, kSlots>());
    Recorder recorder{table.data()};
    // The token, the interface pointer and the text pointer only give the calls something valid to
    // pass. No slot writes through its arguments, so they keep these values throughout.
    EventRegistrationToken token{};
    IUnknown* none = nullptr;
    LPWSTR text = nullptr;
    struct Case {
        const char* call;
        int slot;
        // The call is kept as a function and made later in the loop, so that g_called can be reset
        // before it and compared straight after it.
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
        {"Controller::NotifyParentWindowPositionChanged", 23,
         [&] { As<ICoreWebView2Controller>(recorder)->NotifyParentWindowPositionChanged(); }},
        {"Controller::put_Bounds", 6,
         [&] {
             // A RECT is 16 bytes, which the x64 convention passes as a pointer to a copy. The
             // slot ignores it, so the call lands like the ones with plain arguments.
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
        {"Settings::put_AreDefaultContextMenusEnabled", 14,
         [&] { As<ICoreWebView2Settings>(recorder)->put_AreDefaultContextMenusEnabled(FALSE); }},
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
        // Several rows expect the same slot, 3 for instance. Without the reset a call that reached
        // no slot could pass on the number left by the row before.
        g_called = -1;
        c.make();
        EXPECT_EQ(g_called, c.slot) << c.call;
    }
}

}  // namespace
