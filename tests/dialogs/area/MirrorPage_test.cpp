// The mirror page through the real area dialog of a mirror area, the user
// played through the dialog, message box and menu seams: sections written
// only on OK, the refusals, the pair list with the wizard, the text dialog,
// the check boxes and the 50-pair limit, exception templates, advanced
// sections, and profiles saved and loaded back.
#include "dialogs/area/MirrorCfgDlg.h"

#include "core/FileUtil.h"
#include "dialogs/area/MirrorPageModel.h"
#include "dialogs/area/PageTestSupport.h"
#include "fw/FormatText.h"
#include "fw/PopupMenu.h"
#include "fw/UiTaskQueue.h"
#include "mirror/engine/MirrorEngineSupport.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "mirror/engine/PairListText.h"
#include "mirror/ui/MirrorPairWizard.h"
#include "mirror/ui/MirrorTextDlg.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace korv;
using korvtest::Click;

// Each lambda changes one field of otherwise default settings. A value of 0 counts as a change
// too: the wait of 0 seconds and the speed of 0 differ from what MirrorSettings starts with.
TEST(MirrorPageModel, AdvancedSettingsAreFiltersOrOptionsAwayFromTheirDefaults) {
    EXPECT_FALSE(HasAdvancedMirrorSettings(MirrorSettings{}));
    const std::function<void(MirrorSettings&)> changes[] = {
        [](MirrorSettings& s) { s.mirrorExclude = L"*.tmp"; }, [](MirrorSettings& s) { s.mirrorInclude = L"*.doc"; },
        [](MirrorSettings& s) { s.mirrorMinSizeMb = 1; },      [](MirrorSettings& s) { s.mirrorNewerDays = 2; },
        [](MirrorSettings& s) { s.mirrorSkipSystem = true; },  [](MirrorSettings& s) { s.mirrorRetryCount = 4; },
        [](MirrorSettings& s) { s.mirrorRetryWaitSec = 0; },   [](MirrorSettings& s) { s.mirrorTimeTolSec = 3; },
        [](MirrorSettings& s) { s.mirrorCopyAcl = true; },     [](MirrorSettings& s) { s.mirrorSpeed = 0; },
    };
    // Fresh settings for each change, so that one change cannot hide that the next one goes
    // undetected.
    for (const auto& change : changes) {
        MirrorSettings s;
        change(s);
        EXPECT_TRUE(HasAdvancedMirrorSettings(s));
    }
}

TEST(MirrorPageModel, ExceptionTemplatesAddOnlyMissingPatternsAndQuoteBlanks) {
    // The typed text stays in front as it was. Its "*.OBJ" counts as the template's "*.obj"
    // whatever the case, so neither that pattern nor "bin" is added again.
    EXPECT_EQ(AppendExceptionTemplate(L"*.OBJ bin", 1),
              L"*.OBJ bin .vs obj Debug Release x64 node_modules *.pdb *.ilk *.o");
    // Blanks separate the patterns, so a pattern holding a blank has to be quoted or it would be
    // read as two.
    EXPECT_EQ(AppendExceptionTemplate(L"", 2),
              L"Cache \"Code Cache\" GPUCache \"Service Worker\" ShaderCache GrShaderCache");
    // The blank at the end of "x " already separates; a second one must not be put after it.
    EXPECT_EQ(AppendExceptionTemplate(L"x ", 0), L"x *.tmp *.temp ~$* Thumbs.db desktop.ini .DS_Store *.crdownload");
    // Applying a template twice changes nothing. This also shows that quoted patterns are
    // recognised as present, not just the plain ones.
    const std::wstring twice = AppendExceptionTemplate(AppendExceptionTemplate(L"", 2), 2);
    EXPECT_EQ(twice, AppendExceptionTemplate(L"", 2));
}

TEST(MirrorPageModel, NumbersFallBackAndAreCappedAndTimesFormat) {
    // The arguments after the text are the fallback, the lowest and the highest value. Empty or
    // non-numeric text gives the fallback, 60, while "0" is a number and is raised to the lowest
    // value, 1.
    EXPECT_EQ(NumberFieldValue(L"", 60, 1, 100000), 60);
    EXPECT_EQ(NumberFieldValue(L"x1", 60, 1, 100000), 60);
    EXPECT_EQ(NumberFieldValue(L"0", 60, 1, 100000), 1);
    EXPECT_EQ(NumberFieldValue(L" 1 ", 60, 1, 100000), 1);
    EXPECT_EQ(NumberFieldValue(L"9999999", 25, 0, 100), 100);
    // Twenty digits overflow even 64 bits. The result has to be the highest value, 20, not a
    // wrapped number and not the fallback of 3.
    EXPECT_EQ(NumberFieldValue(L"99999999999999999999", 3, 0, 20), 20);
    EXPECT_EQ(FormatDailyTime(150), L"02:30");
    EXPECT_EQ(FormatDailyTime(0), L"00:00");
    EXPECT_EQ(FormatDailyTime(1439), L"23:59");
    // Minutes past midnight wrap to the next day: 1505 would be 25:05 and shows as 01:05.
    EXPECT_EQ(FormatDailyTime(1440 + 65), L"01:05");
}

// Fields other than the folders keep the defaults of MirrorPair, so a test sets just those it is
// about.
MirrorPair PairOf(const std::wstring& src, const std::wstring& dst) {
    MirrorPair p;
    p.src = src;
    p.dst = dst;
    return p;
}

