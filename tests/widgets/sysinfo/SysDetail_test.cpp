// The detail popup of a system-information row: its lines for every metric
// and the plain-text summary as tables, its place beside the area, its bars
// by the pixels of a paint, and with real windows and messages how a click on
// a row opens, closes and switches it, what closes it, how it refreshes, and
// "Copy system data" read back from the clipboard.
#include "widgets/sysinfo/SysDetailPaint.h"
#include "widgets/sysinfo/SysDetailText.h"
#include "widgets/sysinfo/SysDetailWnd.h"
#include "widgets/sysinfo/SysInfoWidget.h"
#include "widgets/sysinfo/SystemSummary.h"
#include "widgets/sysinfo/SystemTools.h"

#include "areahost/AreaCommandIds.h"
#include "core/LocalZone.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/MemoryDc.h"
#include "support/LogScope.h"
#include "support/Pixels.h"
#include "support/UiLanguage.h"
#include "widgets/WidgetTestHost.h"
#include "widgets/sysinfo/FakeSysPlatform.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using korv::DetailLine;
using korv::SysDetailWnd;
using korvtest::Rgb;
using korvtest::RgbAt;
using sysinfotest::FakePlatform;

// "kind|label|value|bar" per line, the bar for bar lines only.
std::vector<std::wstring> Texts(const std::vector<DetailLine>& lines) {
    // The kind goes in as its number, so the expected texts below read 0 for a heading, 1 for a
    // label with its value, 2 for a bar and 3 for a spacer.
    std::vector<std::wstring> texts;
    for (const DetailLine& l : lines) {
        std::wstring t = std::to_wstring(l.kind) + L"|" + l.label + L"|" + l.value;
        // The cast cuts the fraction off while the value text is rounded: a load of 99.6 gives
        // "100 %" as text and 99 as bar, so the two numbers in an expected line may differ by one.
        if (l.kind == DetailLine::kBar) t += L"|" + std::to_wstring(static_cast<int>(l.bar));
        texts.push_back(t);
    }
    return texts;
}

// The lines every metric's detail ends with, built from Machine(). The uptime of 90061 s is 86400
// + 3600 + 60 + 1, so it reads 1 day, 1 hour and 1 minute, and the last second is dropped.
const std::vector<std::wstring> kSystemBlock = {L"3||", L"0|System|", L"1|Computer|BOX",
                                                L"1|Operating system|Windows 11 Pro", L"1|Uptime|1 days 1 h 1 min"};

// Takes the list by value, so a test can pass a braced list and get it back with the system block
// appended.
std::vector<std::wstring> WithSystemBlock(std::vector<std::wstring> lines) {
    lines.insert(lines.end(), kSystemBlock.begin(), kSystemBlock.end());
    return lines;
}

// Facts with round numbers: 12 GB of 24 GB committed, 3600 MHz for "3.60 GHz". Core loads and
// adapters are left empty, so a test that needs them sets them itself.
korv::MachineInfo Machine() {
    korv::MachineInfo m;
    m.computerName = L"BOX";
    m.windowsVersion = L"Windows 11 Pro";
    m.uptime = 90061;
    m.cpuName = L"Example CPU";
    m.logicalProcessors = 8;
    m.physicalCores = 4;
    m.clockMhz = 3600;
    m.memTotal = 16ULL << 30;
    m.memAvailable = 4ULL << 30;
    m.commitLimit = 24ULL << 30;
    m.commitAvailable = 12ULL << 30;
    return m;
}

// Pins the language and the number format, because the expected texts hold English words and a
// decimal point. Without the two members the results would follow the settings of the machine that
// runs the test.
class DetailText : public testing::Test {
protected:
    korvtest::UiLanguage m_english{L"en"};
    korv::DateFormatSeam m_locale{L"en-US"};
};

