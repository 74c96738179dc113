// The system-information widget on a test host with platform answers put in
// through the seam: each style at 96 and 144 dpi by the pixels of a paint,
// the strict thresholds, the battery row's bar in every style but numbers
// only, the network graph's scale floor and a burst, a short body, ticks
// that sample only while the area shows, and the start again after the
// settings. Under Wine the machine's own calls run once in a paint too.
#include "widgets/sysinfo/SysInfoWidget.h"

#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "fw/Dpi.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/sysinfo/FakeSysPlatform.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using korvtest::Rgb;
using korvtest::RgbAt;
using sysinfotest::FakePlatform;

constexpr COLORREF kText = RGB(255, 255, 255);
constexpr COLORREF kBack = RGB(0, 0, 0);
constexpr COLORREF kAccent = RGB(0, 0, 255);

class SysInfoWidgetTest : public testing::Test {
protected:
    void SetUp() override {
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(m_window);
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
        host.window = m_window;
        platform.memory = korv::MemoryStatus{8ULL << 30, 6ULL << 30, 25, 0, 0};
        platform.power = korv::PowerStatus{1, 8, 50, 0xFFFFFFFF};  // charging
        platform.times = korv::SystemTimes{0, 0, 0};
        platform.interfaces = std::vector<korv::InterfaceRow>{{1, true, 6, 0, 0}};
    }
    void TearDown() override {
        widget.Stop();
        DestroyWindow(m_window);
    }

    // The next sample sees that CPU load.
    void SetCpu(int percent) {
        m_idle += static_cast<uint64_t>(100 - percent);
        m_total += 100;
        platform.times = korv::SystemTimes{m_idle, m_total, 0};
    }
    // One second later, a tick of timer 96.
    void Tick() {
        platform.tick += 1000;
        EXPECT_TRUE(widget.OnTimer(korv::area::kTimerSystemInfo));
    }

