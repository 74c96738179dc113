// The area settings pages and the countdown's set-time dialog run for real
// from an area window: the live record takes the edited fields only after
// OK, the widget gets them and repaints, and a countdown starts anew only
// when its mode, duration or target changed.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/Texts.h"
#include "dialogs/area/AreaDlg.h"
#include "dialogs/area/CdTimeDlg.h"
#include "dialogs/area/CountdownControls.h"
#include "dialogs/area/SysCfgDlg.h"
#include "dialogs/area/WidgetCfgDlg.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::Click;
using korvtest::Type;

// What the recording widget saw: the settings it was handed and the record
// it painted with.
struct Seen {
    // Copies of the edited records, one for each OnSettingsApplied call, so the count tells how
    // often the widget was handed settings.
    std::vector<korv::AreaCfg> applied;
    // One entry per paint, read from the host's record at that moment and not from the settings
    // handed over. This is how a test can tell that the live record had already changed when the
    // widget painted.
    std::vector<bool> paintedSeconds;
    korv::WidgetHost* host = nullptr;
};

// Holds references to the host and to Seen, so both have to outlive the widget.
class RecordingWidget : public korv::Widget {
public:
    RecordingWidget(korv::WidgetHost& host, Seen& seen) : m_host(host), m_seen(seen) { seen.host = &host; }
    void Paint(HDC, const RECT&, const korv::WidgetColors&) override {
        m_seen.paintedSeconds.push_back(m_host.Record().clockSeconds);
    }
    void OnSettingsApplied(const korv::AreaCfg& edited) override { m_seen.applied.push_back(edited); }

private:
    korv::WidgetHost& m_host;
    Seen& m_seen;
};

class AreaPages : public testing::Test {
protected:
    // An area of the kind with the real dialogs; the clock's widget records,
    // every other kind keeps the library's own.
    void Make(korv::AreaCfg record) {
        korv::AreaCallbacks cb;
        // Copies each reported record, so later edits to the area cannot change what a test
        // compares.
        cb.areaChanged = [this](const korv::AreaCfg& cfg) { reported.push_back(cfg); };
        korv::AreaHost host = areatest::Host(cb);
        host.runSettingsDialog = [](korv::AreaCfg& copy, HWND parent, const std::wstring& notes) {
            return korv::areadlg::RunAreaSettingsDlg(copy, parent, notes);
        };
        host.runCountdownTimeDialog = [](korv::AreaCfg& copy, HWND parent) {
            return korv::RunCountdownTimeDlg(copy, parent);
        };
        // Only the clock gets the recorder. The null pointer returned for other kinds leaves the
        // choice of widget to the library.
        host.makeWidget = [this](const std::wstring& kind, korv::WidgetHost& h) -> std::unique_ptr<korv::Widget> {
            if (kind != L"clock") return nullptr;
            return std::make_unique<RecordingWidget>(h, seen);
        };
        area = areatest::MakeAreaWithHost(record, host);
        ASSERT_TRUE(area);
    }

    // The user in the dialog that opens next: `act` gets it (and the area
    // dialog's page, when there is one).
    void Answer(const std::function<void(HWND dialog, HWND page)>& act) {
        // Captures `act` by value because the std::function passed in is often a temporary. The
        // page is looked up as the dialog's first child of the window class L"#32770", the
        // system's dialog class, and is null when there is no such child. Each call replaces the
        // previous answer.
        handlers.modal = [act](HWND dialog) { act(dialog, FindWindowExW(dialog, nullptr, L"#32770", nullptr)); };
    }