// First the state before anything was measured: the empty core loads and the empty process list
// each give a "measuring …" line under their heading instead of leaving the section out.
TEST_F(DetailText, CpuBeforeAndAfterTheMeasurements) {
    korv::SysDetailFacts f;
    f.metric = korv::kMetricCpu;
    f.values.cpuPercent = 40.5;
    f.machine = Machine();
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)),
              WithSystemBlock({L"0|CPU|", L"1|Model|Example CPU", L"1||4 cores, 8 logical processors",
                               L"1|Clock speed|3.60 GHz", L"3||", L"2|Total|41 %|40", L"3||", L"0|Load per core|",
                               L"1||measuring …", L"3||", L"0|Highest CPU load|", L"1||measuring …"}));
    f.machine.coreLoads = {12.4, 99.6};
    f.machine.physicalCores = 0;  // unknown: the logical processors stand in
    // An unknown clock drops its whole line, whereas the empty model name below keeps its line and
    // reads "not available".
    f.machine.clockMhz = 0;
    f.machine.cpuName.clear();
    // The number after the name is the count of processes merged under it. It is shown for 3 and
    // left out for 1; the load is rounded to one decimal, 12.46 to 12.5.
    f.topByCpu = {{L"svchost.exe", 3, 12.46, 0}, {L"app.exe", 1, 3.0, 0}};
    EXPECT_EQ(
        Texts(korv::FormatSysInfoDetail(f)),
        WithSystemBlock({L"0|CPU|", L"1|Model|not available", L"1||8 cores, 8 logical processors", L"3||",
                         L"2|Total|41 %|40", L"3||", L"0|Load per core|", L"2|Core 1|12 %|12", L"2|Core 2|100 %|99",
                         L"3||", L"0|Highest CPU load|", L"1|svchost.exe (3 processes)|12.5 %", L"1|app.exe|3.0 %"}));
}

// Used and available memory come from the sampled values, not from the machine facts: 16 - 6 gives
// 10.0 GB although Machine() says 4 GB are available. The percentage is memLoad as given, not
// worked out from the sizes. The commit line does use the machine facts: 24 - 12 = 12 GB.
TEST_F(DetailText, MemoryWithCommitAndProcesses) {
    korv::SysDetailFacts f;
    f.metric = korv::kMetricMemory;
    f.values.memTotal = 16ULL << 30;
    f.values.memUsed = 6ULL << 30;
    f.values.memLoad = 37;
    f.machine = Machine();
    f.topByMemory = {{L"big.exe", 1, 0, 1536ULL << 20}};
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)),
              WithSystemBlock({L"0|Memory|", L"2|In use|6.0 GB  (37 %)|37", L"1|Available|10.0 GB",
                               L"1|Installed|16.0 GB", L"1|Committed (with page file)|12.0 GB / 24.0 GB", L"3||",
                               L"0|Highest memory use|", L"1|big.exe|1.5 GB"}));
    // With the commit line gone the rest moves up by one: heading, three memory lines, the spacer
    // at index 4, the process heading, and at index 6 the placeholder for the empty process list.
    f.machine.commitLimit = 0;
    f.topByMemory.clear();
    const auto lines = Texts(korv::FormatSysInfoDetail(f));
    EXPECT_EQ(lines[4], L"3||") << "no commit line without a commit limit";
    EXPECT_EQ(lines[6], L"1||measuring …");
}

// Without valid rates the Received and Sent lines are missing altogether, and an empty adapter
// list is answered by a sentence under the heading.
TEST_F(DetailText, NetworkAdaptersAndRates) {
    korv::SysDetailFacts f;
    f.metric = korv::kMetricNetwork;
    f.machine = Machine();
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)),
              WithSystemBlock({L"0|Network|", L"3||", L"0|Connections|", L"1||No network connection."}));
    f.values.netValid = true;
    // The rate is in bytes per second: 1536 * 8 = 12288 bits, divided by 1000 and rounded to "12.3
    // Kbit/s".
    f.values.rxRate = 1536;
    f.values.txRate = 0;
    f.options.bits = true;
    // Each address gets a line of its own with an empty label. A link speed of 0 leaves the value
    // empty, but the adapter is still listed.
    f.machine.adapters = {{L"Ethernet", {L"192.168.1.20", L"fe80::1"}, 1000000000}, {L"Wi-Fi", {}, 0}};
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)),
              WithSystemBlock({L"0|Network|", L"1|Received|12.3 Kbit/s", L"1|Sent|0 bit/s", L"3||", L"0|Connections|",
                               L"1|Ethernet|1000 Mbit/s", L"1||192.168.1.20", L"1||fe80::1", L"1|Wi-Fi|"}));
}

// The power text is chosen in order: charging comes before plugged in, as the first case has both
// set. On battery the time left is shown if it is known, 7500 s being 2 h 5 min, and otherwise
// just "on battery". A negative percentage removes the charge line with its bar.
TEST_F(DetailText, BatteryPowerStates) {
    struct Case {
        int percent, seconds;
        bool charging, onAc;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {80, -1, true, true, {L"0|Battery|", L"2|Charge|80 %|80", L"1|Power|charging"}},
        {100, -1, false, true, {L"0|Battery|", L"2|Charge|100 %|100", L"1|Power|plugged in"}},
        {40, 7500, false, false, {L"0|Battery|", L"2|Charge|40 %|40", L"1|Power|2 h 5 min left"}},
        {-1, 0, false, false, {L"0|Battery|", L"1|Power|on battery"}},
    };
    for (const Case& c : cases) {
        korv::SysDetailFacts f;
        f.metric = korv::kMetricBattery;
        f.machine = Machine();
        f.values.hasBattery = true;
        f.values.batteryPercent = c.percent;
        f.values.batterySecondsLeft = c.seconds;
        f.values.charging = c.charging;
        f.values.onAc = c.onAc;
        EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)), WithSystemBlock(c.lines)) << c.percent;
    }
}

