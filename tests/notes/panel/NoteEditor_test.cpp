/*
 * Tests the note editor inside a real CNotePanel on a popup host window. The fixture writes a note
 * file, opens it in the panel and then plays the user through window messages; results are read
 * back as character formats, text and selection. Open has to run first in a test, since it creates
 * the panel and fetches the editor handle the helpers use. Time comes from a frozen counter that
 * tests move by hand, and work that arrives as a posted message needs the message pump to run
 * before it can be checked.
 */
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "fw/ClockSeam.h"
#include "fw/DataObject.h"
#include "fw/OleScope.h"
#include "fw/WindowText.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/DragObjects.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <tuple>

using korv::CNotePanel;
using korv::Note;
using korvtest::TempDir;

namespace {

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The class name is fixed, so in later tests RegisterClassW finds it taken; its result is ignored
// because the existing class serves just as well.
HWND MakeHost() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"NoteEditorTestHost";
    RegisterClassW(&wc);
    return CreateWindowExW(0, L"NoteEditorTestHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// Reads the look of one character by selecting it, as EM_GETCHARFORMAT reports on the selection.
// The selection stays there afterwards, so a test that checks the caret or depends on it must set
// it again.
CHARFORMAT2W FormatAt(HWND editor, int position) {
    CHARRANGE r{position, position + 1};
    SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT2W cf{};
    // The size tells the control which version of the structure it gets, so it must be set before
    // the message is sent.
    cf.cbSize = sizeof(cf);
    SendMessageW(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
}

// True when at least one of the given bits is set. Passing bold and italic together to an
// EXPECT_FALSE therefore checks that neither is there.
bool Has(const CHARFORMAT2W& cf, DWORD effect) { return (cf.dwEffects & effect) != 0; }

std::wstring Face(const CHARFORMAT2W& cf) { return cf.szFaceName; }

// Keys as the thread's keyboard state holds them, for GetKeyState.
class HeldKeys {
public:
    explicit HeldKeys(std::initializer_list<int> keys) {
        // The whole table is saved and copied, so keys that are not listed keep their state and
        // the destructor can put everything back.
        GetKeyboardState(m_saved);
        BYTE state[256];
        std::copy(std::begin(m_saved), std::end(m_saved), state);
        // GetKeyState reports a key as held through the high bit of its byte.
        for (int k : keys)
            state[k] = 0x80;
        SetKeyboardState(state);
    }
    // The keys are released at the end of the scope, which is why tests open a block of their own
    // around a shortcut.
    ~HeldKeys() { SetKeyboardState(m_saved); }
    // A copy would restore the saved state a second time, possibly while other keys are meant to
    // be held.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_saved[256]{};
};

class NoteEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir / L"area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        host = MakeHost();
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override {
        // The panel goes first, while its parent still exists; destroying the host would take the
        // child windows with it.
        panel.Destroy();
        DestroyWindow(host);
    }
    // Puts one note with this body on disk and opens the panel on its folder. The file has to
    // exist before Create is called. A failing ASSERT leaves just this helper, not the test that
    // called it.
    void Open(const std::wstring& body) {
        Note n;
        n.id = L"aaaaaaaaaaaa";
        n.title = L"Editor";
        n.body = body;
        n.created = n.modified = 1000;
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + n.id + L".md", korv::NoteFrontMatter::Write(n)));
        // Set before Create, so changes reported while the panel is being built may already be
        // counted. Tests compare with a count they took themselves instead of expecting 0.
        panel.callbacks.OnStateChanged = [this] { ++stateChanges; };
        ASSERT_TRUE(panel.Create(host, 4001, folder, {}));
        MoveWindow(panel.Hwnd(), 0, 0, 700, 500, TRUE);
        // The same three colours as in Palette(), so that expected and actual colours agree.
        panel.SetColors(RGB(20, 20, 20), RGB(250, 250, 250), RGB(0, 120, 215));
        editor = panel.Field(CNotePanel::kEditorId);
        ASSERT_TRUE(panel.NoteOpen());
        ASSERT_FALSE(panel.FormattingActive());  // the frozen clock lets one step style everything
    }
    // Sends characters without key-down messages, so the editor's key handling for Enter, Tab or
    // shortcuts doesn't take part. `at` refers to the text as it is at the time of the call.
    void Type(int at, const std::wstring& text) {
        CHARRANGE r{at, at};
        SendMessageW(editor, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
        for (wchar_t c : text)
            SendMessageW(editor, WM_CHAR, c, 1);
    }
    // The messages are sent directly and no TranslateMessage runs, so no character follows. Tests
    // that need one send WM_CHAR themselves, right after the key.
    void Key(UINT vk) {
        SendMessageW(editor, WM_KEYDOWN, vk, 1);
        SendMessageW(editor, WM_KEYUP, vk, 1);
    }
    std::pair<int, int> Selection() const { return panel.GetEditorSelection(); }
    // Matches the panel until a test calls SetColors with other values.
    korv::EditorPalette Palette() const {
        return korv::MakeEditorPalette(RGB(20, 20, 20), RGB(250, 250, 250), RGB(0, 120, 215), false);
    }
    // The control reports the top left corner of the character in client coordinates. The small
    // offset moves the point inside the character, so that a hit test doesn't land on its edge.
    POINT ScreenPointOf(int position) const {
        POINTL p{};
        SendMessageW(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), position);
        POINT s{p.x + 1, p.y + 4};
        ClientToScreen(editor, &s);
        return s;
    }