HWND List(HWND page) { return GetDlgItem(page, kMirrorCfgListId); }

// The user ticks or clears a row's check box.
void SetRowChecked(HWND page, int row, bool on) { ListView_SetCheckState(List(page), row, on ? TRUE : FALSE); }

void SelectRow(HWND page, int row) { korvtest::SelectListRows(List(page), {row}); }

// LVM_GETSUBITEMRECT reads its input from the rectangle it fills: the part wanted in left, the
// column in top. The result is in client coordinates of the list, as a mouse message needs them.
POINT CellCentre(HWND list, int row, int column) {
    RECT r{LVIR_LABEL, column, 0, 0};
    SendMessageW(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The fixture keeps the record, the scripted answers and what was shown to the user as members. A
// test prepares them, calls Run, which returns when the area dialog has closed, and then looks at
// the record and the boxes.
class MirrorPage : public ::testing::Test {
protected:
    // Both pairs get real, separate folders, so OK accepts the untouched record and a refusal in a
    // test comes from what that test added.
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        // The queue has to be started before PressOnList can post to it; a failure here keeps the
        // test body from running.
        ASSERT_TRUE(steps.Start());
        SetUiLanguage(L"en");
        record = pagetest::Record(L"mirror");
        for (const wchar_t* name : {L"s1", L"t1", L"s2", L"t2", L"state"})
            CreateDirectoryW((dir / name).c_str(), nullptr);
        record.mirror.mirrorPairs = {PairOf(dir / L"s1", dir / L"t1"), PairOf(dir / L"s2", dir / L"t2")};
    }
    // The language outlasts the fixture, so it is put back for the tests that follow.
    void TearDown() override { SetUiLanguage(L"de"); }

    // The user presses keys in the pair list: they go through the area
    // dialog's own message loop, and `then` runs once that loop has handled them.
    void PressOnList(HWND page, std::initializer_list<WPARAM> keys, std::function<void()> then) {
        // Posted, not sent: a sent message would go straight to the list's window procedure and
        // pass by the message loop whose key handling is being tested.
        for (const WPARAM key : keys)
            PostMessageW(List(page), WM_KEYDOWN, key, 0);
        // By the time `then` runs, the function that called PressOnList may have returned. Callers
        // therefore capture the window handles by value and take by reference only what lives as
        // long as the test.
        ASSERT_TRUE(steps.Post(std::move(then)));
    }

    // Runs the area dialog; `act` plays the page, each nested modal dialog
    // (wizard, text dialog) takes the next of `nested`.
    INT_PTR Run(const std::function<void(HWND dialog, HWND page)>& act) {
        fw::DialogSeam::Handlers h;
        // The seam calls the same handler for the area dialog and for dialogs opened from it. The
        // area dialog comes first, and this flag tells it apart.
        bool first = true;
        h.modal = [&](HWND dialog) {
            if (first) {
                first = false;
                HWND page = pagetest::PageOf(dialog);
                ASSERT_NE(page, nullptr);
                act(dialog, page);
                return;
            }
            // A dialog the test did not announce is a failure, not something to click away
            // silently.
            ASSERT_FALSE(nested.empty());
            // Taken out of the queue before it runs, so a dialog opened from within this one would
            // find its own handler at the front.
            auto next = std::move(nested.front());
            nested.pop_front();
            next(dialog);
        };
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            // Only the text is kept, in the order shown; the tests tell a question from a refusal
            // by its text and position.
            boxes.push_back(text);
            // Questions get `answer`, which is Yes unless a test changes it, so a removal goes
            // through without further setup. A plain message is confirmed with OK.
            return (type & MB_YESNO) ? answer : IDOK;
        };
        h.saveFile = [this](HWND, const fw::FileDialogOptions& o) -> std::optional<std::wstring> {
            saveOptions = o;
            return profilePath;
        };
        h.openFile = [this](HWND, const fw::FileDialogOptions&) { return std::vector<std::wstring>{profilePath}; };
        // The seam must be in place before the dialog runs and stay until it has closed, as nested
        // dialogs and boxes pass through it too.
        fw::DialogSeam seam(h);
        // The page is created through the area dialog's factory, which is where the pairs of the
        // other areas are handed in. `elsewhere` must therefore be filled before Run.
        CAreaDlg dialog(record, dir / L"state", nullptr, [this](AreaCfg& r, const std::wstring& folder) {
            return CreateMirrorPage(r, folder, elsewhere);
        });
        return dialog.Run();
    }

    // The seam answers with the command without looking at the menu, and it lasts just for this
    // click. A later menu in the same test needs its own call.
    static void Menu(HWND page, int button, UINT command) {
        fw::MenuTrackSeam seam([command](HMENU, HWND, POINT) { return command; });
        Click(page, button);
    }

    korvtest::TempDir dir;
    AreaCfg record;
    std::vector<PairReach> elsewhere;  // the other mirror areas' pairs
    // Used from the front, one per nested dialog. A test that checks for an empty queue afterwards
    // proves that the announced dialogs did open.
    std::deque<std::function<void(HWND)>> nested;
    // Not cleared by Run: a test with several runs clears it itself, or its counts include the
    // earlier boxes.
    std::vector<std::wstring> boxes;
    int answer = IDYES;
    // Both file dialogs answer with this path, so a profile saved in one run is the one loaded in
    // the next.
    std::wstring profilePath;
    fw::FileDialogOptions saveOptions;
    fw::UiTaskQueue steps;
};

