// The OLE drag-and-drop layer through its COM interfaces: the data object's
// formats and media, the drop target's forwarding on a real window, and the
// drop source's answers.
#include "fw/DataObject.h"
#include "fw/DropSource.h"
#include "fw/DropTarget.h"
#include "fw/Fault.h"
#include "fw/OleScope.h"
#include "fw/Window.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The characters without a terminator: Bytes("abc") has three elements.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Fills a request as a drop target would send it. An index of -1 stands for the whole content; 0
// and up pick one item of a format that has several. The device pointer stays null through the
// value initialization.
FORMATETC Etc(CLIPFORMAT cf, DWORD tymed, LONG index = -1) {
    FORMATETC f{};
    f.cfFormat = cf;
    f.dwAspect = DVASPECT_CONTENT;
    f.lindex = index;
    f.tymed = tymed;
    return f;
}

// The content of a medium as text; the medium is released.
std::string Content(STGMEDIUM& m) {
    std::string out;
    if (m.tymed == TYMED_HGLOBAL) {
        const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
        // The data carries no terminator, so the length comes from the size of the memory block.
        out.assign(p, GlobalSize(m.hGlobal));
        GlobalUnlock(m.hGlobal);
    } else if (m.tymed == TYMED_ISTREAM) {
        char buf[64];
        ULONG got = 0;
        // At the end of a stream Read still reports success, so the loop ends on a read of zero
        // bytes and not on the result code alone.
        while (SUCCEEDED(m.pstm->Read(buf, sizeof buf, &got)) && got)
            out.append(buf, got);
    }
    // Frees the global block or gives up the stream reference that GetData handed out. The stream
    // test's final reference count relies on this.
    ReleaseStgMedium(&m);
    return out;
}

// Holds OLE open on the test's thread. The scope is a base class member, so the window and the
// target of a derived fixture are destroyed before it goes.
class OleTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ole.Ok()); }
    fw::OleScope ole;
};

using DataObjectTest = OleTest;

// Runs each request through QueryGetData and GetData and expects the same result code from both,
// so that a query never promises what a fetch then refuses.
TEST_F(DataObjectTest, HandsOutEachFormatInTheMediaItWasGiven) {
    const CLIPFORMAT text = fw::RegisteredFormat(L"KorvTest.Text");
    const CLIPFORMAT contents = fw::RegisteredFormat(L"KorvTest.Contents");
    ASSERT_NE(text, 0);
    auto data = fw::DataObject::Create();
    data->SetBytes(text, Bytes("abc"));
    // Item 0 is offered in both media and item 1 as a stream only, which lets the table tell a
    // wrong medium from an unknown item.
    data->SetBytes(contents, Bytes("zero"), TYMED_HGLOBAL | TYMED_ISTREAM, 0);
    data->SetBytes(contents, Bytes("one"), TYMED_ISTREAM, 1);

    // One request and its outcome. A refused request expects TYMED_NULL and no content.
    struct Case {
        const char* name;
        FORMATETC etc;
        HRESULT hr;
        DWORD tymed;
        std::string content;
    };
    // The two refusals differ. A known format and item in a medium it was not set with gives
    // DV_E_TYMED; a format or item that was never set gives DV_E_FORMATETC.
    const std::vector<Case> cases{
        {"global memory", Etc(text, TYMED_HGLOBAL), S_OK, TYMED_HGLOBAL, "abc"},
        {"either medium prefers global memory", Etc(contents, TYMED_HGLOBAL | TYMED_ISTREAM, 0), S_OK, TYMED_HGLOBAL,
         "zero"},
        {"stream of item 0", Etc(contents, TYMED_ISTREAM, 0), S_OK, TYMED_ISTREAM, "zero"},
        {"stream of item 1", Etc(contents, TYMED_HGLOBAL | TYMED_ISTREAM, 1), S_OK, TYMED_ISTREAM, "one"},
        {"item 1 has no global memory", Etc(contents, TYMED_HGLOBAL, 1), DV_E_TYMED, TYMED_NULL, ""},
        {"no item 2", Etc(contents, TYMED_ISTREAM, 2), DV_E_FORMATETC, TYMED_NULL, ""},
        {"not offered", Etc(CF_HDROP, TYMED_HGLOBAL), DV_E_FORMATETC, TYMED_NULL, ""},
        {"no stream of the text", Etc(text, TYMED_ISTREAM), DV_E_TYMED, TYMED_NULL, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FORMATETC etc = c.etc;
        EXPECT_EQ(data->QueryGetData(&etc), c.hr);
        // Zeroed, so that a refused request, which puts nothing in it, compares equal to
        // TYMED_NULL.
        STGMEDIUM m{};
        ASSERT_EQ(data->GetData(&etc, &m), c.hr);
        EXPECT_EQ(m.tymed, c.tymed);
        if (SUCCEEDED(c.hr)) {
            // With no release object named, the receiver owns the medium, and ReleaseStgMedium in
            // Content does the whole cleanup.
            EXPECT_EQ(m.pUnkForRelease, nullptr);
            EXPECT_EQ(Content(m), c.content);
        }
    }
    // Only successful GetData calls count. The text is asked for twice but refused once as a
    // stream, which leaves 1; the contents are asked for five times and refused twice, which
    // leaves 3. The queries add nothing.
    EXPECT_EQ(data->Requests(text), 1);
    EXPECT_EQ(data->Requests(contents), 3);
}

TEST_F(DataObjectTest, EnumeratesTheFormatsInTheOrderTheyWereSet) {
    const CLIPFORMAT own = fw::RegisteredFormat(L"KorvTest.Own");
    auto data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, Bytes("x"));
    data->SetBytes(own, Bytes("y"), TYMED_HGLOBAL | TYMED_ISTREAM);
    data->SetBytes(CF_HDROP, Bytes("replaced"));  // same slot, same place
    fw::ComPtr<IEnumFORMATETC> e;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, e.Put()), S_OK);
    FORMATETC got[4]{};
    ULONG n = 0;
    // Asks for more entries than were set. The count, not the result code, shows that the second
    // SetBytes for CF_HDROP added no third entry.
    e->Next(4, got, &n);
    ASSERT_EQ(n, 2u);
    EXPECT_EQ(got[0].cfFormat, CF_HDROP);
    // Global memory is the medium when SetBytes is given none.
    EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
    EXPECT_EQ(got[1].cfFormat, own);
    EXPECT_EQ(got[1].tymed, static_cast<DWORD>(TYMED_HGLOBAL | TYMED_ISTREAM));
    FORMATETC etc = Etc(CF_HDROP, TYMED_HGLOBAL);
    STGMEDIUM m{};
    ASSERT_EQ(data->GetData(&etc, &m), S_OK);
    EXPECT_EQ(Content(m), "replaced");
    fw::ComPtr<IEnumFORMATETC> none;
    // Only the formats that can be fetched are listed; the direction for setting data is not
    // supported.
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, none.Put()), E_NOTIMPL);
}

