/*
 * Covers how virtual desktops are read, named and switched, with the registry and COM both under
 * the tests' control. The base fixture claims the virtual-desktop keys and clears them afterwards,
 * so a test writes exactly the values it needs. For the COM half, seams hand out fake shell and
 * manager objects that log each request, and a shared live count shows at the end of a test
 * whether a reference leaked. The link between both halves is position: the n-th id in the
 * registry list stands for the n-th desktop in the shell's array.
 */
#include "app/DesktopHost.h"

#include "app/VirtualDesktopKeys.h"
#include "app/VirtualDesktopService.h"
#include "app/fakeshell/TestWindows.h"
#include "core/DesktopHelpers.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using korv::VDesktop;
namespace dhost = korv::dhost;
namespace vdesk = korv::vdesk;

using apptest::GuidBytes;
using apptest::kDesktopsKey;
using apptest::KeyExists;
using apptest::kSessionInfoKey;
using apptest::WriteBinary;

// Desktop i of the list gets the bytes of GuidBytes(i + 1), which is what the tests compare
// against. The cast wraps, so seeds repeat after 256 desktops, but no test compares more than the
// first 64.
std::vector<uint8_t> DesktopList(size_t desktops) {
    std::vector<uint8_t> bytes;
    for (size_t d = 0; d < desktops; ++d) {
        const std::vector<uint8_t> one = GuidBytes(static_cast<uint8_t>(d + 1));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

// An id is the 16 raw bytes as 32 hex digits. NameKey needs the same bytes in the GuidText form,
// so the two spellings cannot be swapped.
std::wstring IdOf(const std::vector<uint8_t>& bytes16) { return korv::HexOfBytes(bytes16.data(), 16); }

std::wstring SessionKey() {
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    return std::wstring(kSessionInfoKey) + L"\\" + std::to_wstring(session) + L"\\VirtualDesktops";
}

std::wstring NameKey(const std::vector<uint8_t>& bytes16) {
    return std::wstring(kDesktopsKey) + L"\\Desktops\\" + korv::GuidText(bytes16.data());
}

bool WriteName(const std::vector<uint8_t>& bytes16, const std::wstring& name) {
    HKEY k = nullptr;
    // Missing parent keys are created along the way, so a name can be written before anything else
    // exists below the desktops key.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, NameKey(bytes16).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating null: "Arbeit" is stored as (6 + 1) * 2 =
    // 14 bytes.
    const bool ok = RegSetValueExW(k, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                                   static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(k);
    return ok;
}

// The registry name, or "<none>" when the value does not exist.
std::wstring ReadName(const std::vector<uint8_t>& bytes16) {
    wchar_t buffer[512] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, NameKey(bytes16).c_str(), L"Name", RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return buffer;
}

// The virtual-desktop keys are written by the tests alone: they must not
// exist before, and everything under them goes again afterwards.
class VirtualDesktops : public ::testing::Test {
protected:
    void SetUp() override {
        if (!m_keys.Take()) GTEST_SKIP() << "virtual-desktop keys exist in this profile; they are left alone";
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a skip in SetUp. Without this check the key tests
        // below would fail on a profile whose own keys were left alone.
        if (!m_keys.Owned()) return;
        m_keys.Release();
        EXPECT_FALSE(KeyExists(kDesktopsKey));
        EXPECT_FALSE(KeyExists(kSessionInfoKey));
    }

    apptest::DesktopKeysClaim m_keys;
};

TEST_F(VirtualDesktops, CurrentComesFromTheSessionKeyFirst) {
    // Both places hold a value, and the values differ, so the answer tells which one was read.
    ASSERT_TRUE(WriteBinary(SessionKey(), L"CurrentVirtualDesktop", GuidBytes(1)));
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"CurrentVirtualDesktop", GuidBytes(2)));
    EXPECT_EQ(dhost::CurrentDesktopId(), IdOf(GuidBytes(1)));
    // The literal pins the spelling itself, lowercase and in byte order; IdOf would simply follow
    // a change in HexOfBytes.
    EXPECT_EQ(dhost::CurrentDesktopId(), L"101112131415161718191a1b1c1d1e1f");
}

TEST_F(VirtualDesktops, ASessionValueOfAnotherSizeGivesWayToThePerUserValue) {
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"CurrentVirtualDesktop", GuidBytes(2)));
    // Only exactly 16 bytes make a GUID. 15 and 17 sit on either side of it, and the larger sizes
    // must not be cut down to their first 16 bytes, which would give an id made of "ab".
    for (size_t size : {15, 17, 20, 64, 65, 200}) {
        std::vector<uint8_t> bytes(size, 0xAB);
        ASSERT_TRUE(WriteBinary(SessionKey(), L"CurrentVirtualDesktop", bytes));
        EXPECT_EQ(dhost::CurrentDesktopId(), IdOf(GuidBytes(2))) << size << " bytes";
    }
}