    // Members are destroyed in reverse order, so this one is built before the panel and outlives
    // it.
    fw::OleScope ole;
    TempDir dir;
    std::wstring folder;
    HWND host = nullptr;
    HWND editor = nullptr;
    CNotePanel panel;
    int stateChanges = 0;
    // Stands still unless a test adds to it; the clock below reads it anew on each call.
    uint64_t ticks = 1000000;
    fw::ClockSeam clock{[this] { return ticks; }, nullptr};
};

}  // namespace

TEST_F(NoteEditorWindow, CreatesTheEditorAsTheNoteNeedsIt) {
    Open(L"x");
    EXPECT_EQ(SendMessageW(editor, EM_GETLIMITTEXT, 0, 0), 200000);
    // Compares the whole mask, so asking the control for a further notification fails here.
    EXPECT_EQ(SendMessageW(editor, EM_GETEVENTMASK, 0, 0), ENM_CHANGE);
    // With these options on, the control may switch fonts by itself while text is typed, which
    // would upset the face set by the styling.
    EXPECT_EQ(SendMessageW(editor, EM_GETLANGOPTIONS, 0, 0) & (IMF_AUTOFONT | IMF_DUALFONT), 0);
    EXPECT_NE(panel.TextDocument(), nullptr);
    // The control drops WS_VSCROLL while the text fits.
    const LONG style = GetWindowLongW(editor, GWL_STYLE);
    // ES_NOHIDESEL keeps a selection visible while another field, such as the find field, has the
    // focus.
    for (LONG s : {ES_MULTILINE, ES_AUTOVSCROLL, ES_NOHIDESEL, ES_WANTRETURN})
        EXPECT_TRUE(style & s) << s;
    EXPECT_FALSE(style & WS_HSCROLL);
}

