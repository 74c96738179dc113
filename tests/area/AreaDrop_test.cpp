// Drops on an area with real data objects: what the data object is read as,
// the effect a drag shows over tabs, portals, widget and rolled-up areas, and
// what a drop does (hand-over to the main window, a group, a move between
// tabs, a reorder, Start-menu copies).
#include "area/AreaDragDrop.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/DropReaders.h"
#include "area/OwnDrag.h"
#include "area/VirtualFileWriter.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/SafeFileName.h"
#include "fw/DataObject.h"
#include "support/DragObjects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;
using Paths = std::vector<std::wstring>;

// An absolute ID list, freed with the object.
struct IdList {
    // Absolute ID list that the shell allocates with the COM task allocator, hence CoTaskMemFree
    // rather than delete. The struct has no copy protection, and a copy would free the same list
    // twice, so it is passed by reference.
    PIDLIST_ABSOLUTE p = nullptr;
    // CoTaskMemFree ignores null, so an object whose list was not filled can be destroyed as well.
    ~IdList() { CoTaskMemFree(p); }
};

// The computer folder: a shell object without a file-system path.
void ComputerFolder(IdList& list) { ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list.p), S_OK); }

// Asks the shell for the display name of an object and returns an empty string if that fails. The
// name depends on the language of Windows, which is why the tests compute it instead of spelling
// it out.
std::wstring NormalName(PCIDLIST_ABSOLUTE p) {
    PWSTR raw = nullptr;
    std::wstring name;
    // The string is copied into name before raw is freed, and the free below runs on the failure
    // path too.
    if (SUCCEEDED(SHGetNameFromIDList(p, SIGDN_NORMALDISPLAY, &raw)) && raw) name = raw;
    CoTaskMemFree(raw);
    return name;
}

// Lists the entry names of one folder without descending into it; subfolders count as entries. A
// folder that doesn't exist gives an empty list, the same as an empty one.
Paths FilesIn(const std::wstring& folder) {
    Paths names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        // Leaves out "." and ".." by their first character, and with them any real entry whose
        // name starts with a dot.
        if (fd.cFileName[0] != L'.') names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// Fixture with a temporary folder of its own for the log, the dropped files and the links folder.
// Debug logging is on because several tests check the messages that the drop code writes. TearDown
// turns it off again before dir is destroyed.
class AreaDrop : public testing::Test {
protected:
    void SetUp() override { korv::Log::Init(dir / L"app.log", korv::Log::kDebug, 1 << 20); }
    void TearDown() override { korv::Log::SetLevel(korv::Log::kOff); }

    // The host of the areas of these tests: their links folder is the test's.
    korv::AreaHost Linked(korv::AreaCallbacks callbacks = {}) const {
        // Takes the usual test host and replaces only the links folder, so shortcuts and copies
        // made by a drop land where the test can look at them.
        korv::AreaHost host = areatest::Host(std::move(callbacks));
        host.linksFolder = links;
        return host;
    }

    // The log's messages since the last call.
    std::vector<std::wstring> NewLogLines() {
        // Reads the whole log file each time and skips the lines already counted in m_seenLines,
        // so a call also serves to discard what was logged so far. A file that cannot be read or
        // is empty gives no lines.
        std::wstring text;
        korv::ReadUtf8File(dir / L"app.log", text);
        std::vector<std::wstring> lines;
        size_t at = 0;
        for (size_t i = 0; at < text.size(); ++i) {
            const size_t end = text.find(L'\n', at);
            // A last line without a line break runs to the end of the text; setting at to the text
            // size then ends the loop.
            const std::wstring line = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
            at = end == std::wstring::npos ? text.size() : end + 1;
            // m_seenLines grows together with i once the old lines are passed, so this test stays
            // false for the rest of the loop.
            if (i < m_seenLines) continue;
            const size_t m = line.find(L"\"msg\":\"");
            // The marker is 7 characters long, and the message runs up to the last quote of the
            // line. For "msg":"abc" at m = 0 the last quote is at 10, which leaves 10 - 0 - 7 = 3
            // characters: abc. This relies on the message being the last quoted text of its line.
            if (m != std::wstring::npos) lines.push_back(line.substr(m + 7, line.rfind(L'"') - m - 7));
            // Counted for lines without a message as well, since the skipping above goes by line
            // number in the file.
            ++m_seenLines;
        }
        return lines;
    }

    // Creates a one-byte file in the test's folder and returns its full path. A failed write is
    // reported but does not stop the test.
    std::wstring File(const std::wstring& name) {
        const std::wstring path = dir / name;
        EXPECT_TRUE(korvtest::WriteBytes(path, "x"));
        return path;
    }

    TempDir dir;
    // Only the path is set here; the folder isn't created, so a test can tell whether the drop
    // code made it. It has to stay declared after dir, because members are initialised in
    // declaration order.
    std::wstring links = dir / L"Links";
    size_t m_seenLines = 0;
};

// The two formats disagree on purpose: the file list names two files, the ID-list array only the
// first. Getting both paths back shows which format was read.
TEST_F(AreaDrop, AFileListWinsOverTheIdListsBesideIt) {
    const Paths files{File(L"a.txt"), File(L"b.txt")};
    PIDLIST_ABSOLUTE first = ILCreateFromPathW(files[0].c_str());
    ASSERT_NE(first, nullptr);
    auto data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, korvtest::FileListBlock(files));
    data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({first}));
    // Can be freed before the read, as the data object works from the bytes of the block and not
    // from this pointer.
    ILFree(first);
    Paths paths;
    EXPECT_TRUE(AreaDragDrop::ReadDropData(data.Get(), links, paths));
    EXPECT_EQ(paths, files);
    EXPECT_FALSE(korv::PathExists(links)) << "no shortcut made";
    EXPECT_EQ(NewLogLines().back(), L"Drop: 2 Einträge gelesen");
}