TEST_F(DataObjectTest, ACallersStreamIsHandedOutAsItStandsAndTheObjectFreesItself) {
    // The 8 is the length of "streamed" without its terminator. The test holds the first reference
    // and gives it up in the last line.
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>("streamed"), 8);
    ASSERT_NE(stream, nullptr);
    const CLIPFORMAT cf = fw::RegisteredFormat(L"KorvTest.Stream");
    {
        auto data = fw::DataObject::Create();
        data->SetStream(cf, stream, 0);
        // Both media are accepted, yet only a stream can come back, because that is how the format
        // was set.
        FORMATETC etc = Etc(cf, TYMED_HGLOBAL | TYMED_ISTREAM, 0);
        STGMEDIUM m{};
        ASSERT_EQ(data->GetData(&etc, &m), S_OK);
        // The very same pointer: the stream is shared with the receiver and not copied.
        EXPECT_EQ(m.pstm, stream);
        EXPECT_EQ(Content(m), "streamed");
        // A stream is not converted to global memory on request.
        etc.tymed = TYMED_HGLOBAL;
        EXPECT_EQ(data->GetData(&etc, &m), DV_E_TYMED);
    }
    // Only the test's own reference is left once the data object is gone.
    EXPECT_EQ(stream->Release(), 0u);
}