TEST_F(VirtualDesktops, CurrentIsEmptyWithoutValuesAndWithoutTheManager) {
    EXPECT_EQ(dhost::CurrentDesktopId(), L"");
    // Both outputs start with old content, because a failed call has to clear them and not just
    // leave them untouched.
    std::vector<VDesktop> list{VDesktop{L"x", L"y"}};
    std::wstring current = L"stale";
    EXPECT_FALSE(dhost::ListDesktops(list, current));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(current, L"");
}

// One registry state and the number of desktops it should yield; `bytes` is the size of the id
// list, which need not be a multiple of 16.
struct ListCase {
    const char* name;
    size_t bytes;  // 0: no value
    bool withCurrent;
    size_t expected;
};

class VirtualDesktopLists : public VirtualDesktops, public ::testing::WithParamInterface<ListCase> {};

TEST_P(VirtualDesktopLists, ReadsTheIdsOfTheShellsOrder) {
    const ListCase& c = GetParam();
    if (c.bytes) {
        // One id more than fits is built and then cut to size. For 40 bytes that is 3 ids (48
        // bytes) shortened to two whole ones and half of a third, and the half must not be listed.
        std::vector<uint8_t> bytes = DesktopList(c.bytes / 16 + 1);
        bytes.resize(c.bytes);
        ASSERT_TRUE(WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", bytes));
    }
    if (c.withCurrent) {
        ASSERT_TRUE(WriteBinary(kDesktopsKey, L"CurrentVirtualDesktop", GuidBytes(9)));
    }

    std::vector<VDesktop> list;
    std::wstring current;
    // The result is true exactly when at least one desktop was found.
    EXPECT_EQ(dhost::ListDesktops(list, current), c.expected > 0);
    EXPECT_EQ(current, c.withCurrent ? IdOf(GuidBytes(9)) : L"");
    ASSERT_EQ(list.size(), c.expected);
    // Inside this range the entries come from the id list. Outside it the value is ignored as a
    // whole, and the only possible entry is the current desktop itself.
    const bool fromList = c.bytes >= 16 && c.bytes <= 4096;
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, fromList ? IdOf(GuidBytes(static_cast<uint8_t>(i + 1))) : current) << i;
        EXPECT_EQ(list[i].name, L"");
    }
}

