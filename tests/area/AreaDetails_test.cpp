// Item ages, icons, the title font cache, background images and the focus mark.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/ItemAge.h"
#include "area/ItemIcons.h"
#include "mirror/engine/PairText.h"
#include "core/FileUtil.h"
#include "core/Log.h"
#include "fw/Gdiplus.h"
#include "support/TempDir.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using areatest::CountDiffering;
using areatest::Rgb;

// Checks small drawing rules by value and the area window by its pixels. Age colours, icon
// conversion and pair text are called directly, while the focus and background tests paint an area
// into a memory bitmap and compare pixels with the colours from ResolveColors. The background
// fixture also writes a log of its own, because a failed load shows there and not only in the
// picture. Times are FILETIME counts of 100 nanoseconds, so a day is 86,400 times 10,000,000.
constexpr uint64_t kDay = 864000000000ULL;
constexpr uint64_t kNow = 133500000000000000ULL;  // a fixed FILETIME in 2024
// Passed in as the ordinary label colour; getting it back means that no age rule applied.
constexpr COLORREF kText = RGB(1, 2, 3);

// The name becomes part of the test's name, so it has to be letters and digits only. A negative
// age is a file written after kNow. Whether it counts as today is given separately and not worked
// out from the age.
struct AgeCase {
    const char* name;
    int64_t ageHours;
    bool today;
    COLORREF color;
};

class AreaItemAge : public ::testing::TestWithParam<AgeCase> {};

TEST_P(AreaItemAge, ListLabelsAreColouredByTheFilesAge) {
    const AgeCase& c = GetParam();
    // Computed with signed numbers so that a negative age works: -48 hours gives a time two days
    // after kNow.
    const uint64_t written = static_cast<uint64_t>(static_cast<int64_t>(kNow) - c.ageHours * (kDay / 24));
    EXPECT_EQ(korv::ItemAgeColor(written, kNow, c.today, kText), c.color);
}

// The limits are exclusive: 168 hours is exactly seven days and keeps the text colour, 192 hours
// is past a week, and 744 hours, 31 days, is past a month.
INSTANTIATE_TEST_SUITE_P(Area, AreaItemAge,
                         ::testing::Values(AgeCase{"Today", 1, true, korv::kWrittenToday},
                                           AgeCase{"ThreeDays", 72, false, kText},
                                           AgeCase{"SevenDaysExactly", 168, false, kText},
                                           AgeCase{"EightDays", 192, false, korv::kOlderThanWeek},
                                           AgeCase{"ThirtyOneDays", 744, false, korv::kOlderThanMonth},
                                           AgeCase{"InTheFuture", -48, false, kText}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two days rather than one hour or so: instants 48 hours apart fall on different dates whatever
// the local time zone.
TEST(AreaItemAgeDates, TheSameInstantIsTheSameDateAndTwoDaysApartIsNot) {
    EXPECT_TRUE(korv::SameLocalDate(kNow, kNow));
    EXPECT_FALSE(korv::SameLocalDate(kNow, kNow - 2 * kDay));
}

TEST(AreaIcons, ATintedIconTakesTheTintsHueByLuminance) {
    HICON red = areatest::MakeSolidIcon(32, 0xE03030);
    fw::MemoryDc dib(40, 40);
    korv::FillBuffer(dib, 0x000000);
    korv::DrawIconTinted(dib.Hdc(), red, 4, 4, 32, 0x0000FF);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bitmap's
    // memory is read.
    GdiFlush();
    const uint32_t p = areatest::RgbAt(dib, 20, 20);
    EXPECT_EQ(p >> 16, 0u);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
    // The icon's luminance is 0.3 * 224 + 0.59 * 48 + 0.11 * 48 = 100.8. A pure blue tint carries
    // it in the blue channel alone, and the tolerance of 2 allows for rounding.
    EXPECT_NEAR(static_cast<int>(p & 0xFF), static_cast<int>(0.3 * 0xE0 + 0.59 * 0x30 + 0.11 * 0x30), 2);
    DestroyIcon(red);
}

TEST(AreaIcons, AnIconWithoutAlphaTakesItsMask) {
    fw::MemoryDc color(16, 16);
    korv::FillBuffer(color, 0x00FF00);  // no alpha anywhere
    // One bit per pixel, so a row of 16 takes two bytes. Rows 0 to 7 stay 0, which is opaque in an
    // icon mask, and rows 8 to 15 are set to 1, transparent.
    std::vector<BYTE> maskBits(2 * 16, 0x00);
    for (int y = 8; y < 16; ++y)
        maskBits[static_cast<size_t>(y) * 2] = maskBits[static_cast<size_t>(y) * 2 + 1] = 0xFF;
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, color.Bitmap()};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so the mask can go while the icon lives on.
    DeleteObject(mask);
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(korv::IconToArgb(icon, w, h, pixels));
    ASSERT_EQ(w, 16);
    EXPECT_EQ(pixels[2 * 16 + 3] >> 24, 0xFFu) << "black mask: opaque";
    EXPECT_EQ(pixels[12 * 16 + 3] >> 24, 0u) << "white mask: transparent";
    DestroyIcon(icon);
    EXPECT_FALSE(korv::IconToArgb(nullptr, w, h, pixels));
}

// The same handle comes back on the second call, so the font belongs to the area and a caller must
// not delete it.
TEST(AreaTitleFont, IsMadeOncePerDpi) {
    auto area = areatest::MakeArea(areatest::Record(L"clock"));
    ASSERT_TRUE(area);
    const HFONT first = area->CreateTitleFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(area->CreateTitleFont(), first);
    LOGFONTW lf{};
    ASSERT_TRUE(GetObjectW(first, sizeof(lf), &lf));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // The metrics are asked for at the area's own DPI; those of another DPI could give a different
    // height.
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, area->Dpi()));
    EXPECT_EQ(lf.lfHeight, metrics.lfMessageFont.lfHeight);
    EXPECT_STREQ(lf.lfFaceName, metrics.lfMessageFont.lfFaceName);
}

