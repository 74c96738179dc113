// The rate and size texts with a German and an English decimal separator,
// given and taken from the locale; and the rows a body shows, with their
// texts, bars, colours and metrics, hidden while their values are missing.
#include "widgets/sysinfo/SysInfoFormat.h"
#include "widgets/sysinfo/SysInfoRows.h"

#include "core/LocalZone.h"
#include "support/UiLanguage.h"
#include "widgets/sysinfo/FakeSysPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sysinfotest::FakePlatform;

// Bytes go up in steps of 1024, bits in steps of 1000 after multiplying by 8: 1536 gives 12288
// bits and "12.3 Kbit/s". The smallest unit has no decimals, the others have one. The cases at
// 1023 and 1024 sit on both sides of the first step.
TEST(FormatRate, BytesAndBitsWithEitherSeparator) {
    struct Case {
        double rate;
        bool bits;
        const wchar_t* decimal;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, false, L".", L"0 B/s"},
        {0, true, L".", L"0 bit/s"},
        {1536, false, L".", L"1.5 KB/s"},
        {1536, false, L",", L"1,5 KB/s"},
        {1536, true, L".", L"12.3 Kbit/s"},
        {1536, true, L",", L"12,3 Kbit/s"},
        // 7992 bits: divided once.
        {999, true, L".", L"8.0 Kbit/s"},
        {124, true, L",", L"992 bit/s"},
        {1023, false, L",", L"1023 B/s"},
        {1024, false, L",", L"1,0 KB/s"},
        {10.0 * 1024 * 1024, false, L".", L"10.0 MB/s"},
        {125e6, true, L",", L"1,0 Gbit/s"},
        // Past the last unit the number grows.
        {125e12, true, L".", L"1000.0 Tbit/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FormatRate(c.rate, c.bits, c.decimal), c.text) << c.rate << " bits " << c.bits;
}

// Steps of 1024 again with one decimal from KB on. PB is the last unit, so 2048 PB keeps growing
// in number instead of changing unit.
TEST(FormatLocaleSize, UnitsUpToPetabytes) {
    struct Case {
        double bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"0 B"},
        {512, L"512 B"},
        {1536, L"1,5 KB"},
        {150.0 * 1024, L"150,0 KB"},
        {8.0 * 1024 * 1024 * 1024, L"8,0 GB"},
        {3.0 * 1024 * 1024 * 1024 * 1024 * 1024, L"3,0 PB"},
        {2048.0 * 1024 * 1024 * 1024 * 1024 * 1024, L"2048,0 PB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::FormatLocaleSize(c.bytes, L","), c.text) << c.bytes;
}

TEST(FormatRate, TakesTheSeparatorOfTheLocale) {
    {
        // In a block of its own, so that the German format is taken back before the English one is
        // set.
        korv::DateFormatSeam german(L"de-DE");
        EXPECT_EQ(korv::FormatRate(1536, false), L"1,5 KB/s");
        EXPECT_EQ(korv::FormatRate(1536, true), L"12,3 Kbit/s");
        EXPECT_EQ(korv::FormatLocaleSize(1536), L"1,5 KB");
    }
    korv::DateFormatSeam english(L"en-US");
    EXPECT_EQ(korv::FormatRate(1536, false), L"1.5 KB/s");
    EXPECT_EQ(korv::FormatRate(1536, true), L"12.3 Kbit/s");
}

// A value equal to a limit still belongs to the lower level: 75 keeps the accent colour and 90 is
// still a warning.
TEST(ThresholdColor, BothComparisonsAreStrict) {
    const COLORREF accent = RGB(1, 2, 3);
    EXPECT_EQ(korv::ThresholdColor(75, 75, 90, accent), accent);
    EXPECT_EQ(korv::ThresholdColor(76, 75, 90, accent), korv::kSysWarning);
    EXPECT_EQ(korv::ThresholdColor(90, 75, 90, accent), korv::kSysWarning);
    EXPECT_EQ(korv::ThresholdColor(91, 75, 90, accent), korv::kSysCritical);
}

TEST(RingPeak, LargestFilledSampleFromZero) {
    korv::SampleRing ring;
    EXPECT_EQ(korv::RingPeak(ring), 0);
    // The search starts from 0, so a negative sample cannot pull the peak below it and an empty
    // ring gives 0 as well.
    ring.Push(-5);
    EXPECT_EQ(korv::RingPeak(ring), 0);
    // Five bursts are followed by 65 small samples. This works as long as the ring holds no more
    // than 65; a larger one would still contain a burst and the peak would be 1000.
    for (int i = 0; i < 70; ++i)
        ring.Push(i < 5 ? 1000.0f : 3.0f);  // the bursts leave the ring
    EXPECT_EQ(korv::RingPeak(ring), 3);
}

// A sampler with two samples of every value the rows read.
struct Measured {
    // Declared before the sampler, which takes its address while being built.
    FakePlatform platform;
    korv::SysInfoSampler sampler{&platform};

    Measured() {
        platform.memory = korv::MemoryStatus{8ULL << 30, 6ULL << 30, 25, 0, 0};
        platform.power = korv::PowerStatus{0, 1, 60, 5400};
        platform.times = korv::SystemTimes{0, 0, 0};
        platform.interfaces = std::vector<korv::InterfaceRow>{{1, true, 6, 0, 0}};
        // The first sample is only the starting point: CPU load and network rates are differences
        // between two samples.
        sampler.Sample();
        platform.tick += 1000;
        // Idle, kernel and user time, where kernel includes idle: 60 of 100 were idle, so the load
        // is 40 %.
        platform.times = korv::SystemTimes{60, 100, 0};
        // The byte counters rose from 0 within the 1000 ms set above, so the rates equal the
        // counters: 1536 received and 1024 sent per second.
        platform.interfaces = std::vector<korv::InterfaceRow>{{1, true, 6, 1536, 1024}};
        sampler.Sample();
    }
};

std::vector<int> Metrics(const std::vector<korv::SysInfoRow>& rows) {
    std::vector<int> metrics;
    for (const korv::SysInfoRow& r : rows)
        metrics.push_back(r.metric);
    return metrics;
}

TEST(SysInfoRowsOf, TextsBarsAndColoursOfEveryRow) {
    korvtest::UiLanguage english(L"en");
    korv::DateFormatSeam locale(L"en-US");
    Measured m;
    // A reference, so the GPU and temperature values written here are what the rows read; the fake
    // was given no counters for them.
    korv::SysInfoValues& v = m.sampler.values;
    v.gpuValid = true;
    v.gpuPercent = 91.5;
    v.gpuDedicated = 512ULL << 20;
    v.tempValid = true;
    v.temperature = 47.6;
    korv::AreaCfg a;
    a.sysGpu = true;
    a.sysTemp = true;
    const COLORREF accent = RGB(0, 0, 255);
    const std::vector<korv::SysInfoRow> rows = korv::SysInfoRowsOf(m.sampler, a, accent);
    // Graphics and temperature share metric 4, and the battery comes last despite its lower
    // number. The test ends here on a mismatch, as the rows are then read by index.
    ASSERT_EQ(Metrics(rows), (std::vector<int>{0, 1, 2, 4, 4, 3}));
    EXPECT_EQ(rows[0].label, L"CPU");
    EXPECT_EQ(rows[0].value, L"40 %");
    EXPECT_EQ(rows[0].bar, 40);
    EXPECT_EQ(rows[0].color, accent);
    // The row points to the sampler's own ring and holds no copy, so the sampler must outlive the
    // rows.
    EXPECT_EQ(rows[0].first, &m.sampler.cpuRing);
    EXPECT_EQ(rows[1].value, L"2.0 GB / 8.0 GB  (25 %)");
    EXPECT_EQ(rows[1].bar, 25);
    EXPECT_EQ(rows[2].value, L"↓ 1.5 KB/s   ↑ 1.0 KB/s");
    // A negative bar means that the row has none; the network row draws its two rings instead.
    EXPECT_LT(rows[2].bar, 0);
    EXPECT_EQ(rows[2].second, &m.sampler.txRing);
    // The peak of 1536 lies far below this floor, so small traffic does not fill the graph.
    EXPECT_EQ(rows[2].graphMax, 102400) << "the floor of the network scale";
    EXPECT_EQ(rows[3].label, L"Graphics");
    EXPECT_EQ(rows[3].value, L"92 %  (512 MB)");
    // The unrounded 91.5 is above 90.
    EXPECT_EQ(rows[3].color, korv::kSysCritical);
    EXPECT_EQ(rows[4].label, L"Temperature");
    EXPECT_EQ(rows[4].value, L"48 °C");
    EXPECT_EQ(rows[4].first, nullptr);
    EXPECT_LT(rows[4].bar, 0);
    // 5400 s are 1 h 30 min.
    EXPECT_EQ(rows[5].value, L"60 %  1 h 30 min left");
    EXPECT_EQ(rows[5].bar, 60);
    EXPECT_EQ(rows[5].first, nullptr);

    v.gpuDedicated = 0;
    a.sysBits = true;
    const std::vector<korv::SysInfoRow> again = korv::SysInfoRowsOf(m.sampler, a, accent);
    EXPECT_EQ(again[3].value, L"92 %") << "no parenthesis without dedicated memory";
    // 1024 * 8 = 8192 bits, rounded to 8.2 in steps of 1000.
    EXPECT_EQ(again[2].value, L"↓ 12.3 Kbit/s   ↑ 8.2 Kbit/s");
}

TEST(SysInfoRowsOf, MissingValuesAndSwitchedOffRowsAreHidden) {
    FakePlatform p;
    // Flag 128 is the Windows value for a machine without a battery, and 255 stands for an unknown
    // charge.
    p.power = korv::PowerStatus{1, 128, 255, 0xFFFFFFFF};
    p.interfaces = std::vector<korv::InterfaceRow>{};
    korv::SysInfoSampler once(&p);
    once.Sample();
    korv::AreaCfg a;
    a.sysGpu = true;
    a.sysTemp = true;
    // One sample: no network yet; no battery, no GPU reading, no thermal zone.
    EXPECT_EQ(Metrics(korv::SysInfoRowsOf(once, a, 0)), (std::vector<int>{0, 1}));
    Measured m;
    // Network and battery are measured in this sampler, so CPU and network are missing here
    // because they are switched off. Graphics and temperature are still switched on but have no
    // reading.
    a.sysCpu = false;
    a.sysNet = false;
    EXPECT_EQ(Metrics(korv::SysInfoRowsOf(m.sampler, a, 0)), (std::vector<int>{1, 3}));
    a.sysRam = false;
    a.sysBattery = false;
    EXPECT_TRUE(korv::SysInfoRowsOf(m.sampler, a, 0).empty());
}

// On battery the missing charge decides the colour, so 20 % warns and 5 % is critical. On mains
// power the powered colour wins even at 5 %. The time left appears if it is known: 600 s as "0 h
// 10 min left", while 0xFFFFFFFF means unknown and adds nothing.
TEST(SysInfoRowsOf, BatteryColoursAndTexts) {
    korvtest::UiLanguage english(L"en");
    struct Case {
        uint8_t ac, flag, percent;
        uint32_t life;
        COLORREF color;
        const wchar_t* text;
        double bar;
    };
    const COLORREF accent = RGB(0, 0, 255);
    const Case cases[] = {
        {0, 1, 100, 0xFFFFFFFF, accent, L"100 %", 100},
        {0, 2, 20, 0xFFFFFFFF, korv::kSysWarning, L"20 %", 20},
        {0, 4, 5, 600, korv::kSysCritical, L"5 %  0 h 10 min left", 5},
        {1, 8, 5, 0xFFFFFFFF, korv::kSysPowered, L"5 %  charging", 5},
        {1, 1, 95, 0xFFFFFFFF, korv::kSysPowered, L"95 %  plugged in", 95},
        // Unknown charge: no bar, judged as nothing missing.
        {0, 1, 255, 0xFFFFFFFF, accent, L"?", -1},
    };
    for (const Case& c : cases) {
        FakePlatform p;
        p.power = korv::PowerStatus{c.ac, c.flag, c.percent, c.life};
        korv::SysInfoSampler s(&p);
        // One sample is enough for the battery, whose state is read directly, and it also keeps
        // the network row away.
        s.Sample();
        korv::AreaCfg a;
        // Leaves the battery as the single row, which the size check below confirms before index 0
        // is used.
        a.sysCpu = a.sysRam = false;
        const std::vector<korv::SysInfoRow> rows = korv::SysInfoRowsOf(s, a, accent);
        ASSERT_EQ(rows.size(), 1u) << int(c.percent);
        EXPECT_EQ(rows[0].color, c.color) << int(c.percent);
        EXPECT_EQ(rows[0].value, c.text) << int(c.percent);
        EXPECT_EQ(rows[0].bar, c.bar) << int(c.percent);
    }
}

}  // namespace