// Drops the same object twice. A pathless object has nothing to refer to on disk, so reading it
// creates a shortcut in the links folder and returns the path of that shortcut.
TEST_F(AreaDrop, APathlessObjectBecomesAShortcutNumberedTheNextTime) {
    IdList computer;
    ComputerFolder(computer);
    // The display name may hold characters that a file name can't, so the expected name goes
    // through the same cleaning as the one under test.
    const std::wstring name = korv::SanitizeFileName(NormalName(computer.p));
    // The order of the two names matters: the second round gets " (2)" only because the first
    // round left its shortcut behind.
    for (const std::wstring& expected : {links + L"\\" + name + L".lnk", links + L"\\" + name + L" (2).lnk"}) {
        auto data = fw::DataObject::Create();
        data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({computer.p}));
        Paths paths;
        EXPECT_TRUE(AreaDragDrop::ReadDropData(data.Get(), links, paths));
        EXPECT_EQ(paths, Paths{expected});
        EXPECT_TRUE(korvtest::FileExists(expected));
    }
    const auto log = NewLogLines();
    // Searched in the whole log rather than taken from the end, since other messages may follow
    // it.
    EXPECT_NE(std::find(log.begin(), log.end(), L"Drop: Shell-Objekte 1, davon übernommen 1"), log.end());
    // The shortcut leads back to the object.
    fw::ComPtr<IShellLinkW> link;
    // Reads the shortcut back through the shell's own objects, so the check covers the stored
    // target and not merely that a file exists.
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()), S_OK);
    fw::ComPtr<IPersistFile> file;
    ASSERT_EQ(link->QueryInterface(IID_IPersistFile, file.PutVoid()), S_OK);
    ASSERT_EQ(file->Load((links + L"\\" + name + L".lnk").c_str(), STGM_READ), S_OK);
    PIDLIST_ABSOLUTE target = nullptr;
    // GetIDList hands over a list that the caller has to free.
    ASSERT_EQ(link->GetIDList(&target), S_OK);
    EXPECT_TRUE(ILIsEqual(target, computer.p));
    CoTaskMemFree(target);
}

// Fills up the numbering: the plain name plus (2) to (999) makes 999 names in use. The object then
// can't be stored, so the read returns false and the log names the object.
TEST_F(AreaDrop, NoShortcutWhenEveryNumberedNameIsTakenOrNoLinksFolderIsSet) {
    IdList computer;
    ComputerFolder(computer);
    const std::wstring name = korv::SanitizeFileName(NormalName(computer.p));
    ASSERT_TRUE(korv::EnsureDirectory(links));
    ASSERT_TRUE(korvtest::WriteBytes(links + L"\\" + name + L".lnk", "taken"));
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(korvtest::WriteBytes(links + L"\\" + name + L" (" + std::to_wstring(n) + L").lnk", "taken"));
    auto data = fw::DataObject::Create();
    data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({computer.p}));
    Paths paths;
    EXPECT_FALSE(AreaDragDrop::ReadDropData(data.Get(), links, paths));
    // The last number is the one to check, as a search that gave up by reusing its final candidate
    // would have replaced this file.
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\" + name + L" (999).lnk"), "taken") << "nothing overwritten";
    const auto log = NewLogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), L"Drop: Verknüpfung nicht anlegbar: " + NormalName(computer.p)),
              log.end());

    // An empty links folder is answered with an empty path, which is how this function reports
    // that no shortcut was made.
    EXPECT_EQ(korv::CreateIdListShortcut(computer.p, L"x", L""), L"");
}