    std::unique_ptr<fw::MemoryDc> Paint() {
        auto dib = std::make_unique<fw::MemoryDc>(host.body.right + 10, host.body.bottom + 10);
        RECT all{0, 0, dib->Width(), dib->Height()};
        FillRect(dib->Hdc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(dib->Hdc(), TRANSPARENT);
        widget.Paint(dib->Hdc(), host.body, korv::WidgetColors{kText, kBack, kAccent});
        GdiFlush();
        return dib;
    }

    int S(int v) const { return fw::ScaleForDpi(v, host.dpi); }
    int RowTop(int row) const { return host.body.top + S(4) + row * S(36); }
    // Inside the bar track near its left end, and near its right end.
    POINT BarStart(int row) const { return POINT{host.body.left + S(10) + 2, RowTop(row) + S(21) + S(6) / 2}; }
    POINT BarEnd(int row) const { return POINT{host.body.right - S(10) - 3, RowTop(row) + S(21) + S(6) / 2}; }
    // Between the label band and the bar, near the newest sample of the graph.
    POINT GraphNewest(int row) const { return POINT{host.body.right - S(10) - 3, RowTop(row) + S(18) + 1}; }

    FakePlatform platform;
    korv::SysPlatformSeam seam{&platform};
    widgettest::TestWidgetHost host;
    korv::SysInfoWidget widget{host};

private:
    HWND m_window = nullptr;
    uint64_t m_idle = 0;
    uint64_t m_total = 0;
};

uint32_t At(const fw::MemoryDc& dib, POINT p) { return RgbAt(dib, p.x, p.y); }

TEST_F(SysInfoWidgetTest, EachStyleAt96And144Dpi) {
    struct Case {
        int style;
        bool bars, history;
    };
    const Case cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    const uint32_t fill = Rgb(korv::BlendColor(kBack, kAccent, 28));
    const uint32_t track = Rgb(korv::BlendColor(kBack, kText, 18));
    for (const UINT dpi : {96u, 144u}) {
        for (const Case& c : cases) {
            host.dpi = dpi;
            host.body = RECT{0, 0, S(300), S(130)};
            host.record.sysNet = false;
            host.record.sysStyle = c.style;
            widget.Start();
            for (int i = 0; i < 5; ++i) {
                SetCpu(50);
                Tick();
            }
            const auto dib = Paint();
            const std::string what = "style " + std::to_string(c.style) + " @" + std::to_string(dpi);
            // CPU at 50 %: its bar reaches halfway across, its graph of six
            // samples (at the right) halfway up.
            EXPECT_EQ(At(*dib, BarStart(0)), c.bars ? Rgb(kAccent) : 0u) << what;
            EXPECT_EQ(At(*dib, BarEnd(0)), c.bars ? track : c.history ? fill : 0u) << what;
            EXPECT_EQ(At(*dib, GraphNewest(0)), c.history ? fill : 0u) << what;
            // The battery row has no history: its bar shows in every style with bars or graphs.
            EXPECT_EQ(At(*dib, BarStart(2)), c.style != 3 ? Rgb(korv::kSysPowered) : 0u) << what;
            EXPECT_EQ(At(*dib, GraphNewest(2)), 0u) << what;
            widget.Stop();
        }
    }
}

TEST_F(SysInfoWidgetTest, ThresholdsAreStrict) {
    host.body = RECT{0, 0, 300, 130};
    host.record.sysStyle = 1;
    host.record.sysWarn = 75;
    host.record.sysCrit = 90;
    widget.Start();
    struct Case {
        int cpu;
        COLORREF color;
    };
    for (const Case& c :
         {Case{75, kAccent}, Case{76, korv::kSysWarning}, Case{90, korv::kSysWarning}, Case{91, korv::kSysCritical}}) {
        SetCpu(c.cpu);
        Tick();
        const auto dib = Paint();
        EXPECT_EQ(At(*dib, BarStart(0)), Rgb(c.color)) << c.cpu;
    }
}

TEST_F(SysInfoWidgetTest, BatteryColoursInTheBody) {
    host.body = RECT{0, 0, 300, 60};
    host.record.sysCpu = host.record.sysRam = host.record.sysNet = false;
    struct Case {
        uint8_t ac, flag, percent;
        COLORREF color;
    };
    for (const Case& c : {Case{0, 1, 100, kAccent}, Case{0, 1, 95, kAccent}, Case{0, 2, 20, korv::kSysWarning},
                          Case{0, 4, 5, korv::kSysCritical}, Case{1, 8, 5, korv::kSysPowered}}) {
        platform.power = korv::PowerStatus{c.ac, c.flag, c.percent, 0xFFFFFFFF};
        widget.Start();
        const auto dib = Paint();
        EXPECT_EQ(At(*dib, BarStart(0)), Rgb(c.color)) << int(c.percent);
        widget.Stop();
    }
}

TEST_F(SysInfoWidgetTest, NetworkScaleHasAFloorAndFollowsABurst) {
    host.body = RECT{0, 0, 500, 60};
    host.record.sysCpu = host.record.sysRam = host.record.sysBattery = false;
    widget.Start();
    uint64_t received = 0;
    auto second = [&](uint64_t bytes) {
        received += bytes;
        platform.interfaces = std::vector<korv::InterfaceRow>{{1, true, 6, received, 0}};
        Tick();
    };
    for (int i = 0; i < 61; ++i)
        second(51200);
    const uint32_t fill = Rgb(korv::BlendColor(kBack, kAccent, 28));
    const int top = RowTop(0);
    {
        // Half the floor of 100 KB/s: the filled graph reaches halfway up.
        const auto dib = Paint();
        EXPECT_EQ(RgbAt(*dib, 200, top + 23), fill);
        EXPECT_EQ(RgbAt(*dib, 200, top + 8), 0u);
    }
    second(10 * 1024 * 1024);
    {
        // The burst scales the quiet samples down to the bottom.
        const auto dib = Paint();
        EXPECT_EQ(RgbAt(*dib, 200, top + 23), 0u);
    }
}

TEST_F(SysInfoWidgetTest, ABodyTooShortDrawsOnlyTheRowsThatFit) {
    host.record.sysNet = false;
    host.record.sysStyle = 1;
    // The third row needs its 36 px down to 4 px below the body's bottom.
    for (const LONG bottom : {108L, 107L}) {
        host.body = RECT{0, 0, 300, bottom};
        widget.Start();
        const auto dib = Paint();
        EXPECT_EQ(At(*dib, BarStart(1)), Rgb(kAccent)) << bottom;
        EXPECT_EQ(RgbAt(*dib, 12, RowTop(2) + 22), bottom == 108 ? Rgb(korv::kSysPowered) : 0u) << bottom;
        widget.Stop();
    }
}

TEST_F(SysInfoWidgetTest, TicksSampleOnlyWhileTheBodyShows) {
    host.body = RECT{0, 0, 300, 130};
    widget.Start();
    ASSERT_TRUE(widget.Sampler());
    EXPECT_EQ(widget.Sampler()->cpuRing.count, 1) << "the start samples once";
    Tick();
    EXPECT_EQ(widget.Sampler()->cpuRing.count, 2);
    ASSERT_EQ(host.invalidated.size(), 1u);
    EXPECT_TRUE(EqualRect(&host.invalidated[0], &host.body));
    host.visible = false;  // rolled up
    Tick();
    ShowWindow(host.window, SW_HIDE);
    host.visible = true;
    Tick();
    EXPECT_EQ(widget.Sampler()->cpuRing.count, 2);
    EXPECT_EQ(host.invalidated.size(), 1u);
    EXPECT_FALSE(widget.OnTimer(korv::area::kTimerClock));
    // A paint after a pause samples at once: the last sample is older than one and a half intervals.
    platform.tick += 1600;
    Paint();
    EXPECT_EQ(widget.Sampler()->cpuRing.count, 3);
    Paint();
    EXPECT_EQ(widget.Sampler()->cpuRing.count, 3);
    widget.Stop();
    EXPECT_FALSE(widget.Sampler());
    Paint();  // without a sampler nothing is drawn, nothing fails
}

TEST_F(SysInfoWidgetTest, StartingAgainAfterTheSettingsKeepsTheSamplerAndSetsTheProbes) {
    widget.Start();
    const korv::SysInfoSampler* sampler = widget.Sampler();
    EXPECT_FALSE(sampler->gpuProbe);
    host.record.sysGpu = true;
    widget.Start();
    EXPECT_EQ(widget.Sampler(), sampler);
    EXPECT_TRUE(sampler->gpuProbe);
    EXPECT_TRUE(sampler->HasGpuProbe());
    EXPECT_EQ(sampler->cpuRing.count, 2);
    host.record.sysGpu = false;
    widget.Start();
    EXPECT_FALSE(sampler->HasGpuProbe());
}

TEST(SysInfoWidgetOnThisMachine, PaintsWithTheMachinesOwnCalls) {
    widgettest::TestWidgetHost host;
    host.body = RECT{0, 0, 300, 240};
    host.record.sysGpu = true;
    host.record.sysTemp = true;
    korv::SysInfoWidget widget{host};
    widget.Start();
    fw::MemoryDc dib(310, 250);
    widget.Paint(dib.Hdc(), host.body, korv::WidgetColors{kText, kBack, kAccent});
    GdiFlush();
    EXPECT_GT(korvtest::CountDiffering(dib, host.body, 0), 0) << "at least the CPU and memory rows";
    widget.Stop();
}

}  // namespace
