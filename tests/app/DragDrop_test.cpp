// Drag and drop end to end: the main window with its areas on the stand-in
// desktop in a temporary data folder, other programs played by a helper
// process, and the pointer moved by real input in the X server.
#include "AreaShellFixture.h"

#include "app/fakeshell/RealInput.h"
#include "area/VirtualFileWriter.h"
#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/KnownFolders.h"
#include "core/SafeFileName.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korvtest::PumpUntil;
using Paths = std::vector<std::wstring>;

// The test bed is shared with other programs' tests: waits get the generous limit.
constexpr unsigned kLimit = korvtest::kWaitLimitMs;

std::wstring At(POINT p) { return std::to_wstring(p.x) + L" " + std::to_wstring(p.y); }

// Real input in steps: each step's input is sent once the step before has
// shown its effect. A thread timer drives it, so it goes on inside a drag
// loop that this thread runs; past the limit the button is released.
class InputScript {
public:
    struct Step {
        std::wstring input;  // xdotool arguments
        std::function<bool()> until;
    };

    // `describe` tells what the test bed shows when a step is given up.
    explicit InputScript(std::vector<Step> steps, std::function<std::wstring()> describe = {})
        : m_steps(std::move(steps)), m_describe(std::move(describe)) {}
    ~InputScript() {
        if (m_timer) KillTimer(nullptr, m_timer);
        if (Current() == this) Current() = nullptr;
        if (!Done()) fakeshell::Xdotool(L"mouseup 1");
    }
    InputScript(const InputScript&) = delete;
    InputScript& operator=(const InputScript&) = delete;

    // True when every step took effect in time; the index of the step that did not otherwise.
    ::testing::AssertionResult Run() {
        Current() = this;
        m_deadline = GetTickCount64() + kLimit;
        m_timer = SetTimer(nullptr, 0, 30, &InputScript::Tick);
        Advance();
        PumpUntil([&] { return Done() || m_failed; }, kLimit + 5000);
        if (Done()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "input step " << m_next << " showed no effect" << m_seen;
    }
    bool Done() const { return m_next >= m_steps.size(); }

private:
    static InputScript*& Current() {
        static InputScript* current = nullptr;
        return current;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (Current()) Current()->Advance();
    }
    void Advance() {
        while (!Done() && !m_failed) {
            Step& s = m_steps[m_next];
            if (!m_sent) {
                m_sent = fakeshell::Xdotool(s.input);
                if (!m_sent) m_failed = true;
            }
            if (!s.until()) {
                if (GetTickCount64() > m_deadline) {
                    m_failed = true;
                    if (m_describe) m_seen = L": " + m_describe();
                    fakeshell::Xdotool(L"mouseup 1");
                }
                return;
            }
            ++m_next;
            m_sent = false;
        }
    }

    std::vector<Step> m_steps;
    std::function<std::wstring()> m_describe;
    std::wstring m_seen;
    size_t m_next = 0;
    bool m_sent = false;
    bool m_failed = false;
    UINT_PTR m_timer = 0;
    ULONGLONG m_deadline = 0;
};

std::wstring HelperPath() { return korvtest::HostPathUnderWine(KORV_BUILD_DIR) + L"\\tests\\korv_draghelper.exe"; }

// A helper process and its window.
class Helper {
public:
    // A helper still running may be inside a call into this thread (a drop
    // in progress): it is asked to close and served until it has gone.
    ~Helper() {
        if (!m_process || Exited()) return;
        if (HWND w = Window()) PostMessageW(w, WM_CLOSE, 0, 0);
        if (!PumpUntil([&] { return Exited(); }, kLimit)) TerminateProcess(m_process.Get(), 1);
    }
    bool Start(const std::wstring& args) {
        std::wstring command = L"\"" + HelperPath() + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        m_process.Reset(pi.hProcess);
        m_pid = pi.dwProcessId;
        return PumpUntil([&] { return Title() == L"ready"; }, kLimit);
    }
    HWND Window() {
        if (!m_window || !IsWindow(m_window)) {
            m_window = nullptr;
            HWND w = nullptr;
            while ((w = FindWindowExW(nullptr, w, L"KorvDragHelper", nullptr)) != nullptr) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (pid == m_pid) m_window = w;
            }
        }
        return m_window;
    }
    std::wstring Title() {
        wchar_t text[128] = {};
        if (HWND w = Window()) InternalGetWindowText(w, text, 128);
        return text;
    }
    RECT Rect() {
        RECT r{};
        GetWindowRect(Window(), &r);
        return r;
    }
    bool Exited() { return m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0; }

private:
    fw::UniqueHandle m_process;
    DWORD m_pid = 0;
    HWND m_window = nullptr;
};

