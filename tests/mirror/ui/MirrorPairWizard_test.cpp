// The pair wizard: its input rules and checks as tables, and the dialog from
// its template step by step through the dialog seam: start values, the
// enabling rules, Back without checks, warnings, the pair it builds, and the
// preview over real trees against a dry run of the same pair.
#include "mirror/ui/MirrorPairWizard.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/DialogTestTemplate.h"
#include "fw/FormatText.h"
#include "mirror/engine/MirrorDryRun.h"
#include "mirror/engine/MirrorEngineSupport.h"
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairLabel.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/engine/PairStateFiles.h"
#include "mirror/engine/SyncState.h"
#include "mirror/ui/CompareList.h"
#include "support/DialogDriver.h"
#include "support/EnvScope.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace korv {
namespace {

using mirrortest::PutFile;

// Fixed file times an hour apart, so which file counts as newer does not depend on when or how
// fast a test writes them.
constexpr uint64_t kOld = 133000000000000000ull;
constexpr uint64_t kNew = kOld + 3600 * mirrortest::kSecond;

TEST(PairWizardInput, PathInputIsTrimmedUnquotedAndGetsBackslashes) {
    // The first case goes through every step: the outer blanks go, then the pair of quotes, then
    // slashes turn into backslashes, and last the trailing backslash is dropped. A drive root
    // keeps one backslash, since "C:" alone means something else. A lone quote is no pair and
    // stays, and variables are left unexpanded.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"  \"D:/Photos/\"\t\r\n", L"D:\\Photos"},
        {L"C:\\", L"C:\\"},
        {L"C:\\\\", L"C:\\"},
        {L"D:\\A\\\\\\", L"D:\\A"},
        {L"\"", L"\""},
        {L"   ", L""},
        {L"%USERPROFILE%/Docs", L"%USERPROFILE%\\Docs"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(NormalizePathInput(in), out) << in;
}

TEST(PairWizardInput, TimeOfDayAsHoursAndMinutes) {
    // The result counts minutes from midnight, so 7.05 is 7 × 60 + 5 = 425. A single minute digit
    // means that many minutes: 7:5 is five past seven. Blanks may stand before the hour and after
    // the separator, and text after the minute is ignored, but a blank before the separator makes
    // the input invalid.
    const std::pair<std::wstring, std::optional<int32_t>> cases[] = {
        {L"2:30", 150},          {L"02.30", 150},          {L"7.05", 425},
        {L"7:5", 425},           {L" 7: 5 x", 425},        {L"0:00", 0},
        {L"23:59", 1439},        {L"24:00", std::nullopt}, {L"12:60", std::nullopt},
        {L"1230", std::nullopt}, {L"7 :30", std::nullopt}, {L"7-30", std::nullopt},
        {L"", std::nullopt},     {L"25:00", std::nullopt}, {L"7:", std::nullopt},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ParseTimeOfDay(in), out) << in;
}

TEST(PairWizardInput, SourceAndTargetChecks) {
    korvtest::TempDir dir;
    CreateDirectoryW((dir / L"Docs").c_str(), nullptr);
    CreateDirectoryW((dir / L"Other").c_str(), nullptr);
    // Points the variable at the temporary folder, so the cases with %USERPROFILE% reach the very
    // folders created above.
    korvtest::EnvScope profile(L"USERPROFILE", dir.Path());
    const std::wstring docs = dir / L"Docs";

    // Both checks return 0 when the input is fine and otherwise the number of the text that the
    // dialog shows. A relative path gets the same answer as a missing folder.
    EXPECT_EQ(CheckWizardSource(L""), 808);
    EXPECT_EQ(CheckWizardSource(dir / L"missing"), 809);
    EXPECT_EQ(CheckWizardSource(L"relative\\folder"), 809);
    EXPECT_EQ(CheckWizardSource(docs), 0);
    EXPECT_EQ(CheckWizardSource(L"%USERPROFILE%\\Docs"), 0);

    // Stored with a variable in the source to tell two rules apart: overlap between source and
    // target is judged on expanded paths, a duplicate on the stored text without regard to letter
    // case.
    MirrorPair other;
    other.src = L"%USERPROFILE%\\Other";
    other.dst = L"E:\\Backup\\Other";
    const std::vector<MirrorPair> others = {other};
    struct Case {
        std::wstring src;
        std::wstring dst;
        int32_t text;
    };
    const Case cases[] = {
        {docs, L"", 810},
        {docs, docs, 811},
        {docs, dir / L"DOCS", 811},                     // letter case
        {docs, docs + L"\\Inner", 811},                 // target inside the source
        {docs + L"\\Inner", docs, 811},                 // source inside the target
        {L"%USERPROFILE%\\Docs", docs + L"\\In", 811},  // after expansion
        {docs, L"%USERPROFILE%\\Docs", 811},
        {L"%userprofile%\\other", L"e:\\backup\\other", 812},  // another pair, any letter case
        {dir / L"Other", L"E:\\Backup\\Other", 0},             // stored forms are compared
        {docs, dir / L"Docs2", 0},
        {docs, L"E:\\Does\\Not\\Exist", 0},  // the target need not exist
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckWizardTarget(c.src, c.dst, others), c.text) << c.src << " " << c.dst;
}

// The folders themselves are compared, whatever names they are reached by.
TEST(PairWizardInput, ATargetReachingTheSourceByAnotherNameIsRefused) {
    korvtest::TempDir dir;
    // A long name with blanks does not fit the 8.3 form, so the volume can have a separate short
    // name for it, which the last case needs.
    const std::wstring docs = dir / L"Documents of someone";
    // One call makes both the source folder and the folder inside it.
    ASSERT_TRUE(EnsureMirrorFolder(docs + L"\\Inner"));
    ASSERT_TRUE(EnsureMirrorFolder(dir / L"elsewhere"));
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toDocs", docs));
    ASSERT_TRUE(mirrortest::MakeFolderLink(dir / L"toElsewhere", dir / L"elsewhere"));
    struct Case {
        std::wstring src;
        std::wstring dst;
        int32_t text;
    };
    std::vector<Case> cases = {
        {docs, dir / L"toDocs", 811},
        {docs, dir / L"toDocs\\Backup", 811},
        {dir / L"toDocs\\Inner", docs, 811},
        {docs, dir / L"toElsewhere", 1309},
        {docs, dir / L"toElsewhere\\Backup", 0},  // only the target root itself must be no link
        {docs, dir / L"elsewhere\\Backup", 0},
    };
    wchar_t shortName[MAX_PATH * 2] = {};
    const DWORD n = GetShortPathNameW(docs.c_str(), shortName, MAX_PATH * 2);
    // A volume can be set up without short names. The case is added only if the call succeeded,
    // the result fitted into the buffer and it differs from the long path, since otherwise it
    // would not test another name.
    if (n > 0 && n < MAX_PATH * 2 && docs != shortName) cases.push_back({docs, shortName + std::wstring(L"\\B"), 811});
    for (const Case& c : cases)
        EXPECT_EQ(CheckWizardTarget(c.src, c.dst, {}), c.text) << c.src << " " << c.dst;
}

TEST(PairWizardInput, StartValuesComeFromThePairOrTheDefaults) {
    // Mode, deletion, run and speed are set to other values than the wizard's own defaults, so
    // each expectation shows which of the two sources was used.
    MirrorOptions area;
    area.mode = kMirrorModeTwoWay;
    area.deleteMode = kDeletePermanent;
    area.run = kRunDaily;
    area.speed = kSpeedFull;
    area.intervalMin = 15;
    area.dailyMinute = 7 * 60 + 5;
    int32_t daily = 0;

    // A new pair without values starts with the wizard's own defaults.
    PairWizardChoices c = StartWizardChoices(MirrorPair{}, true, area, daily);
    EXPECT_EQ(c.mode, kMirrorModeMirror);
    EXPECT_EQ(c.deleteMode, kDeleteVersions);
    EXPECT_EQ(c.run, kRunContinuous);
    EXPECT_EQ(c.speed, kSpeedNormal);
    EXPECT_EQ(c.intervalText, L"15");
    EXPECT_EQ(c.dailyText, L"07:05");
    EXPECT_EQ(daily, 425);

    // An existing pair shows its effective values.
    MirrorPair p;
    // A mirror that keeps extra files is shown as update. The run at start is shown as manual.
    // Deletion and speed are not set in the pair, so they come from the area.
    p.mode = kMirrorModeMirror;
    p.deleteExtra = false;
    p.run = kRunStart;
    c = StartWizardChoices(p, false, area, daily);
    EXPECT_EQ(c.mode, kMirrorModeUpdate);
    EXPECT_EQ(c.run, kRunManual);
    EXPECT_EQ(c.deleteMode, kDeletePermanent);
    EXPECT_EQ(c.speed, kSpeedFull);

    // A template's pair with a value of its own shows its values too.
    MirrorPair preset;
    // One value of its own is enough for a new pair to be treated like an existing one. The
    // interval of 0 is raised to 1, the shortest the wizard shows.
    preset.run = kRunInterval;
    preset.intervalMin = 0;
    c = StartWizardChoices(preset, true, area, daily);
    EXPECT_EQ(c.run, kRunInterval);
    EXPECT_EQ(c.intervalText, L"1");
}

TEST(PairWizardInput, TheBuiltPairHoldsEveryChoiceAsItsOwnValue) {
    // Holds an interval of 5 that must disappear when the chosen run mode is not the interval, and
    // other fields the wizard does not offer, which must come through unchanged.
    MirrorPair work;
    work.enabled = false;
    work.excludes = L"*.tmp";
    work.conflict = 2;
    work.intervalMin = 5;
    struct Case {
        MirrorMode mode;
        RunMode run;
        std::wstring interval;
        std::wstring daily;
        bool deleteExtra;
        std::optional<int> intervalMin;
        std::optional<int> dailyMinute;
    };
    // An interval is held between 1 and 100000, and an empty one becomes 60. A time that cannot be
    // read falls back to the 99 passed to BuildWizardPair. Each of the two is set only for its own
    // run mode, and extra files are deleted only in mirror mode.
    const Case cases[] = {
        {kMirrorModeMirror, kRunContinuous, L"5", L"02:00", true, std::nullopt, std::nullopt},
        {kMirrorModeUpdate, kRunInterval, L"0", L"", false, 1, std::nullopt},
        {kMirrorModeTwoWay, kRunInterval, L"999999", L"", false, 100000, std::nullopt},
        {kMirrorModeMirror, kRunInterval, L"", L"", true, 60, std::nullopt},
        {kMirrorModeMirror, kRunDaily, L"", L"7.05", true, std::nullopt, 425},
        {kMirrorModeMirror, kRunDaily, L"", L"nonsense", true, std::nullopt, 99},
        {kMirrorModeMirror, kRunManual, L"", L"", true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        PairWizardChoices ch;
        // Paths go in as a user might type them, because the builder has to normalise them itself
        // and cannot count on the dialog having done so.
        ch.src = L" \"D:/Photos/\" ";
        ch.dst = L"E:/Backup/";
        ch.mode = c.mode;
        ch.run = c.run;
        ch.deleteMode = kDeleteRecycle;
        ch.speed = kSpeedLow;
        ch.intervalText = c.interval;
        ch.dailyText = c.daily;
        const MirrorPair p = BuildWizardPair(work, ch, 99);
        EXPECT_EQ(p.src, L"D:\\Photos");
        EXPECT_EQ(p.dst, L"E:\\Backup");
        EXPECT_EQ(p.mode, c.mode);
        EXPECT_EQ(p.deleteExtra, c.deleteExtra);
        EXPECT_EQ(p.deleteMode, kDeleteRecycle);
        EXPECT_EQ(p.run, c.run);
        EXPECT_EQ(p.speed, kSpeedLow);
        EXPECT_EQ(p.intervalMin, c.intervalMin) << c.interval;
        EXPECT_EQ(p.dailyMinute, c.dailyMinute) << c.daily;
        // What the wizard does not offer passes through.
        EXPECT_FALSE(p.enabled);
        EXPECT_EQ(p.excludes, work.excludes);
        EXPECT_EQ(p.conflict, work.conflict);
    }
}

TEST(PairWizardInput, WarningsPerModeLeaveOutWhatTheStepsCheck) {
    korvtest::TempDir dir;
    SetUiLanguage(L"en");
    CreateDirectoryW((dir / L"full").c_str(), nullptr);
    CreateDirectoryW((dir / L"empty").c_str(), nullptr);
    // A single file is enough for this target to count as not empty.
    ASSERT_TRUE(PutFile(dir / L"full\\kept.txt", "x", kOld));
    // Builds the expected line from the same frame text and warning text as the message shown in
    // the dialog.
    auto note = [](PairWarning kind) { return fw::FormatText(Tr(768), {PairWarningText(kind)}); };
    struct Case {
        MirrorMode mode;
        DeleteMode deleteMode;
        const wchar_t* target;
        std::wstring text;
    };
    // A filled target is worth a warning only when a mirror would delete its files for good.
    // Keeping versions or updating without deletion leaves the message empty for the same folder.
    const Case cases[] = {
        {kMirrorModeTwoWay, kDeletePermanent, L"empty", note(PairWarning::PermanentTwoWay)},
        {kMirrorModeMirror, kDeletePermanent, L"full", note(PairWarning::TargetNotEmpty)},
        {kMirrorModeMirror, kDeletePermanent, L"empty", L""},
        {kMirrorModeMirror, kDeleteVersions, L"full", L""},
        {kMirrorModeUpdate, kDeletePermanent, L"full", L""},
    };
    MirrorOptions area;
    // Both limits at 0 switch the deletion guard off. `guarded` keeps the defaults, with which no
    // guard warning is expected.
    area.guardMaxFiles = 0;
    area.guardPercent = 0;
    MirrorOptions guarded;
    for (const Case& c : cases) {
        PairWizardChoices ch;
        ch.src = dir / L"missing";  // the source step's check, not a warning
        ch.dst = dir / c.target;
        ch.mode = c.mode;
        ch.deleteMode = c.deleteMode;
        const MirrorPair pair = BuildWizardPair(MirrorPair{}, ch, 0);
        EXPECT_EQ(WizardWarningText(pair, guarded), c.text) << c.mode << " " << c.target;
        // Without a deletion guard every deleting mode says so as well.
        const std::wstring unguarded = WizardWarningText(pair, area);
        if (c.mode != kMirrorModeUpdate) {
            // The guard line comes last, on a line of its own after any other warning. Two-way
            // with permanent deletion gives two lines; a mirror that keeps versions gives the
            // guard line alone.
            EXPECT_EQ(unguarded, (c.text.empty() ? L"" : c.text + L"\r\n") + note(PairWarning::GuardOff));
        }
    }
    SetUiLanguage(L"de");
}

// Every folder lies in a temporary directory and the state folder is set in the area, so a test
// never touches real pairs. The texts are compared in English, hence the language set before each
// test and put back to German after it.
class PairWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        SetUiLanguage(L"en");
        for (const wchar_t* name : {L"src", L"dst", L"state"})
            CreateDirectoryW((dir / name).c_str(), nullptr);
        area.stateFolder = dir / L"state";
    }
    void TearDown() override { SetUiLanguage(L"de"); }

    // Runs the wizard; `act` plays the user.
    INT_PTR Run(CMirrorPairWizard& wizard, const std::function<void(HWND)>& act) {
        fw::DialogSeam::Handlers h;
        // The seam hands `act` the dialog's window when the wizard goes modal, so the test clicks
        // and types from inside wizard.Run() and no person is needed.
        h.modal = act;
        // Stands in for the folder picker: it notes the folder the picker would start in and
        // answers with a fixed choice.
        h.folder = [this](HWND, const std::wstring&, const std::wstring& folder) -> std::optional<std::wstring> {
            pickerStart = folder;
            return dir / L"picked";
        };
        // Has to exist before the wizard runs and stay until it returns, since the wizard reaches
        // the handlers through it.
        fw::DialogSeam seam(h);
        return wizard.Run();
    }

    static std::wstring Message(HWND d) { return korvtest::ItemTextOf(d, kWizMessage); }

    korvtest::TempDir dir;
    MirrorOptions area;
    std::wstring pickerStart;
};

TEST_F(PairWizardTest, StepByStepWithChecksBackAndTheBuiltPair) {
    MirrorPair existing;
    existing.src = dir / L"other";
    existing.dst = dir / L"other target";
    MirrorPair fresh;
    CMirrorPairWizard wizard(fresh, true, area, {existing}, nullptr, L"", L"");
    const INT_PTR result = Run(wizard, [&](HWND d) {
        using korvtest::Click;
        EXPECT_EQ(korvtest::TextOf(d), Tr(775));
        // The line counts from one, while Step() counts from zero: step 0 reads as 1 of 6.
        EXPECT_EQ(korvtest::ItemTextOf(d, kWizStepLine), fw::FormatText(Tr(777), {1, 6, Tr(778)}));
        EXPECT_FALSE(korvtest::Enabled(d, kWizBack));
        EXPECT_TRUE(korvtest::Shown(d, kWizSource));
        EXPECT_FALSE(korvtest::Shown(d, kWizTarget));

        Click(d, kWizNext);
        EXPECT_EQ(Message(d), Tr(808));
        EXPECT_EQ(wizard.Step(), 0);
        // A refused step puts the focus on the field to correct, here and on the target step.
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kWizSource));
        korvtest::Type(d, kWizSource, dir / L"missing");
        Click(d, kWizNext);
        EXPECT_EQ(Message(d), Tr(809));
        // Quotes, a forward slash and outer blanks test that the step checks the normalised path
        // and writes it back into the field.
        korvtest::Type(d, kWizSource, L"  \"" + dir.Path() + L"/src/\" ");
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 1);
        EXPECT_EQ(korvtest::ItemTextOf(d, kWizSource), dir / L"src");  // written back normalised
        EXPECT_TRUE(korvtest::Enabled(d, kWizBack));

