// The clock widget on a test host: where its texts go at 96 and 144 dpi
// (as a table, then by the pixels of a paint), a body too low for any text,
// and ticks that repaint only when the shown text changes.
#include "widgets/clock/ClockWidget.h"

#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "support/TimeZones.h"
#include "widgets/WidgetTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using korvtest::CountDiffering;
using korvtest::InkBounds;
using korvtest::Text;

// Black, the same colour Paint fills the bitmap with. Every pixel of another colour counts as ink.
constexpr uint32_t kBackground = 0x000000;
// One second in the 100 ns units of a FILETIME.
constexpr uint64_t kSecond = 10000000;

bool Equal(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// 2024-05-14 13:07:09 UTC.
uint64_t Afternoon() { return korvtest::UtcFileTime(2024, 5, 14, 13, 7, 9); }

// The band takes 28 % of the inset height and sits at its bottom; the time gets the rest. For the
// 108 px body the inset leaves 100 px, so the band is 28 px, from 76 to 104. At 144 dpi, 162 px
// leave 150 and the band is 42 px, from 114 to 156. The 18 px body leaves only 10 px, less than
// the minimum, so the band takes them all and the time is empty. Without a date the time fills the
// inset and the band is an empty rectangle.
TEST(ClockLayoutOf, TheDateBandAt96And144Dpi) {
    struct Case {
        RECT body;
        UINT dpi;
        bool date;
        RECT time, band;
    };
    const Case cases[] = {
        // 40 px inside the inset: 40 × 28 / 100 = 11 is below the 14-px minimum.
        {RECT{0, 0, 200, 48}, 96, true, RECT{6, 4, 194, 30}, RECT{6, 30, 194, 44}},
        {RECT{0, 0, 200, 108}, 96, true, RECT{6, 4, 194, 76}, RECT{6, 76, 194, 104}},
        // At 144 dpi the inset is 9 and 6 px and the minimum 21 px.
        {RECT{0, 0, 300, 72}, 144, true, RECT{9, 6, 291, 45}, RECT{9, 45, 291, 66}},
        {RECT{0, 0, 300, 162}, 144, true, RECT{9, 6, 291, 114}, RECT{9, 114, 291, 156}},
        // A band never reaches above the inset rectangle.
        {RECT{0, 0, 200, 18}, 96, true, RECT{6, 4, 194, 4}, RECT{6, 4, 194, 14}},
        {RECT{10, 20, 210, 68}, 96, false, RECT{16, 24, 204, 64}, RECT{}},
    };
    for (const Case& c : cases) {
        const korv::ClockLayout layout = korv::ClockLayoutOf(c.body, c.dpi, c.date);
        EXPECT_TRUE(Equal(layout.time, c.time)) << Text(c.body) << " @" << c.dpi << ": " << Text(layout.time);
        EXPECT_TRUE(Equal(layout.date, c.band)) << Text(c.body) << " @" << c.dpi << ": " << Text(layout.date);
    }
}

// Paints the widget into a bitmap at a fixed time and zone, so two paints differ only by the
// arguments given to Paint.
class ClockPaint : public testing::Test {
protected:
    std::unique_ptr<fw::MemoryDc> Paint(const RECT& body, UINT dpi, bool date, const wchar_t* locale) {
        korv::DateFormatSeam format(locale);
        host.body = body;
        host.dpi = dpi;
        host.record.clockDate = date;
        // Ten pixels more than the body on the right and at the bottom, so that ink running out of
        // the body lands in the bitmap and can be found.
        auto dib = std::make_unique<fw::MemoryDc>(body.right + 10, body.bottom + 10);
        RECT all{0, 0, dib->Width(), dib->Height()};
        FillRect(dib->Hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dib->Hdc(), TRANSPARENT);
        clock.Paint(dib->Hdc(), body, korv::WidgetColors{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255)});
        // GDI may batch its drawing, so it is flushed before a test reads the pixels.
        GdiFlush();
        return dib;
    }

    fw::ClockSeam m_clock{nullptr, [] { return Afternoon(); }};
    korv::LocalZoneSeam m_zone{korvtest::FixedZone(0)};
    // The widget keeps working with this host, so the host is declared first and destroyed last.
    widgettest::TestWidgetHost host;
    korv::ClockWidget clock{host};
};

// Right and bottom are exclusive in both rectangles, so equal edges still count as inside.
bool Inside(const RECT& ink, const RECT& r) {
    return ink.left >= r.left && ink.top >= r.top && ink.right <= r.right && ink.bottom <= r.bottom;
}

