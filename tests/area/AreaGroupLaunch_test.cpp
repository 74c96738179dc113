// Group launch on its worker: members opened in order, the outcome's toast
// and usage, one launch at a time, and results that only count when this
// area's own worker handed them in.
#include "area/AreaOpenSupport.h"
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/GroupLaunch.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/UniqueHandle.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// A shell opener that holds every open until released.
class HeldOpens {
public:
    // The event is a manual-reset one, so a single Release lets the held open and the ones after
    // it through.
    HeldOpens()
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_seam([this](const korv::ShellOpenRequest& r) {
              // The wait has a limit, so a test that fails before Release does not block the
              // worker forever. A path containing "weg" reports a failed open, which gives two of
              // three for the fixture's group.
              WaitForSingleObject(m_release.Get(), korvtest::kWaitLimitMs);
              return r.path.find(L"weg") == std::wstring::npos;
          }) {}
    void Release() { SetEvent(m_release.Get()); }

private:
    // Declared before the seam whose function waits on it, so the event is created first and
    // closed last.
    fw::UniqueHandle m_release;
    korv::ShellOpenSeam m_seam;
};

// Each test gets an area whose only item is a group of three members, the middle one missing on
// disk. The area hands its usage records to the fixture, and the log scope counts messages per
// test.
class GroupLaunch : public testing::Test {
protected:
    void SetUp() override {
        // The language is fixed because some tests compare the toast with German literal text.
        korv::SetUiLanguage(L"de");
        korv::CloseToast();
        ASSERT_TRUE(korvtest::WriteBytes(a, "x"));
        ASSERT_TRUE(korvtest::WriteBytes(c, "x"));
        // The group file holds one path per line in UTF-8. The file for the middle path is
        // deliberately not written.
        ASSERT_TRUE(korvtest::WriteBytes(group, korv::WideToUtf8(a + L"\n" + gone + L"\n" + c + L"\n")));
        korv::AreaCallbacks cb;
        cb.recordUsage = [this](const std::vector<std::wstring>& paths) { used.push_back(paths); };
        area = areatest::MakeAreaWith(areatest::ItemsRecord({group}), cb);
        ASSERT_TRUE(area);
        // Without the group flag, OpenItem(0) would not exercise a group launch and the tests
        // would check nothing useful.
        ASSERT_TRUE(area->Items()[0].group);
    }

    // The area goes first, then the workers are waited for, so no launch of this test is still
    // running when the next one starts. The usage callback refers to the fixture, which outlives
    // the area here.
    void TearDown() override {
        area.reset();
        EXPECT_TRUE(korv::WaitForGroupLaunches(korvtest::kWaitLimitMs));
        korv::CloseToast();
    }

    // The outcome reaches the area as a posted window message, so this thread has to pump
    // messages. Just sleeping would leave the launch marked as running.
    bool WaitForResult() {
        return korvtest::PumpUntil([&] { return !area->IsGroupLaunchRunning(); });
    }

    TempDir dir;
    const std::wstring a = dir / L"a.txt";
    const std::wstring gone = dir / L"weg.txt";
    const std::wstring c = dir / L"c.txt";
    const std::wstring group = dir / L"Morgen.korvgroup";
    areatest::LogScope log;
    std::vector<std::vector<std::wstring>> used;
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(GroupLaunch, OneMissingMemberOfThreeGivesOneWarningAndTwoOfThree) {
    areatest::ShellOpens shell({gone});
    area->OpenItem(0);
    // Read before any message is pumped, so this is the toast of the start and not yet that of the
    // result.
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(412), {L"Morgen"}));
    ASSERT_TRUE(WaitForResult());
    std::vector<std::wstring> opened;
    for (const korv::ShellOpenRequest& r : shell.Calls()) {
        EXPECT_EQ(r.verb, L"open");
        // The opens run on a worker, and they are requested without an owner window.
        EXPECT_EQ(r.owner, nullptr);
        opened.push_back(r.path);
    }
    EXPECT_EQ(opened, (std::vector<std::wstring>{a, gone, c})) << "every member, in order, existing or not";
    EXPECT_EQ(log.Count(L"Gruppe: Öffnen fehlgeschlagen: " + gone), 1);
    EXPECT_EQ(log.Count(L"Gruppe: Öffnen fehlgeschlagen: " + a), 0);
    EXPECT_EQ(log.Count(L"Gruppe gestartet: Morgen (2 von 3)"), 1);
    EXPECT_EQ(korv::ToastText(), L"Gruppe „Morgen“: 2 von 3 Programmen gestartet");
    // One usage record for the whole group, holding only the members that did start.
    EXPECT_EQ(used, (std::vector<std::vector<std::wstring>>{{a, c}}));
}

TEST_F(GroupLaunch, AllStartedSaySoAndNoneStartedRecordsNothing) {
    {
        areatest::ShellOpens shell;
        area->OpenItem(0);
        ASSERT_TRUE(WaitForResult());
    }
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(413), {L"Morgen", 3}));
    ASSERT_EQ(used.size(), 1u);
    {
        areatest::ShellOpens shell({a, gone, c});
        area->OpenItem(0);
        ASSERT_TRUE(WaitForResult());
    }
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(414), {L"Morgen", 0, 3}));
    // Still the one record of the first launch: a launch in which nothing started adds no empty
    // record.
    EXPECT_EQ(used.size(), 1u);
}