        // Differs from the source in letter case and lies inside it, so both rules of the overlap
        // check are needed to refuse it.
        korvtest::Type(d, kWizTarget, dir / L"SRC\\inner");
        Click(d, kWizNext);
        EXPECT_EQ(Message(d), Tr(811));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kWizTarget));
        Click(d, kWizBack);  // Back checks nothing
        EXPECT_EQ(wizard.Step(), 0);
        // The source is still valid, so this returns to the target step, where the refused path is
        // then replaced.
        Click(d, kWizNext);
        korvtest::Type(d, kWizTarget, dir / L"dst");
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 2);
        EXPECT_EQ(Message(d), L"");

        // Two-way with permanent deletion warns.
        korvtest::Check(d, kWizModeMirror, false);
        korvtest::Check(d, kWizModeTwoWay, true);
        Click(d, kWizModeTwoWay);
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 3);
        korvtest::Check(d, kWizDeleteVersions, false);
        korvtest::Check(d, kWizDeletePermanent, true);
        Click(d, kWizDeletePermanent);
        EXPECT_EQ(Message(d), fw::FormatText(Tr(768), {PairWarningText(PairWarning::PermanentTwoWay)}));
        // A warning informs but does not block: the same message that would hold the user back as
        // an error lets Next through here.
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 4);

        // The edits follow their buttons.
        EXPECT_FALSE(korvtest::Enabled(d, kWizInterval));
        EXPECT_FALSE(korvtest::Enabled(d, kWizDaily));
        korvtest::Check(d, kWizRunContinuous, false);
        korvtest::Check(d, kWizRunDaily, true);
        Click(d, kWizRunDaily);
        EXPECT_FALSE(korvtest::Enabled(d, kWizInterval));
        EXPECT_TRUE(korvtest::Enabled(d, kWizDaily));
        // The dialog refuses an invalid time and stays on the step. The silent fallback in
        // BuildWizardPair is therefore not what a user meets here.
        korvtest::Type(d, kWizDaily, L"25:00");
        Click(d, kWizNext);
        EXPECT_EQ(Message(d), Tr(653));
        EXPECT_EQ(wizard.Step(), 4);
        korvtest::Type(d, kWizDaily, L"7.05");
        // CB_SETCURSEL sends no change notification, so the choice arrives in the pair only if the
        // wizard reads the box itself. Entry 0 is the low speed checked at the end.
        SendDlgItemMessageW(d, kWizSpeed, CB_SETCURSEL, 0, 0);
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 5);
        // On the last step the Next button carries another text, and clicking it ends the dialog
        // with IDOK.
        EXPECT_EQ(korvtest::ItemTextOf(d, kWizNext), Tr(267));
        const std::wstring summary = korvtest::ItemTextOf(d, kWizSummary);
        EXPECT_NE(summary.find(L"\r\n"), std::wstring::npos);
        EXPECT_NE(summary.find(MirrorModeText(kMirrorModeTwoWay)), std::wstring::npos);
        EXPECT_NE(summary.find(Tr(802)), std::wstring::npos);
        Click(d, kWizNext);
    });
    ASSERT_EQ(result, IDOK);
    const MirrorPair& p = wizard.ResultPair();
    EXPECT_EQ(p.src, dir / L"src");
    EXPECT_EQ(p.dst, dir / L"dst");
    EXPECT_EQ(p.mode, kMirrorModeTwoWay);
    // Two-way never sets the flag for deleting extra files, as in the table of built pairs above.
    EXPECT_EQ(p.deleteExtra, false);
    EXPECT_EQ(p.deleteMode, kDeletePermanent);
    EXPECT_EQ(p.run, kRunDaily);
    EXPECT_EQ(p.dailyMinute, 425);
    EXPECT_EQ(p.speed, kSpeedLow);
    EXPECT_FALSE(p.intervalMin.has_value());
}