// The pixels that differ between two paints.
RECT DiffBounds(const fw::MemoryDc& a, const fw::MemoryDc& b) {
    // Both bitmaps must have the same size. Differing pixels are set white on a fresh bitmap,
    // which is taken to start black, and the ink bounds of that are the result.
    fw::MemoryDc diff(a.Width(), a.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (korvtest::RgbAt(a, x, y) != korvtest::RgbAt(b, x, y)) SetPixel(diff.Hdc(), x, y, RGB(255, 255, 255));
    GdiFlush();
    return InkBounds(diff, kBackground);
}

TEST_F(ClockPaint, TheTimeAboveTheDateBandAt96And144Dpi) {
    struct Case {
        RECT body;
        UINT dpi;
        int bandTop, bandBottom;
    };
    const Case cases[] = {
        {RECT{0, 0, 200, 48}, 96, 30, 44},
        {RECT{0, 0, 300, 72}, 144, 45, 66},
    };
    for (const Case& c : cases) {
        // Without a date the time is drawn alone, in the same place.
        const auto timeOnly = Paint(c.body, c.dpi, true, L"no-such-locale-name");
        // The same time is drawn in both paints, so what differs between them is the date alone.
        const auto both = Paint(c.body, c.dpi, true, L"en-US");
        const RECT time = InkBounds(*timeOnly, kBackground);
        const RECT date = DiffBounds(*both, *timeOnly);
        // Empty ink would let some of the comparisons below pass without any text, so the test
        // stops here in that case.
        ASSERT_LT(time.top, time.bottom) << c.dpi;
        ASSERT_LT(date.top, date.bottom) << c.dpi;
        EXPECT_LE(time.bottom, c.bandTop) << c.dpi << " time " << Text(time);
        EXPECT_GE(date.top, c.bandTop) << c.dpi << " date " << Text(date);
        EXPECT_LE(date.bottom, c.bandBottom) << c.dpi << " date " << Text(date);
        // The band's text is centred in it.
        EXPECT_NEAR((date.top + date.bottom) / 2.0, (c.bandTop + c.bandBottom) / 2.0, 2.5) << c.dpi;

        // With no date the time gets the whole inset height, so its ink must reach below the line
        // where the band would begin.
        const auto alone = Paint(c.body, c.dpi, false, L"en-US");
        const RECT whole = InkBounds(*alone, kBackground);
        EXPECT_GT(whole.bottom, c.bandTop) << "without the date the time takes the whole height";
    }
}

TEST_F(ClockPaint, ABodyLowerThanEightPixelsInsideItsInsetPaintsNothing) {
    for (const bool date : {true, false}) {
        // 15 px high: 7 inside the inset.
        const auto dib = Paint(RECT{0, 0, 200, 15}, 96, date, L"en-US");
        EXPECT_EQ(CountDiffering(*dib, RECT{0, 0, dib->Width(), dib->Height()}, kBackground), 0) << date;
        // One pixel higher: 16 less twice the 4 px inset is 8, the lowest height that still shows
        // text.
        const auto eight = Paint(RECT{0, 0, 200, 16}, 96, date, L"en-US");
        const RECT ink = InkBounds(*eight, kBackground);
        EXPECT_LT(ink.top, ink.bottom) << date << ": 8 px show text";
        EXPECT_TRUE(Inside(ink, RECT{6, 4, 194, 12})) << Text(ink);
    }
}

class ClockTick : public testing::Test {
protected:
    bool Tick() { return clock.OnTimer(korv::area::kTimerClock); }

    // Declared before the seam, whose lambda reads it on every call. A test moves the time by
    // adding to it between ticks.
    std::atomic<uint64_t> now{Afternoon()};
    fw::ClockSeam m_clock{nullptr, [this] { return now.load(); }};
    korv::LocalZoneSeam m_zone{korvtest::FixedZone(0)};
    korv::DateFormatSeam m_format{L"en-US"};
    widgettest::TestWidgetHost host;
    korv::ClockWidget clock{host};
};

// Each step changes one thing and looks at the count of invalidated rectangles. The count is never
// reset, so it grows by one only for a tick that changed the shown text.
TEST_F(ClockTick, RepaintsTheBodyOnlyWhenTheTextChanges) {
    host.body = RECT{4, 30, 196, 150};
    ASSERT_TRUE(Tick());
    ASSERT_EQ(host.invalidated.size(), 1u) << "the first tick has no key to compare with";
    EXPECT_TRUE(Equal(host.invalidated[0], host.body));
    // The key is the time and the date joined without a separator.
    EXPECT_EQ(host.DisplayKey(), L"13:07:09Tuesday, May 14, 2024");

    Tick();
    EXPECT_EQ(host.invalidated.size(), 1u) << "the same second: nothing";
    now += kSecond;
    Tick();
    EXPECT_EQ(host.invalidated.size(), 2u) << "a new second";

    // Nothing but the form changes here: the time 13:07:10 is now shown as 13:07, which is a
    // different text and so a repaint.
    host.record.clockSeconds = false;
    Tick();
    EXPECT_EQ(host.invalidated.size(), 3u) << "the form changed";
    // 13:07:11 still reads 13:07, so the key stays the same.
    now += kSecond;
    Tick();
    EXPECT_EQ(host.invalidated.size(), 3u) << "without seconds a new second changes nothing";
    // A full minute leads to 13:08:11, which changes the text even without seconds.
    now += 60 * kSecond;
    Tick();
    EXPECT_EQ(host.invalidated.size(), 4u) << "a new minute";
}

// A hidden tick must not store its text as the key. If it did, the first tick after showing would
// find the text unchanged and skip the repaint.
TEST_F(ClockTick, AHiddenBodyIsNeitherRepaintedNorRemembered) {
    host.visible = false;
    Tick();
    EXPECT_TRUE(host.invalidated.empty());
    EXPECT_EQ(host.DisplayKey(), L"");
    host.visible = true;
    Tick();
    EXPECT_EQ(host.invalidated.size(), 1u) << "shown again, the next tick repaints";
}

// A timer id of another widget returns false and leaves the body alone.
TEST_F(ClockTick, OtherTimersAreNotTheClocks) {
    EXPECT_FALSE(clock.OnTimer(korv::area::kTimerDisks));
    EXPECT_TRUE(host.invalidated.empty());
}

}  // namespace