// The list stops at 64 entries: 1040 bytes hold 65 ids, 1120 hold 70 and 4096 hold 256, and each
// gives 64. Beyond 4096 bytes nothing is taken from the value, so 5000 bytes give 0, or 1 when a
// current desktop is known.
INSTANTIATE_TEST_SUITE_P(
    Sizes, VirtualDesktopLists,
    ::testing::Values(ListCase{"NoValue", 0, false, 0}, ListCase{"NoValueWithCurrent", 0, true, 1},
                      ListCase{"EightBytes", 8, false, 0}, ListCase{"EightBytesWithCurrent", 8, true, 1},
                      ListCase{"OneDesktop", 16, false, 1}, ListCase{"FortyBytes", 40, true, 2},
                      ListCase{"SixtyFourDesktops", 1040, false, 64}, ListCase{"MoreThanSixtyFour", 1120, false, 64},
                      ListCase{"UpperLimit", 4096, false, 64}, ListCase{"OverTheLimit", 5000, false, 0},
                      ListCase{"OverTheLimitWithCurrent", 5000, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VirtualDesktops, EachListedDesktopIsNamedFromItsOwnKey) {
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", DesktopList(3)));
    ASSERT_TRUE(WriteName(GuidBytes(1), L"Arbeit"));
    // The spaces around the name have to survive, so names are not trimmed on reading. Desktop 2
    // gets no name key and must come back unnamed without disturbing its neighbours.
    ASSERT_TRUE(WriteName(GuidBytes(3), L"  Spiele "));
    std::vector<VDesktop> list;
    std::wstring current;
    ASSERT_TRUE(dhost::ListDesktops(list, current));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, L"Arbeit");
    EXPECT_EQ(list[1].name, L"");
    EXPECT_EQ(list[2].name, L"  Spiele ");
}

TEST_F(VirtualDesktops, ANameMustFitInto255Characters) {
    const std::wstring fits(255, L'n');
    ASSERT_TRUE(WriteName(GuidBytes(1), fits));
    EXPECT_EQ(dhost::DesktopName(korv::GuidText(GuidBytes(1).data())), fits);
    // With 256 characters the name no longer fits, and the answer is empty, not a name cut to 255.
    // The write replaces the first name, so an old value cannot be what is returned.
    ASSERT_TRUE(WriteName(GuidBytes(1), fits + L"n"));
    EXPECT_EQ(dhost::DesktopName(korv::GuidText(GuidBytes(1).data())), L"");
    EXPECT_EQ(dhost::DesktopName(korv::GuidText(GuidBytes(2).data())), L"");
}

TEST_F(VirtualDesktops, SetDesktopNameWritesTheNameAndAnEmptyNameDeletesIt) {
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", DesktopList(2)));
    const std::wstring id = IdOf(GuidBytes(2));

    EXPECT_FALSE(dhost::RenameDesktopViaShell(id, L"Büro")) << "Wine has no desktop service";
    // The shell refused the rename just above, so this success rests on the registry write alone.
    EXPECT_TRUE(dhost::SetDesktopName(id, L"Büro"));
    EXPECT_EQ(ReadName(GuidBytes(2)), L"Büro");
    std::vector<VDesktop> list;
    std::wstring current;
    ASSERT_TRUE(dhost::ListDesktops(list, current));
    EXPECT_EQ(list[1].name, L"Büro");

    EXPECT_TRUE(dhost::SetDesktopName(id, L""));
    EXPECT_EQ(ReadName(GuidBytes(2)), L"<none>");
    EXPECT_TRUE(dhost::SetDesktopName(id, L"")) << "a missing name counts as deleted";
}

TEST_F(VirtualDesktops, SetDesktopNameOfAnIdThatIsNoGuidWritesNothing) {
    // One digit too few, the right length with a letter that is no hex digit, and nothing at all.
    for (const std::wstring& id : {std::wstring(31, L'a'), std::wstring(32, L'g'), std::wstring()}) {
        EXPECT_FALSE(dhost::SetDesktopName(id, L"x"));
    }
    // Even the parent key must be absent, so the id has to be checked before any key is created.
    EXPECT_FALSE(KeyExists(std::wstring(kDesktopsKey) + L"\\Desktops"));
}

TEST_F(VirtualDesktops, TheShellServiceIsMissingUnderThisSystem) {
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", DesktopList(2)));
    EXPECT_FALSE(vdesk::OpenShellService());
    EXPECT_FALSE(dhost::SwitchToDesktop(0));
    EXPECT_FALSE(dhost::SwitchToDesktop(-1));
    EXPECT_FALSE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(1)), L"x"));
    EXPECT_FALSE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(7)), L"x")) << "not listed";
    // A valid window gives an empty id as well, since there is no manager to ask.
    EXPECT_EQ(dhost::WindowDesktopId(GetDesktopWindow()), L"");
    EXPECT_EQ(dhost::WindowDesktopId(nullptr), L"");
}

// --- Stand-ins for the shell's COM objects --------------------------------

int& LiveObjects() {
    // One counter for all the fakes, whatever template instance or class they belong to. It is
    // returned by reference so that the fixture can set it back to 0.
    static int live = 0;
    return live;
}