TEST_F(PairWizardTest, ADuplicateIsRefusedButThePairItselfIsNot) {
    MirrorPair edited;
    edited.src = dir / L"src";
    edited.dst = dir / L"dst";
    // Same target, and a source that differs in letter case only, which still counts as the same
    // pair.
    MirrorPair twin = edited;
    twin.src = dir / L"SRC";
    // With the twin in the list the target step refuses and the wizard stays on step 1. Without it
    // the unchanged pair passes both steps: the caller hands over only the other pairs, so a pair
    // never meets itself.
    for (bool withTwin : {true, false}) {
        CMirrorPairWizard wizard(edited, false, area,
                                 withTwin ? std::vector<MirrorPair>{twin} : std::vector<MirrorPair>{}, nullptr, L"",
                                 L"");
        Run(wizard, [&](HWND d) {
            EXPECT_EQ(korvtest::TextOf(d), Tr(776));
            EXPECT_EQ(korvtest::ItemTextOf(d, kWizTarget), dir / L"dst");
            korvtest::Click(d, kWizNext);
            korvtest::Click(d, kWizNext);
            EXPECT_EQ(Message(d), withTwin ? std::wstring(Tr(812)) : std::wstring());
            EXPECT_EQ(wizard.Step(), withTwin ? 1 : 2);
        });
    }
}