// "key=value" lines of a helper's result.
std::map<std::wstring, std::wstring> ReadResult(const std::wstring& path) {
    std::map<std::wstring, std::wstring> out;
    std::wstring text;
    if (!korv::ReadUtf8File(path, text)) return out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(at, end - at);
        const size_t eq = line.find(L'=');
        if (eq != std::wstring::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return out;
}

POINT ToScreen(HWND w, POINT client) {
    ClientToScreen(w, &client);
    return client;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The top-level window under a screen point, for the message of a drag that
// met something else than the area it aimed at.
std::string WindowAt(POINT p) {
    HWND w = WindowFromPoint(p);
    HWND top = w ? GetAncestor(w, GA_ROOT) : nullptr;
    wchar_t cls[128] = {};
    wchar_t title[128] = {};
    if (top) {
        GetClassNameW(top, cls, 128);
        GetWindowTextW(top, title, 128);
    }
    DWORD pid = 0;
    if (top) GetWindowThreadProcessId(top, &pid);
    std::string out = "window under the point: class \"";
    for (const wchar_t* c = cls; *c; ++c)
        out += static_cast<char>(*c < 128 ? *c : '?');
    out += "\", title \"";
    for (const wchar_t* c = title; *c; ++c)
        out += static_cast<char>(*c < 128 ? *c : '?');
    out += "\", ";
    out += pid == GetCurrentProcessId() ? "this process" : "another process";
    return out;
}

// The feedback the helper reported for the point, once a second one has come
// there: the first may still carry the effect of the point before, as the
// source can ask the target before it sees the pointer's new place.
std::function<bool()> FeedbackAt(Helper& helper, POINT p, std::wstring& effect) {
    auto first = std::make_shared<std::wstring>();
    return [&helper, p, &effect, first] {
        const std::wstring title = helper.Title();
        const std::wstring prefix = L"fb " + At(p) + L" ";
        if (title.rfind(prefix, 0) != 0) return false;
        const std::wstring rest = title.substr(prefix.size());
        const size_t space = rest.find(L' ');
        if (space == std::wstring::npos) return false;
        const std::wstring count = rest.substr(space + 1);
        if (first->empty()) *first = count;
        if (count == *first) return false;
        effect = rest.substr(0, space);
        return true;
    };
}

class DragIn : public AreaShell {
protected:
    // Drags the helper's data object of `kind` to the screen point and drops
    // it; the effect shown last and the one the drag ended with.
    struct Outcome {
        std::wstring shown;
        std::wstring effect;
    };
    Outcome DragTo(const std::wstring& kind, POINT to, const Paths& paths = {}) {
        Outcome out;
        const std::wstring result = data / (L"result-" + std::to_wstring(++m_runs) + L".txt");
        Helper helper;
        std::wstring args = L"source " + kind + L" 1300 800 \"" + result + L"\"";
        for (const std::wstring& p : paths)
            args += L" \"" + p + L"\"";
        if (!helper.Start(args)) {
            ADD_FAILURE() << "the helper did not come up";
            return out;
        }
        const POINT from = Centre(helper.Rect());
        const POINT aside{from.x - 40, from.y - 40};
        // Each xdotool runs as a process of its own: a step counts once its own
        // move has shown, or the next one could overtake it. The drag loop
        // gives feedback at the press point too, before the move aside.
        InputScript script(
            {
                {L"mousemove " + At(from) + L" mousedown 1", [&] { return helper.Title() != L"ready"; }},
                {L"mousemove " + At(aside), [&] { return helper.Title().rfind(L"fb " + At(aside) + L" ", 0) == 0; }},
                {L"mousemove " + At(to), FeedbackAt(helper, to, out.shown)},
                {L"mouseup 1", [&] { return korvtest::FileExists(result); }},
            },
            [&] {
                POINT cursor{};
                GetCursorPos(&cursor);
                return L"aimed at " + At(to) + L", the helper says \"" + helper.Title() + L"\", the cursor is at " +
                       At(cursor);
            });
        EXPECT_TRUE(script.Run());
        out.effect = ReadResult(result)[L"effect"];
        return out;
    }

    POINT BodyPoint(const wchar_t* id) {
        CAreaWnd* a = main->FindAreaWnd(id);
        const RECT body = a->BodyRect();
        return ToScreen(a->Hwnd(), POINT{body.left + 10, body.bottom - 10});
    }
    POINT TabPoint(const wchar_t* id, int tab) {
        CAreaWnd* a = main->FindAreaWnd(id);
        return ToScreen(a->Hwnd(), Centre(a->TabRects()[static_cast<size_t>(tab)]));
    }

    int m_runs = 0;
};

constexpr wchar_t kCopy[] = L"1";
constexpr wchar_t kLink[] = L"4";
constexpr wchar_t kNone[] = L"0";

TEST_F(DragIn, OtherProgramsDragsOverPlainAndPortalTabsWidgetAndRolledUpAreas) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    korvtest::TempDir folder;
    korvtest::TempDir programs;
    korv::KnownFolderSeam startMenu(
        [&](const KNOWNFOLDERID& id) { return IsEqualGUID(id, FOLDERID_Programs) ? programs.Path() : std::wstring(); });
    std::vector<std::wstring> marked;
    korv::ZoneMarkSeam zone([&](const std::wstring& path) { marked.push_back(path); });
    const std::wstring file = folder / L"Brief.txt";
    ASSERT_TRUE(korvtest::WriteBytes(file, "x"));
    const std::wstring claimed = folder / L"Fremd.txt";
    ASSERT_TRUE(korvtest::WriteBytes(claimed, "x"));
    ASSERT_TRUE(korv::EnsureDirectory(programs / L"Zubehör"));
    const std::wstring tool = programs / L"Zubehör\\Werkzeug.lnk";
    ASSERT_TRUE(korvtest::WriteBytes(tool, "shortcut"));

    AreaCfg a = Area(L"a", 60, 60, 320, 260);
    a.tabs.resize(2);
    a.tabs[0].title = L"Eins";
    a.tabs[1].title = L"Ordner";
    a.tabs[1].portal = folder.Path();
    AreaCfg p = a;
    p.id = L"p";
    p.x = 420;
    p.activeTab = 1;
    AreaCfg r = Area(L"r", 60, 400, 320, 200);
    r.rolledUp = true;
    Start({a, p, Area(L"w", 780, 60, 200, 160, L"clock"), r});
    ASSERT_NE(main->FindAreaWnd(L"a"), nullptr);
    const std::wstring links = data / L"Links";
    const auto tab0 = [&](const wchar_t* id) { return main->GetConfig().FindArea(id)->tabs[0].items; };

    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    PWSTR raw = nullptr;
    ASSERT_EQ(SHGetNameFromIDList(computer, SIGDN_NORMALDISPLAY, &raw), S_OK);
    const std::wstring computerName = korv::SanitizeFileName(raw);
    CoTaskMemFree(raw);
    CoTaskMemFree(computer);

    struct Case {
        const char* name;
        std::wstring kind;
        Paths paths;
        std::function<POINT()> at;
        const wchar_t* effect;
        Paths added;  // to tab 0 of a, in order, after the items before
    };
    const std::vector<Case> cases{
        {"a file list", L"files", {file}, [&] { return BodyPoint(L"a"); }, kCopy, {file}},
        // Believed, the claim would make this a drop of a's own item on its
        // active tab's header, which is refused.
        {"another program claiming to be area a",
         L"claim",
         {claimed},
         [&] { return TabPoint(L"a", 0); },
         kCopy,
         {claimed}},
        {"the computer folder",
         L"computer",
         {},
         [&] { return BodyPoint(L"a"); },
         kLink,
         {links + L"\\" + computerName + L".lnk"}},
        {"the computer folder again",
         L"computer",
         {},
         [&] { return BodyPoint(L"a"); },
         kLink,
         {links + L"\\" + computerName + L" (2).lnk"}},
        {"virtual files beside an empty ID-list array",
         L"virtual",
         {},
         [&] { return BodyPoint(L"a"); },
         kLink,
         {links + L"\\Notiz.v2.txt", links + L"\\Anhang", links + L"\\Was_ wie_.txt", links + L"\\Ordner_Datei.txt",
          links + L"\\doppelt.txt", links + L"\\doppelt (2).txt"}},
        {"virtual files only", L"virtualonly", {}, [&] { return BodyPoint(L"a"); }, kNone, {}},
        {"a Start-menu subfolder shortcut",
         L"files",
         {tool},
         [&] { return BodyPoint(L"a"); },
         kCopy,
         {links + L"\\Werkzeug.lnk"}},
        {"onto a portal tab's header", L"files", {file}, [&] { return TabPoint(L"a", 1); }, kNone, {}},
    };
    // Each case checks what it added after the items there before it, so one
    // that fails leaves the others their own verdict.
    Paths expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paths want = tab0(L"a");
        want.insert(want.end(), c.added.begin(), c.added.end());
        const Outcome got = DragTo(c.kind, c.at(), c.paths);
        EXPECT_EQ(got.shown, c.effect) << WindowAt(c.at());
        EXPECT_EQ(got.effect, c.effect);
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_TRUE(PumpUntil([&] { return tab0(L"a") == want; }, kLimit))
            << "tab 0 has " << tab0(L"a").size() << " items, " << want.size() << " expected";
        EXPECT_FALSE(main->FindAreaWnd(L"a")->IsDropHover());
    }
    EXPECT_EQ(Saved().FindArea(L"a")->tabs[0].items, expected) << "saved in config.json";
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Notiz.v2.txt"), "from a stream");
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Anhang"), "from memory");
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Werkzeug.lnk"), "shortcut");
    EXPECT_EQ(marked.size(), 6u) << "each virtual file marked as from the Internet zone";
    EXPECT_TRUE(korvtest::FileExists(tool));

    struct Refused {
        const char* name;
        std::function<POINT()> at;
    };
    const std::vector<Refused> refused{
        {"a portal tab", [&] { return BodyPoint(L"p"); }},
        {"a widget area", [&] { return BodyPoint(L"w"); }},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        const Outcome got = DragTo(L"files", c.at(), {file});
        EXPECT_EQ(got.shown, kNone);
        EXPECT_EQ(got.effect, kNone);
    }
    EXPECT_TRUE(tab0(L"p").empty());

    CAreaWnd* rolled = main->FindAreaWnd(L"r");
    ASSERT_TRUE(rolled->IsCollapsed());
    Paths left = tab0(L"a");
    EXPECT_EQ(std::erase(left, file), 1u) << "the file list case put the file into a";
    const Outcome got = DragTo(L"files", ToScreen(rolled->Hwnd(), POINT{20, rolled->TitleBarHeight() / 2}), {file});
    EXPECT_EQ(got.effect, kCopy);
    EXPECT_TRUE(PumpUntil([&] { return tab0(L"r") == Paths{file}; }, kLimit)) << "taken into the active tab";
    EXPECT_EQ(tab0(L"a"), left) << "the reference moved from a to r";
}

}  // namespace