// With the first open held, the launch is sure to be still running when the second request comes,
// both through OpenItem and directly through LaunchGroup. Neither may start a second worker or
// queue one, hence one usage record and one log line at the end.
TEST_F(GroupLaunch, ASecondOpenMeanwhileIsIgnored) {
    HeldOpens held;
    area->OpenItem(0);
    ASSERT_TRUE(area->IsGroupLaunchRunning());
    area->OpenItem(0);
    area->LaunchGroup(0);
    EXPECT_EQ(korv::RunningGroupLaunches(), 1);
    held.Release();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(used, (std::vector<std::vector<std::wstring>>{{a, c}}));
    EXPECT_EQ(log.Count(L"Gruppe gestartet: Morgen (2 von 3)"), 1);
    EXPECT_TRUE(korv::WaitForGroupLaunches(korvtest::kWaitLimitMs));
    EXPECT_EQ(korv::RunningGroupLaunches(), 0);
}

// The message's lParam is a token that the area has to recognise as its own. An unknown value must
// not end the running launch, and a value already handled must have no second effect.
TEST_F(GroupLaunch, ForgedStaleAndRepeatedResultsShowAndFreeNothing) {
    HeldOpens held;
    area->OpenItem(0);
    // While the launch runs, a result from anywhere else counts for nothing.
    for (LPARAM forged : {LPARAM{0}, LPARAM{1}, LPARAM{0x12345678}})
        SendMessageW(area->Hwnd(), korv::area::kMsgGroupLaunched, 0, forged);
    // SendMessageW to a window of the same thread returns only after the message was handled, so
    // the state can be checked at once.
    EXPECT_TRUE(area->IsGroupLaunchRunning());
    EXPECT_TRUE(used.empty());

    held.Release();
    // The posted result is looked at in the queue, before it is handled.
    MSG posted{};
    const ULONGLONG deadline = GetTickCount64() + korvtest::kWaitLimitMs;
    // PM_NOREMOVE leaves the message in the queue, so WaitForResult below still delivers it to the
    // area. The wait of at most 20 ms per round keeps the loop checking its deadline. If nothing
    // arrives, the message number stays 0 and the assertion after the loop fails.
    while (!PeekMessageW(&posted, area->Hwnd(), korv::area::kMsgGroupLaunched, korv::area::kMsgGroupLaunched,
                         PM_NOREMOVE) &&
           GetTickCount64() < deadline)
        MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_POSTMESSAGE, 0);
    ASSERT_EQ(posted.message, korv::area::kMsgGroupLaunched);
    const LPARAM token = posted.lParam;
    EXPECT_NE(token, 0);
    ASSERT_TRUE(WaitForResult());
    ASSERT_EQ(used.size(), 1u);

    // An unrelated toast serves as a marker: if the spent token were handled again, the group's
    // toast would replace it.
    korv::ShowToast(L"anderes", L"", {}, 1000);
    // The token is repeated both ways, sent directly and posted through the queue. The posted one
    // needs the pump below to be delivered.
    SendMessageW(area->Hwnd(), korv::area::kMsgGroupLaunched, 0, token);
    PostMessageW(area->Hwnd(), korv::area::kMsgGroupLaunched, 0, token);
    korvtest::PumpPending();
    EXPECT_EQ(used.size(), 1u) << "a repeated token is spent";
    EXPECT_EQ(korv::ToastText(), L"anderes");
    EXPECT_EQ(log.Count(L"Gruppe gestartet: Morgen (2 von 3)"), 1);
}

// The area is destroyed while its worker is held in the first open. The worker then finishes
// without a receiver, so there must be no usage record, no toast in place of the marker and no
// summary in the log.
TEST_F(GroupLaunch, AnAreaThatGoesMeanwhileLeavesTheResultToItsThread) {
    HeldOpens held;
    area->OpenItem(0);
    // The handle is kept because the area object is gone when it is checked.
    const HWND window = area->Hwnd();
    area.reset();
    korv::ShowToast(L"anderes", L"", {}, 1000);
    held.Release();
    EXPECT_TRUE(korv::WaitForGroupLaunches(korvtest::kWaitLimitMs));
    EXPECT_FALSE(IsWindow(window));
    korvtest::PumpPending();
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(korv::ToastText(), L"anderes");
    EXPECT_EQ(log.Count(L"Gruppe gestartet: Morgen (2 von 3)"), 0);
}

// A job started without an area or a window. The short wait of 50 ms has to report failure while
// the open is held, and the second has to succeed after the release. That second wait also has to
// end before this function returns, as the opener refers to the local event.
TEST(GroupLaunchWait, ShutdownWaitsWithATimeLimit) {
    fw::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    korv::GroupLaunchJob job;
    job.paths = {L"C:\\x\\a.txt"};
    job.results = std::make_shared<korv::GroupLaunchResults>();
    job.open = [&](const korv::ShellOpenRequest&) {
        WaitForSingleObject(release.Get(), korvtest::kWaitLimitMs);
        return true;
    };
    ASSERT_TRUE(korv::StartGroupLaunch(job));
    EXPECT_EQ(korv::RunningGroupLaunches(), 1);
    EXPECT_FALSE(korv::WaitForGroupLaunches(50)) << "still running at the limit";
    SetEvent(release.Get());
    EXPECT_TRUE(korv::WaitForGroupLaunches(korvtest::kWaitLimitMs));
    EXPECT_EQ(korv::RunningGroupLaunches(), 0);
    // The test keeps its own reference to the shared results, so it can still count them after the
    // thread has ended.
    EXPECT_EQ(job.results->Outstanding(), 0u) << "no window: the thread freed its result";
}

}  // namespace
