// The panel painted into a memory DC at 96 and 144 dpi, in one and two panes,
// checked by pixel samples; the drawn buttons' hit rectangles and tooltips.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/PaintHelpers.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/Dpi.h"
#include "fw/MemoryDc.h"
#include "notes/panel/NoteColors.h"
#include "notes/panel/NotePanelTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using korv::CNotePanel;
using korv::NotePanelButton;
using korv::NotePanelPalette;

namespace {

// The pixel checks compare exact values, so these three must stay different from each other and
// from the RGB(1, 2, 3) that Paint fills the buffer with.
constexpr COLORREF kText = RGB(20, 20, 20);
constexpr COLORREF kBack = RGB(250, 250, 250);
constexpr COLORREF kAccent = RGB(0, 90, 200);

// The buffer's pixels hold red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has
// them the other way round. Without the swap, no colour with unequal red and blue would compare
// equal.
COLORREF Px(const fw::MemoryDc& dc, int x, int y) {
    const uint32_t p = dc.Pixel(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Pixels of exactly that colour inside r.
int Count(const fw::MemoryDc& dc, const RECT& r, COLORREF color) {
    // The loops are clipped to the buffer, so a rectangle reaching past its edges counts only the
    // part inside, and an empty one gives 0.
    int n = 0;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(dc.Height(), r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(dc.Width(), r.right); ++x)
            if (Px(dc, x, y) == color) ++n;
    return n;
}

// One run of the parameterised tests: the dpi reported for windows and the pane layout that Create
// picks a width for.
struct Mode {
    UINT dpi;
    bool twoPane;
};

// Gives each test a folder, a panel and a paint buffer. The order matters: Notes() writes its
// files before Create() opens the folder, and Paint() needs the created panel. Pixel checks read
// the buffer of the last Paint(), so a test paints again after changing anything it wants to see.
class NotePanelPaint : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        folder = dir / L"area1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
    }
    void TearDown() override {
        // The panel is a child of the host, so it goes first. The font is deleted last because the
        // panel was given its handle. The null checks matter when a test stopped before Create()
        // had made them.
        panel.Destroy();
        if (host) DestroyWindow(host);
        if (font) DeleteObject(font);
    }
    // Scales a length given at 96 dpi and rounds to the nearest pixel: at 144 dpi 46 becomes 69,
    // and 13 becomes 19.5, rounded to 20.
    int S(int px) const { return MulDiv(px, static_cast<int>(GetParam().dpi), 96); }
    // Alpha has all the row marks at once (pin, colour, reminder, every task done), Beta has a
    // partly done list and none of those marks, and Gamma is locked. The tests rely on Alpha being
    // row 0 and Beta row 1.
    void Notes() {
        korv::Note a = korvtest::MakeNote(L"aaaaaaaaaaaa", L"Alpha", L"- [x] one\n- [x] two\n- [x] three", 2000);
        a.pinned = true;
        a.color = L"green";
        a.remind = 4000000000;
        korvtest::WriteNoteFile(folder, a);
        korv::Note b = korvtest::MakeNote(L"bbbbbbbbbbbb", L"Beta", L"- [x] one\n- [ ] two\n- [ ] three", 1000);
        korvtest::WriteNoteFile(folder, b);
        korv::Note c = korvtest::MakeNote(L"cccccccccccc", L"Gamma", L"stored cipher text", 500);
        c.lock = L"pw";
        korvtest::WriteNoteFile(folder, c);
    }
    // Width for the mode: two panes need 380 px at 96 dpi.
    bool Create(int width96 = 0) {
        // Zero means the mode's own width. At 144 dpi one pane gets 540 px and two panes get 900
        // px, on either side of the scaled limit of 570 px.
        const int w = S(width96 ? width96 : GetParam().twoPane ? 600 : 360);
        const int h = S(400);
        host = korvtest::MakeNotePanelHost(w, h);
        if (!host || !panel.Create(host, 4001, folder, {})) return false;
        // Glyphs in one colour, so text pixels can be told by their colour.
        font = CreateFontW(-S(13), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
        panel.SetAreaFont(font);
        panel.SetColors(kText, kBack, kAccent);
        // The size is set last, once font and colours are in place.
        MoveWindow(panel.Hwnd(), 0, 0, w, h, TRUE);
        return true;
    }
    void Paint() {
        RECT client{};
        GetClientRect(panel.Hwnd(), &client);
        // A client area of zero size still gets a buffer of 1 by 1 pixel.
        buffer = std::make_unique<fw::MemoryDc>(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        // The odd fill colour marks pixels the panel left alone, so a missing fill can't pass for
        // a painted one.
        korv::FillSolid(buffer->Hdc(), RECT{0, 0, buffer->Width(), buffer->Height()}, RGB(1, 2, 3));
        panel.PaintInto(buffer->Hdc());
    }
    // Null means the panel has no such button in its present state; the tests use that to check
    // that a button is hidden. Look a button up again after a state change.
    const NotePanelButton* Button(int kind) const {
        for (const NotePanelButton& b : panel.Buttons())
            if (b.kind == kind) return &b;
        return nullptr;
    }
    void MoveMouse(POINT p) { SendMessageW(panel.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y)); }
    // SendMessageW returns after the panel has handled both messages, so the effects can be
    // checked at once. The real cursor plays no part.
    void Click(POINT p) {
        SendMessageW(panel.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageW(panel.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // Built from the same three colours that Create() passes to the panel, so derived shades can
    // be compared exactly.
    NotePanelPalette Palette() const { return korv::MakeNotePanelPalette(kText, kBack, kAccent); }

    // Members are destroyed from the bottom up, so the panel goes before the temporary folder and
    // before the dpi override, which must be in force as long as the panel lives.
    fw::DpiSeam dpiSeam{[this](HWND) { return GetParam().dpi; }};
    korvtest::TempDir dir;
    std::wstring folder;
    HWND host = nullptr;
    HFONT font = nullptr;
    CNotePanel panel;
    std::unique_ptr<fw::MemoryDc> buffer;
};

POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

TEST_P(NotePanelPaint, TopBarRowsMarksAndSplitter) {
    Notes();
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.IsTwoPane(), GetParam().twoPane);
    // Alpha is the open note even in one pane, where only the list shows. That is why row 0 is
    // expected with the selection colour below.
    ASSERT_EQ(panel.OpenNoteRecord().id, L"aaaaaaaaaaaa");
    Paint();
    const NotePanelPalette pal = Palette();
    const auto& L = panel.Layout();
    EXPECT_EQ(Px(*buffer, 1, 1), pal.barFill);
    // The bar's last pixel row is its border: y is 27 at 96 dpi and 41 at 144.
    EXPECT_EQ(Px(*buffer, 1, S(28) - 1), pal.line);
    // The "Notes" heading only over the single-pane list.
    const RECT heading{S(10), 0, S(60), S(28)};
    if (GetParam().twoPane) {
        EXPECT_EQ(Count(*buffer, heading, kText), 0);
        // A RECT's right edge is exclusive, so listSide.right is the first column outside the
        // list, where the splitter line stands.
        EXPECT_EQ(Px(*buffer, L.listSide.right, (L.rows.top + L.rows.bottom) / 2), pal.line);
        EXPECT_EQ(Px(*buffer, L.titleRow.left + S(2), L.titleRow.bottom), pal.line);
    } else {
        EXPECT_GT(Count(*buffer, heading, kText), 0);
        EXPECT_TRUE(IsRectEmpty(&L.editorSide));
    }
    // Row 0: pinned, green, with a reminder, 3 of 3 tasks done, the open note.
    const int h = S(46);
    const RECT row0{L.rows.left, L.rows.top, L.rows.right, L.rows.top + h};
    const COLORREF green = RGB(0x5A, 0xB9, 0x6E);
    EXPECT_EQ(Px(*buffer, row0.left + 1, row0.top + h / 2), green);
    // This point lies right of the colour strip and above the title text, which starts 5 px down,
    // so it shows the bare fill: the note's green blended into the selection colour.
    EXPECT_EQ(Px(*buffer, row0.left + S(6), row0.top + S(2)), korv::BlendColor(pal.selection, green, 14));
    EXPECT_EQ(Px(*buffer, row0.left + S(20), row0.bottom - 1), pal.rowRule);
    const RECT title0{row0.left + S(10), row0.top + S(5), row0.right - S(8), row0.top + S(25)};
    // The task counter stands in the last 30 px of the title line and takes the accent colour
    // because 3 of 3 tasks are done. Row 1, with 1 of 3, must show no accent there.
    EXPECT_GT(Count(*buffer, RECT{title0.right - S(30), title0.top, title0.right, title0.bottom}, kAccent), 0);
    EXPECT_GT(Count(*buffer, RECT{title0.left, title0.top, title0.left + S(60), title0.bottom}, kText), 0);
    // Row 1: 1 of 3 done: the counter in list muted, no fill.
    const RECT row1{L.rows.left, row0.bottom, L.rows.right, row0.bottom + h};
    EXPECT_EQ(Px(*buffer, row1.left + S(6), row1.top + S(2)), kBack);
    const RECT title1{row1.left + S(10), row1.top + S(5), row1.right - S(8), row1.top + S(25)};
    EXPECT_EQ(Count(*buffer, RECT{title1.right - S(30), title1.top, title1.right, title1.bottom}, kAccent), 0);
    EXPECT_GT(Count(*buffer, RECT{title1.right - S(30), title1.top, title1.right, title1.bottom}, pal.listMuted), 0);
    // The second lines in list muted.
    EXPECT_GT(Count(*buffer, RECT{row1.left, title1.bottom, row1.right, row1.bottom - S(3)}, pal.listMuted), 0);

    // Hovering row 1 tints it.
    MoveMouse(POINT{row1.left + S(6), row1.top + S(2)});
    // The hover row changes during the message itself, but the buffer shows the tint only after
    // the next Paint().
    EXPECT_EQ(panel.HoverRow(), 1);
    Paint();
    EXPECT_EQ(Px(*buffer, row1.left + S(6), row1.top + S(2)), korv::BlendColor(kBack, kText, 8));
}

TEST_P(NotePanelPaint, ButtonsHitRectanglesTooltipsAndHover) {
    Notes();
    ASSERT_TRUE(Create());
    // In one pane the editor is hidden until a row is clicked. The click lands in the middle of
    // row 0, which is 46 px high at 96 dpi.
    if (!GetParam().twoPane) Click(Middle(RECT{0, panel.Layout().rows.top, S(100), panel.Layout().rows.top + S(46)}));
    ASSERT_TRUE(panel.IsEditorVisible());
    ASSERT_FALSE(panel.Buttons().empty());
    for (const NotePanelButton& b : panel.Buttons()) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        const POINT p = Middle(b.rect);
        // The hit test must give the button's kind both as result and as uId, since the tooltip
        // text is later asked for by that id.
        EXPECT_EQ(panel.OnToolHitTest(p, &info), b.kind);
        EXPECT_EQ(info.uId, static_cast<UINT_PTR>(b.kind));
        EXPECT_EQ(info.hwnd, panel.Hwnd());
        EXPECT_TRUE(EqualRect(&info.rect, &b.rect));
        NMTTDISPINFOW tip{};
        tip.hdr.hwndFrom = panel.TooltipWindow();
        tip.hdr.idFrom = static_cast<UINT_PTR>(b.kind);
        tip.hdr.code = TTN_NEEDTEXTW;
        SendMessageW(panel.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        // The text has to be copied into the notification's own buffer. The struct starts zeroed,
        // so an unanswered request leaves lpszText null and stops the test here.
        ASSERT_EQ(tip.lpszText, tip.szText) << b.kind;
        EXPECT_EQ(std::wstring(tip.szText), b.tooltip) << b.kind;
        EXPECT_FALSE(b.tooltip.empty());
    }
    // A point on no button gives -1, and the call must cope with a null info pointer.
    EXPECT_EQ(panel.OnToolHitTest(POINT{0, panel.Layout().topBar.bottom + S(200)}, nullptr), -1);
    NMTTDISPINFOW unknown{};
    unknown.hdr.idFrom = 77;
    unknown.hdr.code = TTN_NEEDTEXTW;
    SendMessageW(panel.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&unknown));
    // No button has id 77, so the pointer keeps its initial null.
    EXPECT_EQ(unknown.lpszText, nullptr);

    const NotePanelPalette pal = Palette();
    const NotePanelButton* format = Button(4);
    ASSERT_NE(format, nullptr);
    Paint();
    // Sampled 3 px inside the left edge, clear of the caption. The button shows as active because
    // the formatting bar is on at this point.
    EXPECT_EQ(Px(*buffer, format->rect.left + S(3), Middle(format->rect).y), pal.buttonActive);
    const NotePanelButton* add = Button(1);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(Px(*buffer, add->rect.left + S(3), Middle(add->rect).y), pal.barFill);
    MoveMouse(POINT{add->rect.left + S(3), Middle(add->rect).y});
    Paint();
    EXPECT_EQ(Px(*buffer, add->rect.left + S(3), Middle(add->rect).y), pal.buttonHover);
    // Formatting-bar buttons are drawn; the reminder button is active for the note's reminder.
    ASSERT_NE(Button(10), nullptr);
    ASSERT_NE(Button(8), nullptr);
    EXPECT_TRUE(Button(8)->active);
    EXPECT_EQ(Button(8)->caption, panel.ReminderCaption());

    // The formatting-bar switch hides the bar's buttons and reports the state.
    int changes = 0;
    // Set just before the click, so that only changes from here on are counted.
    panel.callbacks.OnStateChanged = [&] { ++changes; };
    Click(Middle(format->rect));
    EXPECT_FALSE(panel.GetOptions().noteToolbar);
    EXPECT_EQ(Button(10), nullptr);
    EXPECT_GT(changes, 0);
    if (!GetParam().twoPane) {
        const NotePanelButton* back = Button(2);
        ASSERT_NE(back, nullptr);
        Click(Middle(back->rect));
        EXPECT_FALSE(panel.IsEditorVisible());
        EXPECT_TRUE(panel.IsListVisible());
    }
}

TEST_P(NotePanelPaint, LockedNoteShowsItsTextAndTheUnlockButton) {
    Notes();
    ASSERT_TRUE(Create());
    // Opening the locked note without unlocking it must hide the edit control and the formatting
    // buttons, leaving the editor area to text the panel draws itself.
    panel.OpenNote(L"cccccccccccc", L"");
    ASSERT_TRUE(panel.ShownLocked());
    ASSERT_NE(Button(9), nullptr);
    EXPECT_EQ(Button(10), nullptr);
    EXPECT_FALSE(IsWindowVisible(panel.Field(CNotePanel::kEditorId)));
    Paint();
    const RECT& e = panel.Layout().editor;
    EXPECT_GT(Count(*buffer, RECT{e.left, e.top, e.right, (e.top + e.bottom) / 2 + S(8)}, Palette().panelMuted), 0);
}

TEST_P(NotePanelPaint, EmptyAreaShowsTheTextAndTheAccentButton) {
    // Notes() isn't called, so the folder holds no notes.
    ASSERT_TRUE(Create());
    ASSERT_FALSE(panel.NoteOpen());
    const NotePanelButton* big = Button(30);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->rect.right - big->rect.left, S(140));
    EXPECT_FALSE(IsWindowVisible(panel.Field(CNotePanel::kSearchId)));
    Paint();
    const RECT& e = panel.Layout().empty;
    EXPECT_GT(Count(*buffer, RECT{e.left, e.top, e.right, (e.top + e.bottom) / 2 + S(8)}, Palette().panelMuted), 0);
    EXPECT_EQ(Px(*buffer, big->rect.left + S(4), Middle(big->rect).y), kAccent);
    // Pure white differs from the 250 grey of the background, so these pixels can only come from
    // the caption on the accent fill.
    EXPECT_GT(Count(*buffer, big->rect, RGB(255, 255, 255)), 0);
    Click(Middle(big->rect));
    EXPECT_TRUE(panel.NoteOpen());
    // The click has both created the first note and opened it.
    EXPECT_EQ(panel.List().Rows().size(), 1u);
}

TEST_P(NotePanelPaint, EmptyListsAndTheErrorHeading) {
    Notes();
    ASSERT_TRUE(Create());
    const NotePanelPalette pal = Palette();
    // The filter takes effect within this call, as the next check expects; nothing waits for a
    // timer.
    SetWindowTextW(panel.Field(CNotePanel::kSearchId), L"zzzz");
    ASSERT_TRUE(panel.List().Visible().empty());
    Paint();
    const RECT& rows = panel.Layout().rows;
    const RECT message{rows.left + S(10), rows.top + S(10), rows.right - S(10), rows.top + S(34)};
    EXPECT_GT(Count(*buffer, message, pal.listMuted), 0);
    // The search is cleared first, so that the message in the trash view comes from an empty trash
    // and not from a filter without matches.
    SetWindowTextW(panel.Field(CNotePanel::kSearchId), L"");
    panel.SetTrashView(true);
    Paint();
    EXPECT_GT(Count(*buffer, message, pal.listMuted), 0);
    EXPECT_GT(Count(*buffer, RECT{0, 0, panel.Layout().topBar.right, S(28)}, kText), 0);  // "Trash (0)"
    panel.SetTrashView(false);

    // A failed save: the red heading stops before the leftmost button.
    if (!GetParam().twoPane) Click(Middle(RECT{0, rows.top, S(100), rows.top + S(46)}));
    const std::wstring path = folder + L"\\aaaaaaaaaaaa.md";
    // A read-only file makes the save really fail on disk. The attribute is taken off again right
    // after FlushSave(), so the file can be deleted with its folder.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    korvtest::TypeInto(panel.Field(CNotePanel::kTitleId), L"x");
    EXPECT_FALSE(panel.FlushSave());
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    Paint();
    // Starts at the bar's right margin and takes the minimum over all buttons, including those
    // outside the bar, so the limit is never right of the leftmost bar button.
    LONG leftmost = panel.Layout().topBar.right - S(8);
    for (const NotePanelButton& b : panel.Buttons())
        leftmost = std::min(leftmost, b.rect.left);
    const int bar = S(28);
    // With no space between the margin and that button there is no room for a heading, and only
    // the check below applies.
    if (leftmost > S(8)) {
        EXPECT_GT(Count(*buffer, RECT{S(8), 0, leftmost, bar}, pal.warning), 0);
    }
    EXPECT_EQ(Count(*buffer, RECT{leftmost, 0, panel.Layout().topBar.right, bar}, pal.warning), 0);
}

INSTANTIATE_TEST_SUITE_P(DpiAndPanes, NotePanelPaint,
                         ::testing::Values(Mode{96, false}, Mode{96, true}, Mode{144, false}, Mode{144, true}),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             // The names must be unique and may hold only letters, digits and
                             // underscores; this gives names such as "96OnePane" and
                             // "144TwoPanes".
                             return std::to_string(info.param.dpi) + (info.param.twoPane ? "TwoPanes" : "OnePane");
                         });

TEST(NotePanelPaintEdges, EmptyClientPaintsNothingAndAClosedStoreOnlyItsError) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"plain.txt";
    // A plain file stands where a parent directory would be needed, so the store can't open
    // beneath it. The panel window must still be created.
    ASSERT_TRUE(korv::WriteFileAtomic(file, L"x"));
    HWND host = korvtest::MakeNotePanelHost(400, 300);
    CNotePanel panel;
    ASSERT_TRUE(panel.Create(host, 4001, file + L"\\area", {}));
    ASSERT_FALSE(panel.StoreOpen());
    MoveWindow(panel.Hwnd(), 0, 0, 400, 300, TRUE);
    EXPECT_TRUE(panel.Buttons().empty());
    fw::MemoryDc buffer(400, 300);
    korv::FillSolid(buffer.Hdc(), RECT{0, 0, 400, 300}, RGB(1, 2, 3));
    panel.PaintInto(buffer.Hdc());
    // SetColors isn't called in this test, so the expected red is written out instead of being
    // taken from a palette.
    EXPECT_GT(Count(buffer, RECT{8, 0, 392, 28}, RGB(210, 70, 60)), 0);
    MoveWindow(panel.Hwnd(), 0, 0, 0, 0, TRUE);
    korv::FillSolid(buffer.Hdc(), RECT{0, 0, 400, 300}, RGB(1, 2, 3));
    panel.PaintInto(buffer.Hdc());
    // With an empty client area all 120000 pixels must keep the fill, although the buffer itself
    // is still 400 by 300.
    EXPECT_EQ(Count(buffer, RECT{0, 0, 400, 300}, RGB(1, 2, 3)), 400 * 300);
    panel.Destroy();
    DestroyWindow(host);
}