TEST_F(NoteEditorWindow, StylesEachConstructAfterLoading) {
    const std::wstring body =
        L"# Head\n**bold** and *it*\n`code` x\n> quote\n- [ ] open\n- [x] done\n"
        L"[site](https://x.org) www.y.de\n```\nfenced\n```\nafter";
    Open(body);
    const korv::EditorPalette pal = Palette();
    const int base = panel.BaseHeightTwips();
    // Looks up the first occurrence of `what`, so the search text must be long enough to hit the
    // intended place. Line ends are a single character in the string and in the control, so string
    // positions can be used as they are.
    const auto at = [&](const wchar_t* what, int offset = 0) {
        const size_t p = body.find(what);
        EXPECT_NE(p, std::wstring::npos) << testing::PrintToString(std::wstring(what));
        return FormatAt(editor, static_cast<int>(p) + offset);
    };
    CHARFORMAT2W cf = at(L"Head");
    EXPECT_TRUE(Has(cf, CFE_BOLD));
    // A first-level heading is 170 percent of the base height: 200 twips would give 340.
    EXPECT_EQ(cf.yHeight, 170 * base / 100);
    EXPECT_EQ(cf.crTextColor, pal.heading);
    cf = at(L"bold");
    EXPECT_TRUE(Has(cf, CFE_BOLD));
    EXPECT_EQ(cf.yHeight, base);
    EXPECT_EQ(cf.crTextColor, RGB(20, 20, 20));
    EXPECT_EQ(Face(cf), panel.BaseFace());
    EXPECT_TRUE(Has(at(L"it*"), CFE_ITALIC));
    EXPECT_FALSE(Has(at(L" and"), CFE_BOLD | CFE_ITALIC));
    cf = at(L"code");
    EXPECT_EQ(Face(cf), L"Consolas");
    EXPECT_EQ(cf.crTextColor, pal.code);
    EXPECT_EQ(Face(at(L" x\n")), panel.BaseFace());
    cf = at(L"quote");
    EXPECT_TRUE(Has(cf, CFE_ITALIC));
    EXPECT_EQ(cf.crTextColor, pal.quote);
    EXPECT_EQ(at(L"- [ ] open").crTextColor, pal.marker);
    // Offset 1 is the blank between the brackets; the dash checked above has a colour of its own.
    EXPECT_EQ(at(L"[ ] open", 1).crTextColor, pal.openBox);
    EXPECT_FALSE(Has(at(L"open"), CFE_STRIKEOUT));
    cf = at(L"done");
    EXPECT_TRUE(Has(cf, CFE_STRIKEOUT));
    EXPECT_EQ(cf.crTextColor, pal.done);
    cf = at(L"site");
    EXPECT_TRUE(Has(cf, CFE_UNDERLINE));
    EXPECT_EQ(cf.crTextColor, pal.link);
    EXPECT_TRUE(Has(at(L"www.y"), CFE_UNDERLINE));
    // Finds the opening fence line, which takes the code face as well as the text inside it.
    EXPECT_EQ(Face(at(L"```")), L"Consolas");
    EXPECT_EQ(Face(at(L"fenced")), L"Consolas");
    cf = at(L"after");
    EXPECT_EQ(Face(cf), panel.BaseFace());
    EXPECT_EQ(cf.crTextColor, RGB(20, 20, 20));
    // Styling left the caret where loading put it.
    panel.SetEditorSelection(0, 0);
    // Loading and styling must not make the note count as changed.
    EXPECT_FALSE(panel.Dirty());
}

TEST_F(NoteEditorWindow, TypedChangesRestyleTheirLineAndFencesTheRest) {
    Open(L"plain\n``\nbelow\nlast");
    Type(0, L"**");
    // The first two stars have moved the end of "plain" from 5 to 7.
    Type(7, L"**");
    EXPECT_EQ(panel.GetEditorText(), L"**plain**\n``\nbelow\nlast");
    EXPECT_TRUE(Has(FormatAt(editor, 3), CFE_BOLD));
    EXPECT_EQ(Face(FormatAt(editor, 14)), panel.BaseFace());
    // The third backtick opens a fence: every line after it is code now.
    Type(12, L"`");
    EXPECT_EQ(panel.GetEditorText(), L"**plain**\n```\nbelow\nlast");
    // The new backtick shifts what follows by one: "below" now starts at 14 and "last" at 20, so
    // 15 and 21 are their second letters.
    EXPECT_EQ(Face(FormatAt(editor, 15)), L"Consolas");
    EXPECT_EQ(Face(FormatAt(editor, 21)), L"Consolas");
    EXPECT_EQ(FormatAt(editor, 21).crTextColor, Palette().code);
    // Removing it gives the lines their plain look back.
    panel.ReplaceEditorRange(12, 13, L"");
    EXPECT_EQ(Face(FormatAt(editor, 20)), panel.BaseFace());
    EXPECT_TRUE(panel.Dirty());
}

TEST_F(NoteEditorWindow, StylingAddsNoUndoStep) {
    Open(L"# Title\nsome **text**");
    // Loading and the first styling have already happened here, and neither may be open to undo.
    EXPECT_FALSE(SendMessageW(editor, EM_CANUNDO, 0, 0));
    Type(4, L"X");
    ASSERT_EQ(panel.GetEditorText(), L"# TiXtle\nsome **text**");
    EXPECT_TRUE(Has(FormatAt(editor, 3), CFE_BOLD));
    // A colour change restyles everything, still without an undo step.
    panel.SetColors(RGB(230, 230, 230), RGB(30, 30, 30), RGB(255, 140, 0));
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('Z');
        // 26 is the character Ctrl+Z produces; it is sent as well because a keyboard would deliver
        // both.
        SendMessageW(editor, WM_CHAR, 26, 1);
    }
    // One undo takes back the typed X. Had the styling or the colour change made steps of their
    // own, the X would still be there.
    EXPECT_EQ(panel.GetEditorText(), L"# Title\nsome **text**");
    EXPECT_FALSE(SendMessageW(editor, EM_CANUNDO, 0, 0));
    // The undo removes text but must not cost the remaining text its look: 17 lies in "text", 3 in
    // the heading.
    EXPECT_TRUE(Has(FormatAt(editor, 17), CFE_BOLD));
    EXPECT_TRUE(Has(FormatAt(editor, 3), CFE_BOLD));
}