// A pair that would write into the folders of another is refused on the step
// that makes it so, naming the other pair: its target on the target step,
// two-way on the mode step (a two-way pair writes into its source too).
TEST_F(PairWizardTest, APairWritingIntoTheFoldersOfAnotherIsRefused) {
    CreateDirectoryW((dir / L"backup").c_str(), nullptr);
    // An enabled pair that owns the backup folder. Its disabled copy points at dst and must not
    // keep anyone out of there.
    MirrorPair music;
    music.src = dir / L"music";
    music.dst = dir / L"backup";
    MirrorPair off = music;
    off.dst = dir / L"dst";
    off.enabled = false;
    // A pair of another area that reads from dst. It arrives through the constructor's last
    // argument and is named by its label, while pairs of this area are named by FormatPairText.
    const PairReach elsewhere{dir / L"dst", dir / L"stick", false, L"dst \u2192 stick (area \"Stick\")"};
    CMirrorPairWizard wizard(MirrorPair{}, true, area, {music, off}, nullptr, L"", L"", {elsewhere});
    const INT_PTR result = Run(wizard, [&](HWND d) {
        using korvtest::Click;
        korvtest::Type(d, kWizSource, dir / L"src");
        Click(d, kWizNext);
        // A folder below another pair's target counts as that pair's ground, not just the target
        // itself.
        korvtest::Type(d, kWizTarget, dir / L"backup\\photos");
        Click(d, kWizNext);
        EXPECT_EQ(Message(d), fw::FormatText(Tr(484), {FormatPairText(music)}));
        EXPECT_EQ(wizard.Step(), 1);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kWizTarget));

        // Into the source of another area's mirror pair, as the next link of a
        // chain; a disabled pair of the area writes nowhere.
        korvtest::Type(d, kWizTarget, dir / L"dst");
        Click(d, kWizNext);
        ASSERT_EQ(wizard.Step(), 2);
        EXPECT_EQ(Message(d), L"");
        korvtest::Check(d, kWizModeMirror, false);
        korvtest::Check(d, kWizModeTwoWay, true);
        Click(d, kWizModeTwoWay);
        // The folders have not changed since the target step accepted them; the two-way mode alone
        // turns them into a conflict. That is why the check runs again when leaving the mode step
        // and the focus goes to the mode button.
        Click(d, kWizNext);
        EXPECT_EQ(Message(d), fw::FormatText(Tr(484), {elsewhere.label}));
        EXPECT_EQ(wizard.Step(), 2);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kWizModeTwoWay));
        korvtest::Check(d, kWizModeTwoWay, false);
        korvtest::Check(d, kWizModeUpdate, true);
        Click(d, kWizModeUpdate);
        // Four clicks: three lead from step 2 to step 5, and the fourth finishes the dialog.
        for (int step = 2; step <= 5; ++step)
            Click(d, kWizNext);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(wizard.ResultPair().dst, dir / L"dst");
    EXPECT_EQ(wizard.ResultPair().mode, kMirrorModeUpdate);
}