// The same edits are made twice, first with Cancel and then with OK. The first run shows that
// nothing leaks into the record early, the second that each value arrives in its own field.
TEST_F(MirrorPage, EverySectionReachesTheRecordOnlyOnOk) {
    const AreaCfg before = record;
    // The numbers typed differ from one another, so two fields stored the wrong way round would
    // show up below. Some are empty or out of range on purpose, to go through the fallback and the
    // limits.
    auto edit = [](HWND page) {
        korvtest::Check(page, kMirrorCfgAutoStartId, true);
        pagetest::PickEntry(page, kMirrorCfgModeId, 2);
        pagetest::PickEntry(page, kMirrorCfgConflictId, 2);
        pagetest::PickEntry(page, kMirrorCfgDeleteModeId, 1);
        korvtest::Type(page, 1673, L"7");
        korvtest::Type(page, 1675, L"5");
        korvtest::Type(page, kMirrorCfgGuardFilesId, L"");
        korvtest::Type(page, kMirrorCfgGuardPercentId, L"");
        pagetest::PickEntry(page, kMirrorCfgRunId, 2);
        korvtest::Type(page, kMirrorCfgIntervalId, L"0");
        // Blanks around the time are ignored and a dot separates as well as a colon: 2 * 60 + 30
        // gives the 150 expected below.
        korvtest::Type(page, kMirrorCfgDailyId, L" 02.30 ");
        korvtest::Check(page, 1718, true);
        korvtest::Type(page, kMirrorCfgExcludeId, L"  *.tmp  ");
        korvtest::Type(page, kMirrorCfgIncludeId, L"*.doc");
        korvtest::Type(page, 1700, L"3");
        korvtest::Type(page, 1702, L"99999999");
        korvtest::Type(page, 1705, L"4");
        korvtest::Type(page, 1707, L"6");
        korvtest::Check(page, 1709, true);
        korvtest::Check(page, 1710, true);
        korvtest::Type(page, 1721, L"50");
        korvtest::Type(page, 1723, L"");
        korvtest::Type(page, 1726, L"9");
        for (int id : {1728, 1729, 1730, 1731})
            korvtest::Check(page, id, true);
        pagetest::PickEntry(page, kMirrorCfgSpeedId, 2);
    };
    EXPECT_EQ(Run([&](HWND dialog, HWND page) {
                  edit(page);
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(record.mirror, before.mirror);

    ASSERT_EQ(Run([&](HWND dialog, HWND page) {
                  edit(page);
                  Click(dialog, IDOK);
              }),
              IDOK);
    const MirrorSettings& m = record.mirror;
    EXPECT_TRUE(m.mirrorAutoStart);
    EXPECT_EQ(m.mirrorMode, 2);
    EXPECT_EQ(m.mirrorConflict, 2);
    EXPECT_EQ(m.mirrorDeleteMode, 1);
    EXPECT_EQ(m.mirrorKeepDays, 7);
    EXPECT_EQ(m.mirrorKeepCount, 5);
    // Emptied guard fields fall back to 100 files and 25 percent; they do not turn into 0.
    EXPECT_EQ(m.mirrorGuardMaxFiles, 100);
    EXPECT_EQ(m.mirrorGuardPercent, 25);
    EXPECT_EQ(m.mirrorRun, 2);
    // The 0 typed for the interval is raised to 1, the shortest one accepted.
    EXPECT_EQ(m.mirrorIntervalMin, 1);
    EXPECT_EQ(m.mirrorDailyMinute, 150);
    EXPECT_TRUE(m.mirrorNotOnBattery);
    EXPECT_EQ(m.mirrorExclude, L"*.tmp");
    EXPECT_EQ(m.mirrorInclude, L"*.doc");
    EXPECT_EQ(m.mirrorMinSizeMb, 3);
    // 99999999 was typed and is cut to the upper limit of the field.
    EXPECT_EQ(m.mirrorMaxSizeMb, 10000000);
    EXPECT_EQ(m.mirrorOlderDays, 4);
    EXPECT_EQ(m.mirrorNewerDays, 6);
    EXPECT_TRUE(m.mirrorSkipHidden && m.mirrorSkipSystem);
    // 50 retries were typed and cut to 20; the wait was left empty and falls back to 10 seconds.
    EXPECT_EQ(m.mirrorRetryCount, 20);
    EXPECT_EQ(m.mirrorRetryWaitSec, 10);
    EXPECT_EQ(m.mirrorTimeTolSec, 9);
    EXPECT_TRUE(m.mirrorIgnoreDst && m.mirrorVerifyHash && m.mirrorCompareHash && m.mirrorCopyAcl);
    EXPECT_EQ(m.mirrorSpeed, 2);
    // Pairs and the notice flag were not touched, so OK has to write them back exactly as they
    // came.
    EXPECT_EQ(m.mirrorPairs, before.mirror.mirrorPairs);
    EXPECT_EQ(m.mirrorNoticeDone, before.mirror.mirrorNoticeDone);
}

TEST_F(MirrorPage, ABadDailyTimeOrABadPairKeepsTheDialogOpen) {
    // A value that no other step of this test produces, so finding it again proves that the stored
    // minute was kept.
    record.mirror.mirrorDailyMinute = 77;
    // The target lies inside the source although "S1" is spelled differently: the folders are
    // compared without regard to case.
    record.mirror.mirrorPairs.push_back(PairOf(dir / L"s1", dir / L"S1\\inner"));
    const AreaCfg before = record;
    const INT_PTR result = Run([&](HWND dialog, HWND page) {
        pagetest::PickEntry(page, kMirrorCfgRunId, 2);
        // One minute past the last valid time, 23:59.
        korvtest::Type(page, kMirrorCfgDailyId, L"24:00");
        Click(dialog, IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], Tr(653));
        // The refusal leads the user to the mistake: the tab holding the time field is brought up
        // and the field gets the focus.
        EXPECT_TRUE(korvtest::Shown(page, kMirrorCfgDailyId));
        EXPECT_EQ(GetFocus(), GetDlgItem(page, kMirrorCfgDailyId));

        // With another schedule a bad time passes and keeps the stored minute.
        pagetest::PickEntry(page, kMirrorCfgRunId, 1);
        Click(dialog, IDOK);
        ASSERT_EQ(boxes.size(), 2u);
        // The message counts pairs from 1 and the list counts rows from 0, so pair 3 is row 2.
        EXPECT_EQ(boxes[1], fw::FormatText(Tr(158), {3}));
        EXPECT_TRUE(korvtest::Shown(page, kMirrorCfgListId));
        EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{2});
        EXPECT_TRUE(IsWindowVisible(dialog));

        SelectRow(page, 2);
        // The removal runs in the dialog's loop, after this function has returned. OK has to wait
        // for it in the callback, or it would still meet the bad pair.
        PressOnList(page, {VK_DELETE}, [dialog] { Click(dialog, IDOK); });
    });
    ASSERT_EQ(result, IDOK);
    // The unusable "24:00" was passed over because the schedule does not use it, and it did not
    // replace the stored minute.
    EXPECT_EQ(record.mirror.mirrorDailyMinute, 77);
    EXPECT_EQ(record.mirror.mirrorRun, 1);
    EXPECT_EQ(record.mirror.mirrorPairs.size(), 2u);
    // The question before the removal names both folders. That it is the last box also shows that
    // the final OK raised no objection.
    EXPECT_EQ(boxes.back(),
              fw::FormatText(Tr(769), {before.mirror.mirrorPairs[2].src, before.mirror.mirrorPairs[2].dst}));
}

// A target that is the source through a link, or a link itself, is refused
// like nested folders typed as text: the pair is selected, the dialog stays.
TEST_F(MirrorPage, ATargetReachingItsSourceThroughALinkIsRefused) {
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toS1", dir / L"s1"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toT2", dir / L"t2"));
    // The folder "backup" does not exist yet, so the link has to be resolved in the part of the
    // path that does. It then lies inside s1, the source.
    record.mirror.mirrorPairs.push_back(PairOf(dir / L"s1", dir / L"toS1\\backup"));
    // This link does not lead back to its source s2. It is refused for being a link itself.
    record.mirror.mirrorPairs.push_back(PairOf(dir / L"s2", dir / L"toT2"));
    const AreaCfg before = record;
    const INT_PTR result = Run([&](HWND dialog, HWND page) {
        Click(dialog, IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], fw::FormatText(Tr(158), {3}));
        EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{2});
        SelectRow(page, 2);
        // Removing row 2 moves the link target from row 3 up to row 2, so number 3 and row 2 come
        // up again for a different pair. The added second line of the message tells the two
        // refusals apart.
        PressOnList(page, {VK_DELETE}, [&, dialog, page] {
            Click(dialog, IDOK);
            ASSERT_EQ(boxes.size(), 3u) << "the question, then the link target";
            EXPECT_EQ(boxes[2], fw::FormatText(Tr(158), {3}) + L"\n" + Tr(1309));
            EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{2});
            EXPECT_TRUE(IsWindowVisible(dialog));
            Click(dialog, IDCANCEL);
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    // The pair was removed in the list alone; after Cancel the record still has all four.
    EXPECT_EQ(record.mirror, before.mirror);
}