// Reference counting for the fakes. An object starts with one reference, owned by whoever called
// new, and deletes itself when the last one goes. The virtual destructor lets that delete reach
// the derived class, which is how FakeArray and FakeProvider get to release what they hold.
template <typename Base>
class Counted : public Base {
public:
    Counted() { ++LiveObjects(); }
    virtual ~Counted() { --LiveObjects(); }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied first, because m_refs no longer exists after the delete.
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }

protected:
    ULONG m_refs = 1;
};

bool SameIid(REFIID a, REFIID b) { return IsEqualGUID(a, b) != FALSE; }

// A desktop known by its index alone. It answers to IUnknown and to at most one further interface;
// with a null `accepts` it refuses the interface of every generation. Both answers give the same
// pointer, which the fake service relies on when it casts back.
class FakeDesktop : public Counted<IUnknown> {
public:
    FakeDesktop(int index, const IID* accepts) : m_index(index), m_accepts(accepts) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!SameIid(iid, IID_IUnknown) && !(m_accepts && SameIid(iid, *m_accepts))) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IUnknown*>(this);
        return S_OK;
    }
    int Index() const { return m_index; }

private:
    int m_index;
    const IID* m_accepts;
};

// Owns one reference to each desktop in it and notes the interfaces it was asked for, so that a
// test can see in which order the code tried them.
class FakeArray : public Counted<IObjectArray> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!SameIid(iid, IID_IUnknown) && !SameIid(iid, __uuidof(IObjectArray))) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IObjectArray*>(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCount(UINT* count) override {
        *count = static_cast<UINT>(desktops.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(UINT index, REFIID iid, void** out) override {
        // Noted before the index is checked, so requests past the end are in the list too.
        asked.push_back(iid);
        *out = nullptr;
        if (index >= desktops.size()) return E_INVALIDARG;
        // The desktop's QueryInterface adds the reference that the caller has to release.
        return desktops[index]->QueryInterface(iid, out);
    }
    ~FakeArray() override {
        // Only the array's own references end here. A desktop that somebody still holds stays
        // alive and shows up in the live count.
        for (FakeDesktop* d : desktops)
            d->Release();
    }

    std::vector<FakeDesktop*> desktops;
    std::vector<IID> asked;
};

// What the service's methods were called with.
struct ServiceLog {
    // In the call records, -1 means that the call never came; 0 is a real slot and a real desktop
    // index.
    int wrongSlot = -1;
    int switchedTo = -1;
    int renamed = -1;
    int renameSlot = -1;
    std::wstring name;
    // Returned by both Switch and Rename, after they have logged the call, so a test can have the
    // shell refuse.
    HRESULT answer = S_OK;
};

// The internal service: a bare method table, the way the shell's object is
// seen from outside. Slots 7 (desktops) and 9 (switch) and the generation's
// rename slot are served; any other slot called is noted.
class FakeService {
public:
    // Must be larger than the highest slot the code calls, the rename slots of all generations
    // included; a call past the end would read memory behind the table.
    static constexpr int kSlots = 17;

    FakeService(int generation, FakeArray* array, ServiceLog* log) : m_array(array), m_log(log) {
        ++LiveObjects();
        // The table is part of the object, so the pointer is right only at the object's present
        // address. The service is created with new and must never be copied or moved.
        m_vtable = m_table.data();
        // Every slot is filled first and the served ones are written over it. In the reverse order
        // the real methods would be lost.
        FillUnexpected(std::make_integer_sequence<int, kSlots>());
        m_table[0] = reinterpret_cast<void*>(&QueryInterface);
        m_table[1] = reinterpret_cast<void*>(&AddRef);
        m_table[2] = reinterpret_cast<void*>(&Release);
        m_table[7] = reinterpret_cast<void*>(&GetDesktops);
        m_table[9] = reinterpret_cast<void*>(&Switch);
        // Just the rename slot of this generation is real. A call through another generation's
        // slot that is not served otherwise ends in Unexpected and leaves its number in the log.
        m_table[vdesk::Generation(generation).renameSlot] = reinterpret_cast<void*>(&Rename);
        // The service keeps its own reference to the array, so it works even if the provider goes
        // first; the destructor gives it back.
        m_array->AddRef();
    }

    // A COM call reads the method table from the first pointer of the object, so the cast works
    // although the class does not derive from IUnknown.
    IUnknown* AsUnknown() { return reinterpret_cast<IUnknown*>(this); }

private:
    ~FakeService() {
        m_array->Release();
        --LiveObjects();
    }

    template <int... N>
    void FillUnexpected(std::integer_sequence<int, N...>) {
        ((m_table[N] = reinterpret_cast<void*>(&Unexpected<N>)), ...);
    }

    // One function per slot number, since a function in a bare table cannot otherwise tell through
    // which slot it was called. Like the other methods it takes the object as an explicit first
    // parameter, the way COM passes it.
    template <int N>
    static HRESULT STDMETHODCALLTYPE Unexpected(FakeService* self) {
        self->m_log->wrongSlot = N;
        return E_NOTIMPL;
    }
    static HRESULT STDMETHODCALLTYPE QueryInterface(FakeService* self, REFIID, void** out) {
        *out = nullptr;
        (void)self;
        return E_NOINTERFACE;
    }
    static ULONG STDMETHODCALLTYPE AddRef(FakeService* self) { return ++self->m_refs; }
    static ULONG STDMETHODCALLTYPE Release(FakeService* self) {
        const ULONG left = --self->m_refs;
        if (left == 0) delete self;
        return left;
    }
    static HRESULT STDMETHODCALLTYPE GetDesktops(FakeService* self, IObjectArray** out) {
        // By COM's rules the caller receives a reference of its own and has to release it.
        self->m_array->AddRef();
        *out = self->m_array;
        return S_OK;
    }
    static HRESULT STDMETHODCALLTYPE Switch(FakeService* self, IUnknown* desktop) {
        // The downcast holds because the desktops come from FakeArray, which contains nothing but
        // FakeDesktop objects.
        self->m_log->switchedTo = static_cast<FakeDesktop*>(desktop)->Index();
        return self->m_log->answer;
    }
    static HRESULT STDMETHODCALLTYPE Rename(FakeService* self, IUnknown* desktop, HSTRING name) {
        using RawBuffer = PCWSTR(WINAPI*)(HSTRING, UINT32*);
        // GetModuleHandleW finds combase.dll only if it is already loaded. If not, the log gets
        // "<no string>" and the comparison of the name fails visibly.
        auto raw = reinterpret_cast<RawBuffer>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"combase.dll"), "WindowsGetStringRawBuffer")));
        UINT32 length = 0;
        const wchar_t* text = raw ? raw(name, &length) : nullptr;
        self->m_log->name = text ? std::wstring(text, length) : L"<no string>";
        self->m_log->renamed = static_cast<FakeDesktop*>(desktop)->Index();
        return self->m_log->answer;
    }

    // The method table pointer must come first, as in every COM object.
    void* const* m_vtable = nullptr;
    std::array<void*, kSlots> m_table{};
    ULONG m_refs = 1;
    FakeArray* m_array;
    ServiceLog* m_log;
};

