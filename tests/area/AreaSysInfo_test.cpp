// A system-information area with its widget: its body shows the rows, a
// click on a row of the real window opens the detail popup beside it, and
// the settings dialog starts the widget again with the new interval and
// probes. The machine's own calls run here.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "areahost/AreaMessages.h"
#include "fw/MemoryDc.h"
#include "support/Pixels.h"
#include "widgets/sysinfo/SysDetailWnd.h"
#include "widgets/sysinfo/SysInfoWidget.h"

#include <gtest/gtest.h>

namespace {

using korv::SysDetailWnd;

void Send(CAreaWnd& area, UINT msg, UINT keys, POINT p) { SendMessageW(area.Hwnd(), msg, keys, MAKELPARAM(p.x, p.y)); }

TEST(AreaSysInfo, TheBodyShowsItsRowsAndARowOpensItsPopup) {
    auto area = areatest::MakeArea(areatest::Record(L"sysinfo", RECT{100, 100, 400, 300}));
    ASSERT_TRUE(area);
    auto* widget = dynamic_cast<korv::SysInfoWidget*>(&area->AreaWidget());
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->Sampler()) << "started with the area";
    const RECT body = area->BodyRect();
    const auto dib = areatest::Paint(*area);
    EXPECT_GT(korvtest::CountDiffering(*dib, body, korvtest::Rgb(area->ResolveColors().bodyTop)), 0);
    EXPECT_TRUE(areatest::SaveScreenshot(*dib, L"sysinfo-area"));

    // The memory row, the second of the body.
    const POINT p{body.left + 40, body.top + area->Scale(4 + 36 + 18)};
    Send(*area, WM_LBUTTONDOWN, MK_LBUTTON, p);
    Send(*area, WM_LBUTTONUP, 0, p);
    ASSERT_TRUE(SysDetailWnd::Open());
    EXPECT_EQ(SysDetailWnd::Open()->Metric(), 1);
    RECT popup{};
    GetWindowRect(SysDetailWnd::Open()->Hwnd(), &popup);
    const RECT frame = areatest::WindowRectOf(*area);
    EXPECT_EQ(popup.left, frame.right + area->Scale(8));
    EXPECT_EQ(popup.top, frame.top);
    fw::MemoryDc picture(popup.right - popup.left, popup.bottom - popup.top);
    SysDetailWnd::Open()->Paint(picture.Hdc());
    EXPECT_TRUE(areatest::SaveScreenshot(picture, L"sysinfo-popup"));
    // The popup does not follow its area: it stays when the area goes.
    area.reset();
    EXPECT_TRUE(SysDetailWnd::Open());
    SysDetailWnd::Close();
}

TEST(AreaSysInfo, TheSettingsStartTheWidgetAgainWithTheirInterval) {
    auto area = areatest::MakeArea(areatest::Record(L"sysinfo", RECT{100, 100, 400, 300}));
    ASSERT_TRUE(area);
    auto* widget = dynamic_cast<korv::SysInfoWidget*>(&area->AreaWidget());
    ASSERT_TRUE(widget);
    const korv::SysInfoSampler* sampler = widget->Sampler();
    const int samples = sampler->cpuRing.count;
    area->Host().runSettingsDialog = [](korv::AreaCfg& copy, HWND, const std::wstring&) {
        copy.sysIntervalSec = 5;
        copy.sysGpu = true;
        copy.sysStyle = 3;
        return true;
    };
    area->ShowSettings();
    EXPECT_EQ(area->Config().sysStyle, 3);
    EXPECT_EQ(area->TimerPeriod(korv::area::kTimerSystemInfo), 5000u);
    EXPECT_EQ(widget->Sampler(), sampler);
    EXPECT_TRUE(sampler->gpuProbe);
    EXPECT_EQ(sampler->cpuRing.count, samples + 1) << "one sample at the start again";
}

}  // namespace