// Of two pairs writing into one folder the later one is refused on OK, named
// and selected, whether the other is a pair of another mirror area or of this
// one; the dialog stays open. A disabled pair writes nowhere.
TEST_F(MirrorPage, APairWritingIntoTheFoldersOfAnotherIsRefused) {
    // The fields are source, target, two-way and label. The target is that of the second pair of
    // this area, so row 1 is the first to collide.
    elsewhere = {{dir / L"x", dir / L"t2", false, L"x \u2192 t2 (area \"Other\")"}};
    // Lies below t1, the target of the first pair. A folder inside another target counts as the
    // same place.
    record.mirror.mirrorPairs.push_back(PairOf(dir / L"s2", dir / L"t1\\inner"));
    // The same folders as the first pair, yet it may stay, as it is disabled.
    MirrorPair off = PairOf(dir / L"s1", dir / L"t1");
    off.enabled = false;
    record.mirror.mirrorPairs.push_back(off);
    const MirrorPair first = record.mirror.mirrorPairs[0];
    const INT_PTR result = Run([&](HWND dialog, HWND page) {
        Click(dialog, IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        // The box quotes the label as it was handed in; it already names the other area.
        EXPECT_EQ(boxes[0], fw::FormatText(Tr(484), {elsewhere[0].label}));
        EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{1});
        EXPECT_TRUE(IsWindowVisible(dialog));
        SelectRow(page, 1);
        // With row 1 gone the pair writing to t1\inner moves up into its place, so the second
        // refusal selects row 1 again, now because of a pair of this same area.
        PressOnList(page, {VK_DELETE}, [&, dialog, page] {
            Click(dialog, IDOK);
            ASSERT_EQ(boxes.size(), 3u) << "the question, then the pair of this area";
            EXPECT_EQ(boxes[2], fw::FormatText(Tr(484), {FormatPairText(first)}));
            EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{1});
            SelectRow(page, 1);
            PressOnList(page, {VK_DELETE}, [dialog] { Click(dialog, IDOK); });
        });
    });
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(record.mirror.mirrorPairs.size(), 2u);
    EXPECT_EQ(record.mirror.mirrorPairs[0], first);
    // The disabled pair passed each of the three attempts and is stored unchanged.
    EXPECT_EQ(record.mirror.mirrorPairs[1], off);
}

