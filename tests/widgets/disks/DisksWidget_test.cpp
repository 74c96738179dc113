// The disks widget on a test host over a machine of the test: its blocks
// painted into a memory DC at 96 and 144 dpi (bar colours, block heights,
// the dots), the labels of a narrow body in both languages, the display key
// and its timer, the wheel, and the widget without counters.
#include "widgets/disks/DisksWidget.h"

#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/MemoryDc.h"
#include "fw/SelectScope.h"
#include "support/LogScope.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetDraw.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/disks/FakeDiskMachine.h"

#include <gtest/gtest.h>

namespace {

using korvtest::RgbAt;

// Colours are written as RgbAt returns them, with red in the high byte. A GDI colour from RGB()
// holds red in the low byte, so the two forms can't be compared directly.
constexpr uint32_t kBackground = 0x000000;
constexpr uint64_t kGiB = 1024ULL * 1024 * 1024;
constexpr uint32_t kAmber = 0xEBAA32;
constexpr uint32_t kRed = 0xDC463C;
constexpr uint32_t kBlue = 0x468CE6;
constexpr uint32_t kTrack = 0x373C46;

class DisksTest : public testing::Test {
protected:
    void SetUp() override {
        host.record.kind = L"disks";
        host.body = RECT{0, 0, 400, 300};
    }
    // Two disks; C: on the first is used by the percentage.
    void TwoDisks(int usedPercent) {
        // With 100 GiB in total, the free GiB are 100 minus the percentage, so the used share is
        // exact: 76 leaves 24 GiB free. The second disk has no letters and therefore no capacity.
        machine.reads = {{L"0 C:", 0}, {L"1", 0}};
        machine.volumes[L"C:\\"] = {100 * kGiB, static_cast<uint64_t>(100 - usedPercent) * kGiB};
    }
    // Paints the widget over a cleared buffer with the area font selected. GDI may batch its
    // drawing, so the flush at the end makes sure the pixels are complete before a test reads
    // them.
    void Paint(fw::MemoryDc& dc) {
        korv::FillBuffer(dc, kBackground);
        fw::SelectScope font(dc.Hdc(), host.AreaFont());
        SetBkMode(dc.Hdc(), TRANSPARENT);
        widget.PaintDisksWidget(dc.Hdc(), host.body, RGB(255, 255, 255));
        GdiFlush();
    }