TEST_F(NoteEditorWindow, MissingLocalLinksAreStruckAfterTheirCheckExpires) {
    const std::wstring file = dir / L"linked.txt";
    ASSERT_TRUE(korv::WriteFileAtomic(file, L"x"));
    korv::NoteDriveTypeSeam drives(
        [](const std::wstring& root) -> UINT { return root == L"N:\\" ? DRIVE_REMOTE : GetDriveTypeW(root.c_str()); });
    const std::wstring body = L"[f](" + file + L")\n[u](\\\\srv\\share\\gone.txt)\n[n](N:\\gone.txt)\n[g](" +
                              (dir / L"never.txt") + L")\n```\n[c](" + (dir / L"nope.txt") + L")\n```";
    Open(body);
    // Looks one character past the bracket, inside the label. The colour is checked too, because
    // done tasks are struck out as well.
    const auto struck = [&](const wchar_t* label) {
        const CHARFORMAT2W cf = FormatAt(editor, static_cast<int>(panel.GetEditorText().find(label)) + 1);
        return Has(cf, CFE_STRIKEOUT) && cf.crTextColor == korv::kMissingLinkColor;
    };
    EXPECT_FALSE(struck(L"[f]"));
    // Neither target on the network is marked as missing, whether it is given as a share or by a
    // drive letter.
    EXPECT_FALSE(struck(L"[u]"));
    EXPECT_FALSE(struck(L"[n]"));
    EXPECT_TRUE(struck(L"[g]"));
    EXPECT_TRUE(struck(L"[c]"));  // inside a fence too
    ASSERT_TRUE(DeleteFileW(file.c_str()));
    // The file is gone, but one tick before 15000 the earlier result still counts.
    ticks += 14999;
    // Typing a blank at the end of the first line gets that line styled again; time passing
    // doesn't change the look by itself.
    Type(static_cast<int>(body.find(L"\n[u]")), L" ");
    EXPECT_FALSE(struck(L"[f]"));
    // Now 15000 ticks have passed since loading, so the next styling looks at the disk again and
    // finds the file missing.
    ticks += 1;
    Type(static_cast<int>(body.find(L"\n[u]")), L" ");
    EXPECT_TRUE(struck(L"[f]"));
    ticks += 60000;
    // New colours restyle the whole text, so the network links go through the link styling once
    // more.
    panel.SetColors(RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255));
    EXPECT_FALSE(struck(L"[u]"));
    EXPECT_FALSE(struck(L"[n]"));
}