    fw::DialogSeam::Handlers handlers;
    std::vector<korv::AreaCfg> reported;
    Seen seen;
    // Declared last and therefore destroyed first: the callbacks and the widget refer to
    // `reported` and `seen`, which must still exist while the area goes away.
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(AreaPages, TheClockTakesItsFieldsOnlyOnOkAndRepaintsWithThem) {
    korv::AreaCfg record = areatest::Record(L"clock");
    // Starts as false so that the box ticked below makes a visible difference, both when Cancel
    // has to drop it and when OK has to take it.
    record.clockSeconds = false;
    Make(record);
    Answer([](HWND dialog, HWND page) {
        korvtest::Check(page, korv::kClockSecondsId, true);
        Click(dialog, IDCANCEL);
    });
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_FALSE(area->Config().clockSeconds);
    EXPECT_TRUE(seen.applied.empty());
    EXPECT_TRUE(reported.empty()) << "Cancel reports nothing";

    Answer([](HWND dialog, HWND page) {
        korvtest::Check(page, korv::kClockSecondsId, true);
        korvtest::Check(page, korv::kClockDateId, false);
        Click(dialog, IDOK);
    });
    // Drops the paints of the first round, so the last entry checked below can only stem from the
    // time after this point.
    seen.paintedSeconds.clear();
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_TRUE(area->Config().clockSeconds);
    EXPECT_FALSE(area->Config().clockDate);
    ASSERT_EQ(seen.applied.size(), 1u);
    EXPECT_TRUE(seen.applied[0].clockSeconds);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].clockSeconds);
    // Sends a pending WM_PAINT at once; the test runs no message loop that would deliver it.
    UpdateWindow(area->Hwnd());
    // ASSERT instead of EXPECT, since back() on an empty vector is undefined.
    ASSERT_FALSE(seen.paintedSeconds.empty()) << "the widget repaints";
    EXPECT_TRUE(seen.paintedSeconds.back());
}

TEST_F(AreaPages, ARefusedPageKeepsTheAreaDialogOpenAndTheLiveRecordAsItWas) {
    korv::AreaCfg record = areatest::Record(L"html");
    record.url = L"https://example.org";
    Make(record);
    bool openAfterOk = false;
    Answer([&](HWND dialog, HWND page) {
        // A scheme without a host is the input the page refuses.
        Type(page, korv::kHtmlUrlId, L"https://");
        // SendMessageW returns only after the dialog has handled OK, so the next line sees whether
        // it stayed open.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        openAfterOk = IsWindowVisible(dialog) != FALSE;
    });
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(area->Config().url, L"https://example.org");
    EXPECT_TRUE(reported.empty());
}

TEST_F(AreaPages, SystemAreasTakeTheirClampedThresholds) {
    Make(areatest::Record(L"sysinfo"));
    Answer([](HWND dialog, HWND page) {
        // The critical threshold is entered below the warning one. The warning value stays at 95
        // and the critical one is raised from 90 to 96, one above it.
        Type(page, korv::kSysWarnId, L"95");
        Type(page, korv::kSysCritId, L"90");
        Click(dialog, IDOK);
    });
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_EQ(area->Config().sysWarn, 95);
    EXPECT_EQ(area->Config().sysCrit, 96);
    ASSERT_EQ(reported.size(), 1u);
}

// 2100-01-01 00:00 UTC: a running countdown that has not run out while the program was closed.
constexpr int64_t kEndsAt = 4102444800000;

// The remaining time and the end time differ from -1 and 0, the values of a countdown that was
// reset, so the tests can tell a kept countdown from a restarted one.
korv::AreaCfg RunningCountdown() {
    korv::AreaCfg record = areatest::Record(L"countdown");
    record.cdSeconds = 600;
    record.cdTarget = L"2030-01-01 10:00";
    record.cdRemainingMs = 123456;
    record.cdEndsAt = kEndsAt;
    return record;
}