namespace {

class DragOut : public DragIn {
protected:
    // Presses on item `index` of the area, drags it beyond the drag distance
    // (and over its title bar first, where asked) and on to `to`, where
    // `arrived` must show the target noticed it, and releases the button there.
    ::testing::AssertionResult DragItem(const wchar_t* id, int index, POINT to, std::function<bool()> arrived,
                                        bool overTitleBar = false) {
        CAreaWnd* src = main->FindAreaWnd(id);
        const POINT at = ToScreen(src->Hwnd(), Centre(src->ItemRect(index)));
        // A press too soon after the one before at the same place would be a double click.
        const ULONGLONG quiet = m_lastPress + GetDoubleClickTime() + 100;
        std::vector<InputScript::Step> steps{
            {L"mousemove " + At(at),
             [=] {
                 POINT cur{};
                 GetCursorPos(&cur);
                 return cur.x == at.x && cur.y == at.y && GetTickCount64() > quiet;
             }},
            {L"mousedown 1",
             [=, this] {
                 m_lastPress = GetTickCount64();
                 return src->IsPressed();
             }},
            {L"mousemove " + At(POINT{at.x + 30, at.y + 5}),
             [=] { return src->Busy().Busy() && (!overTitleBar || src->IsDropHover()); }},
        };
        if (overTitleBar)
            steps.push_back({L"mousemove " + At(ToScreen(src->Hwnd(), POINT{20, src->TitleBarHeight() / 2})),
                             [=] { return !src->IsDropHover(); }});
        steps.push_back({L"mousemove " + At(to), std::move(arrived)});
        steps.push_back({L"mouseup 1", [=] { return !src->Busy().Busy(); }});
        InputScript script(std::move(steps), [=] {
            POINT cursor{};
            GetCursorPos(&cursor);
            return L"the cursor is at " + At(cursor) + L", the drop hover of the dragged item's area is " +
                   (src->IsDropHover() ? L"on" : L"off");
        });
        return script.Run();
    }
    // A drag within the area: its drop hover, on from the drag's start, is off
    // while the drag passes over its title bar, so once it is on again the drag
    // has seen the pointer at `to`, not only near the press.
    ::testing::AssertionResult DragItemWithin(const wchar_t* id, int index, POINT to) {
        CAreaWnd* area = main->FindAreaWnd(id);
        const auto hover = [area] { return area->IsDropHover(); };
        return DragItem(id, index, to, hover, true);
    }
    POINT ItemPoint(const wchar_t* id, int index, int dx = 0) {
        CAreaWnd* a = main->FindAreaWnd(id);
        const RECT r = a->ItemRect(index);
        return ToScreen(a->Hwnd(), POINT{Centre(r).x + dx, Centre(r).y});
    }
    ULONGLONG m_lastPress = 0;
    Paths Tab(const wchar_t* id, int tab) {
        return main->GetConfig().FindArea(id)->tabs[static_cast<size_t>(tab)].items;
    }
};

TEST_F(DragOut, ToAFileManagerToAnotherAreaReorderedAndOntoAGroup) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real mouse input";
    korvtest::TempDir folder;
    Paths abc;
    for (const wchar_t* n : {L"A.txt", L"B.txt", L"C.txt", L"X.txt"}) {
        abc.push_back(folder / n);
        ASSERT_TRUE(korvtest::WriteBytes(abc.back(), "x"));
    }
    const std::wstring x = abc.back();
    abc.pop_back();
    const std::wstring group = folder / L"Arbeit.korvgroup";
    ASSERT_TRUE(korv::WriteGroupFile(group, {x}));
    AreaCfg s = Area(L"s", 60, 60, 640, 200);
    s.tabs.resize(1);
    s.tabs[0].items = abc;
    AreaCfg d = Area(L"d", 60, 320, 400, 240);
    d.tabs.resize(2);
    d.tabs[0].title = L"Eins";
    d.tabs[0].items = {group, x};
    d.tabs[1].title = L"Zwei";
    // In front from the start: under Wine a press on an area that hover
    // raising has just taken out of the desktop is now and then not delivered.
    s.onTop = true;
    d.onTop = true;
    Start({s, d});
    ASSERT_NE(main->FindAreaWnd(L"s"), nullptr);
    ASSERT_EQ(main->FindAreaWnd(L"s")->ItemRect(0).top, main->FindAreaWnd(L"s")->ItemRect(2).top) << "one row";