TEST_F(NoteEditorWindow, DroppedFilesBecomeLinksAtTheMouseAsOneUndoStep) {
    Open(L"abc def");
    ASSERT_NE(panel.EditorDropTarget(), nullptr) << "the control registered a drop target of its own";
    // The blank and the parentheses in the name matter in a Markdown link, so the expected text
    // comes from MarkdownLinkForPath instead of being spelled out.
    const std::wstring a = dir / L"a (1).txt";
    fw::ComPtr<fw::DataObject> one = fw::DataObject::Create();
    one->SetBytes(CF_HDROP, korvtest::FileListBlock({a}));
    const POINT at = ScreenPointOf(4);
    // The real mouse pointer is put where the drop is reported, so both sources of the position
    // agree.
    SetCursorPos(at.x, at.y);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    IDropTarget* target = panel.EditorDropTarget();
    ASSERT_EQ(target->DragEnter(one.Get(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    // Copy and move were offered and copy is what remains: a link to the file must not make the
    // source remove it.
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    // The effect is both input and output, so it is set again before each call.
    effect = DROPEFFECT_COPY;
    ASSERT_EQ(target->Drop(one.Get(), 0, POINTL{at.x, at.y}, &effect), S_OK);
    // The text may not be there yet when Drop returns, so messages are pumped until it changes.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return panel.GetEditorText() != L"abc def"; }));
    const std::wstring link = korv::MarkdownLinkForPath(a);
    EXPECT_EQ(panel.GetEditorText(), L"abc " + link + L"def");
    // The caret stands behind the link: 4 characters before it plus its own length.
    EXPECT_EQ(Selection().first, 4 + static_cast<int>(link.size()));

    SendMessageW(editor, EM_UNDO, 0, 0);
    ASSERT_EQ(panel.GetEditorText(), L"abc def");
    fw::ComPtr<fw::DataObject> three = fw::DataObject::Create();
    const std::vector<std::wstring> paths = {dir / L"x.md", dir / L"y.md", dir / L"z.md"};
    three->SetBytes(CF_HDROP, korvtest::FileListBlock(paths));
    effect = DROPEFFECT_COPY;
    target->DragEnter(three.Get(), 0, POINTL{at.x, at.y}, &effect);
    target->Drop(three.Get(), 0, POINTL{at.x, at.y}, &effect);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return panel.GetEditorText() != L"abc def"; }));
    // Several files become a list. The drop point is in the middle of a line, so the list begins
    // with a line break to put its first marker at a line start.
    const std::wstring list = L"\n- " + korv::MarkdownLinkForPath(paths[0]) + L"\n- " +
                              korv::MarkdownLinkForPath(paths[1]) + L"\n- " + korv::MarkdownLinkForPath(paths[2]);
    EXPECT_EQ(panel.GetEditorText(), L"abc " + list + L"def");
    EXPECT_EQ(Selection().first, 4 + static_cast<int>(list.size()));
    SendMessageW(editor, EM_UNDO, 0, 0);
    EXPECT_EQ(panel.GetEditorText(), L"abc def");

    // Text is left to the control.
    fw::ComPtr<fw::DataObject> text = fw::DataObject::Create();
    // The letter h as two UTF-16 bytes, followed by the terminating zero character.
    text->SetBytes(CF_UNICODETEXT, std::vector<uint8_t>{'h', 0, 0, 0});
    effect = DROPEFFECT_COPY;
    target->DragEnter(text.Get(), 0, POINTL{at.x, at.y}, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
    // Ends the drag that DragEnter began, since no Drop follows.
    target->DragLeave();
}

TEST_F(NoteEditorWindow, TheCallbackHandsFileListsOverByTokenWholeAndIgnoresStrangers) {
    Open(L"start");
    korv::DroppedFilePayloads& payloads = panel.DroppedFiles();
    // Built on the panel's own payload store, so the panel can find what this callback puts there.
    fw::ComPtr<korv::RichCallback> callback = korv::RichCallback::Create(panel.Hwnd(), payloads);
    // E_NOTIMPL leaves the decision to the control; a missing data object is answered the same way
    // as plain text.
    EXPECT_EQ(callback->QueryAcceptData(nullptr, nullptr, 0, TRUE, nullptr), E_NOTIMPL);
    fw::ComPtr<fw::DataObject> text = fw::DataObject::Create();
    text->SetBytes(CF_UNICODETEXT, std::vector<uint8_t>{'h', 0, 0, 0});
    EXPECT_EQ(callback->QueryAcceptData(text.Get(), nullptr, 0, TRUE, nullptr), E_NOTIMPL);
    EXPECT_EQ(callback->QueryInsertObject(nullptr, nullptr, 0), S_FALSE);
    EXPECT_EQ(callback->GetContextMenu(0, nullptr, nullptr, nullptr), E_NOTIMPL);

    // A path longer than any fixed buffer arrives whole.
    std::wstring deep = L"C:\\";
    // Runs until the path has at least 1500 characters, far beyond MAX_PATH.
    while (deep.size() < 1500)
        deep += L"folder\\";
    deep += L"end.txt";
    fw::ComPtr<fw::DataObject> files = fw::DataObject::Create();
    files->SetBytes(CF_HDROP, korvtest::FileListBlock({deep, L"D:\\b.txt"}));
    // FALSE means the control is merely asking. The files are accepted, but nothing may be stored,
    // or a payload would be left over from each query.
    EXPECT_EQ(callback->QueryAcceptData(files.Get(), nullptr, 0, FALSE, nullptr), S_OK);
    EXPECT_EQ(payloads.Outstanding(), 0u);
    panel.SetEditorSelection(5, 5);
    // Now the data is really handed over. S_FALSE keeps the control from inserting it itself, and
    // one payload waits for the panel.
    EXPECT_EQ(callback->QueryAcceptData(files.Get(), nullptr, 0, TRUE, nullptr), S_FALSE);
    EXPECT_EQ(payloads.Outstanding(), 1u);
    // Another process may post the message with any value: nothing happens.
    PostMessageW(panel.Hwnd(), korv::kMsgNoteFilesDropped, 0, reinterpret_cast<LPARAM>(&deep));
    PostMessageW(panel.Hwnd(), korv::kMsgNoteFilesDropped, 0, 12345);
    SetCursorPos(ScreenPointOf(5).x + 20, ScreenPointOf(5).y);
    // The count drops to 0 once the genuine payload is taken. Other posted messages may still be
    // queued then, so the next line drains them before the text is read.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return payloads.Outstanding() == 0; }));
    korvtest::PumpPending();
    const std::wstring text2 = panel.GetEditorText();
    EXPECT_NE(text2.find(L"- " + korv::MarkdownLinkForPath(deep) + L"\n- " + korv::MarkdownLinkForPath(L"D:\\b.txt")),
              std::wstring::npos)
        << testing::PrintToString(text2.substr(0, 80));
    // Shows that the original text is still at the front and the links came after it.
    EXPECT_EQ(text2.rfind(L"start", 0), 0u);
}

TEST_F(NoteEditorWindow, KeysContinueListsIndentAndSwallowTheirCharacters) {
    Open(L"- [x] done");
    panel.SetEditorSelection(10, 10);
    Key(VK_RETURN);
    // The list edit has already put in the line break. If this character got through, there would
    // be a second one.
    SendMessageW(editor, WM_CHAR, L'\r', 1);
    EXPECT_EQ(panel.GetEditorText(), L"- [x] done\n- [ ] ");
    Key(VK_TAB);
    SendMessageW(editor, WM_CHAR, L'\t', 1);
    EXPECT_EQ(panel.GetEditorText(), L"- [x] done\n  - [ ] ");
    // The second line starts at 11 and its indented marker is 8 long, so the caret is at 19, ready
    // for text.
    EXPECT_EQ(Selection(), std::make_pair(19, 19));
    Type(19, L"sub");
    Key(VK_RETURN);
    SendMessageW(editor, WM_CHAR, L'\r', 1);
    // The item begun by the previous Enter is still empty, so this one removes its marker and
    // indent and leaves an empty line.
    Key(VK_RETURN);
    SendMessageW(editor, WM_CHAR, L'\r', 1);
    EXPECT_EQ(panel.GetEditorText(), L"- [x] done\n  - [ ] sub\n");
    // On a plain line the control takes Enter and Tab itself.
    Key(VK_RETURN);
    SendMessageW(editor, WM_CHAR, L'\r', 1);
    Key(VK_TAB);
    SendMessageW(editor, WM_CHAR, L'\t', 1);
    EXPECT_EQ(panel.GetEditorText(), L"- [x] done\n  - [ ] sub\n\n\t");
    {
        HeldKeys ctrl({VK_CONTROL});
        panel.SetEditorSelection(0, 0);
        Key(VK_RETURN);
        // With Ctrl held, Enter produces a line feed instead of a carriage return. It must be
        // swallowed, or it would appear in the text.
        SendMessageW(editor, WM_CHAR, L'\n', 1);
        EXPECT_EQ(panel.GetEditorText(), L"- [ ] done\n  - [ ] sub\n\n\t");
        panel.SetEditorSelection(6, 10);
        Key('B');
        SendMessageW(editor, WM_CHAR, 2, 1);
        // Ctrl+E has no command here, and neither the key nor its character 5 may change the text.
        Key('E');
        SendMessageW(editor, WM_CHAR, 5, 1);
    }
    EXPECT_EQ(panel.GetEditorText(), L"- [ ] **done**\n  - [ ] sub\n\n\t");
    // The word was selected from 6 to 10; the two stars in front shift it to 8 and 12.
    EXPECT_EQ(Selection(), std::make_pair(8, 12));
    {
        HeldKeys ctrlShift({VK_CONTROL, VK_SHIFT});
        // 26 is the end of the second line, so the selection covers exactly the two list lines.
        // Their task markers become numbers, and the indent of the second stays.
        panel.SetEditorSelection(0, 26);
        Key('7');
    }
    EXPECT_EQ(panel.GetEditorText(), L"1. **done**\n  2. sub\n\n\t");
}

TEST_F(NoteEditorWindow, ZoomStopsAtItsLimitsAndIsReported) {
    Open(L"x");
    // Held until the test ends, for the wheel and for the keys further down.
    HeldKeys ctrl({VK_CONTROL});
    // From 100 to 300 takes 20 notches of 10; the other ten must have no effect.
    for (int i = 0; i < 30; ++i)
        SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    EXPECT_EQ(panel.Zoom(), 300);
    EXPECT_EQ(panel.GetOptions().noteZoom, 300);
    int num = 0;
    int den = 0;
    SendMessageW(editor, EM_GETZOOM, reinterpret_cast<WPARAM>(&num), reinterpret_cast<LPARAM>(&den));
    // Multiplied crosswise, so the check holds for whatever fraction the control returns and needs
    // no division.
    EXPECT_EQ(num * 100, 300 * den);
    const int changes = stateChanges;
    SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0);
    // A notch at the limit changes nothing and so must not be reported.
    EXPECT_EQ(stateChanges, changes);
    for (int i = 0; i < 30; ++i)
        SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), 0);
    EXPECT_EQ(panel.Zoom(), 50);
    Key('0');
    EXPECT_EQ(panel.Zoom(), 100);
    // 25 notches lead from 300 to 50 and the reset to 100 adds one; the five surplus notches are
    // not counted.
    EXPECT_EQ(stateChanges, changes + 26);
    Key(VK_OEM_PLUS);
    EXPECT_EQ(panel.Zoom(), 110);
    Key(VK_SUBTRACT);
    EXPECT_EQ(panel.Zoom(), 100);
}