    // The order of these members matters. The maker given to the seam captures the machine's
    // address, and the widget is built on the host, so each must exist before and outlast what
    // uses it.
    disktest::FakeDiskMachine machine;
    korv::DiskPlatformSeam seam{machine.Maker()};
    widgettest::TestWidgetHost host;
    korv::DisksWidget widget{host};
};

TEST_F(DisksTest, TheUsedShareColoursTheBarAt96And144Dpi) {
    struct Case {
        int used;
        UINT dpi;
        uint32_t fill;
    };
    // The cases sit on both sides of the limits: 75 is still blue and 76 amber, 90 is still amber
    // and 91 red. The last limit is repeated at 144 dpi, where the colour must not depend on the
    // scale.
    const Case cases[] = {
        {50, 96, kBlue}, {75, 96, kBlue},   {76, 96, kAmber}, {90, 96, kAmber},
        {91, 96, kRed},  {90, 144, kAmber}, {91, 144, kRed},
    };
    for (const Case& c : cases) {
        machine.volumes.clear();
        TwoDisks(c.used);
        host.dpi = c.dpi;
        // A restart makes the next tick measure the changed volume at once instead of waiting for
        // the regular refresh. In the first pass Stop meets a widget that was never started.
        widget.Stop();
        widget.Start();
        widget.OnTimer(korv::area::kTimerDisks);
        fw::MemoryDc dc(400, 300);
        Paint(dc);
        const int s = c.dpi == 96 ? 2 : 3;  // the inset, 2 px at 96 dpi
        const int barTop = s + (c.dpi == 96 ? 20 : 30);
        const int barHeight = c.dpi == 96 ? 8 : 12;
        const int left = c.dpi == 96 ? 6 : 9;
        // At 96 dpi the bar runs from x 6 over 388 px. At 50% the fill ends at 6 + 194 = 200, so
        // the checks read x 198 as fill and x 202 as track. The 2 px on either side leave room for
        // rounding.
        const int width = 400 - 2 * left;
        const int y = barTop + barHeight / 2;
        EXPECT_EQ(RgbAt(dc, left + 2, y), c.fill) << c.used << "% @" << c.dpi;
        EXPECT_EQ(RgbAt(dc, left + width * c.used / 100 - 2, y), c.fill) << c.used << "% @" << c.dpi;
        EXPECT_EQ(RgbAt(dc, left + width * c.used / 100 + 2, y), kTrack) << c.used << "% @" << c.dpi;
        EXPECT_EQ(RgbAt(dc, left + 2, barTop - 1), kBackground) << c.used << "% @" << c.dpi;
        EXPECT_EQ(RgbAt(dc, left + 2, barTop + barHeight), kBackground) << c.used << "% @" << c.dpi;
        // The second disk has no letters: an empty bar one block further down.
        const int second = barTop + (c.dpi == 96 ? 70 : 105);
        EXPECT_EQ(RgbAt(dc, left + 2, second + barHeight / 2), kTrack) << c.used << "% @" << c.dpi;
    }
}

TEST_F(DisksTest, WithBothSettingsOffEachBlockIs36PxAndShowsOnlyItsTitleLine) {
    machine.reads = {{L"0 C:", 5}, {L"1 D:", 5}, {L"2 E:", 0}};
    machine.volumes[L"C:\\"] = {100 * kGiB, 50 * kGiB};
    host.record.diskThroughput = false;
    host.record.diskCapacity = false;
    widget.Start();
    widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(widget.DiskRowHeight(), 36);
    host.dpi = 144;
    // The height follows the host's current dpi without a restart: 36 * 1.5 = 54.
    EXPECT_EQ(widget.DiskRowHeight(), 54);
    host.dpi = 96;
    fw::MemoryDc dc(400, 300);
    Paint(dc);
    // The read dot of every block: 10 px, centred in the 18-px title line.
    for (int block = 0; block < 3; ++block) {
        // Blocks start below the 2-px inset, at y 2, 38 and 74. The upper 18 px of each hold the
        // title line and the lower 18 stay empty.
        const int top = 2 + 36 * block;
        const RECT line{0, top, 400, top + 18};
        EXPECT_GT(korvtest::CountDiffering(dc, line, kBackground), 0) << block;
        const RECT below{0, top + 18, 400, top + 36};
        EXPECT_EQ(korvtest::CountDiffering(dc, below, kBackground), 0) << "no bar, no rates: " << block;
    }
    EXPECT_EQ(korvtest::CountDiffering(dc, RECT{0, 2 + 36 * 3, 400, 300}, kBackground), 0);
}

TEST_F(DisksTest, TheLabelsOfANarrowBodyAreTheirFirstLetters) {
    machine.reads = {{L"0 C:", 0}};
    host.record.diskThroughput = false;
    host.record.diskCapacity = false;
    widget.Start();
    widget.OnTimer(korv::area::kTimerDisks);
    struct Case {
        const wchar_t* language;
        int width;
        const wchar_t* read;
        const wchar_t* write;
    };
    // The labels switch by width: 312 still shows full words, 311 only first letters. Both
    // languages appear in short and in full form.
    const Case cases[] = {
        {L"en", 250, L"R", L"W"},        {L"de", 250, L"L", L"S"},
        {L"en", 400, L"Read", L"Write"}, {L"de", 312, L"Lesen", L"Schreiben"},
        {L"en", 311, L"R", L"W"},
    };
    for (const Case& c : cases) {
        korvtest::UiLanguage language(c.language);
        host.body = RECT{0, 0, c.width, 40};
        fw::MemoryDc dc(c.width, 40);
        Paint(dc);
        // The right end of the title line drawn by hand with the expected labels.
        fw::MemoryDc expected(c.width, 40);
        korv::FillBuffer(expected, kBackground);
        const HDC e = expected.Hdc();
        fw::SelectScope font(e, host.AreaFont());
        SetBkMode(e, TRANSPARENT);
        SetTextColor(e, RGB(255, 255, 255));
        // Draws the text so that it ends at the given x, centred in the 18-px title line, and
        // returns its left edge. The next item to the left is placed from there.
        const auto label = [e](const wchar_t* text, int right) {
            SIZE size{};
            GetTextExtentPoint32W(e, text, static_cast<int>(wcslen(text)), &size);
            TextOutW(e, right - size.cx, 2 + (18 - size.cy) / 2, text, static_cast<int>(wcslen(text)));
            return right - size.cx;
        };
        // The line is built from the right: a 6-px margin, the 10-px write dot, a 4-px gap, the
        // write label, a 12-px gap, then the read dot and its label. At width 400 the write dot
        // starts at x 384. Both dots are drawn idle because the rates are 0.
        const int writeDot = c.width - 6 - 10;
        korv::DrawActivityDot(e, writeDot, 6, 10, RGB(255, 110, 40), false);
        const int readDot = label(c.write, writeDot - 4) - 12 - 10;
        korv::DrawActivityDot(e, readDot, 6, 10, RGB(60, 220, 110), false);
        const int readLeft = label(c.read, readDot - 4);
        GdiFlush();
        // Only the area from just left of the read label to the right edge is compared, which
        // leaves out the disk's title at the left.
        for (int y = 0; y < 22; ++y)
            for (int x = readLeft - 2; x < c.width; ++x)
                ASSERT_EQ(RgbAt(dc, x, y), RgbAt(expected, x, y))
                    << c.language << " " << c.width << ": " << x << "," << y;
    }
}

TEST_F(DisksTest, TheKeyFollowsActivityShownRatesAndFreeSpace) {
    machine.reads = {{L"0 C:", 0}, {L"1 D:", 2048}};
    machine.writes = {{L"1 D:", 1536}};
    machine.volumes[L"C:\\"] = {100, 40};
    widget.Start();
    widget.OnTimer(korv::area::kTimerDisks);
    // Each disk gives its number, r and w in capitals when that rate is above zero, the two rates,
    // the free bytes and a semicolon. D: has no volume entry, so disk 1 ends in 0. Switching a
    // setting off removes its part at once, without a new sample, but the activity letters stay.
    EXPECT_EQ(widget.DisksDisplayKey(), L"0rw0 B/0 B40;1RW2.0 KB/1.5 KB0;");
    host.record.diskThroughput = false;
    EXPECT_EQ(widget.DisksDisplayKey(), L"0rw40;1RW0;");
    host.record.diskCapacity = false;
    EXPECT_EQ(widget.DisksDisplayKey(), L"0rw;1RW;");
}

TEST_F(DisksTest, TicksRepaintOnAChangedKeyOnlyWhileTheBodyShows) {
    machine.reads = {{L"0 C:", 0}};
    widget.Start();
    ASSERT_TRUE(widget.OnTimer(korv::area::kTimerDisks));
    EXPECT_EQ(host.invalidated.size(), 1u);
    widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(host.invalidated.size(), 1u) << "same key";
    machine.reads = {{L"0 C:", 100}};
    // The key changes while the body is hidden. That tick must not use the change up, because the
    // next visible tick brings the same rate and still has to repaint.
    host.visible = false;
    widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(host.invalidated.size(), 1u) << "rolled up";
    host.visible = true;
    widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(host.invalidated.size(), 2u);
    // A timer that belongs to something else is reported as not handled.
    EXPECT_FALSE(widget.OnTimer(korv::area::kTimerClock));
}

TEST_F(DisksTest, EveryTwentiethSampleMeasuresTheVolumesAgain) {
    machine.reads = {{L"0 C:", 0}};
    machine.volumes[L"C:\\"] = {100, 40};
    widget.Start();
    const size_t afterStart = machine.spaceQueries.size();
    widget.OnTimer(korv::area::kTimerDisks);  // the disk is new: queried and measured at once
    const size_t afterFirst = machine.spaceQueries.size();
    EXPECT_GT(afterFirst, afterStart);
    // The first tick was sample 1, so these 18 ticks are samples 2 to 19 and must not ask for any
    // space. The tick after the loop is the twentieth and asks once for the single root.
    for (int i = 2; i < 20; ++i)
        widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(machine.spaceQueries.size(), afterFirst);
    machine.volumes[L"C:\\"] = {100, 10};
    widget.OnTimer(korv::area::kTimerDisks);
    EXPECT_EQ(machine.spaceQueries.size(), afterFirst + 1);
    EXPECT_EQ(widget.Monitor()->Disks()[0].free, 10u);
}

TEST_F(DisksTest, TheWheelMovesTheFirstDiskByOnePerNotchWithinTheDisksThatDoNotFit) {
    machine.reads = {{L"0", 0}, {L"1", 0}, {L"2", 0}, {L"3", 0}, {L"4", 0}};
    host.body = RECT{0, 0, 300, 150};  // two 70-px blocks fit
    widget.Start();
    widget.OnTimer(korv::area::kTimerDisks);
    widget.OnWheel(-120, POINT{10, 10});
    EXPECT_EQ(widget.FirstDisk(), 1);
    // Three notches from disk 1 would lead to 4, but with five disks and two fitting the last
    // first disk is 3.
    widget.OnWheel(-360, POINT{10, 10});
    EXPECT_EQ(widget.FirstDisk(), 3);
    widget.OnWheel(120, POINT{10, 10});
    EXPECT_EQ(widget.FirstDisk(), 2);
    // A taller body fits more: the layout clamps the first disk.
    host.body = RECT{0, 0, 300, 300};
    widget.OnLayout(host.body);
    EXPECT_EQ(widget.FirstDisk(), 1);
    // Disks that leave the list shrink the range.
    machine.reads = {{L"0", 0}};
    widget.OnTimer(korv::area::kTimerDisks);
    fw::MemoryDc dc(300, 300);
    Paint(dc);
    EXPECT_EQ(widget.FirstDisk(), 0);
}

TEST_F(DisksTest, WithoutCountersTheErrorIsLoggedTheTextShowsAndTheTimerDoesNoHarm) {
    korvtest::LogScope log;
    // A missing read counter makes the monitor's Open fail, so the widget is left without a
    // monitor. Timer, key, painting and wheel all have to cope with that.
    machine.readCounterOk = false;
    widget.Start();
    EXPECT_EQ(widget.Monitor(), nullptr);
    EXPECT_EQ(log.Count(L"Leistungsindikatoren fuer Datentraeger nicht verfuegbar"), 1);
    EXPECT_TRUE(widget.OnTimer(korv::area::kTimerDisks));
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(widget.DisksDisplayKey(), L"");

    fw::MemoryDc dc(400, 300);
    Paint(dc);
    const RECT ink = korvtest::InkBounds(dc, kBackground);
    // Fatal, because without any ink the bounds checked below would mean nothing.
    ASSERT_LT(ink.left, ink.right) << "text 77";
    EXPECT_GE(ink.left, 6);
    EXPECT_GE(ink.top, 2);
    EXPECT_LE(ink.right, 394);
    // The wheel does nothing either.
    widget.OnWheel(-120, POINT{10, 10});
    EXPECT_EQ(widget.FirstDisk(), 0);
}

TEST_F(DisksTest, ADiskWithoutAnythingIsTitledByItsNumber) {
    // Painted in the same font, the title of a bare disk is exactly "Disk 7".
    machine.reads = {{L"7", 0}};
    host.record.diskThroughput = false;
    host.record.diskCapacity = false;
    korvtest::UiLanguage language(L"en");
    widget.Start();
    widget.OnTimer(korv::area::kTimerDisks);
    fw::MemoryDc dc(400, 300);
    Paint(dc);
    fw::MemoryDc expected(400, 300);
    korv::FillBuffer(expected, kBackground);
    {
        fw::SelectScope font(expected.Hdc(), host.AreaFont());
        SetBkMode(expected.Hdc(), TRANSPARENT);
        RECT title{6, 2, 200, 20};
        korv::DrawTextIn(expected.Hdc(), L"Disk 7", title, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT,
                         RGB(255, 255, 255));
        GdiFlush();
    }
    // The zone covers the title line but ends at x 200, so the dots and labels at the right edge
    // don't disturb the comparison.
    const RECT titleZone{0, 0, 200, 22};
    for (int y = titleZone.top; y < titleZone.bottom; ++y)
        for (int x = titleZone.left; x < titleZone.right; ++x)
            ASSERT_EQ(RgbAt(dc, x, y), RgbAt(expected, x, y)) << x << "," << y;
}

}  // namespace