TEST_F(AreaPages, TheCountdownStartsAnewOnlyWhenItsTimeChangedInTheSettings) {
    Make(RunningCountdown());
    Answer([](HWND dialog, HWND page) {
        Type(page, korv::kCdMessageId, L"Tee ist fertig");
        Click(dialog, IDOK);
    });
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_EQ(area->Config().cdMessage, L"Tee ist fertig");
    EXPECT_EQ(area->Config().cdRemainingMs, 123456) << "only the message changed";
    EXPECT_EQ(area->Config().cdEndsAt, kEndsAt);

    Answer([](HWND dialog, HWND page) {
        // The second preset stands for 300 seconds. That differs from the record's 600, so the
        // remaining time and the end time are reset.
        Click(page, korv::kCdPresetFirstId + 1);
        Click(dialog, IDOK);
    });
    {
        fw::DialogSeam seam(handlers);
        area->ShowSettings();
    }
    EXPECT_EQ(area->Config().cdSeconds, 300);
    EXPECT_EQ(area->Config().cdRemainingMs, -1);
    EXPECT_EQ(area->Config().cdEndsAt, 0);
    // Both OKs report, including the first, which left the countdown running.
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(AreaPages, TheSetTimeDialogOfACountdownResetsItOnlyForANewTime) {
    Make(RunningCountdown());
    Answer([](HWND dialog, HWND) { Click(dialog, IDCANCEL); });
    {
        fw::DialogSeam seam(handlers);
        area->SetCountdownTime();
    }
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(area->Config().cdRemainingMs, 123456);

    // OK without an edit still reports the record, but an equal time must leave the remaining time
    // alone.
    Answer([](HWND dialog, HWND) { Click(dialog, IDOK); });
    {
        fw::DialogSeam seam(handlers);
        area->SetCountdownTime();
    }
    EXPECT_EQ(area->Config().cdTarget, L"2030-01-01 10:00");
    EXPECT_EQ(area->Config().cdRemainingMs, 123456) << "the same time again";
    ASSERT_EQ(reported.size(), 1u);

    bool sawCaption = false;
    Answer([&](HWND dialog, HWND) {
        // Read inside the callback, because the dialog's window exists only while it is open.
        sawCaption = korvtest::TextOf(dialog) == korv::Tr(272);
        // Ticks the until button and clears the others in the id range. The target stays the same,
        // so the change of mode alone has to cause the reset.
        CheckRadioButton(dialog, korv::kCdDurationId, korv::kCdUntilId, korv::kCdUntilId);
        Click(dialog, IDOK);
    });
    {
        fw::DialogSeam seam(handlers);
        area->SetCountdownTime();
    }
    EXPECT_TRUE(sawCaption);
    EXPECT_EQ(area->Config().cdMode, L"until");
    EXPECT_EQ(area->Config().cdRemainingMs, -1);
    EXPECT_EQ(area->Config().cdEndsAt, 0);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back().cdMode, L"until");
}

TEST_F(AreaPages, OnlyCountdownAreasOpenTheSetTimeDialog) {
    Make(areatest::Record(L"stopwatch"));
    bool opened = false;
    Answer([&](HWND, HWND) { opened = true; });
    {
        fw::DialogSeam seam(handlers);
        area->SetCountdownTime();
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(reported.empty());
}

TEST_F(AreaPages, TheCountdownsSetTimeButtonOpensTheSetTimeDialog) {
    Make(RunningCountdown());
    HDC dc = CreateCompatibleDC(nullptr);
    // Empties the list of buttons first, so the one drawn next is the only entry and sits at index
    // 0.
    area->ClearWidgetButtons();
    // The memory DC still has its default 1 by 1 bitmap. The pixels do not matter here; the call
    // is made for the button rectangle it registers.
    area->DrawWidgetButtons(dc, RECT{10, 100, 210, 130}, {korv::WidgetButton{6, L"t"}}, 0);
    DeleteDC(dc);
    ASSERT_EQ(area->WidgetButtonRects().size(), 1u);
    const RECT& r = area->WidgetButtonRects()[0];
    // Mouse messages carry x in the low word and y in the high word, in client coordinates. The
    // centre is well inside the button.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    bool sawCaption = false;
    Answer([&](HWND dialog, HWND) {
        sawCaption = korvtest::TextOf(dialog) == korv::Tr(272);
        Click(dialog, IDCANCEL);
    });
    {
        fw::DialogSeam seam(handlers);
        // Press and release hit the same point, which makes a click. The modal dialog runs inside
        // these calls, so the flag is final once they return.
        SendMessageW(area->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, at);
    }
    EXPECT_TRUE(sawCaption);
    EXPECT_TRUE(reported.empty());
}

}  // namespace