// Twelve virtual files are offered and ten are expected on disk. The returned paths keep the order
// of the offer, and a file that can't be written completely is left out without failing the
// others.
TEST_F(AreaDrop, VirtualFilesAreWrittenWhenCompleteUnderSafeNumberedNames) {
    std::vector<std::wstring> marked;
    // Passes the path of each file to be marked to the lambda, so the calls can be compared with
    // the written files below.
    korv::ZoneMarkSeam zone([&](const std::wstring& path) { marked.push_back(path); });
    using korvtest::VirtualFile;
    // The last two values of an entry say whether a size is announced and which. The cases mix
    // streams and memory blocks, since both are read by different means, and pair them with names
    // that need cleaning, repeat, or have no extension.
    const std::vector<VirtualFile> files{
        {L"Bericht.v2.txt", "stream", TYMED_ISTREAM},
        {L"LIESMICH", "memory", TYMED_HGLOBAL},
        {L"Frage: warum?.txt", "q", TYMED_ISTREAM},
        {L"Ordner\\Datei.txt", "d", TYMED_HGLOBAL},
        {L"gleich.txt", "1", TYMED_ISTREAM},
        {L"gleich.txt", "2", TYMED_HGLOBAL},
        {L"leer.txt", "", TYMED_ISTREAM},
        {L"kurz.txt", "four", TYMED_ISTREAM, true, 10},      // fewer bytes than announced
        {L"genau.bin", "12345XYZ", TYMED_HGLOBAL, true, 5},  // the block is larger than the file
        {L"ohne Größe.bin", "all of it", TYMED_HGLOBAL, false},
        {L"NUL.txt", "device", TYMED_ISTREAM},
        {L"punkte. . ", "dots", TYMED_ISTREAM},
    };
    auto data = fw::DataObject::Create();
    korvtest::PutVirtualFiles(*data.Get(), files);
    // Beside an empty ID-list array, as the shell offers virtual files.
    data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({}));
    Paths paths;
    EXPECT_TRUE(AreaDragDrop::ReadDropData(data.Get(), links, paths));
    // The colon, the question mark and the backslash each become an underscore, so
    // "Ordner\Datei.txt" can't lead into a subfolder. The device name NUL gets a leading
    // underscore, trailing dots and spaces are cut, and the second "gleich.txt" is numbered.
    const Paths names{L"Bericht.v2.txt", L"LIESMICH",  L"Frage_ warum_.txt", L"Ordner_Datei.txt", L"gleich.txt",
                      L"gleich (2).txt", L"genau.bin", L"ohne Größe.bin",    L"_NUL.txt",         L"punkte"};
    Paths expected;
    for (const std::wstring& n : names)
        expected.push_back(links + L"\\" + n);
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(marked, expected) << "each written file is marked as from the Internet zone";
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Bericht.v2.txt"), "stream");
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\gleich (2).txt"), "2");
    // The block holds 8 bytes but the announced size is 5, so the copy stops after "12345". A
    // global memory block may be larger than its contents, which makes the announced size the one
    // to follow.
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\genau.bin"), "12345");
    // With no size announced, the whole block is taken.
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\ohne Größe.bin"), "all of it");
    // Only 4 of the 10 announced bytes arrive, so the file counts as incomplete and its path is
    // missing from the result too.
    EXPECT_FALSE(korvtest::FileExists(links + L"\\kurz.txt")) << "a partial file is removed";
    EXPECT_FALSE(korvtest::FileExists(links + L"\\leer.txt"));
    // Comparing the number of entries also catches leftovers under names that the checks above
    // don't ask for.
    EXPECT_EQ(FilesIn(links).size(), names.size());
}

// An object offering only text has neither format. The file list is probed first, then the ID
// lists, and each failed probe is logged with its result before the count.
TEST_F(AreaDrop, NothingReadableLogsBothProbesAndTheCount) {
    auto data = fw::DataObject::Create();
    data->SetBytes(CF_TEXT, {'h', 'i', 0});
    Paths paths;
    EXPECT_FALSE(AreaDragDrop::ReadDropData(data.Get(), links, paths));
    auto log = NewLogLines();
    // Has to stop the test when it fails: stepping back three places from the end of a shorter
    // list would be undefined.
    ASSERT_GE(log.size(), 3u);
    log.erase(log.begin(), log.end() - 3);
    // 0x80040064 is DV_E_FORMATETC, the result for a format that the data object doesn't offer.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"CF_HDROP: GetData 0x80040064",
                                              L"Shell IDList Array: GetData 0x80040064", L"Drop: 0 Einträge gelesen"}));
}

// The area id travels in the data object, where any program could put it. It is therefore accepted
// only while an OwnDragScope with the same id is alive, and is otherwise read as empty.
TEST_F(AreaDrop, TheAreaSourceIsBelievedOnlyDuringThisProcesssOwnDrag) {
    auto data = fw::DataObject::Create();
    data->SetBytes(korv::AreaSourceFormat(), korvtest::AreaSourceBlock(L"area-7"));
    EXPECT_EQ(korv::ReadSourceAreaId(data.Get()), L"") << "another program's claim";
    {
        // The braces matter: the scope has to end before the next one begins, so that only one
        // drag is in force at a time.
        const korv::OwnDragScope own(L"area-7");
        EXPECT_EQ(korv::ReadSourceAreaId(data.Get()), L"area-7");
    }
    {
        // A drag of this process is running, but for area-8, so the claim of area-7 is still
        // refused.
        const korv::OwnDragScope own(L"area-8");
        EXPECT_EQ(korv::ReadSourceAreaId(data.Get()), L"");
    }
    // Without its NUL the text ends with the block.
    data->SetBytes(korv::AreaSourceFormat(), {'a', 0, 'b', 0});
    // The four bytes set above are two UTF-16 units, "a" and "b", with no terminator. The scope
    // must carry the id "ab", or the text would be refused whatever its length.
    const korv::OwnDragScope own(L"ab");
    EXPECT_EQ(korv::ReadSourceAreaId(data.Get()), L"ab");
}