namespace {

// A search row's text longer than the row ends in an ellipsis: no letter is
// cut by the row's edge. Upper halves of capital letters show where letters
// stand; the ellipsis has its dots at the foot of the line.
TEST(NotePanelPaintEdges, AHighlightedLineLongerThanItsRowEndsInAnEllipsis) {
    korvtest::TempDir dir;
    HWND host = korvtest::MakeNotePanelHost(400, 300);
    CNotePanel panel;
    ASSERT_TRUE(panel.Create(host, 4001, dir / L"area", {}));
    for (UINT dpi : {96u, 144u}) {
        // The buffer is wider than the row drawn into it, 300 against 200 px at 96 dpi and 450
        // against 300 at 144, so that text running past the row would show.
        fw::MemoryDc buffer(fw::ScaleForDpi(300, dpi), fw::ScaleForDpi(40, dpi));
        const RECT all{0, 0, buffer.Width(), buffer.Height()};
        korv::FillSolid(buffer.Hdc(), all, RGB(255, 255, 255));
        const HFONT font = korv::CreateMessageFontForDpi(dpi);
        const HGDIOBJ old = SelectObject(buffer.Hdc(), font);
        TEXTMETRICW metrics{};
        GetTextMetricsW(buffer.Hdc(), &metrics);
        SIZE dots{};
        // Measured with the font used for drawing, because this width sets where the last letter
        // must have ended.
        GetTextExtentPoint32W(buffer.Hdc(), L"\u2026", 1, &dots);
        const RECT row{0, 0, fw::ScaleForDpi(200, dpi), buffer.Height()};
        panel.DrawHighlightedText(buffer.Hdc(), row, std::wstring(200, L'H'), RGB(0, 0, 0), false);
        // A font must not be deleted while it is selected into a DC, so the old one is put back
        // first. GdiFlush then completes batched drawing before the pixels are read.
        SelectObject(buffer.Hdc(), old);
        DeleteObject(font);
        GdiFlush();
        // Finds a band in the upper half of the capitals for vertically centred text. With a
        // buffer height of 40, text height 16, leading 3 and ascent 13, top is 12 + 3 = 15 and
        // middle is 12 + 6 = 18.
        const int top = (buffer.Height() - metrics.tmHeight) / 2 + metrics.tmInternalLeading;
        const int middle = (buffer.Height() - metrics.tmHeight) / 2 + metrics.tmAscent / 2;
        const RECT letters{0, top, row.right - dots.cx, middle};
        const RECT end{row.right - dots.cx, top, row.right, middle};
        // Fewer white pixels than the area holds means that letters were drawn. Without this
        // check, an empty row would pass the two checks that follow.
        EXPECT_LT(Count(buffer, letters, RGB(255, 255, 255)), (letters.right - letters.left) * (middle - top)) << dpi;
        EXPECT_EQ(Count(buffer, end, RGB(255, 255, 255)), (end.right - end.left) * (middle - top))
            << "no letter at the row's end: " << dpi;
        EXPECT_EQ(Count(buffer, RECT{row.right, 0, buffer.Width(), buffer.Height()}, RGB(255, 255, 255)),
                  (buffer.Width() - row.right) * buffer.Height())
            << "nothing beyond the row: " << dpi;
    }
    panel.Destroy();
    DestroyWindow(host);
}

}  // namespace