TEST_F(PairWizardTest, ATemplateNamesItselfAndBrowseStartsInTheTypedFolder) {
    // The last two texts are the template's name, which goes into the title, and its description,
    // which appears in the hint of the source step.
    CMirrorPairWizard wizard(MirrorPair{}, true, area, {}, nullptr, L"Photos", L"Keeps your photos.");
    Run(wizard, [&](HWND d) {
        EXPECT_EQ(korvtest::TextOf(d), fw::FormatText(Tr(828), {L"Photos"}));
        EXPECT_NE(korvtest::ItemTextOf(d, kWizSourceHint).find(L"Keeps your photos."), std::wstring::npos);
        // The field holds raw input with blanks and slashes. The picker must get the normalised
        // folder, although no Next has written it back yet.
        korvtest::Type(d, kWizSource, L" D:/Start/ ");
        korvtest::Click(d, kWizSourceBrowse);
        EXPECT_EQ(pickerStart, L"D:\\Start");
        EXPECT_EQ(korvtest::ItemTextOf(d, kWizSource), dir / L"picked");
    });
}

// The five figures of the preview text. `bytes` covers new files only, not changed ones.
struct Counts {
    int added = 0;
    int changed = 0;
    int onlyTarget = 0;
    int conflicts = 0;
    uint64_t bytes = 0;
};