TEST(AreaFocus, WithoutTheKeyboardFocusNoFocusMarkIsDrawn) {
    // Taking the focus for real would take it from the other test programs on
    // the same display; the accent border of a focused area is a pure rule
    // (AreaColors.FocusDropAndFlashTurnTheBorderToTheAccent).
    korvtest::TempDir dir;
    const std::wstring file = dir / L"a.txt";
    korvtest::WriteBytes(file, "x");
    areatest::SolidIcons icons;
    auto area = areatest::MakeArea(areatest::ItemsRecord({file}, RECT{100, 100, 400, 300}));
    ASSERT_TRUE(area);
    // Item 0 is the focused item within the area, yet the window itself lacks the keyboard focus.
    // Both are needed for the mark.
    area->SetFocusIndex(0);
    ASSERT_NE(GetFocus(), area->Hwnd());
    const korv::AreaPaintColors plain = area->ResolveColors();
    const RECT r = area->ItemRect(0);
    auto unfocused = areatest::Paint(*area);
    // Sampled two pixels inside the item's left edge at half its height, where plain body colour
    // must remain.
    EXPECT_EQ(areatest::RgbAt(*unfocused, r.left + 2, (r.top + r.bottom) / 2), Rgb(plain.bodyTop));
    EXPECT_EQ(areatest::RgbAt(*unfocused, 0, 100), Rgb(plain.border)) << "the look's own border";
}

class AreaBackgroundImage : public ::testing::Test {
protected:
    void SetUp() override { korv::Log::Init(m_dir / L"app.log", korv::Log::kDebug, 1 << 20); }
    // The log file lies in m_dir, so logging is turned off before that folder goes.
    void TearDown() override { korv::Log::SetLevel(korv::Log::kOff); }

    // Counts occurrences of the text in the whole log, so two on one line would count twice.
    int LogLines(const std::wstring& needle) {
        std::wstring text;
        korv::ReadUtf8File(m_dir / L"app.log", text);
        int n = 0;
        for (size_t at = text.find(needle); at != std::wstring::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }

    korvtest::TempDir m_dir;
};

TEST_F(AreaBackgroundImage, AnImageShowsUnderItsVeilAndAMissingOneIsReportedOnce) {
    fw::MemoryDc checker(64, 64);
    // Squares of 8 pixels alternate between white and dark red, so the picture differs from a
    // plain body over a wide area.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.Bits()[y * 64 + x] = ((x / 8 + y / 8) % 2) ? 0xFFFFFF : 0xC00000;
    const std::wstring image = m_dir / L"bild.png";
    ASSERT_TRUE(fw::SaveBitmapAsPng(checker.Bitmap(), image));

    korv::AreaCfg record = areatest::Record(L"disks", RECT{100, 100, 340, 300});
    record.bgImage = image;
    // A widget that paints nothing, so that the body shows the image alone.
    korv::AreaHost host = areatest::Host();
    host.makeWidget = [](const std::wstring&, korv::WidgetHost&) -> std::unique_ptr<korv::Widget> {
        return std::make_unique<korv::Widget>();
    };
    auto area = areatest::MakeAreaWithHost(record, std::move(host));
    ASSERT_TRUE(area);
    const korv::AreaPaintColors c = area->ResolveColors();
    auto dib = areatest::Paint(*area);
    EXPECT_GT(CountDiffering(*dib, area->BodyRect(), Rgb(c.bodyTop)), 100) << "the image shows through";
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"background-image"));
    // The same pointer on both calls shows that the prepared image is kept and not built again.
    EXPECT_EQ(area->GetBackgroundImage(240, 200, c.bodyTop, c.bodyText),
              area->GetBackgroundImage(240, 200, c.bodyTop, c.bodyText))
        << "reused while size and colours stay";

    korv::AreaCfg missing = area->Config();
    missing.bgImage = m_dir / L"fehlt.png";
    area->ApplyConfig(missing);
    // Painted twice on purpose: the first paint reports the failed load, and the second must
    // neither try nor report again.
    areatest::Paint(*area);
    dib = areatest::Paint(*area);
    EXPECT_EQ(CountDiffering(*dib, area->BodyRect(), Rgb(c.bodyTop)), 0);
    EXPECT_EQ(LogLines(L"Hintergrundbild nicht ladbar"), 1) << "not retried on every paint";

    // The failure is remembered for the exact path text, so a change of case alone leads to one
    // more attempt and a second report.
    missing.bgImage = m_dir / L"FEHLT.png";
    area->ApplyConfig(missing);
    areatest::Paint(*area);
    EXPECT_EQ(LogLines(L"Hintergrundbild nicht ladbar"), 2) << "a path that differs in case is tried again";
}

TEST(AreaPairText, SourceArrowTarget) {
    korv::MirrorPair pair;
    pair.src = L"C:\\Daten";
    pair.dst = L"D:\\Sicherung";
    // The source comes first, with two spaces on either side of the arrow.
    EXPECT_EQ(korv::FormatPairText(pair), L"C:\\Daten  \u2192  D:\\Sicherung");
}

}  // namespace
