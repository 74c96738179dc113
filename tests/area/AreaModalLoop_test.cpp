// What an area does around the modal loops it runs (question boxes, menus,
// dialogs, the shell): the modal flag of an outer loop survives an inner one,
// and what the user chose before a loop is found again after it, when the
// main window may have handed the area a new record meanwhile.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaCommandIds.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/DataObject.h"
#include "fw/PopupMenu.h"
#include "fw/MessageBoxSeam.h"
#include "support/DragObjects.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;
using Paths = std::vector<std::wstring>;

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The context menu at a client point, answered with one command.
void RunMenuCommand(CAreaWnd& area, POINT client, UINT command) {
    // The seam answers in place of a menu on screen and must live until SendMessageW returns,
    // since the area handles the message inside that call. A command of 0 stands for a menu closed
    // without a choice.
    fw::MenuTrackSeam seam([command](HMENU, HWND, POINT) { return command; });
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first; it was
    // passed by value, so the caller's point stays as it was.
    ClientToScreen(area.Hwnd(), &client);
    SendMessageW(area.Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(area.Hwnd()), MAKELPARAM(client.x, client.y));
}

korv::AreaTab Tab(const std::wstring& title, Paths items) {
    korv::AreaTab tab;
    tab.title = title;
    tab.items = std::move(items);
    return tab;
}

class AreaModalLoop : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a file that
    // could not be written.
    void SetUp() override {
        korv::SetUiLanguage(L"de");
        for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"x.txt"}) {
            ASSERT_TRUE(korvtest::WriteBytes(dir / name, "x"));
        }
    }

    // The id is fixed, so a record applied in the middle of a test carries the same id as the one
    // the area was made from.
    korv::AreaCfg Record(std::vector<korv::AreaTab> tabs) {
        korv::AreaCfg record = areatest::Record();
        record.id = L"area-1";
        record.tabs = std::move(tabs);
        return record;
    }

    // Must stay declared before the paths below: members are initialised in declaration order, and
    // each path is built from this folder.
    TempDir dir;
    const std::wstring a = dir / L"a.txt";
    const std::wstring b = dir / L"b.txt";
    const std::wstring c = dir / L"c.txt";
    const std::wstring x = dir / L"x.txt";
};