// The pairs the page must keep clear of: the enabled pairs of every other
// mirror area of the document, in every configuration, named with the area.
TEST(MirrorPageOthers, ThePairsOfTheOtherMirrorAreas) {
    SetUiLanguage(L"en");
    Config config;
    AreaCfg self = pagetest::Record(L"mirror");
    self.id = L"self";
    self.mirror.mirrorPairs = {PairOf(L"C:\\mine", L"D:\\mine")};
    AreaCfg other = pagetest::Record(L"mirror");
    other.id = L"other";
    other.title = L"Backup";
    // Set on the area, not on the pair. A pair without a mode of its own takes that of its area,
    // which the two-way flag of the result has to reflect.
    other.mirror.mirrorMode = kMirrorModeTwoWay;
    MirrorPair off = PairOf(L"C:\\off", L"D:\\off");
    off.enabled = false;
    other.mirror.mirrorPairs = {PairOf(L"C:\\photos", L"D:\\photos"), off};
    AreaCfg items = pagetest::Record(L"items");
    items.id = L"items";
    // This area is in none of the active areas, just in a stored profile. Its pairs count all the
    // same.
    AreaCfg parked = pagetest::Record(L"mirror");
    parked.id = L"parked";
    parked.title = L"Work";
    parked.mirror.mirrorPairs = {PairOf(L"C:\\work", L"E:\\work")};
    config.areas = {self, other, items};
    Profile profile;
    profile.id = L"p2";
    profile.areas = {parked};
    config.profiles = {profile};
    const std::vector<PairReach> reaches = MirrorPairsOfOtherAreas(config, L"self");
    ASSERT_EQ(reaches.size(), 2u);
    EXPECT_EQ(reaches[0].source, L"C:\\photos");
    EXPECT_TRUE(reaches[0].twoWay) << "the mode of its area";
    EXPECT_EQ(reaches[0].label, L"C:\\photos  \u2192  D:\\photos (area \"Backup\")");
    EXPECT_EQ(reaches[1].target, L"E:\\work");
    EXPECT_FALSE(reaches[1].twoWay);
    // This test has no fixture, so it puts the language back itself.
    SetUiLanguage(L"de");
}

TEST_F(MirrorPage, TheListShowsThePairsTheirChecksAndTheButtonsFollowTheSelection) {
    record.mirror.mirrorPairs[1].enabled = false;
    // A mode of the pair's own, different from that of the area, has to appear in the mode column.
    record.mirror.mirrorPairs[1].mode = kMirrorModeTwoWay;
    Run([&](HWND dialog, HWND page) {
        HWND list = List(page);
        ASSERT_EQ(korvtest::ListRows(list), 2);
        EXPECT_EQ(korvtest::ListCell(list, 0, 1), dir / L"s1");
        EXPECT_EQ(korvtest::ListCell(list, 1, 2), dir / L"t2");
        EXPECT_EQ(korvtest::ListCell(list, 1, 3), MirrorModeText(kMirrorModeTwoWay));
        EXPECT_TRUE(ListView_GetCheckState(list, 0));
        EXPECT_FALSE(ListView_GetCheckState(list, 1));
        // Edit and Remove act on the selected pair, so they are off as long as no row is selected.
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgEditId));
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgRemoveId));
        EXPECT_EQ(korvtest::ItemTextOf(page, kMirrorCfgPairWarningId), L"");
        PressOnList(page, {VK_DELETE}, [&, dialog, page, list] {
            EXPECT_TRUE(boxes.empty()) << "no selection: nothing to remove";
            // Both flags are turned round, so neither can pass by keeping its first state.
            SetRowChecked(page, 0, false);
            SetRowChecked(page, 1, true);
            SelectRow(page, 0);
            EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgEditId));
            EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgRemoveId));
            // A refill after an option change keeps the flags.
            pagetest::PickEntry(page, kMirrorCfgModeId, 1);
            EXPECT_FALSE(ListView_GetCheckState(list, 0));
            EXPECT_TRUE(ListView_GetCheckState(list, 1));
            Click(dialog, IDOK);
        });
    });
    EXPECT_FALSE(record.mirror.mirrorPairs[0].enabled);
    EXPECT_TRUE(record.mirror.mirrorPairs[1].enabled);
}