    {
        SCOPED_TRACE("to a file manager");
        const std::wstring result = data / L"explorer.txt";
        Helper explorer;
        ASSERT_TRUE(explorer.Start(L"target 1000 300 \"" + result + L"\""));
        ASSERT_TRUE(DragItem(L"s", 0, Centre(explorer.Rect()), [&] { return explorer.Title() == L"over"; }));
        ASSERT_TRUE(PumpUntil([&] { return korvtest::FileExists(result); }, kLimit));
        auto report = ReadResult(result);
        EXPECT_EQ(report[L"allowed"], L"1") << "copy only";
        EXPECT_EQ(report[L"formats"], L"#15|Korvala.AreaSource|");
        EXPECT_EQ(report[L"paths"], abc[0] + L"|");
        EXPECT_EQ(report[L"source"], L"s");
        EXPECT_EQ(Tab(L"s", 0), abc) << "the area does not change after a drag out";
    }
    {
        SCOPED_TRACE("reordered onto the right half of C");
        CAreaWnd* area = main->FindAreaWnd(L"s");
        const RECT c = area->ItemRect(2);
        ASSERT_TRUE(DragItemWithin(L"s", 0, ItemPoint(L"s", 2, (c.right - c.left) / 2 - 3)));
        EXPECT_TRUE(PumpUntil([&] { return Tab(L"s", 0) == Paths{abc[1], abc[2], abc[0]}; }, kLimit));
        EXPECT_EQ(Saved().FindArea(L"s")->tabs[0].items, (Paths{abc[1], abc[2], abc[0]}));
    }
    {
        SCOPED_TRACE("onto another area's second tab");
        CAreaWnd* target = main->FindAreaWnd(L"d");
        ASSERT_TRUE(DragItem(L"s", 0, TabPoint(L"d", 1), [=] { return target->IsDropHover(); }));
        EXPECT_TRUE(PumpUntil([&] { return Tab(L"d", 1) == Paths{abc[1]}; }, kLimit));
        EXPECT_EQ(Tab(L"s", 0), (Paths{abc[2], abc[0]})) << "the reference moved";
        const korv::Config saved = Saved();
        EXPECT_EQ(saved.FindArea(L"d")->tabs[1].items, Paths{abc[1]});
        EXPECT_EQ(saved.FindArea(L"s")->tabs[0].items, (Paths{abc[2], abc[0]}));
    }
    {
        SCOPED_TRACE("onto a group");
        CAreaWnd* target = main->FindAreaWnd(L"d");
        ASSERT_TRUE(target->Items()[0].group);
        ASSERT_TRUE(DragItem(L"s", 0, ItemPoint(L"d", 0), [=] { return target->IsDropHover(); }));
        EXPECT_TRUE(PumpUntil([&] { return korv::ReadGroupItems(group) == Paths{x, abc[2]}; }, kLimit));
        EXPECT_EQ(Tab(L"s", 0), (Paths{abc[2], abc[0]})) << "the area keeps its reference";
    }
}

}  // namespace