// What a dry run of the same pair plans, counted as the first sync would do it.
Counts DryRunCounts(const MirrorPair& pair, const MirrorOptions& area) {
    Counts c;
    // The pair's own values over those of the area, so the plan follows the same settings a sync
    // of this pair would use.
    const MirrorOptions options = EffectivePairOptions(area, pair);
    std::wstring side;
    DryRunPair(
        pair, ResolvePairPaths(pair), options, nullptr,
        [&](MirrorOp& op) {
            // New folders are left out, so a new folder holding one file counts as one addition.
            if (op.kind == MirrorOpKind::New && !op.isFolder) {
                ++c.added;
                c.bytes += op.size;
            } else if (op.kind == MirrorOpKind::Changed || op.kind == MirrorOpKind::Rename) {
                // A rename appears as a change, not as a deletion plus an addition.
                ++c.changed;
            } else if (op.kind == MirrorOpKind::Delete) {
                ++c.onlyTarget;
            } else if (op.kind == MirrorOpKind::KindClash || op.kind == MirrorOpKind::Unsyncable) {
                // Entries that cannot be synced share the conflict figure with a file that meets a
                // folder of the same name.
                ++c.conflicts;
            }
            return true;
        },
        &side);
    return c;
}

// Plays the wizard to its last step over the given pair and computes the preview there.
std::wstring PreviewText(CMirrorPairWizard& wizard, MirrorPair* built = nullptr, bool* previewEnabledAgain = nullptr) {
    std::wstring text;
    fw::DialogSeam::Handlers h;
    h.modal = [&](HWND d) {
        // Five clicks reach the last step only if the given pair passes the check of each step on
        // the way, which the next expectation confirms.
        for (int i = 0; i < 5; ++i)
            korvtest::Click(d, kWizNext);
        EXPECT_EQ(wizard.Step(), 5);
        // Taken from the controls before the preview starts, so the caller's dry run works on
        // exactly the pair the wizard shows and not on the one it was opened with.
        if (built) *built = wizard.BuildPairFromControls();
        korvtest::Click(d, kWizPreview);
        // Checked before any message is pumped, while the preview cannot yet have reported back.
        // The locked button keeps a second run from starting beside the first.
        EXPECT_FALSE(korvtest::Enabled(d, kWizPreview));
        EXPECT_TRUE(korvtest::PumpUntil([&] { return !wizard.PreviewRunning(); }));
        text = korvtest::ItemTextOf(d, kWizPreviewResult);
        if (previewEnabledAgain) *previewEnabledAgain = korvtest::Enabled(d, kWizPreview);
    };
    fw::DialogSeam seam(h);
    wizard.Run();
    return text;
}

