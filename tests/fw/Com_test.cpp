#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/OleScope.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

class Counted : public IUnknown {
public:
    ULONG refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(ComPtr, ReleasesItsOneReference) {
    Counted obj;
    {
        fw::ComPtr<Counted> a(&obj);
        fw::ComPtr<Counted> b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.Get(), &obj);
        fw::ComPtr<Counted> c;
        c = std::move(b);
        EXPECT_EQ(obj.refs, 1u);
        EXPECT_EQ(c->refs, 1u);
    }
    EXPECT_EQ(obj.refs, 0u);
}

TEST(ComPtr, PutReleasesTheOldReference) {
    Counted first;
    Counted second;
    fw::ComPtr<Counted> p(&first);
    Counted** slot = p.Put();
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(*slot, nullptr);
    *slot = &second;  // what a function with an out-parameter does
    EXPECT_EQ(p.Detach(), &second);
    EXPECT_EQ(second.refs, 1u);
    EXPECT_FALSE(p);
}

// Each case runs on a fresh thread, whose apartment it may change.
TEST(ComScope, UninitialisesOnlyWhatItInitialised) {
    HRESULT first = E_FAIL, nested = E_FAIL, afterBoth = E_FAIL;
    std::thread([&] {
        {
            fw::ComScope a;
            first = a.Result();
            fw::ComScope b;
            nested = b.Result();
        }
        // Both scopes uninitialised: the thread starts afresh.
        afterBoth = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(afterBoth)) CoUninitialize();
    }).join();
    EXPECT_EQ(first, S_OK);
    EXPECT_EQ(nested, S_FALSE);
    EXPECT_EQ(afterBoth, S_OK);

    HRESULT changed = S_OK, stillMta = E_FAIL;
    bool ok = true;
    std::thread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            fw::ComScope sta(COINIT_APARTMENTTHREADED);
            changed = sta.Result();
            ok = sta.Ok();
        }
        // A failed scope must not have taken the thread's own initialisation away.
        stillMta = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(stillMta)) CoUninitialize();
        CoUninitialize();
    }).join();
    EXPECT_EQ(changed, RPC_E_CHANGED_MODE);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stillMta, S_FALSE);
}

TEST(OleScope, UninitialisesOnlyWhatItInitialised) {
    struct Case {
        bool mtaBefore;
        bool ok;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        bool ok = !c.ok;
        HRESULT after = E_FAIL;
        std::thread([&] {
            if (c.mtaBefore) {
                ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
            }
            {
                fw::OleScope ole;
                ok = ole.Ok();
            }
            // What the thread has after the scope: nothing, or its own MTA untouched.
            after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(after)) CoUninitialize();
            if (c.mtaBefore) CoUninitialize();
        }).join();
        EXPECT_EQ(ok, c.ok) << c.mtaBefore;
        EXPECT_EQ(after, c.mtaBefore ? S_FALSE : S_OK) << c.mtaBefore;
    }
}

}  // namespace