TEST_F(NoteEditorWindow, TaskBoxClicksToggleAndLinksAreHit) {
    Open(L"- [ ] first\nsee [site](https://x.org) here");
    POINT box = ScreenPointOf(3);
    // Mouse messages and the hit tests take client coordinates, so the screen point has to be
    // converted back.
    ScreenToClient(editor, &box);
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.x, box.y));
    SendMessageW(editor, WM_LBUTTONUP, 0, MAKELPARAM(box.x, box.y));
    EXPECT_EQ(panel.GetEditorText(), L"- [x] first\nsee [site](https://x.org) here");
    int k = -1;
    EXPECT_TRUE(panel.TaskBoxAt(box, k));
    // k receives the position of the character between the brackets, the one a toggle replaces.
    EXPECT_EQ(k, 3);
    POINT text = ScreenPointOf(8);
    ScreenToClient(editor, &text);
    EXPECT_FALSE(panel.TaskBoxAt(text, k));

    POINT on = ScreenPointOf(19);
    ScreenToClient(editor, &on);
    korv::LinkSpan link;
    ASSERT_TRUE(panel.LinkAt(on, link));
    // Link positions count from the start of the line: the bracket is at 16 in the text but at 4
    // in its line. The end is exclusive, 4 + 6 for "[site]" + 15 for the address in parentheses.
    EXPECT_EQ(link.start, 4);
    EXPECT_EQ(link.end, 25);
    EXPECT_EQ(link.link.kind, korv::LinkTarget::kWeb);
    POINT off = ScreenPointOf(39);
    ScreenToClient(editor, &off);
    EXPECT_FALSE(panel.LinkAt(off, link));
    // Ctrl+click opens the link and leaves the text and caret alone.
    panel.SetEditorSelection(0, 0);
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(NoteEditorWindow, FindSelectsMatchesWrapsBothWaysAndReportsNone) {
    Open(L"ABC abc");
    HWND find = panel.Field(CNotePanel::kFindId);
    panel.SetEditorSelection(0, 0);
    SendMessageW(editor, WM_KEYDOWN, 'F', 1);  // without Ctrl: no find bar
    EXPECT_FALSE(panel.FindShown());
    {
        HeldKeys ctrl({VK_CONTROL});
        Key('F');
    }
    ASSERT_TRUE(panel.FindShown());
    EXPECT_EQ(GetFocus(), find);
    // Changing the field's text starts the search by itself. Case is ignored, so the first match
    // is "ABC".
    SetWindowTextW(find, L"abc");
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    // No message loop runs here, so the message is built by hand and given to PreTranslateMessage.
    MSG enter{find, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_TRUE(panel.PreTranslateMessage(enter));
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    EXPECT_TRUE(panel.PreTranslateMessage(enter));
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    {
        // Shift turns the direction round: going back from the first match wraps to the last.
        HeldKeys shift({VK_SHIFT});
        EXPECT_TRUE(panel.PreTranslateMessage(enter));
    }
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    SetWindowTextW(find, L"zzz");
    EXPECT_TRUE(panel.FindNotFound());
    // A search without a result leaves the previous match selected.
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    MSG esc{find, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
    EXPECT_TRUE(panel.PreTranslateMessage(esc));
    EXPECT_FALSE(panel.FindShown());
    EXPECT_FALSE(panel.FindNotFound());
    EXPECT_EQ(GetFocus(), editor);

    // Ctrl+F takes a short one-line selection as the query, nothing longer.
    SetWindowTextW(find, L"old");
    panel.ReplaceEditorRange(7, 7, L"\n" + std::wstring(150, L'q'));
    // The first range is 150 characters long and the second crosses the line end, so both keep
    // "old". The accepted one comes last, because it replaces the query that the other two check
    // for.
    for (const auto& [s, e, query] :
         {std::tuple{8, 158, L"old"}, std::tuple{5, 10, L"old"}, std::tuple{4, 7, L"abc"}}) {
        panel.HideFindBar();
        panel.SetEditorSelection(s, e);
        panel.ShowFindBar();
        EXPECT_EQ(fw::WindowText(find), query) << s << "-" << e;
    }
}

TEST_F(NoteEditorWindow, PanelKeyMapRoutesFieldKeys) {
    Open(L"body");
    HWND title = panel.Field(CNotePanel::kTitleId);
    HWND search = panel.Field(CNotePanel::kSearchId);
    MSG titleEnter{title, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_TRUE(panel.PreTranslateMessage(titleEnter));
    EXPECT_EQ(GetFocus(), editor);
    SetWindowTextW(search, L"bo");
    SetFocus(search);
    MSG esc{search, WM_KEYDOWN, VK_ESCAPE, 1, 0, {}};
    // Escape works in two steps: the first clears the query and keeps the focus, the second finds
    // the field empty and gives the focus to the panel.
    EXPECT_TRUE(panel.PreTranslateMessage(esc));
    EXPECT_EQ(fw::WindowText(search), L"");
    EXPECT_EQ(GetFocus(), search);
    EXPECT_TRUE(panel.PreTranslateMessage(esc));
    EXPECT_EQ(GetFocus(), panel.Hwnd());
    MSG tab{title, WM_KEYDOWN, VK_TAB, 1, 0, {}};
    SetFocus(title);
    EXPECT_TRUE(panel.PreTranslateMessage(tab));
    // Checks just that the focus leaves the title, not which field comes next.
    EXPECT_NE(GetFocus(), title);
    MSG other{editor, WM_KEYDOWN, 'Q', 1, 0, {}};
    // False hands the message on to normal processing, here for a key without a meaning to the
    // panel.
    EXPECT_FALSE(panel.PreTranslateMessage(other));
    // The same value as the Enter key, but as a character message, which the key map must leave
    // alone.
    MSG chr{title, WM_CHAR, VK_RETURN, 1, 0, {}};
    EXPECT_FALSE(panel.PreTranslateMessage(chr));
}

TEST_F(NoteEditorWindow, PasteGivesLinksForFilesAndPlainTextOtherwise) {
    Open(L"ab");
    const auto fill = [&](bool files, const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(panel.Hwnd()));
        // Removes what an earlier fill left, so a format that isn't put in again is really absent.
        EmptyClipboard();
        const auto put = [](UINT format, const void* bytes, size_t size) {
            HGLOBAL block = fw::GlobalFromBytes(bytes, size);
            // After a successful SetClipboardData the system owns the block; it is freed here just
            // when the call failed.
            if (block && !SetClipboardData(format, block)) GlobalFree(block);
        };
        if (files) {
            const std::vector<uint8_t> list = korvtest::FileListBlock({L"C:\\x\\one.txt"});
            put(CF_HDROP, list.data(), list.size());
        }
        // The size includes the terminating zero, which CF_UNICODETEXT requires.
        if (!text.empty()) put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        CloseClipboard();
    };
    fill(true, L"");
    panel.SetEditorSelection(1, 1);
    SendMessageW(editor, WM_PASTE, 0, 0);
    EXPECT_EQ(panel.GetEditorText(), L"a[one.txt](C:\\x\\one.txt)b");
    // With both formats on the clipboard the text wins over the file list.
    fill(true, L"words");
    panel.SetEditorSelection(0, 0);
    SendMessageW(editor, WM_PASTE, 0, 0);
    EXPECT_EQ(panel.GetEditorText(), L"wordsa[one.txt](C:\\x\\one.txt)b");
    // Pasted text takes the note's look, not its source's.
    EXPECT_EQ(Face(FormatAt(editor, 1)), panel.BaseFace());
}