// Hands out the media of another data object with pUnkForRelease set, so a
// medium that is not given back through ReleaseStgMedium stays counted.
class OwnedMedia : public IDataObject {
public:
    // Keeps a plain pointer without adding a reference, so the inner object has to outlive this
    // one.
    explicit OwnedMedia(fw::DataObject* inner) : m_inner(inner) {}
    // Successful GetData calls in total. It only grows, and shows that the reader took something
    // at all.
    LONG handedOut = 0;
    // Media handed out and not yet given back; it has to be 0 when the reader is done.
    LONG outstanding = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the object lives on the test's stack and must not delete itself when a
    // reader releases it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        const HRESULT hr = m_inner->GetData(f, m);
        if (SUCCEEDED(hr)) {
            // ReleaseStgMedium calls Release on this pointer, and that call lowers outstanding. A
            // reader that freed the memory directly would leave the count up.
            m->pUnkForRelease = &m_release;
            ++handedOut;
            ++outstanding;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* f, STGMEDIUM* m) override { return m_inner->GetDataHere(f, m); }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override { return m_inner->QueryGetData(f); }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* a, FORMATETC* b) override {
        return m_inner->GetCanonicalFormatEtc(a, b);
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* f, STGMEDIUM* m, BOOL r) override { return m_inner->SetData(f, m, r); }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD d, IEnumFORMATETC** e) override {
        return m_inner->EnumFormatEtc(d, e);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    // Stands for the owner of the handed-out media. It has no count of its own: its references are
    // the owner's outstanding media, so an extra AddRef must be matched by a Release before the
    // total is back at 0.
    struct Releaser : IUnknown {
        OwnedMedia* owner;
        explicit Releaser(OwnedMedia* o) : owner(o) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++owner->outstanding); }
        ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--owner->outstanding); }
    };
    fw::DataObject* m_inner;
    // Only stores the pointer to the object under construction and makes no call through it.
    Releaser m_release{this};
};