class FakeProvider : public Counted<IServiceProvider> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!SameIid(iid, IID_IUnknown) && !SameIid(iid, __uuidof(IServiceProvider))) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IServiceProvider*>(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** out) override {
        *out = nullptr;
        // Noted before anything is decided, so refused requests count too; the tests read the
        // order of the generations from this list.
        asked.push_back(iid);
        if (!SameIid(service, vdesk::DesktopServiceId())) return E_NOINTERFACE;
        for (int g = 0; g < vdesk::kServiceGenerations; ++g) {
            // `answers` says which generations this shell supports. With {false, true, true}, a
            // request for generation 0 fails and one for generation 1 gets a service.
            if (!answers[g] || !SameIid(iid, vdesk::Generation(g).service)) continue;
            *out = (new FakeService(g, array, log))->AsUnknown();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ~FakeProvider() override {
        if (array) array->Release();
    }

    std::array<bool, vdesk::kServiceGenerations> answers{};
    FakeArray* array = nullptr;
    ServiceLog* log = nullptr;
    std::vector<IID> asked;
};

// The shell as a seam: a provider whose service holds `count` desktops.
class ShellStandIn {
public:
    ShellStandIn(std::array<bool, vdesk::kServiceGenerations> answers, size_t count, const IID* desktopIid)
        : m_seam([this](REFCLSID clsid, DWORD context, REFIID iid, void** out) {
              ++created;
              // A wrong class or context looks like an unregistered class, so a test succeeds only
              // if the code asks for the shell in the right way.
              if (!SameIid(clsid, vdesk::ImmersiveShellClassId()) || context != CLSCTX_LOCAL_SERVER)
                  return REGDB_E_CLASSNOTREG;
              return m_provider->QueryInterface(iid, out);
          }) {
        m_provider = new FakeProvider();
        m_provider->answers = answers;
        m_provider->array = new FakeArray();
        m_provider->log = &log;
        for (size_t i = 0; i < count; ++i)
            m_provider->array->desktops.push_back(new FakeDesktop(static_cast<int>(i), desktopIid));
    }
    // Gives up the first reference, held since construction. Until then the logs can be read, even
    // when the code has released everything it got.
    ~ShellStandIn() { m_provider->Release(); }