TEST_F(PairWizardTest, ThePreviewEqualsADryRunOfThePairOneWayAndTwoWay) {
    mirrortest::PutOneWayTree(dir / L"src", dir / L"dst", kOld, kNew);
    MirrorPair oneWay = mirrortest::PairOf(dir / L"src", dir / L"dst", kMirrorModeMirror, kRunManual);
    {
        CMirrorPairWizard wizard(oneWay, false, area, {}, nullptr, L"", L"");
        bool enabled = false;
        MirrorPair built;
        const std::wstring text = PreviewText(wizard, &built, &enabled);
        // The dry run comes after the preview, so equal figures also show that the preview copied
        // and deleted nothing.
        const Counts c = DryRunCounts(built, area);
        // Pins one figure to the tree itself. Without it the comparison would also pass if the
        // preview and the dry run both found nothing.
        EXPECT_EQ(c.added, 3);
        EXPECT_EQ(text,
                  fw::FormatText(Tr(820), {c.added, FormatCompareSize(c.bytes), c.changed, c.onlyTarget, c.conflicts}));
        EXPECT_TRUE(enabled);
    }

    // Two-way against the pair's state file: a file deleted in the source
    // since the last pass, one new in the target.
    for (const wchar_t* name : {L"a", L"b"})
        CreateDirectoryW((dir / name).c_str(), nullptr);
    MirrorPair twoWay = mirrortest::PairOf(dir / L"a", dir / L"b", kMirrorModeTwoWay, kRunManual);
    ASSERT_TRUE(PutFile(dir / L"a\\both.txt", "source!", kNew));
    ASSERT_TRUE(PutFile(dir / L"b\\both.txt", "target!!", kNew + 3600 * mirrortest::kSecond));
    ASSERT_TRUE(PutFile(dir / L"b\\gone.txt", "gone", kOld));
    ASSERT_TRUE(PutFile(dir / L"b\\only.txt", "only", kOld));
    // The state of the last pass decides each case. both.txt had 3 bytes then and now has 7 and 8,
    // so both sides changed. gone.txt is unchanged in the target and missing in the source, so it
    // was deleted there. only.txt is not in the state, so it is new.
    SyncStateMap state;
    state[L"both.txt"] = {false, 3, kOld};
    state[L"gone.txt"] = {false, 4, kOld};
    // The state is written together with the identities of both root folders, so it belongs to
    // these two folders and not merely to their paths.
    const SyncRoots roots{IdentityOf(dir / L"a"), IdentityOf(dir / L"b")};
    // The file has to lie in the area's state folder under the name derived from the pair, because
    // the wizard gets nothing but the pair and the area to find it by.
    ASSERT_TRUE(WriteSyncState(PairStateFile(area.stateFolder, twoWay, L".sync"), state, roots));
    {
        CMirrorPairWizard wizard(twoWay, false, area, {}, nullptr, L"", L"");
        MirrorPair built;
        const std::wstring text = PreviewText(wizard, &built);
        const Counts c = DryRunCounts(built, area);
        // gone.txt and only.txt give at least two planned operations. The bound is a minimum
        // because how both.txt is counted depends on the settlement of its conflict.
        EXPECT_GE(c.added + c.changed + c.onlyTarget, 2);
        EXPECT_EQ(text,
                  fw::FormatText(Tr(820), {c.added, FormatCompareSize(c.bytes), c.changed, c.onlyTarget, c.conflicts}));
    }
}

