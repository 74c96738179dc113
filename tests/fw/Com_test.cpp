/*
 * Checks reference counts and apartment lifetimes in the COM helpers. Both is a heap object with
 * two interfaces that reports its own deletion, while Counted exposes its count so that the effect
 * of ComPtr can be read directly. The scope tests call CoInitializeEx once the scopes have ended:
 * S_OK means that nothing was left initialised, S_FALSE that an earlier initialisation still
 * holds. They use threads of their own, because the apartment belongs to the thread.
 */
#include "fw/ComObject.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/OleScope.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <thread>
#include <utility>

namespace {

// Starts with one reference, like an object fresh from its creator. Release only counts and
// deletes nothing, so an instance can live on the stack and be inspected at zero.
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

struct IFirst : IUnknown {
    virtual int STDMETHODCALLTYPE One() = 0;
};
struct ISecond : IUnknown {
    virtual int STDMETHODCALLTYPE Two() = 0;
};
constexpr IID kIidFirst = {0x5d3c1f60, 0x1a2b, 0x4c3d, {0x8e, 0x9f, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};
constexpr IID kIidSecond = {0x5d3c1f61, 0x1a2b, 0x4c3d, {0x8e, 0x9f, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};

class Both final : public fw::ComObject<fw::ComInterface<IFirst, kIidFirst>, fw::ComInterface<ISecond, kIidSecond>> {
public:
    explicit Both(bool& deleted) : m_deleted(deleted) {}
    int STDMETHODCALLTYPE One() override { return 1; }
    int STDMETHODCALLTYPE Two() override { return 2; }

private:
    // Being private, it rules out stack objects and a delete from the tests: an instance can only
    // go through Release. The flag it sets belongs to the test and has to outlive the object.
    ~Both() override { m_deleted = true; }
    bool& m_deleted;
};

TEST(ComObject, AnswersItsInterfacesAndGoesWithTheLastReference) {
    bool deleted = false;
    auto* object = new Both(deleted);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // Each interface brings its own IUnknown base, so the cast has to name the path through
    // IFirst. COM identity demands the same IUnknown pointer every time.
    EXPECT_EQ(unknown, static_cast<IUnknown*>(static_cast<IFirst*>(object))) << "IUnknown is the first interface";
    ISecond* second = nullptr;
    ASSERT_EQ(unknown->QueryInterface(kIidSecond, reinterpret_cast<void**>(&second)), S_OK);
    EXPECT_EQ(second->Two(), 2);
    IFirst* first = nullptr;
    ASSERT_EQ(second->QueryInterface(kIidFirst, reinterpret_cast<void**>(&first)), S_OK);
    EXPECT_EQ(first->One(), 1);
    // Starts non-null, so that the null afterwards must come from the failed query.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(object->QueryInterface(IID_IDropTarget, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(object->QueryInterface(kIidFirst, nullptr), E_POINTER);

    // One reference from the creation and three from the successful queries make 4, so the first
    // release returns 3. The failed queries added none.
    EXPECT_EQ(first->Release(), 3u);
    EXPECT_EQ(second->Release(), 2u);
    EXPECT_EQ(unknown->Release(), 1u);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->Release(), 0u) << "the creator's reference is the last";
    EXPECT_TRUE(deleted);
}

TEST(ComPtr, ReleasesItsOneReference) {
    Counted obj;
    {
        // Takes over the existing reference without adding one. The two moves hand it on, so the
        // count stays 1 until the last holder goes.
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
    // The old reference is released and the slot cleared before the address is handed out, since a
    // plain overwrite would leak it.
    Counted** slot = p.Put();
    EXPECT_EQ(first.refs, 0u);
    EXPECT_EQ(*slot, nullptr);
    *slot = &second;  // what a function with an out-parameter does
    // Detach gives the reference to the caller without releasing it, so the count is still 1 while
    // p is empty.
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
            // S_FALSE is also a success that needs its own CoUninitialize, so this scope must undo
            // its part as well.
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
            // The thread is already in the multithreaded apartment, so asking for the other kind
            // fails and adds nothing that would have to be undone.
            fw::ComScope sta(COINIT_APARTMENTTHREADED);
            changed = sta.Result();
            ok = sta.Ok();
        }
        // A failed scope must not have taken the thread's own initialisation away.
        stillMta = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(stillMta)) CoUninitialize();
        // Undoes the thread's own initialisation, while the call before it only balanced the
        // probe.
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
    // OLE needs a single-threaded apartment, so the scope fails on a thread that has already
    // joined the multithreaded one.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        // Starts as the opposite of the expected value, so a result that was never set fails the
        // check.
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
        // A single-threaded apartment left behind would show up as RPC_E_CHANGED_MODE, since the
        // probe asks for the multithreaded kind.
        EXPECT_EQ(after, c.mtaBefore ? S_FALSE : S_OK) << c.mtaBefore;
    }
}

}  // namespace