    const std::vector<IID>& ServicesAsked() const { return m_provider->asked; }
    const std::vector<IID>& DesktopsAsked() const { return m_provider->array->asked; }

    ServiceLog log;
    int created = 0;

private:
    FakeProvider* m_provider = nullptr;
    vdesk::VirtualDesktopComSeam m_seam;
};

class VirtualDesktopService : public VirtualDesktops {
protected:
    void SetUp() override {
        VirtualDesktops::SetUp();
        // The skip in the base class returns only from that function; without this line the keys
        // would be written all the same.
        if (IsSkipped()) return;
        ASSERT_TRUE(WriteBinary(kDesktopsKey, L"VirtualDesktopIDs", DesktopList(3)));
        LiveObjects() = 0;
    }
    void TearDown() override {
        EXPECT_EQ(LiveObjects(), 0) << "a COM object was not released";
        VirtualDesktops::TearDown();
    }
};

class VirtualDesktopGenerations : public VirtualDesktopService, public ::testing::WithParamInterface<int> {};

TEST_P(VirtualDesktopGenerations, RenamesAndSwitchesThroughTheSlotsOfTheGeneration) {
    const int g = GetParam();
    std::array<bool, vdesk::kServiceGenerations> answers{};
    answers[g] = true;
    {
        // The desktops accept exactly this generation's interface, so asking for another one would
        // be refused.
        ShellStandIn shell(answers, 3, &vdesk::Generation(g).desktop);
        EXPECT_TRUE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(2)), L"Büro"));
        // GuidBytes(2) is second in the registry list and therefore index 1 in the shell's array.
        EXPECT_EQ(shell.log.renamed, 1);
        EXPECT_EQ(shell.log.name, L"Büro");
        ASSERT_FALSE(shell.DesktopsAsked().empty());
        EXPECT_TRUE(SameIid(shell.DesktopsAsked().back(), vdesk::Generation(g).desktop));
        // For g = 2 the services of generations 0, 1 and 2 were asked, three in all. This is
        // checked before the switch below, since further calls may add to the list.
        ASSERT_EQ(shell.ServicesAsked().size(), static_cast<size_t>(g + 1)) << "asked in table order";
        for (int i = 0; i <= g; ++i)
            EXPECT_TRUE(SameIid(shell.ServicesAsked()[i], vdesk::Generation(i).service));

        EXPECT_TRUE(dhost::SwitchToDesktop(2));
        EXPECT_EQ(shell.log.switchedTo, 2);
        EXPECT_EQ(shell.log.wrongSlot, -1);

        EXPECT_TRUE(dhost::SetDesktopName(IdOf(GuidBytes(3)), L"Spiele"));
        EXPECT_EQ(shell.log.renamed, 2);
    }
    // Read after the shell is gone, so the name can only come from the registry.
    EXPECT_EQ(ReadName(GuidBytes(3)), L"Spiele") << "the registry name is written as well";
}

INSTANTIATE_TEST_SUITE_P(Ids, VirtualDesktopGenerations, ::testing::Values(0, 1, 2));