// "not available" stands for the whole section and appears when neither the GPU nor the
// temperature has a reading. With a temperature alone it is gone, and that one line remains.
TEST_F(DetailText, GraphicsAndOtherMetrics) {
    korv::SysDetailFacts f;
    f.metric = korv::kMetricGraphics;
    f.machine = Machine();
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)), WithSystemBlock({L"0|Graphics|", L"1||not available"}));
    f.values.gpuValid = true;
    f.values.gpuPercent = 33.4;
    f.values.gpuDedicated = 512ULL << 20;
    f.values.tempValid = true;
    f.values.temperature = 61.6;
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)),
              WithSystemBlock(
                  {L"0|Graphics|", L"2|Total|33 %|33", L"1|Graphics memory in use|512.0 MB", L"1|Temperature|62 °C"}));
    f.values.gpuValid = false;
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)), WithSystemBlock({L"0|Graphics|", L"1|Temperature|62 °C"}));
    // A number outside the known metrics gives no section of its own and leaves the system block.
    f.metric = 9;
    EXPECT_EQ(Texts(korv::FormatSysInfoDetail(f)), kSystemBlock);
}

// Seconds are cut off, not rounded: 3599 s stays at 59 minutes and 86399 s at 23 h 59 min. Days
// are not mentioned below a full day, and a negative uptime means unknown.
TEST_F(DetailText, UptimeAndMissingTexts) {
    struct Case {
        int64_t seconds;
        const wchar_t* text;
    };
    for (const Case& c : {Case{-1, L"not available"}, Case{0, L"0 h 0 min"}, Case{3599, L"0 h 59 min"},
                          Case{86399, L"23 h 59 min"}, Case{90061, L"1 days 1 h 1 min"}})
        EXPECT_EQ(korv::FormatUptime(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(korv::OrNotAvailable(L""), L"not available");
    EXPECT_EQ(korv::OrNotAvailable(L"x"), L"x");
    // Set on top of the fixture's English, to show that the text is looked up at the call and not
    // kept from the first use.
    korvtest::UiLanguage german(L"de");
    EXPECT_EQ(korv::OrNotAvailable(L""), L"nicht verfügbar");
}

// Here the used memory comes from the machine facts, 16 - 4 = 12.0 GB, and its percentage from the
// sampled values. An adapter without a name goes under "Network", and one with neither address nor
// speed keeps its bare label with the space after the colon.
TEST_F(DetailText, SummaryOfTheMachineAndTheValues) {
    korv::MachineInfo m = Machine();
    m.adapters = {{L"Ethernet", {L"192.168.1.20", L"fe80::1"}, 1000000000}, {L"", {}, 100000000}, {L"Wi-Fi", {}, 0}};
    korv::SysInfoValues v;
    v.cpuPercent = 12.5;
    v.memLoad = 75;
    EXPECT_EQ(korv::FormatSysInfoSummary(m, v),
              L"Computer: BOX\r\n"
              L"Operating system: Windows 11 Pro\r\n"
              L"Uptime: 1 days 1 h 1 min\r\n"
              L"CPU: Example CPU, 4 cores, 8 logical processors, 3.60 GHz\r\n"
              L"Total: 13 %\r\n"
              L"Memory: 12.0 GB / 16.0 GB (75 %)\r\n"
              L"Ethernet: 192.168.1.20, fe80::1, 1000 Mbit/s\r\n"
              L"Network: 100 Mbit/s\r\n"
              L"Wi-Fi: \r\n");
    // Facts that were never filled in: the uptime also reads "not available" and not "0 h 0 min",
    // sizes and loads fall to 0, and no adapter line is written.
    korv::MachineInfo empty;
    EXPECT_EQ(korv::FormatSysInfoSummary(empty, korv::SysInfoValues{}),
              L"Computer: not available\r\n"
              L"Operating system: not available\r\n"
              L"Uptime: not available\r\n"
              L"CPU: not available\r\n"
              L"Total: 0 %\r\n"
              L"Memory: 0 B / 0 B (0 %)\r\n");
}

// The gap to the area is 8 pixels at 96 dpi and 12 at 144, while the popup size is taken as pixels
// already. On the right the popup starts at 400 + 8 = 408; from 1508 it would end at 1888, past
// 1600, so it goes to 1200 - 8 - 380 = 812. At the bottom it is pushed up to 1000 - 300 = 700.
TEST(SysDetailPosition, BesideTheAreaInsideTheWorkArea) {
    struct Case {
        RECT anchor;
        UINT dpi;
        POINT at;
    };
    const RECT work{0, 0, 1600, 1000};
    const SIZE size{380, 300};
    const Case cases[] = {
        {RECT{100, 100, 400, 300}, 96, POINT{408, 100}},
        // Too close to the right edge: the popup goes to the left of the area.
        {RECT{1200, 100, 1500, 300}, 96, POINT{812, 100}},
        {RECT{1200, 100, 1500, 300}, 144, POINT{808, 100}},
        // No room on either side: kept inside the work area.
        {RECT{200, 100, 1500, 300}, 96, POINT{0, 100}},
        {RECT{1300, 100, 1600, 300}, 96, POINT{912, 100}},
        // Near the bottom it moves up; above the top it moves down.
        {RECT{100, 900, 400, 990}, 96, POINT{408, 700}},
        {RECT{100, -50, 400, 200}, 96, POINT{408, 0}},
    };
    for (const Case& c : cases) {
        const POINT at = korv::SysDetailPosition(c.anchor, work, size, c.dpi);
        EXPECT_EQ(at.x, c.at.x) << korvtest::Text(c.anchor) << " @" << c.dpi;
        EXPECT_EQ(at.y, c.at.y) << korvtest::Text(c.anchor) << " @" << c.dpi;
    }
}

TEST(SysDetailSize, FromTheLinesAt96And144Dpi) {
    std::vector<DetailLine> lines;
    korv::AddHeading(lines, L"h");
    korv::AddLine(lines, L"l", L"v");
    korv::AddBarLine(lines, L"b", L"v", 5);
    korv::AddSpacer(lines);
    EXPECT_EQ(korv::SysDetailSize(lines, 96).cx, 380);
    EXPECT_EQ(korv::SysDetailSize(lines, 96).cy, 20 + 26 + 20 + 30 + 8);
    EXPECT_EQ(korv::SysDetailSize(lines, 144).cx, 570);
    EXPECT_EQ(korv::SysDetailSize(lines, 144).cy, 30 + 39 + 30 + 45 + 12);
}

// A battery bar is judged by the missing part: 20 % charge is 80 % missing and warns, 5 % is 95 %
// missing and is critical. A load is judged as it is; 75 is still normal and 76 warns. Reading
// pixels shows that the metric handed to the painter makes this difference.
TEST(PaintSysDetail, BatteryBarsByWhatIsMissingAndLoadBarsByTheThresholds) {
    struct Case {
        int metric;
        double bar;
        COLORREF color;
    };
    const Case cases[] = {
        {korv::kMetricBattery, 95, korv::kDetailBarNormal}, {korv::kMetricBattery, 20, korv::kSysWarning},
        {korv::kMetricBattery, 5, korv::kSysCritical},      {korv::kMetricCpu, 75, korv::kDetailBarNormal},
        {korv::kMetricCpu, 76, korv::kSysWarning},          {korv::kMetricCpu, 91, korv::kSysCritical},
    };
    for (const UINT dpi : {96u, 144u}) {
        for (const bool dark : {false, true}) {
            for (const Case& c : cases) {
                std::vector<DetailLine> lines;
                korv::AddHeading(lines, L"x");
                korv::AddBarLine(lines, L"y", L"z", c.bar);
                const SIZE size = korv::SysDetailSize(lines, dpi);
                fw::MemoryDc dib(size.cx, size.cy);
                const RECT client{0, 0, size.cx, size.cy};
                korv::PaintSysDetail(dib.Hdc(), client, lines, korv::SysDetailLook{c.metric, dpi, dark, {}});
                // GDI may still hold the drawing calls in its batch. They must be carried out
                // before the pixels are read straight from the bitmap memory.
                GdiFlush();
                const korv::SysDetailPalette palette = korv::SysDetailPaletteOf(dark);
                auto s = [dpi](int v) { return fw::ScaleForDpi(v, dpi); };
                // Top margin plus heading gives the top of the bar line. Each part is scaled by
                // itself and then added, since scaling the sum could round to another pixel.
                const int barTop = s(10) + s(26);
                // The bar begins 21 units below the top of its line and is 5 high, so this is its
                // middle row: 36 + 21 + 2 = 59 at 96 dpi.
                const int y = barTop + s(21) + s(5) / 2;
                const std::string what = std::to_string(c.metric) + " " + std::to_string(int(c.bar)) + " @" +
                                         std::to_string(dpi) + (dark ? " dark" : " light");
                // One pixel inside the left end, which even the 5 % bar covers: at 96 dpi the
                // track is 380 - 28 = 352 pixels wide and 5 % of it is about 17.
                EXPECT_EQ(RgbAt(dib, s(14) + 1, y), Rgb(c.color)) << what;
                // Near the right end, which even the 95 % bar leaves free, so the empty track
                // shows here in every case.
                EXPECT_EQ(RgbAt(dib, size.cx - s(14) - 2, y), Rgb(palette.track)) << what;
                EXPECT_EQ(RgbAt(dib, 0, 0), Rgb(palette.border)) << what;
                // Three pixels above the lower edge lies in the bottom margin, inside the border
                // and below the bar, so nothing but the background can show.
                EXPECT_EQ(RgbAt(dib, size.cx / 2, size.cy - 3), Rgb(palette.background)) << what;
            }
        }
    }
}

// A widget on a real, visible stand-in for its area window; the popup's and
// the copy's samplers read the same platform answers through the seam.
class DetailPopup : public testing::Test {
protected:
    void SetUp() override {
        // Static, because the time of the last close outlives the fixture. If each test began at
        // the same tick, its first click could fall into the 400 ms after the close in the test
        // before.
        static uint64_t base = 0;
        base += 10000000;  // far from any close of an earlier test
        m_tick = base;
        platform.computerName = L"BOX";
        platform.memory = korv::MemoryStatus{16ULL << 30, 4ULL << 30, 75, 0, 0};
        // Plugged in and charging at 50 % with the time left unknown. This gives the battery row,
        // the third one after CPU and memory, which Click(2) relies on.
        platform.power = korv::PowerStatus{1, 8, 50, 0xFFFFFFFF};
        platform.times = korv::SystemTimes{0, 0, 0};
        // Two processes of one name, so that the popup has something to merge: their 1000 and 3000
        // bytes appear as one entry of 3.9 KB.
        platform.processes = std::vector<korv::ProcessEntry>{{4, L"svchost.exe"}, {5, L"svchost.exe"}};
        platform.facts[4] = korv::ProcessFacts{true, 1, 100, true, 1000};
        platform.facts[5] = korv::ProcessFacts{true, 2, 100, true, 3000};
        platform.coreTimes = std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}, {0, 0}};
        // Creates the window, so it has to come before the handle is given to the host and before
        // the widget starts.
        Anchor(RECT{100, 100, 400, 300});
        host.window = m_window;
        host.body = RECT{0, 0, 300, 200};
        widget.Start();
    }
    void TearDown() override {
        // The popup is reached through static functions and does not belong to the fixture, so it
        // must be closed here or it would still be open in the next test.
        SysDetailWnd::Close();
        widget.Stop();
        DestroyWindow(m_window);
        // Null in the tests that made no second window; the call then just fails.
        DestroyWindow(m_other);
    }

    // The first call creates the window and later ones only move it, so the handle given to the
    // host stays valid. It is shown without being activated, which keeps the focus out of the
    // placement.
    void Anchor(const RECT& r) {
        if (!m_window)
            m_window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
        SetWindowPos(m_window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Pressed and released on the row.
    void Click(int row) {
        // Rows are 36 pixels high and start at 4, so this is the middle of the row: y = 22 for row
        // 0, 58 for row 1.
        const POINT p{50, 4 + row * 36 + 18};
        widget.OnMouse(WM_LBUTTONDOWN, p, 0);
        // The release is reported as handled even when the click opens nothing, as within the 400
        // ms after a close.
        EXPECT_TRUE(widget.OnMouse(WM_LBUTTONUP, p, 0));
    }
    // -1 for no popup, since 0 is already the number of the CPU metric.
    int OpenMetric() const { return SysDetailWnd::Open() ? SysDetailWnd::Open()->Metric() : -1; }
    // Needs an open popup, because the result of Open() is used unchecked; the tests assert that
    // first.
    RECT PopupRect() const {
        RECT r{};
        GetWindowRect(SysDetailWnd::Open()->Hwnd(), &r);
        return r;
    }
    RECT WorkArea() const {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &info);
        return info.rcWork;
    }

    uint64_t m_tick = 0;
    // Lets a test move time by changing m_tick. The sampled measurements run on the separate
    // platform.tick, so a test about refreshing advances that one too.
    fw::ClockSeam m_clock{[this] { return m_tick; }, nullptr};
    korvtest::UiLanguage m_english{L"en"};
    FakePlatform platform;
    // Members are built in this order and destroyed in reverse: the fake platform exists before
    // the seam points to it, and the seam is in place for the whole life of the widget.
    korv::SysPlatformSeam seam{&platform};
    widgettest::TestWidgetHost host;
    korv::SysInfoWidget widget{host};
    HWND m_window = nullptr;
    HWND m_other = nullptr;
};

TEST_F(DetailPopup, ARowOpensItsMetricAndTheSameRowClosesIt) {
    Click(1);
    ASSERT_EQ(OpenMetric(), korv::kMetricMemory);
    const HWND popup = SysDetailWnd::Open()->Hwnd();
    wchar_t cls[64] = {};
    GetClassNameW(popup, cls, 64);
    EXPECT_STREQ(cls, L"KorvSysDetail");
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_TRUE(GetWindowLongW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
    const std::vector<DetailLine>& lines = SysDetailWnd::Open()->Lines();
    // An assertion that ends the test, because the entries up to index 6 are read next. With a
    // commit limit of 0 there is no commit line, so index 6 is the first process.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].label, L"Memory");
    EXPECT_EQ(lines[1].value, L"12.0 GB  (75 %)");
    // The memory popup lists its processes at once: two of one name.
    EXPECT_EQ(lines[6].label, L"svchost.exe (2 processes)");
    EXPECT_EQ(lines[6].value, L"3.9 KB");

    Click(1);
    EXPECT_EQ(OpenMetric(), -1);
    // Closing destroys the window and does not merely hide it.
    EXPECT_FALSE(IsWindow(popup));
    // Within 400 ms of its close the same row does not open it again.
    m_tick += 399;
    Click(1);
    EXPECT_EQ(OpenMetric(), -1);
    // Now exactly 400 ms after the close the click works again. The ignored click in between has
    // not restarted the wait.
    m_tick += 1;
    Click(1);
    EXPECT_EQ(OpenMetric(), korv::kMetricMemory);
    // Another row switches at once.
    Click(0);
    EXPECT_EQ(OpenMetric(), korv::kMetricCpu);
    // A quick second click on the row comes as a double click and closes it.
    widget.OnMouse(WM_LBUTTONDBLCLK, POINT{50, 22}, 0);
    // Windows sends the double-click message in place of the second press, so the widget has to
    // take it as a press for this release to count as a click.
    widget.OnMouse(WM_LBUTTONUP, POINT{50, 22}, 0);
    EXPECT_EQ(OpenMetric(), -1);
    // Steps past the 400 ms, as the CPU row itself was just closed and is to be opened again.
    m_tick += 1000;
    Click(0);
    // Released elsewhere than pressed: no click.
    widget.OnMouse(WM_LBUTTONDOWN, POINT{50, 22}, 0);
    // Pressed at 22 in row 0 and released at 58 in row 1, so the CPU popup stays and the memory
    // popup does not replace it.
    widget.OnMouse(WM_LBUTTONUP, POINT{50, 58}, 0);
    EXPECT_EQ(OpenMetric(), korv::kMetricCpu);
    // Below the rows: nothing.
    widget.OnMouse(WM_LBUTTONDOWN, POINT{50, 150}, 0);
    // Three rows end at 4 + 3 * 36 = 112. The point at 150 is still in the body, which is 200
    // high, but on no row.
    widget.OnMouse(WM_LBUTTONUP, POINT{50, 150}, 0);
    EXPECT_EQ(OpenMetric(), korv::kMetricCpu);
    // Above the first row, which starts at 4.
    EXPECT_FALSE(widget.OnSysInfoClick(POINT{50, 2}));
    EXPECT_FALSE(widget.OnSysInfoClick(POINT{350, 22})) << "outside the body";
}

TEST_F(DetailPopup, TheBatteryRowAndTheTemperatureRowOpenTheirMetrics) {
    Click(2);
    EXPECT_EQ(OpenMetric(), korv::kMetricBattery);
    SysDetailWnd::Close();
    host.record.sysTemp = true;
    widget.Start();
    widget.Start();  // the second collection gives the reading
    // The fake keeps counter values under the handle it gave out when the path was added, so the
    // counter must have been added by a Start before this lookup finds it.
    platform.arrays[platform.added[L"\\Thermal Zone Information(*)\\Temperature"]] = {{L"tz", 320.15}};
    widget.Start();
    // Ends the test without a reading: the temperature row would then be missing and the third row
    // would be the battery.
    ASSERT_TRUE(widget.Sampler()->values.tempValid);
    Click(2);  // CPU, memory, temperature, battery
    EXPECT_EQ(OpenMetric(), korv::kMetricGraphics);
}

// Each popup here is opened from a different row, so the clock need not be moved between a close
// and the next click.
TEST_F(DetailPopup, EscapeAClickInsideAndDeactivationCloseIt) {
    Click(0);
    ASSERT_TRUE(SysDetailWnd::Open());
    // SendMessageW returns after the window has handled the message, so the result can be checked
    // at once without a message loop.
    SendMessageW(SysDetailWnd::Open()->Hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(OpenMetric(), -1);
    Click(1);
    ASSERT_TRUE(SysDetailWnd::Open());
    SendMessageW(SysDetailWnd::Open()->Hwnd(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(OpenMetric(), korv::kMetricMemory) << "other keys leave it open";
    SendMessageW(SysDetailWnd::Open()->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(OpenMetric(), -1);
    Click(2);
    ASSERT_TRUE(SysDetailWnd::Open());
    // The popup has to hold the foreground first, otherwise activating another window would not
    // deactivate it and the last check would prove nothing.
    EXPECT_EQ(GetForegroundWindow(), SysDetailWnd::Open()->Hwnd());
    // Kept in the fixture so that TearDown destroys it even if a check fails.
    m_other =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 700, 600, 50, 50, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(m_other);
    EXPECT_EQ(OpenMetric(), -1) << "another window took the focus";
}

TEST_F(DetailPopup, PlacedBesideTheAreaAndInsideTheWorkArea) {
    Click(0);
    ASSERT_TRUE(SysDetailWnd::Open());
    RECT r = PopupRect();
    EXPECT_EQ(r.left, 408);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right - r.left, 380);
    SysDetailWnd::Close();

    const RECT work = WorkArea();
    // An area of 300 by 60 in the lower right corner, worked out from the real work area because
    // the screen of the test machine is not known. It forces both moves at once, to the left and
    // up.
    Anchor(RECT{work.right - 300, work.bottom - 60, work.right, work.bottom});
    // The same row was just closed, so the clock has to leave the 400 ms behind.
    m_tick += 1000;
    Click(0);
    ASSERT_TRUE(SysDetailWnd::Open());
    r = PopupRect();
    EXPECT_EQ(r.right, work.right - 300 - 8) << "left of an area at the right edge";
    EXPECT_EQ(r.bottom, work.bottom) << "moved up from the bottom edge";
}

TEST_F(DetailPopup, RefreshesOnItsTimerWithItsOwnSamplers) {
    Click(0);
    SysDetailWnd* popup = SysDetailWnd::Open();
    ASSERT_TRUE(popup);
    // Asks for the lines anew at each call, since a refresh may have changed them in between.
    auto has = [&](const std::wstring& label, const std::wstring& value) {
        for (const DetailLine& l : SysDetailWnd::Open()->Lines())
            if (l.label == label && l.value == value) return true;
        return false;
    };
    EXPECT_TRUE(has(L"", L"measuring …"));
    EXPECT_FALSE(has(L"Core 1", L"50 %"));
    // A second later: per-core loads; the processes are walked every second tick.
    m_tick += 1000;
    platform.tick += 1000;
    // Each pair is idle time and total time. Against the zeros from the start, core 1 was idle for
    // 50 of 100 and so is 50 % busy, and core 2 was idle throughout.
    platform.coreTimes = std::vector<std::pair<uint64_t, uint64_t>>{{50, 100}, {100, 100}};
    platform.facts[4].kernelUser = 100 + 2500000;
    // The timer message is sent by hand, so the test neither waits for the real timer nor depends
    // on when it fires.
    SendMessageW(popup->Hwnd(), WM_TIMER, SysDetailWnd::kRefreshTimer, 0);
    EXPECT_EQ(popup->Ticks(), 1);
    EXPECT_TRUE(has(L"Core 1", L"50 %"));
    EXPECT_TRUE(has(L"Core 2", L"0 %"));
    EXPECT_TRUE(has(L"", L"measuring …")) << "no CPU list after one tick";
    platform.tick += 1000;
    // Counted in units of 100 ns, so 5000000 more than at the start is half a second. The second
    // process gained nothing, which leaves the whole load to the first.
    platform.facts[4].kernelUser = 100 + 5000000;
    SendMessageW(popup->Hwnd(), WM_TIMER, SysDetailWnd::kRefreshTimer, 0);
    EXPECT_EQ(popup->Ticks(), 2);
    // 0.5 s of processor time in 2 s over two processors.
    EXPECT_TRUE(has(L"svchost.exe (2 processes)", L"12.5 %"));
    // Paints the pending area right now, so the paint code also runs with these refreshed lines
    // before the window is closed.
    UpdateWindow(popup->Hwnd());
}

TEST_F(DetailPopup, CopySystemDataPutsTheSummaryOnTheClipboard) {
    korvtest::LogScope log;
    ASSERT_TRUE(widget.OnMenuCommand(korv::area::kCmdCopySystemSummary));
    korv::ProcessCpuSampler fresh;
    // Built from the same fake answers and the same sampled values as the copy, so the whole text
    // can be compared and not just parts of it.
    const std::wstring expected = korv::FormatSysInfoSummary(korv::QueryMachineInfo(fresh), widget.Sampler()->values);
    // Returns an empty text if the clipboard cannot be opened or holds no text. The handle still
    // belongs to the clipboard: it is locked for reading, copied from before the clipboard is
    // closed, and not freed.
    auto clipboard = [] {
        std::wstring text;
        if (!OpenClipboard(nullptr)) return text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) text = p;
            GlobalUnlock(data);
        }
        CloseClipboard();
        return text;
    };
    EXPECT_EQ(clipboard(), expected);
    EXPECT_NE(expected.find(L"Computer: BOX\r\n"), std::wstring::npos);
    // Without a sampler the machine facts still go, with nothing measured.
    korv::CopySystemSummary(host.window, nullptr);
    const std::wstring bare = clipboard();
    EXPECT_NE(bare.find(L"Total: 0 %\r\n"), std::wstring::npos);
    EXPECT_NE(bare.find(L"(0 %)\r\n"), std::wstring::npos);
    EXPECT_EQ(log.Count(L"Systeminfo: Zwischenablage nicht verfuegbar"), 0);
    // A clipboard held open by another thread: the warning, and the old text stays.
    std::promise<bool> opened;
    std::promise<void> release;
    // The two promises fix the order: the copy starts after the thread has reported that it opened
    // the clipboard, and the thread closes it after the copy has returned.
    std::thread holder([&] {
        const bool ok = OpenClipboard(nullptr) != FALSE;
        opened.set_value(ok);
        release.get_future().wait();
        if (ok) CloseClipboard();
    });
    const bool held = opened.get_future().get();
    if (held) korv::CopySystemSummary(host.window, widget.Sampler());
    // Release and join come before the assertion, which leaves the function on failure. Destroying
    // a thread that was not joined would end the whole test program.
    release.set_value();
    holder.join();
    ASSERT_TRUE(held);
    EXPECT_EQ(log.Count(L"Systeminfo: Zwischenablage nicht verfuegbar"), 1);
    // The failed attempt carried the widget's real values, so the text without measurements can
    // only still be there if nothing was replaced.
    EXPECT_EQ(clipboard(), bare);
}

TEST_F(DetailPopup, TheMenuListsAndStartsTheToolsOfTheSystemFolder) {
    korv::WidgetMenuFacts facts;
    widget.FillMenuFacts(facts, POINT{});
    // Compared with a lookup on this machine and not with true, because a Windows installation may
    // lack one of the tools.
    EXPECT_EQ(facts.hasTaskManager, korv::SystemToolExists(L"taskmgr.exe"));
    EXPECT_EQ(facts.hasResourceMonitor, korv::SystemToolExists(L"resmon.exe"));
    EXPECT_EQ(facts.hasSystemInformation, korv::SystemToolExists(L"msinfo32.exe"));
    std::vector<std::wstring> started;
    // Records the path in place of starting the program, so no tool window opens during the test.
    // The name hides the fixture's platform seam, which stays in effect.
    korv::SystemToolSeam seam([&](const std::wstring& path) { started.push_back(path); });
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdTaskManager));
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdResourceMonitor));
    EXPECT_TRUE(widget.OnMenuCommand(korv::area::kCmdSystemInformation));
    // A command of another widget is refused and, as the list below shows, starts nothing.
    EXPECT_FALSE(widget.OnMenuCommand(korv::area::kCmdTimerLap));
    EXPECT_EQ(started,
              (std::vector<std::wstring>{korv::SystemToolPath(L"taskmgr.exe"), korv::SystemToolPath(L"resmon.exe"),
                                         korv::SystemToolPath(L"msinfo32.exe")}));
}

// Runs without the fixture and so without the fake platform. The values depend on the machine; the
// checks therefore ask only that each metric opens, has lines and gets through its refreshes and a
// paint.
TEST(DetailPopupOnThisMachine, OpensRefreshesAndPaintsWithTheMachinesOwnCalls) {
    for (const int metric : {0, 1, 2, 3, 4}) {
        korv::SysDetailOptions options;
        options.gpu = options.temperature = true;
        SysDetailWnd::Show(metric, korv::SysInfoValues{}, RECT{100, 100, 400, 300}, 96, metric % 2 == 0, options);
        ASSERT_TRUE(SysDetailWnd::Open()) << metric;
        SendMessageW(SysDetailWnd::Open()->Hwnd(), WM_TIMER, SysDetailWnd::kRefreshTimer, 0);
        // Two ticks, because the processes are walked on every second one.
        SendMessageW(SysDetailWnd::Open()->Hwnd(), WM_TIMER, SysDetailWnd::kRefreshTimer, 0);
        EXPECT_FALSE(SysDetailWnd::Open()->Lines().empty());
        UpdateWindow(SysDetailWnd::Open()->Hwnd());
        SysDetailWnd::Close();
    }
}

}  // namespace