TEST_F(MirrorPage, TheWizardAddsAndEditsPairsUntilFiftyAreThere) {
    record.mirror.mirrorPairs.clear();
    // One pair below the limit of 50, so Add is still available once. These folders are mere text
    // and need not exist for OK to accept them.
    for (int i = 0; i < 49; ++i)
        record.mirror.mirrorPairs.push_back(PairOf(L"C:\\S" + std::to_wstring(i), L"D:\\T" + std::to_wstring(i)));
    CreateDirectoryW((dir / L"new").c_str(), nullptr);
    std::vector<MirrorPair> others;
    // Handles the wizard opened by Add. Six clicks on Next go through all its steps, and the last
    // of them finishes it.
    nested.push_back([&](HWND wizard) {
        EXPECT_EQ(korvtest::TextOf(wizard), Tr(775));
        korvtest::Type(wizard, kWizSource, dir / L"new");
        korvtest::Type(wizard, kWizTarget, dir / L"newTarget");
        for (int i = 0; i < 6; ++i)
            Click(wizard, kWizNext);
    });
    // Handles the wizard opened by Enter, which must arrive with the source of the pair just
    // added.
    nested.push_back([&](HWND wizard) {
        EXPECT_EQ(korvtest::TextOf(wizard), Tr(776));
        EXPECT_EQ(korvtest::ItemTextOf(wizard, kWizSource), dir / L"new");
        Click(wizard, IDCANCEL);
    });
    Run([&](HWND dialog, HWND page) {
        EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgAddId));
        Click(page, kMirrorCfgAddId);
        HWND list = List(page);
        ASSERT_EQ(korvtest::ListRows(list), 50);
        // The new pair goes to the end and is selected, which is what lets Enter edit it below.
        EXPECT_EQ(korvtest::SelectedListRows(list), std::vector<int>{49});
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgAddId));
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgTemplateId));
        EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgEditId));
        // Insert opens nothing on a full list; Enter edits the selected pair
        // (cancelled) and leaves the dialog open.
        PressOnList(page, {VK_INSERT, VK_RETURN}, [dialog] { Click(dialog, IDOK); });
    });
    ASSERT_EQ(record.mirror.mirrorPairs.size(), 50u);
    const MirrorPair& added = record.mirror.mirrorPairs.back();
    EXPECT_EQ(added.src, dir / L"new");
    // The wizard writes the mode and the way of deleting into the pair itself; a pair made by
    // PairOf has no mode of its own.
    EXPECT_EQ(added.mode, kMirrorModeMirror);
    EXPECT_EQ(added.deleteMode, kDeleteVersions);
    EXPECT_TRUE(nested.empty());
}

TEST_F(MirrorPage, PairsAsTextKeepTheSettingsOfUnchangedPairs) {
    record.mirror.mirrorPairs[0].mode = kMirrorModeTwoWay;
    record.mirror.mirrorPairs[1].mode = kMirrorModeUpdate;
    nested.push_back([&](HWND text) {
        std::wstring t = korvtest::ItemTextOf(text, kMirrorTextEditId);
        EXPECT_EQ(t, PairsToText(record.mirror.mirrorPairs));
        // The first line repeats the first pair. The second has "# " in front, which marks a
        // disabled pair, and another target, so it no longer matches the old second pair.
        korvtest::Type(text, kMirrorTextEditId,
                       dir / L"s1" + L" => " + dir / L"t1" + L"\r\n# " + dir / L"s2" + L" => " + dir / L"other");
        Click(text, IDOK);
    });
    Run([&](HWND dialog, HWND page) {
        Menu(page, kMirrorCfgProfileId, kMirrorProfileText);
        EXPECT_EQ(korvtest::ListRows(List(page)), 2);
        Click(dialog, IDOK);
    });
    ASSERT_EQ(record.mirror.mirrorPairs.size(), 2u);
    EXPECT_EQ(record.mirror.mirrorPairs[0].mode, kMirrorModeTwoWay);
    // A changed target makes it a new pair. It does not inherit the update mode of the old one but
    // has none, and so follows the area.
    EXPECT_FALSE(record.mirror.mirrorPairs[1].mode.has_value());
    EXPECT_FALSE(record.mirror.mirrorPairs[1].enabled);
}