TEST_F(VirtualDesktopService, TheFirstGenerationThatAnswersIsUsed) {
    ShellStandIn shell({false, true, true}, 3, nullptr);
    EXPECT_TRUE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(1)), L"a"));
    // Generation 0 refuses and generation 1 answers; generation 2 would answer too but must not be
    // asked.
    EXPECT_EQ(shell.ServicesAsked().size(), 2u);
    EXPECT_EQ(shell.log.wrongSlot, -1) << "slot " << vdesk::Generation(1).renameSlot << " expected";
    EXPECT_EQ(shell.log.renamed, 0);
}

TEST_F(VirtualDesktopService, ADesktopThatRefusesItsInterfaceIsPassedAsIUnknown) {
    ShellStandIn shell({true, false, false}, 3, nullptr);
    EXPECT_TRUE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(3)), L"x"));
    ASSERT_EQ(shell.DesktopsAsked().size(), 2u);
    EXPECT_TRUE(SameIid(shell.DesktopsAsked()[0], vdesk::Generation(0).desktop));
    EXPECT_TRUE(SameIid(shell.DesktopsAsked()[1], IID_IUnknown));
    EXPECT_EQ(shell.log.renamed, 2);
}

TEST_F(VirtualDesktopService, SwitchingOutsideTheArrayFailsWithoutSwitching) {
    ShellStandIn shell({true, true, true}, 3, nullptr);
    EXPECT_FALSE(dhost::SwitchToDesktop(3));
    EXPECT_FALSE(dhost::SwitchToDesktop(100));
    EXPECT_EQ(shell.log.switchedTo, -1);
    // The two failed calls may have created objects, so only the difference counts: -1 has to be
    // turned down before the shell is reached.
    const int created = shell.created;
    EXPECT_FALSE(dhost::SwitchToDesktop(-1));
    EXPECT_EQ(shell.created, created) << "a negative index asks nobody";
}

TEST_F(VirtualDesktopService, RefusedCallsAndShortArraysAreFailures) {
    {
        ShellStandIn shell({true, false, false}, 3, nullptr);
        shell.log.answer = E_FAIL;
        EXPECT_FALSE(dhost::SwitchToDesktop(0));
        EXPECT_FALSE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(1)), L"x"));
        EXPECT_TRUE(dhost::SetDesktopName(IdOf(GuidBytes(1)), L"x")) << "the registry write still counts";
    }
    {
        ShellStandIn shell({true, false, false}, 0, nullptr);
        EXPECT_FALSE(dhost::SwitchToDesktop(0));
        EXPECT_FALSE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(1)), L"x"));
    }
    {
        // The shell knows fewer desktops than the registry lists.
        ShellStandIn shell({true, false, false}, 2, nullptr);
        // The third id is in the registry list, but its index 2 lies past an array of two
        // desktops. No other desktop may be renamed in its place.
        EXPECT_FALSE(dhost::RenameDesktopViaShell(IdOf(GuidBytes(3)), L"x"));
        EXPECT_EQ(shell.log.renamed, -1);
    }
    {
        ShellStandIn shell({false, false, false}, 3, nullptr);
        EXPECT_FALSE(vdesk::OpenShellService());
        EXPECT_EQ(shell.ServicesAsked().size(), 3u) << "every generation is asked";
        EXPECT_FALSE(dhost::SwitchToDesktop(0));
    }
}