// A drop target that records what reaches it.
class Recorder : public fw::DropTarget {
public:
    // The effect returned from enter and over, before the base class cuts it to what the source
    // allows.
    DWORD answer = DROPEFFECT_COPY;
    bool take = true;
    bool throwOnOver = false;
    std::vector<std::string> calls;
    POINT last{};
    // Compared by address only; the recorder takes no reference on it.
    IDataObject* seen = nullptr;

protected:
    DWORD OnDragEnter(IDataObject* data, DWORD, POINT p) override {
        calls.push_back("enter");
        seen = data;
        last = p;
        return answer;
    }
    DWORD OnDragOver(IDataObject* data, DWORD, POINT p) override {
        // Throws before anything is noted, so a failed over leaves no entry in the calls.
        if (throwOnOver) throw std::runtime_error("over");
        calls.push_back("over");
        seen = data;
        last = p;
        return answer;
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    bool OnDrop(IDataObject* data, DWORD, POINT p) override {
        calls.push_back("drop");
        seen = data;
        last = p;
        return take;
    }
};

// A window of its own for the drop target to register on. It is never shown, since the tests call
// the target's COM methods directly.
class PlainWindow : public fw::Window {
public:
    bool Make() {
        fw::WindowClassSpec cls;
        cls.name = L"KorvTestDropWindow";
        fw::WindowSpec spec;
        spec.className = cls.name;
        spec.style = WS_POPUP;
        spec.x = 200;
        spec.y = 150;
        spec.width = 300;
        spec.height = 200;
        return RegisterWindowClass(cls) && Create(spec);
    }
};

class DropTargetTest : public OleTest {
protected:
    // OLE has to be running before a window can be registered for drops, so the base fixture goes
    // first.
    void SetUp() override {
        OleTest::SetUp();
        ASSERT_TRUE(window.Make());
        ASSERT_EQ(target.Register(window.Hwnd()), S_OK);
    }
    void TearDown() override {
        // Revoked while the window still exists, because the registration is tied to its handle.
        target.Revoke();
        window.Destroy();
    }
    PlainWindow window;
    Recorder target;
};

TEST_F(DropTargetTest, ForwardsTheDragInClientCoordinatesWithTheEffectCutToTheAllowedOnes) {
    auto data = fw::DataObject::Create();
    POINT origin{0, 0};
    ClientToScreen(window.Hwnd(), &origin);
    // COM passes screen coordinates. With the client origin at (200, 150) this point is (210,
    // 170), and the handler must see (10, 20).
    const POINTL at{origin.x + 10, origin.y + 20};

    // On the way in the variable holds the effects the source allows, on the way out the one
    // chosen. Here copy or link is allowed and the answer is copy, so copy remains.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, at, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(target.last.x, 10);
    EXPECT_EQ(target.last.y, 20);
    // DragOver carries no data object: the one of the enter is handed on.
    target.seen = nullptr;
    target.answer = DROPEFFECT_LINK;
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target.DragOver(MK_LBUTTON, POINTL{at.x + 5, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));  // link is not allowed
    EXPECT_EQ(target.seen, data.Get());
    // The same answer as before, now with link among the allowed effects, so it passes.
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target.DragOver(MK_LBUTTON, POINTL{at.x + 5, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    EXPECT_EQ(target.last.x, 15);

    // Taken: the source learns the effect shown last.
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target.Drop(data.Get(), 0, at, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    // Refused: none.
    effect = DROPEFFECT_COPY;
    // The drop ended the first drag, so the second needs an enter of its own.
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, at, &effect), S_OK);
    target.take = false;
    ASSERT_EQ(target.Drop(data.Get(), 0, at, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "over", "drop", "enter", "drop"}));

    // After a leave a stray DragOver finds no data object and shows nothing.
    ASSERT_EQ(target.DragLeave(), S_OK);
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target.DragOver(MK_LBUTTON, at, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // The stray over never reached the handler, so the leave is still the last call noted.
    EXPECT_EQ(target.calls.back(), "leave");
}

// The sink is a lambda without captures, so it needs a place it can reach without a pointer to the
// test. The list outlives each test and is cleared before use.
std::vector<std::wstring>& Faults() {
    static std::vector<std::wstring> seen;
    return seen;
}

TEST_F(DropTargetTest, AnExceptionStopsAtTheComBoundaryAndShowsNoEffect) {
    Faults().clear();
    fw::SetFaultSink([](const wchar_t* where) { Faults().push_back(where); });
    auto data = fw::DataObject::Create();
    DWORD effect = DROPEFFECT_COPY;
    ASSERT_EQ(target.DragEnter(data.Get(), MK_LBUTTON, POINTL{0, 0}, &effect), S_OK);
    // Set only after the enter, so that the drag is under way when the handler throws.
    target.throwOnOver = true;
    effect = DROPEFFECT_COPY;
    // The caller gets an error code in place of the exception, the effect is reset from copy to
    // none, and the sink is told which method failed.
    EXPECT_EQ(target.DragOver(MK_LBUTTON, POINTL{0, 0}, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // Cleared before the comparison, so that faults of later tests do not land in this list.
    fw::SetFaultSink(nullptr);
    EXPECT_EQ(Faults(), (std::vector<std::wstring>{L"fw::DropTarget::DragOver"}));
    // Ends the drag that the enter began.
    target.DragLeave();
}

TEST_F(DropTargetTest, OneTargetPerWindowAndRevokedOnDemand) {
    Recorder second;
    // The refused target must not count itself as registered, or its cleanup could revoke the
    // first target's registration.
    EXPECT_EQ(second.Register(window.Hwnd()), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_FALSE(second.Registered());
    target.Revoke();
    EXPECT_FALSE(target.Registered());
    EXPECT_EQ(second.Register(window.Hwnd()), S_OK);
    EXPECT_EQ(second.Window(), window.Hwnd());
    second.Revoke();
    // A revoked target can be registered again, and TearDown finds it as SetUp left it.
    EXPECT_EQ(target.Register(window.Hwnd()), S_OK);
}

// The order of the checks matters: Esc cancels even while the left button is held, and the middle
// button alone cancels although the left one is up. Only when no button at all is down does the
// release count as a drop. Shift and Ctrl play no part in the decision.
TEST(DropSource, DropsOnReleaseAndCancelsOnEscOrAnotherButton) {
    struct Case {
        BOOL escape;
        DWORD keys;
        HRESULT hr;
    };
    const std::vector<Case> cases{
        {FALSE, MK_LBUTTON, S_OK},
        {FALSE, MK_LBUTTON | MK_SHIFT, S_OK},
        {FALSE, 0, DRAGDROP_S_DROP},
        {FALSE, MK_CONTROL, DRAGDROP_S_DROP},
        {TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
        {FALSE, MK_MBUTTON, DRAGDROP_S_CANCEL},
    };
    fw::ComPtr<IDropSource> source(fw::DropSource::Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.hr);
    }
    // This answer leaves the drag cursors to OLE.
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

}  // namespace