// Runs the readers over a file list, over virtual files and over data they can't use, since the
// last path leaves early and could easily miss the release.
TEST_F(AreaDrop, EveryMediumTakenFromTheDataObjectGoesBackThroughReleaseStgMedium) {
    korv::ZoneMarkSeam zone([](const std::wstring&) {});
    struct Case {
        const char* name;
        std::function<void(fw::DataObject&)> fill;
    };
    const std::wstring file = File(L"a.txt");
    // In the last case GetData succeeds, but one byte is too short for a file list. So a medium
    // has been taken and must go back although no path comes out of it.
    const std::vector<Case> cases{
        {"a file list", [&](fw::DataObject& d) { d.SetBytes(CF_HDROP, korvtest::FileListBlock({file})); }},
        {"virtual files",
         [](fw::DataObject& d) {
             korvtest::PutVirtualFiles(d, {{L"s.txt", "s", TYMED_ISTREAM}, {L"m.txt", "m", TYMED_HGLOBAL}});
         }},
        {"nothing readable", [](fw::DataObject& d) { d.SetBytes(CF_HDROP, {0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto inner = fw::DataObject::Create();
        c.fill(*inner.Get());
        inner->SetBytes(korv::AreaSourceFormat(), korvtest::AreaSourceBlock(L"x"));
        // Declared after inner and so destroyed before it, as the wrapper holds no reference.
        OwnedMedia data(inner.Get());
        Paths paths;
        AreaDragDrop::ReadDropData(&data, links, paths);
        korv::ReadSourceAreaId(&data);
        // Without this check a reader that took nothing would pass the next one as well.
        EXPECT_GT(data.handedOut, 0);
        EXPECT_EQ(data.outstanding, 0);
    }
}

// What a drag carries in the acceptance cases.
enum class Offer { Files, IdList, VirtualOnly, OwnFiles, ForeignClaim };

// Builds the data object for one kind of offer. The file path is used by the three kinds that
// carry a file list, the area id only by OwnFiles and ForeignClaim.
fw::ComPtr<fw::DataObject> Offered(Offer offer, const std::wstring& file, const std::wstring& areaId) {
    auto data = fw::DataObject::Create();
    if (offer == Offer::IdList) {
        PIDLIST_ABSOLUTE p = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &p);
        data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({p}));
        CoTaskMemFree(p);
    } else if (offer == Offer::VirtualOnly) {
        korvtest::PutVirtualFiles(*data.Get(), {{L"v.txt", "v"}});
    } else {
        data->SetBytes(CF_HDROP, korvtest::FileListBlock({file}));
    }
    // Both kinds carry identical bytes. What makes a drag the process's own is the OwnDragScope
    // that the caller opens for OwnFiles and leaves out for ForeignClaim.
    if (offer == Offer::OwnFiles || offer == Offer::ForeignClaim)
        data->SetBytes(korv::AreaSourceFormat(), korvtest::AreaSourceBlock(areaId));
    return data;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Tabs: 0 and 1 plain, 2 a folder portal.
korv::AreaCfg ThreeTabs(const TempDir& dir, const std::wstring& item, int active) {
    // The item is put in the first tab only; the second stays empty, and the third shows the
    // test's own folder.
    korv::AreaCfg record = areatest::ItemsRecord({item});
    record.tabs[0].title = L"Eins";
    korv::AreaTab two;
    two.title = L"Zwei";
    korv::AreaTab portal;
    portal.title = L"Ordner";
    portal.portal = dir.Path();
    record.tabs.push_back(two);
    record.tabs.push_back(portal);
    record.activeTab = active;
    return record;
}

TEST_F(AreaDrop, TheEffectOverTabsPortalsWidgetAndRolledUpAreas) {
    const std::wstring item = File(L"a.txt");
    // Header0 to Header2 must stay consecutive and in this order, because the tab index is
    // computed from them below.
    enum Where { Body, Header0, Header1, Header2, TitleBar };
    struct Case {
        const char* name;
        int active;
        bool rolledUp;
        Offer offer;
        Where where;
        DWORD effect;
    };
    // An own item over the active header gives no effect, as it is there already, while another
    // plain header shows a copy although the drop moves the reference. With the portal active,
    // files from outside are still accepted by a plain header, but the area's own item is not.
    const std::vector<Case> cases{
        {"files over the body", 0, false, Offer::Files, Body, DROPEFFECT_COPY},
        {"a pathless object", 0, false, Offer::IdList, Body, DROPEFFECT_LINK},
        {"virtual files only", 0, false, Offer::VirtualOnly, Body, DROPEFFECT_NONE},
        {"files over another plain header", 0, false, Offer::Files, Header1, DROPEFFECT_COPY},
        {"files over a portal header", 0, false, Offer::Files, Header2, DROPEFFECT_NONE},
        {"files over a portal tab", 2, false, Offer::Files, Body, DROPEFFECT_NONE},
        {"files from a portal tab's area onto a plain header", 2, false, Offer::Files, Header0, DROPEFFECT_COPY},
        {"own item onto the active header", 0, false, Offer::OwnFiles, Header0, DROPEFFECT_NONE},
        {"own item onto another header", 0, false, Offer::OwnFiles, Header1, DROPEFFECT_COPY},
        {"own item onto the body", 0, false, Offer::OwnFiles, Body, DROPEFFECT_COPY},
        {"own item onto a portal header", 0, false, Offer::OwnFiles, Header2, DROPEFFECT_NONE},
        {"own item from a portal tab", 2, false, Offer::OwnFiles, Header0, DROPEFFECT_NONE},
        {"another program naming this area", 0, false, Offer::ForeignClaim, Header0, DROPEFFECT_COPY},
        {"files onto a rolled-up area", 0, true, Offer::Files, TitleBar, DROPEFFECT_COPY},
        {"own item onto its rolled-up area", 0, true, Offer::OwnFiles, TitleBar, DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new area for each case, so that neither the hover nor the rolled-up state carries
        // over.
        auto area = areatest::MakeAreaWithHost(ThreeTabs(dir, item, c.active), Linked());
        ASSERT_TRUE(area);
        if (c.rolledUp) area->ToggleRollUp();
        ASSERT_EQ(area->IsCollapsed(), c.rolledUp);
        POINT at{};
        if (c.where == Body) {
            const RECT body = area->BodyRect();
            at = POINT{body.left + 5, body.bottom - 5};
        } else if (c.where == TitleBar) {
            // A rolled-up area is hit on its title bar, so the point is at half the bar's height.
            at = POINT{10, area->TitleBarHeight() / 2};
        } else {
            const auto tabs = area->TabRects();
            ASSERT_EQ(tabs.size(), 3u);
            // Header0 is 1 in the enum, so Header2, which is 3, gives index 2, the portal.
            at = Centre(tabs[static_cast<size_t>(c.where - Header0)]);
        }
        const std::wstring id = area->Config().id;
        // Held by pointer so that it exists only for own items, yet lasts until the end of the
        // round and covers the call to DropFeedback.
        std::unique_ptr<korv::OwnDragScope> own;
        if (c.offer == Offer::OwnFiles) own = std::make_unique<korv::OwnDragScope>(id);
        auto data = Offered(c.offer, item, id);
        EXPECT_EQ(area->DropFeedback(data.Get(), at), c.effect);
        // The hover mark follows the effect: a refused drag must not light up the area.
        EXPECT_EQ(area->IsDropHover(), c.effect != DROPEFFECT_NONE);
    }
    auto clock = areatest::MakeAreaWithHost(areatest::Record(L"clock"), Linked());
    ASSERT_TRUE(clock);
    auto data = Offered(Offer::Files, item, L"");
    // A widget area such as the clock refuses files even in the middle of its body.
    EXPECT_EQ(clock->DropFeedback(data.Get(), Centre(clock->BodyRect())), static_cast<DWORD>(DROPEFFECT_NONE));
}

// Goes through the area's OLE drop target instead of calling DropFeedback, which brings in screen
// coordinates and the enter and leave calls.
TEST_F(AreaDrop, TheDropTargetLogsTheOfferOnEveryEnterAndClearsTheHoverOnLeave) {
    auto area = areatest::MakeAreaWithHost(areatest::ItemsRecord({File(L"a.txt")}), Linked());
    ASSERT_TRUE(area);
    IDropTarget* target = area->OleDropTarget();
    ASSERT_NE(target, nullptr);
    // b.txt isn't written to disk: the effect comes from the offered formats, without the file
    // having to exist.
    auto data = Offered(Offer::Files, dir / L"b.txt", L"");
    data->SetBytes(korv::ShellIdListFormat(), korvtest::IdListBlock({}));
    POINT at = Centre(area->BodyRect());
    // OLE passes screen coordinates to a drop target, whereas the rectangles of the area are
    // relative to its window.
    ClientToScreen(area->Hwnd(), &at);
    // Discards the messages from creating the area, so that the comparison at the end sees only
    // those of the two rounds.
    NewLogLines();
    for (int round = 0; round < 2; ++round) {
        // On entry this holds the effects the source allows, and on return the one chosen. It is
        // set again in each round, as the first call narrows it to a copy.
        DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK | DROPEFFECT_MOVE;
        ASSERT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{at.x, at.y}, &effect), S_OK);
        EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
        EXPECT_TRUE(area->IsDropHover());
        ASSERT_EQ(target->DragLeave(), S_OK);
        EXPECT_FALSE(area->IsDropHover());
    }
    // Exactly one line per round, so leaving logs nothing. 15 is CF_HDROP, a predefined format
    // without a registered name, while the ID-list format appears by name. The trailing space
    // belongs to the message.
    EXPECT_EQ(NewLogLines(), (std::vector<std::wstring>(2, L"Drop-Quelle bietet an: #15(1) Shell IDList Array(1) ")));
}

// The main window's side of the drop slots.
struct Slots {
    // One call of the drop slot: the area dropped on, the area it came from (empty for a drop from
    // outside), the tab index and the paths.
    struct Dropped {
        std::wstring target, source;
        int tab;
        Paths paths;
    };
    std::vector<Dropped> drops;
    std::vector<std::pair<std::wstring, Paths>> groups;
    std::vector<korv::AreaCfg> changed;
    // The callbacks keep a pointer to this object, so it must neither move nor go away while the
    // area lives. The tests declare their Slots before the area for that reason.
    korv::AreaCallbacks Callbacks() {
        korv::AreaCallbacks c;
        c.drop = [this](const std::wstring& t, const std::wstring& s, int tab, const Paths& p) {
            drops.push_back({t, s, tab, p});
        };
        c.groupDrop = [this](const std::wstring& g, const Paths& p) { groups.emplace_back(g, p); };
        c.areaChanged = [this](const korv::AreaCfg& a) { changed.push_back(a); };
        return c;
    }
};

// A drop that the area doesn't settle itself is only reported, with the tab under the point: the
// header's tab, or the active one for a point in the body.
TEST_F(AreaDrop, DropsFromOutsideAndFromOtherAreasGoToTheMainWindowInTheTabUnderThePoint) {
    const std::wstring item = File(L"a.txt");
    const std::wstring dropped = File(L"new.txt");
    Slots slots;
    auto area = areatest::MakeAreaWithHost(ThreeTabs(dir, item, 0), Linked(slots.Callbacks()));
    ASSERT_TRUE(area);
    const auto tabs = area->TabRects();
    auto outside = Offered(Offer::Files, dropped, L"");
    EXPECT_TRUE(area->HandleDrop(outside.Get(), Centre(tabs[1])));
    EXPECT_FALSE(area->IsDropHover());
    {
        // The scope names another area of this process, so the source id is believed, but it isn't
        // the id of the area dropped on.
        const korv::OwnDragScope other(L"other-area");
        auto fromOther = Offered(Offer::OwnFiles, dropped, L"other-area");
        EXPECT_TRUE(area->HandleDrop(fromOther.Get(), Centre(area->BodyRect())));
    }
    EXPECT_FALSE(area->HandleDrop(outside.Get(), Centre(tabs[2]))) << "refused over the portal";
    ASSERT_EQ(slots.drops.size(), 2u);
    // The first drop landed on the header of tab 1, although tab 0 is active.
    EXPECT_EQ(slots.drops[0].target, area->Config().id);
    EXPECT_EQ(slots.drops[0].source, L"");
    EXPECT_EQ(slots.drops[0].tab, 1);
    EXPECT_EQ(slots.drops[0].paths, Paths{dropped});
    EXPECT_EQ(slots.drops[1].source, L"other-area");
    EXPECT_EQ(slots.drops[1].tab, 0);
    EXPECT_TRUE(slots.changed.empty()) << "the area waits for the main window's refresh";
    // Tab 1 is still empty: the area reported the drop but didn't add the path to its own record.
    EXPECT_EQ(area->Config().tabs[1].items, Paths{});
}

// A group item takes precedence over the other outcomes: the paths go to the groupDrop slot
// whether they come from outside or from the same area, where the drop would otherwise count as a
// reorder.
TEST_F(AreaDrop, ADropOnAGroupItemGoesToTheGroupFromAnywhere) {
    const std::wstring group = dir / L"Arbeit.korvgroup";
    ASSERT_TRUE(korv::WriteGroupFile(group, {File(L"m.txt")}));
    const std::wstring dropped = File(L"neu.txt");
    Slots slots;
    auto area = areatest::MakeAreaWithHost(areatest::ItemsRecord({group, File(L"b.txt")}), Linked(slots.Callbacks()));
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->Items()[0].group);
    const POINT onGroup = Centre(area->ItemRect(0));
    // Returns the item's index when it is a group, and -1 over an ordinary item such as b.txt.
    EXPECT_EQ(area->GroupItemAtPoint(onGroup), 0);
    EXPECT_EQ(area->GroupItemAtPoint(Centre(area->ItemRect(1))), -1);
    auto outside = Offered(Offer::Files, dropped, L"");
    EXPECT_TRUE(area->HandleDrop(outside.Get(), onGroup));
    const std::wstring id = area->Config().id;
    {
        const korv::OwnDragScope own(id);
        auto fromHere = Offered(Offer::OwnFiles, area->Items()[1].path, id);
        EXPECT_TRUE(area->HandleDrop(fromHere.Get(), onGroup));
    }
    ASSERT_EQ(slots.groups.size(), 2u);
    EXPECT_EQ(slots.groups[0], std::make_pair(group, Paths{dropped}));
    EXPECT_EQ(slots.groups[1], std::make_pair(group, Paths{area->Items()[1].path}));
    EXPECT_TRUE(slots.drops.empty());
    // The area's record isn't changed, so an own item dropped on a group also stays in its tab.
    EXPECT_TRUE(slots.changed.empty());
}

TEST_F(AreaDrop, AnItemDroppedOnAnotherTabOfItsAreaMovesThere) {
    const std::wstring item = File(L"a.txt");
    Slots slots;
    auto area = areatest::MakeAreaWithHost(ThreeTabs(dir, item, 0), Linked(slots.Callbacks()));
    ASSERT_TRUE(area);
    // Lives to the end of the test, so both drops count as the area's own.
    const korv::OwnDragScope own(area->Config().id);
    auto data = Offered(Offer::OwnFiles, item, area->Config().id);
    EXPECT_TRUE(area->HandleDrop(data.Get(), Centre(area->TabRects()[1])));
    // A move inside one area is settled by the area itself: it changes its record and reports the
    // result once, rather than using the drop slot.
    ASSERT_EQ(slots.changed.size(), 1u);
    EXPECT_EQ(slots.changed[0].tabs[0].items, Paths{});
    EXPECT_EQ(slots.changed[0].tabs[1].items, Paths{item});
    // The shown items belong to the active tab 0, which has just lost its only one.
    EXPECT_TRUE(area->Items().empty());
    // The reference is gone from the active tab: a second move changes nothing.
    EXPECT_FALSE(area->HandleDrop(data.Get(), Centre(area->TabRects()[1])));
    EXPECT_EQ(slots.changed.size(), 1u);
    EXPECT_TRUE(slots.drops.empty());
}

TEST_F(AreaDrop, ReorderingPutsTheDraggedItemBeforeOrAfterTheCellUnderThePoint) {
    const Paths abc{File(L"A.txt"), File(L"B.txt"), File(L"C.txt")};
    const std::wstring stranger = File(L"D.txt");
    enum Where { RightOfC, LeftOfC, BelowTheLastRow };
    struct Case {
        const char* name;
        std::wstring dragged;
        Where where;
        Paths order;
        bool taken;
    };
    // Dragging A out of A, B, C leaves B, C. The right half of C puts A behind it (B, C, A), the
    // left half in front of it (B, A, C). A path that the tab doesn't hold is refused and leaves
    // the order alone.
    const std::vector<Case> cases{
        {"right half of C", abc[0], RightOfC, {abc[1], abc[2], abc[0]}, true},
        {"left half of C", abc[0], LeftOfC, {abc[1], abc[0], abc[2]}, true},
        {"below the last row", abc[0], BelowTheLastRow, {abc[1], abc[2], abc[0]}, true},
        {"a path the tab does not hold", stranger, LeftOfC, abc, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slots slots;
        auto area =
            areatest::MakeAreaWithHost(areatest::ItemsRecord(abc, RECT{200, 150, 900, 450}), Linked(slots.Callbacks()));
        ASSERT_TRUE(area);
        const RECT a = area->ItemRect(0);
        const RECT cRect = area->ItemRect(2);
        // The points below are derived from a single row of cells; with a wrapped row the cases
        // would test something else.
        ASSERT_EQ(a.top, cRect.top) << "A, B and C in one row";
        POINT at{};
        switch (c.where) {
            case RightOfC:
                // The right edge is exclusive, so 2 pixels less is still inside the cell and
                // clearly in its right half.
                at = POINT{cRect.right - 2, cRect.top + 5};
                break;
            case LeftOfC:
                at = POINT{cRect.left + 2, cRect.top + 5};
                break;
            case BelowTheLastRow:
                // The point lies in A's column but below the row. A still goes to the end, so the
                // column doesn't matter there.
                at = POINT{a.left + 2, cRect.bottom + 10};
                break;
        }
        // Below the body the drop would no longer be one onto the item area, so the extra 10
        // pixels must fit.
        ASSERT_LT(at.y, area->BodyRect().bottom);
        const korv::OwnDragScope own(area->Config().id);
        auto data = Offered(Offer::OwnFiles, c.dragged, area->Config().id);
        EXPECT_EQ(area->HandleDrop(data.Get(), at), c.taken);
        // Unlike a drop from outside, a reorder is in the area's own record as soon as HandleDrop
        // returns.
        EXPECT_EQ(area->Config().tabs[0].items, c.order);
        EXPECT_EQ(slots.changed.size(), c.taken ? 1u : 0u);
        ASSERT_EQ(area->Items().size(), 3u);
        EXPECT_EQ(area->Items()[0].path, c.order[0]) << "re-read in the new order";
    }
}

TEST_F(AreaDrop, StartMenuShortcutsDroppedFromOutsideAreCopiedIntoTheLinksFolder) {
    TempDir user;
    TempDir common;
    // Redirects the two Start-menu program folders, the user's and the shared one, to temporary
    // folders. The lambda refers to user and common, which are declared first and so outlive the
    // seam.
    korv::KnownFolderSeam folders([&](const KNOWNFOLDERID& id) {
        if (IsEqualGUID(id, FOLDERID_Programs)) return user.Path();
        if (IsEqualGUID(id, FOLDERID_CommonPrograms)) return common.Path();
        return std::wstring();
    });
    ASSERT_TRUE(korv::EnsureDirectory(user / L"Zubehör"));
    const std::wstring tool = user / L"Zubehör\\Werkzeug.lnk";
    // The upper-case ending checks that shortcuts are recognised whatever the case of their
    // extension.
    const std::wstring web = common / L"Seite.URL";
    // Two counterexamples: this one is inside the Start menu but no shortcut, the next is a
    // shortcut outside it. Both keep their original paths.
    const std::wstring exe = user / L"Programm.exe";
    const std::wstring elsewhere = File(L"Anderswo.lnk");
    ASSERT_TRUE(korvtest::WriteBytes(tool, "tool link"));
    ASSERT_TRUE(korvtest::WriteBytes(web, "web link"));
    ASSERT_TRUE(korvtest::WriteBytes(exe, "MZ"));
    ASSERT_TRUE(korv::EnsureDirectory(links));
    // Takes the name in advance, so that the copy of the tool shortcut has to be numbered.
    ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Werkzeug.lnk", "taken"));

    Slots slots;
    auto area = areatest::MakeAreaWithHost(areatest::ItemsRecord({}), Linked(slots.Callbacks()));
    ASSERT_TRUE(area);
    auto data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, korvtest::FileListBlock({tool, web, exe, elsewhere}));
    EXPECT_TRUE(area->HandleDrop(data.Get(), Centre(area->BodyRect())));
    ASSERT_EQ(slots.drops.size(), 1u);
    // The result keeps the order of the file list, with only the two Start-menu shortcuts replaced
    // by their copies.
    EXPECT_EQ(slots.drops[0].paths, (Paths{links + L"\\Werkzeug (2).lnk", links + L"\\Seite.URL", exe, elsewhere}));
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Werkzeug (2).lnk"), "tool link");
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Seite.URL"), "web link");
    EXPECT_TRUE(korvtest::FileExists(tool)) << "the Start menu keeps its entry";

    // From another area the paths are references already: nothing is copied.
    const korv::OwnDragScope own(L"other");
    auto moved = fw::DataObject::Create();
    moved->SetBytes(CF_HDROP, korvtest::FileListBlock({tool}));
    moved->SetBytes(korv::AreaSourceFormat(), korvtest::AreaSourceBlock(L"other"));
    EXPECT_TRUE(area->HandleDrop(moved.Get(), Centre(area->BodyRect())));
    // The same Start-menu shortcut as before, but now it is passed on under its own path, because
    // the source area is known.
    EXPECT_EQ(slots.drops[1].paths, Paths{tool});
}

// The format is there but holds no path. The drop is refused with a log message, and the main
// window isn't called with an empty list.
TEST_F(AreaDrop, AnEmptyFileListIsNotTaken) {
    Slots slots;
    auto area = areatest::MakeAreaWithHost(areatest::ItemsRecord({}), Linked(slots.Callbacks()));
    ASSERT_TRUE(area);
    auto data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, korvtest::FileListBlock({}));
    NewLogLines();
    EXPECT_FALSE(area->HandleDrop(data.Get(), Centre(area->BodyRect())));
    EXPECT_EQ(NewLogLines().back(), L"Drop: keine Pfade lesbar");
    EXPECT_TRUE(slots.drops.empty());
}

}  // namespace