TEST_F(MirrorPage, ExceptionTemplatesAndTheAdvancedSections) {
    Run([&](HWND dialog, HWND page) {
        EXPECT_FALSE(korvtest::Checked(page, kMirrorCfgAdvancedId));
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(page, kMirrorCfgTabsId)), 3);
        // The state is set before the click, so the page finds the new one when it handles the
        // click.
        auto advanced = [page](bool on) {
            korvtest::Check(page, kMirrorCfgAdvancedId, on);
            Click(page, kMirrorCfgAdvancedId);
        };
        advanced(true);
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(page, kMirrorCfgTabsId)), 5);
        pagetest::PickTab(page, kMirrorCfgTabsId, 3);
        EXPECT_TRUE(korvtest::Shown(page, kMirrorCfgExcludeId));
        EXPECT_FALSE(korvtest::Shown(page, kMirrorCfgListId));
        korvtest::Type(page, kMirrorCfgExcludeId, L"*.OBJ bin");
        // Menu commands are the template index plus 1, because 0 means that nothing was chosen.
        // Command 2 is therefore template 1.
        Menu(page, kMirrorCfgExceptionTemplateId, 2);
        EXPECT_EQ(korvtest::ItemTextOf(page, kMirrorCfgExcludeId), AppendExceptionTemplate(L"*.OBJ bin", 1));
        // Switched off on the Filter tab: back to the pairs, the filter stays in force.
        advanced(false);
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(page, kMirrorCfgTabsId)), 3);
        EXPECT_TRUE(korvtest::Shown(page, kMirrorCfgListId));
        EXPECT_FALSE(korvtest::Shown(page, kMirrorCfgExcludeId));
        // Switched on and off on the Schedule tab: it stays there.
        pagetest::PickTab(page, kMirrorCfgTabsId, 2);
        advanced(true);
        advanced(false);
        EXPECT_TRUE(korvtest::Shown(page, kMirrorCfgRunId));
        Click(dialog, IDOK);
    });
    // The filter was stored although its section was hidden at the time of OK: the check box
    // decides what is shown, not what applies.
    EXPECT_EQ(record.mirror.mirrorExclude, AppendExceptionTemplate(L"*.OBJ bin", 1));

    // A record with filters opens with the advanced sections.
    Run([&](HWND dialog, HWND page) {
        EXPECT_TRUE(korvtest::Checked(page, kMirrorCfgAdvancedId));
        EXPECT_EQ(TabCtrl_GetItemCount(GetDlgItem(page, kMirrorCfgTabsId)), 5);
        Click(dialog, IDCANCEL);
    });
}

TEST_F(MirrorPage, TwoWayDefaultsEnableTheConflictRuleAndExplainThemselves) {
    Run([&](HWND dialog, HWND page) {
        pagetest::PickTab(page, kMirrorCfgTabsId, 1);
        // The area starts out in a one-way mode, where conflicts cannot arise but surplus files
        // can be deleted. Two-way turns both controls round.
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgConflictId));
        EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgDeleteExtraId));
        pagetest::PickEntry(page, kMirrorCfgModeId, 2);
        EXPECT_TRUE(korvtest::Enabled(page, kMirrorCfgConflictId));
        EXPECT_FALSE(korvtest::Enabled(page, kMirrorCfgDeleteExtraId));
        pagetest::PickEntry(page, kMirrorCfgDeleteModeId, 2);
        EXPECT_EQ(korvtest::ItemTextOf(page, kMirrorCfgDefaultsHintId), Tr(628));
        // Entry 0 deletes for good. Together with two-way the hint becomes a warning, with the
        // same text a pair in that state would get.
        pagetest::PickEntry(page, kMirrorCfgDeleteModeId, 0);
        EXPECT_EQ(korvtest::ItemTextOf(page, kMirrorCfgDefaultsHintId),
                  fw::FormatText(Tr(768), {PairWarningText(PairWarning::PermanentTwoWay)}));
        Click(dialog, IDCANCEL);
    });
}

TEST_F(MirrorPage, AProfileSavedAndLoadedBackGivesTheSameSettingsAndPairs) {
    profilePath = dir / L"profile.json";
    // The profile folder the portable form names.
    korvtest::EnvScope profile(L"USERPROFILE", dir.Path());
    record.mirror.mirrorPairs[0].mode = kMirrorModeUpdate;
    record.mirror.mirrorExclude = L"*.bak";
    record.mirror.mirrorGuardPercent = 40;
    const MirrorSettings saved = record.mirror;
    Run([&](HWND dialog, HWND page) {
        Menu(page, kMirrorCfgProfileId, kMirrorProfileSave);
        // Saving takes effect at once, so the file exists although the dialog is cancelled.
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(saveOptions.defaultExtension, L"json");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], fw::FormatText(Tr(836), {profilePath}));
    std::wstring written;
    ASSERT_TRUE(ReadUtf8File(profilePath, written));
    EXPECT_NE(written.find(L"%USERPROFILE%"), std::wstring::npos);

    // Defaults and a single other pair, so whatever matches after loading must have come from the
    // file. The two rows seen later also show that loading replaces the list and does not add to
    // it.
    record.mirror = MirrorSettings{};
    record.mirror.mirrorPairs = {PairOf(dir / L"s2", dir / L"t2")};
    boxes.clear();
    Run([&](HWND dialog, HWND page) {
        Menu(page, kMirrorCfgProfileId, kMirrorProfileLoad);
        EXPECT_EQ(korvtest::ListRows(List(page)), 2);
        EXPECT_EQ(korvtest::SelectedListRows(List(page)), std::vector<int>{0});
        Click(dialog, IDOK);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], fw::FormatText(Tr(845), {2}));
    MirrorSettings expected = saved;
    // The notice flag is left out of the comparison by taking it over from the result.
    expected.mirrorNoticeDone = record.mirror.mirrorNoticeDone;
    // Loading keeps the portable form; the variable is not expanded into the pairs.
    expected.mirrorPairs[0].src = L"%USERPROFILE%\\s1";
    expected.mirrorPairs[0].dst = L"%USERPROFILE%\\t1";
    expected.mirrorPairs[1].src = L"%USERPROFILE%\\s2";
    expected.mirrorPairs[1].dst = L"%USERPROFILE%\\t2";
    EXPECT_EQ(record.mirror.mirrorPairs, expected.mirrorPairs);
    EXPECT_EQ(record.mirror, expected);
}