// Gives one fixed desktop for every window, or for `only` alone when that is set; other windows
// then get E_INVALIDARG.
class FakeManager : public Counted<IVirtualDesktopManager> {
public:
    explicit FakeManager(GUID answer, HWND only = nullptr) : m_answer(answer), m_only(only) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (!SameIid(iid, IID_IUnknown) && !SameIid(iid, __uuidof(IVirtualDesktopManager))) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IVirtualDesktopManager*>(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsWindowOnCurrentVirtualDesktop(HWND, WINBOOL* on) override {
        *on = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetWindowDesktopId(HWND window, GUID* id) override {
        if (m_only && window != m_only) return E_INVALIDARG;
        *id = m_answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveWindowToDesktop(HWND, REFGUID) override { return E_NOTIMPL; }

private:
    GUID m_answer;
    HWND m_only;
};

// The first three fields are little-endian in memory, so the bytes run 01, 02, 03 up to 10 (hex)
// and the id reads "0102030405060708090a0b0c0d0e0f10".
constexpr GUID kDesktopGuid = {0x04030201, 0x0605, 0x0807, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};

// The public manager through the seam: `failures` creations fail first.
struct ManagerStandIn {
    explicit ManagerStandIn(int failures, HWND only = nullptr)
        : seam([this, failures, only](REFCLSID, DWORD context, REFIID iid, void** out) {
              ++created;
              contexts.push_back(context);
              // The count has already been raised: with `failures` = 1 the first call fails (1 <=
              // 1) and the second succeeds.
              if (created <= failures) return REGDB_E_CLASSNOTREG;
              auto* manager = new FakeManager(kDesktopGuid, only);
              const HRESULT hr = manager->QueryInterface(iid, out);
              // Drops the reference from new. After a successful query the caller holds the only
              // one; after a refused query the object goes away here.
              manager->Release();
              return hr;
          }) {}

    int created = 0;
    std::vector<DWORD> contexts;
    vdesk::VirtualDesktopComSeam seam;
};

TEST_F(VirtualDesktopService, TheWindowsDesktopComesFromOneKeptManager) {
    {
        ManagerStandIn manager(1);
        HWND window = GetDesktopWindow();
        EXPECT_EQ(dhost::WindowDesktopId(nullptr), L"");
        EXPECT_EQ(manager.created, 0);
        EXPECT_EQ(dhost::WindowDesktopId(window), L"") << "creation failed";
        EXPECT_EQ(dhost::WindowDesktopId(window), L"0102030405060708090a0b0c0d0e0f10");
        EXPECT_EQ(dhost::WindowDesktopId(window), L"0102030405060708090a0b0c0d0e0f10");
        // One failed creation and one that worked; the third question reuses the kept object. A
        // failure must not be remembered, or the second question would stay empty.
        EXPECT_EQ(manager.created, 2) << "made once it worked, then kept";
        EXPECT_EQ(manager.contexts.back(), static_cast<DWORD>(CLSCTX_INPROC_SERVER));
        EXPECT_EQ(LiveObjects(), 1);
    }
    // The kept manager must not outlive the seam, or a later test would be answered by this one's
    // fake.
    EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(VirtualDesktopService, AFailedAnswerGivesNoDesktop) {
    ManagerStandIn manager(0, GetDesktopWindow());
    EXPECT_EQ(dhost::WindowDesktopId(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234))), L"");
}

TEST_F(VirtualDesktopService, TheCurrentDesktopFallsBackToTheForegroundWindowsDesktop) {
    fakeshell::PlainWindow window;
    ASSERT_TRUE(window.CreateAt(RECT{100, 100, 300, 200}, WS_EX_TOOLWINDOW, WS_POPUP | WS_VISIBLE));
    SetForegroundWindow(window.Hwnd());
    // The change of foreground may need messages to be handled, so the test pumps until it has
    // really happened.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return GetForegroundWindow() == window.Hwnd(); }));
    // Answers for this window alone, so getting the id proves that the foreground window was the
    // one asked about.
    ManagerStandIn manager(0, window.Hwnd());
    EXPECT_EQ(dhost::CurrentDesktopId(), L"0102030405060708090a0b0c0d0e0f10");
    EXPECT_EQ(manager.created, 1);
    EXPECT_EQ(LiveObjects(), 0) << "the manager of this call is released again";
    EXPECT_EQ(dhost::CurrentDesktopId(), L"0102030405060708090a0b0c0d0e0f10");
    EXPECT_EQ(manager.created, 2) << "made anew for every call";

    // Up to here the keys held only the id list, which names no current desktop; that is what made
    // the fallback necessary.
    ASSERT_TRUE(WriteBinary(kDesktopsKey, L"CurrentVirtualDesktop", GuidBytes(5)));
    EXPECT_EQ(dhost::CurrentDesktopId(), IdOf(GuidBytes(5)));
    EXPECT_EQ(manager.created, 2) << "the registry comes first";
}

}  // namespace
