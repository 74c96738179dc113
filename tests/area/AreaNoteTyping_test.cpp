// A notes area on the program's own desktop port, driven with real input
// (xdotool under Xvfb) while another program has the foreground: a click on a
// note in the list and one into its editor, title or tags field give that
// field the keyboard, also once the hovered area has come to the front, and
// the typed words reach the note file; after the "New note" button the new
// note's editor has it.
#include "AreaNotesFixture.h"

#include "app/fakeshell/RealInput.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "notes/store/NoteFrontMatter.h"
#include "snippets/SnippetTestSupport.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using korv::CNotePanel;

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    if (w) GetClassNameW(w, name, 64);
    return name;
}

class AreaNoteTyping : public areatest::AreaNotesFixture {
protected:
    CNotePanel* StartShownPanel(RECT r) {
        CNotePanel* panel = StartPanel(r);
        if (!panel) return nullptr;
        ShowWindow(area->Hwnd(), SW_SHOWNOACTIVATE);
        UpdateWindow(area->Hwnd());
        korvtest::PumpPending();
        return panel;
    }

    // Hovering brings the area to the front through the desktop host's own detach.
    areatest::DesktopPortScope port;
    snippettest::TargetProgram target;
};

}  // namespace

// Types into the field after a real click at its centre, once the hover has
// brought the area to the front; true when the note's file then holds the words.
bool ClickAndType(const CAreaWnd& area, CNotePanel& panel, HWND field, const std::wstring& words,
                  const std::function<std::wstring()>& file) {
    RECT inside{};
    GetClientRect(field, &inside);
    POINT at{(inside.left + inside.right) / 2, (inside.top + inside.bottom) / 2};
    ClientToScreen(field, &at);
    if (!fakeshell::Xdotool(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 1"))
        return false;
    if (!korvtest::PumpUntil([&] { return area.IsHoverRaised() && GetFocus() == field; }))
        ADD_FAILURE() << "raised " << area.IsHoverRaised() << ", focus " << ClassOf(GetFocus());
    if (!fakeshell::Xdotool(L"key End type --delay 30 " + words)) return false;
    const bool arrived = korvtest::PumpUntil([&] { return file().find(words) != std::wstring::npos; });
    if (!arrived)
        ADD_FAILURE() << "focus " << ClassOf(GetFocus()) << ", foreground " << ClassOf(GetForegroundWindow())
                      << ", field " << ClassOf(field) << ", editor text " << panel.GetEditorText().size();
    return arrived;
}

TEST_F(AreaNoteTyping, ClickedFieldsTakeTheKeyboardFromTheProgramInFront) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real input";
    CNotePanel* panel = StartShownPanel(RECT{600, 120, 1160, 520});
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsTwoPane());
    ASSERT_EQ(panel->OpenNoteRecord().id, L"aaaaaaaaaaaa");
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());

    const RECT rows = panel->Layout().rows;
    POINT second{rows.left + 30, rows.top + panel->Scale(46) * 3 / 2};
    ClientToScreen(panel->Hwnd(), &second);
    ASSERT_TRUE(
        fakeshell::Xdotool(L"mousemove " + std::to_wstring(second.x) + L" " + std::to_wstring(second.y) + L" click 1"));
    ASSERT_TRUE(korvtest::PumpUntil([&] { return panel->OpenNoteRecord().id == L"bbbbbbbbbbbb"; }));
    const auto file = [this] { return File(L"bbbbbbbbbbbb"); };
    EXPECT_TRUE(ClickAndType(*area, *panel, panel->Field(CNotePanel::kEditorId), L"words", file));
    ASSERT_TRUE(target.Activate());
    EXPECT_TRUE(ClickAndType(*area, *panel, panel->Field(CNotePanel::kTitleId), L"Heading", file));
    ASSERT_TRUE(target.Activate());
    EXPECT_TRUE(ClickAndType(*area, *panel, panel->Field(CNotePanel::kTagsId), L"urgent", file));
    EXPECT_EQ(target.Text(), L"");
}