TEST_F(PairWizardTest, AnUnreachableTargetShowsItsPathAsTyped) {
    // A labelled drive that is not there: no full path, never the current folder.
    const std::wstring target = L"[NoSuchDrive]\\Backup";
    MirrorPair pair = mirrortest::PairOf(dir / L"src", target, kMirrorModeMirror, kRunManual);
    CMirrorPairWizard wizard(pair, false, area, {}, nullptr, L"", L"");
    // The wizard lets such a target through all its steps, since a target need not exist. That it
    // cannot be reached comes out only in the preview, which shows the text for it instead of
    // figures.
    EXPECT_EQ(PreviewText(wizard), fw::FormatText(Tr(821), {target}));
}

TEST_F(PairWizardTest, LeavingTheLastStepOrCancellingStopsThePreview) {
    // Gives the preview enough files to have work left when Back is clicked right after it starts.
    for (int k = 0; k < 300; ++k)
        ASSERT_TRUE(PutFile(dir / (L"src\\f" + std::to_wstring(k)), "x", kOld));
    MirrorPair pair = mirrortest::PairOf(dir / L"src", dir / L"dst", kMirrorModeMirror, kRunManual);
    CMirrorPairWizard wizard(pair, false, area, {}, nullptr, L"", L"");
    bool stoppedOnBack = false;
    bool enabledAgain = false;
    const INT_PTR result = Run(wizard, [&](HWND d) {
        for (int i = 0; i < 5; ++i)
            korvtest::Click(d, kWizNext);
        korvtest::Click(d, kWizPreview);
        korvtest::Click(d, kWizBack);
        // Read straight after the click, with no messages pumped in between: Back itself has to
        // end the preview before it returns.
        stoppedOnBack = !wizard.PreviewRunning();
        korvtest::Click(d, kWizNext);
        enabledAgain = korvtest::Enabled(d, kWizPreview);
        // Coming back to the step shows the starting text again and not a result left from the
        // stopped run.
        EXPECT_EQ(korvtest::ItemTextOf(d, kWizPreviewResult), Tr(818));
        korvtest::Click(d, kWizPreview);
        // Cancels with a second preview under way. It must have ended by the time Run returns, as
        // the check after the dialog shows, so that no work outlives the wizard it reports to.
        korvtest::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stoppedOnBack);
    EXPECT_TRUE(enabledAgain);
    EXPECT_FALSE(wizard.PreviewRunning());
}

}  // namespace
}  // namespace korv