// The settings dialog is replaced by a callback that runs a second loop inside it. The flag and
// the depth are read in that callback, after the inner loop ends and before the outer one does,
// and again once ShowSettings has returned.
TEST_F(AreaModalLoop, AnInnerLoopLeavesTheOuterLoopsModalFlagSet) {
    const std::wstring script = dir / L"Sichern.korvscript";
    ASSERT_TRUE(korvtest::WriteBytes(script, "x"));
    struct Case {
        const char* name;
        std::function<void(CAreaWnd&)> inner;
        bool asks;  // a message box
    };
    // The area holds {a, script} in its only tab, so OpenItem(1) is the script and
    // RemoveAllIcons(0) concerns both items. The menu case is answered with 0, so no command
    // follows it.
    const Case cases[] = {
        {"the question before all icons go", [](CAreaWnd& area) { area.RemoveAllIcons(0); }, true},
        {"the box of a script that cannot start", [](CAreaWnd& area) { area.OpenItem(1); }, true},
        {"the context menu", [](CAreaWnd& area) { RunMenuCommand(area, Centre(area.BodyRect()), 0); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto area = areatest::MakeArea(Record({Tab(L"", {a, script})}));
        ASSERT_TRUE(area);
        // The returned text reports a failed start, which leads to the message box this case
        // needs.
        area->Host().runScript = [](const std::wstring&, HWND) { return std::wstring(L"Zugriff verweigert"); };
        bool innerModal = false;
        bool modalAfterInner = false;
        int depthAfterInner = 0;
        area->Host().runSettingsDialog = [&](korv::AreaCfg&, HWND, const std::wstring&) {
            // Only a message box reaches this handler, so innerModal keeps its initial false in
            // the menu case. Answering IDNO leaves the items in place for the count at the end.
            fw::MessageBoxSeam box([&](HWND, const std::wstring&, const std::wstring&, UINT) {
                innerModal = area->IsModal();
                return IDNO;
            });
            k.inner(*area);
            modalAfterInner = area->IsModal();
            depthAfterInner = area->Busy().Depth();
            return false;
        };
        area->ShowSettings();
        EXPECT_TRUE(modalAfterInner) << "the settings dialog is still open";
        // The remaining 1 belongs to the settings dialog. The inner loop may take back only what
        // it added; clearing the state outright would give 0 here, with the dialog still open.
        EXPECT_EQ(depthAfterInner, 1);
        EXPECT_FALSE(area->IsModal());
        EXPECT_EQ(area->Busy().Depth(), 0);
        EXPECT_EQ(innerModal, k.asks) << "the box itself is a modal loop";
        EXPECT_EQ(area->Config().tabs[0].items.size(), 2u) << "answered no";
    }
}

// The selection is made by index, but what gets opened has to follow the items themselves. With x
// put in front, indices 0, 1, 2 mean x, a, b after the first open, so going on by index would open
// a twice and miss c.
TEST_F(AreaModalLoop, OpeningTheSelectionOpensWhatWasSelectedWhenTheListChangesMeanwhile) {
    struct Case {
        const char* name;
        Paths listAfterFirstOpen;  // what the main window hands the area during the first open
        Paths opened;
    };
    // The expected order is that of the selection, even when the list is turned. An item that has
    // left the list is skipped: with b gone, a is followed directly by c.
    const Case cases[] = {
        {"unchanged", {a, b, c}, {a, b, c}},
        {"an item put in front", {x, a, b, c}, {a, b, c}},
        {"the order turned", {c, b, a}, {a, b, c}},
        {"one of them gone", {a, c}, {a, c}},
    };
    struct Way {
        const char* name;
        std::function<void(CAreaWnd&)> open;
    };
    const Way ways[] = {
        {"the menu's Open",
         [](CAreaWnd& area) { RunMenuCommand(area, Centre(area.ItemRect(0)), korv::area::kCmdOpen); }},
        {"Enter",
         [](CAreaWnd& area) {
             SendMessageW(area.Hwnd(), WM_KEYDOWN, VK_RETURN, 0);
             SendMessageW(area.Hwnd(), WM_KEYUP, VK_RETURN, 0);
         }},
    };
    for (const Way& way : ways) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << way.name << ": " << k.name);
            korv::AreaCallbacks callbacks;
            callbacks.recordUsage = [](const Paths&) {};
            auto area = areatest::MakeAreaWith(Record({Tab(L"", {a, b, c})}), callbacks);
            ASSERT_TRUE(area);
            area->SetSelection({0, 1, 2});
            Paths opened;
            korv::ShellOpenSeam shell([&](const korv::ShellOpenRequest& r) {
                // The path is recorded before the size is tested, so the new list arrives during
                // the first open only, while the remaining items are still to come.
                opened.push_back(r.path);
                // The shell's loop lets the main window refresh the area.
                if (opened.size() == 1) area->ApplyConfig(Record({Tab(L"", k.listAfterFirstOpen)}));
                return true;
            });
            way.open(*area);
            EXPECT_EQ(opened, k.opened);
            EXPECT_EQ(area->Busy().Depth(), 0);
        }
    }
}