TEST_F(MirrorPage, NewerMalformedOrOversizedProfilesAreRefusedWithTheirReason) {
    profilePath = dir / L"profile.json";
    struct Case {
        std::string text;
        std::wstring box;
    };
    std::string newer = WideToUtf8(WriteMirrorProfile(record.mirror, false));
    // Turns a valid profile into a newer one: finds the version key, then the first run of digits
    // after it, and puts 999 in its place. The rest stays valid, so the version alone can cause
    // the refusal.
    const size_t version = newer.find("\"version\"");
    ASSERT_NE(version, std::string::npos);
    const size_t digits = newer.find_first_of("0123456789", version);
    newer.replace(digits, newer.find_first_not_of("0123456789", digits) - digits, "999");
    // The first two reasons are wrapped in a common message, the size has one of its own. 4194305
    // bytes is 4 * 1024 * 1024 plus 1, the smallest size over 4 MiB.
    const Case cases[] = {
        {newer, fw::FormatText(Tr(844), {Tr(841)})},
        {"not json", fw::FormatText(Tr(844), {Tr(839)})},
        {std::string(4194305, ' '), Tr(838)},
    };
    const MirrorSettings before = record.mirror;
    for (const Case& c : cases) {
        ASSERT_TRUE(korvtest::WriteBytes(profilePath, c.text));
        boxes.clear();
        Run([&](HWND dialog, HWND page) {
            Menu(page, kMirrorCfgProfileId, kMirrorProfileLoad);
            // A refused file leaves the list as it was, and the OK that follows writes the record
            // back unchanged.
            EXPECT_EQ(korvtest::ListRows(List(page)), 2);
            Click(dialog, IDOK);
        });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.box);
        EXPECT_EQ(record.mirror, before);
    }
}

TEST_F(MirrorPage, TheListsKeysAndItsCellTipWorkInTheAreaDialogsOwnLoop) {
    // Long enough not to fit into its column, so there is something for the cell tip to show.
    std::wstring longPath = dir / L"s1";
    for (int i = 0; i < 12; ++i)
        longPath += L"\\A rather long folder name " + std::to_wstring(i);
    record.mirror.mirrorPairs[0].src = longPath;
    struct Case {
        WPARAM key;
        int wizard;  // the text of the caption of the wizard the key opens; 0: none
        std::vector<std::wstring> boxes;
        std::vector<std::wstring> sources;  // of the pairs after OK
    };
    const Case cases[] = {
        {VK_RETURN, 776, {}, {longPath, dir / L"s2"}},  // edits the selected pair
        {VK_INSERT, 775, {}, {longPath, dir / L"s2"}},  // a new one
        {VK_DELETE, 0, {fw::FormatText(Tr(769), {dir / L"s2", dir / L"t2"})}, {longPath}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        AreaCfg before = record;
        boxes.clear();
        // Stays false if the key closes the dialog before the callback has its turn, as Enter
        // would by pressing the default button.
        bool ranOn = false;
        if (c.wizard) {
            nested.push_back([&c](HWND wizard) {
                EXPECT_EQ(korvtest::TextOf(wizard), Tr(c.wizard));
                Click(wizard, IDCANCEL);
            });
        }
        const INT_PTR result = Run([&](HWND dialog, HWND page) {
            HWND list = List(page);
            SelectRow(page, 1);
            // The mouse goes over row 0 while row 1 is selected, so the tip cannot pass by
            // following the selection.
            const POINT cell = CellCentre(list, 0, 1);
            // Posted ahead of the key, so the loop has handled the move by the time the callback
            // asks for the hovered cell.
            PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(cell.x, cell.y));
            PressOnList(page, {c.key}, [&, dialog, page] {
                ranOn = true;
                const auto* dlg = dynamic_cast<CMirrorCfgDlg*>(fw::Dialog::FromHwnd(page));
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->CellTip().HoveredRow(), 0) << "the page saw the mouse over the list";
                EXPECT_EQ(dlg->CellTip().HoveredColumn(), 1);
                Click(dialog, IDOK);
            });
        });
        EXPECT_TRUE(ranOn) << "the key left the dialog open";
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(nested.empty());
        // A handler left over from a failed case must not answer the wizard of the next one.
        nested.clear();
        EXPECT_EQ(boxes, c.boxes);
        std::vector<std::wstring> sources;
        for (const MirrorPair& p : record.mirror.mirrorPairs)
            sources.push_back(p.src);
        EXPECT_EQ(sources, c.sources);
        // OK stores what the case did, and Delete removes a pair, so the next key starts again
        // from the same two pairs.
        record = before;
    }
}

TEST_F(MirrorPage, ALongPathShowsItsWholeTextInTheCellTip) {
    std::wstring longPath = L"C:\\";
    for (int i = 0; i < 12; ++i)
        longPath += L"A rather long folder name " + std::to_wstring(i) + L"\\";
    record.mirror.mirrorPairs[0].src = longPath;
    Run([&](HWND dialog, HWND page) {
        const auto* dlg = dynamic_cast<CMirrorCfgDlg*>(fw::Dialog::FromHwnd(page));
        ASSERT_NE(dlg, nullptr);
        // The tip gives the path in full, however much of it the column can show. The mode column
        // has nothing to add and gives an empty text.
        EXPECT_EQ(dlg->CellTip().CellText(0, 1), longPath);
        EXPECT_EQ(dlg->CellTip().CellText(0, 3), L"");
        Click(dialog, IDCANCEL);
    });
}

}  // namespace