// Both ways aim at "Zwei", at index 1 when the question is asked. With "Neu" put in front it moves
// to index 2, and acting on the old index would hit "Eins" instead. If "Zwei" is gone by the time
// of the answer, nothing else may be touched.
TEST_F(AreaModalLoop, ATabIsDeletedOrEmptiedByWhatTheQuestionNamed) {
    struct Case {
        const char* name;
        std::vector<korv::AreaTab> tabsDuringQuestion;  // empty: unchanged
        std::vector<std::wstring> titlesAfter;
    };
    const std::vector<Case> cases{
        {"unchanged", {}, {L"Eins", L"Drei"}},
        {"a tab added in front",
         {Tab(L"Neu", {x}), Tab(L"Eins", {a}), Tab(L"Zwei", {b}), Tab(L"Drei", {c})},
         {L"Neu", L"Eins", L"Drei"}},
        {"the tab gone already", {Tab(L"Eins", {a}), Tab(L"Drei", {c})}, {L"Eins", L"Drei"}},
        {"the tabs turned", {Tab(L"Drei", {c}), Tab(L"Zwei", {b}), Tab(L"Eins", {a})}, {L"Drei", L"Eins"}},
    };
    struct Way {
        const char* name;
        bool deletes;  // false: empties the tab
    };
    for (const Way way : {Way{"delete the tab", true}, Way{"remove all its icons", false}}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << way.name << ": " << k.name);
            auto area = areatest::MakeArea(Record({Tab(L"Eins", {a}), Tab(L"Zwei", {b}), Tab(L"Drei", {c})}));
            ASSERT_TRUE(area);
            int asked = 0;
            fw::MessageBoxSeam box([&](HWND, const std::wstring&, const std::wstring&, UINT) {
                ++asked;
                // The new record is applied before the answer is returned, so the tabs change
                // between the question and the action it confirms.
                if (!k.tabsDuringQuestion.empty()) area->ApplyConfig(Record(k.tabsDuringQuestion));
                return IDYES;
            });
            if (way.deletes) {
                const std::vector<RECT> tabs = area->TabRects();
                ASSERT_EQ(tabs.size(), 3u);
                RunMenuCommand(*area, Centre(tabs[1]), korv::area::kCmdDeleteTab);
            } else {
                area->RemoveAllIcons(1);
            }
            EXPECT_EQ(asked, 1);
            std::vector<std::wstring> titles;
            for (const korv::AreaTab& t : area->Config().tabs) {
                // Emptying keeps the tab itself, so tabs without items are left out here. That
                // lets one list of expected titles serve both ways: "Zwei" is missing either
                // because it was deleted or because it is empty.
                if (way.deletes || !t.items.empty()) titles.push_back(t.title);
            }
            EXPECT_EQ(titles, k.titlesAfter);
            for (const korv::AreaTab& t : area->Config().tabs) {
                // A deleted tab hands its items to its neighbour.
                if (!way.deletes && t.title != L"Zwei") {
                    EXPECT_EQ(t.items.size(), 1u) << "the other tabs keep their items";
                }
            }
        }
    }
}

// The area is destroyed in the middle of a drag, after DragEnter and without a DragLeave. The
// target must then still answer each call with S_OK, but with no effect, without reaching for the
// area.
TEST(AreaDropTargetLife, TheTargetOutlivesItsAreaAndDeclinesEveryDragThen) {
    TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"a.txt", "x"));
    auto area = areatest::MakeArea(areatest::ItemsRecord({}));
    ASSERT_TRUE(area);
    IDropTarget* target = area->OleDropTarget();
    ASSERT_NE(target, nullptr);
    // What a drag source does while it drags: it holds the target.
    target->AddRef();
    fw::ComPtr<fw::DataObject> data = fw::DataObject::Create();
    data->SetBytes(CF_HDROP, korvtest::FileListBlock({dir / L"a.txt"}));
    POINT at = Centre(area->BodyRect());
    ClientToScreen(area->Hwnd(), &at);
    // The effect goes in as what the source allows and comes out as what the target chose. It is
    // therefore set again before each call; otherwise a NONE left by the previous call would hide
    // a target that changes nothing.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_NE(effect, static_cast<DWORD>(DROPEFFECT_NONE)) << "the live area takes files";

    area.reset();
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(data.Get(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(target->DragLeave(), S_OK);
    // Release returns the remaining count, so 0 also shows that the destroyed area kept no
    // reference of its own. The target must not be used after this line.
    EXPECT_EQ(target->Release(), 0u) << "the last reference frees it";
}

}  // namespace
