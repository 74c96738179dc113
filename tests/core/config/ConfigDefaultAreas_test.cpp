/*
 * Checks the starter areas of a new configuration: their place in a given work area, their ids,
 * titles and tabs, and the background pictures. MakeDefaultAreas computes them from the work area,
 * the first id number and a picture folder, while the titles come from the current UI language.
 * That language is shared by the whole process, so a test that changes it has to set it back. The
 * last test looks at the complete default configuration built around such areas.
 */
#include "core/Texts.h"
#include "core/config/DefaultAreas.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::AreaCfg;
using korv::MakeDefaultAreas;

namespace {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

Rect RectOf(const AreaCfg& a) { return {a.x, a.y, a.w, a.h}; }

// The destructor sets German rather than the previous language, so German is the state the other
// tests rely on. It also runs when a failed ASSERT leaves the test early.
class LanguageScope {
public:
    explicit LanguageScope(const wchar_t* code) { korv::SetUiLanguage(code); }
    ~LanguageScope() { korv::SetUiLanguage(L"de"); }
};

}  // namespace

// The three item areas form a left column and the clock sits at the right edge. For 1920 x 1040
// the height less four margins is 1040 - 104 = 936, split into 355, 262 and the remaining 319.
// Each area starts one margin below the last: 26 + 355 + 26 = 407. The clock's x is 1920 - 26 -
// 211 = 1683.
TEST(ConfigDefaultAreas, StarterLayoutForWorkAreas) {
    struct Case {
        int x0, y0, w, h;
        Rect office, games, system, clock;
    } cases[] = {
        // margin 26, column 326, clock 211, free height 936
        {0, 0, 1920, 1040, {26, 26, 326, 355}, {26, 407, 326, 262}, {26, 695, 326, 319}, {1683, 26, 211, 116}},
        // computed as 640 x 480: margin 12, column 260, clock 190
        {0, 0, 600, 400, {12, 12, 260, 164}, {12, 188, 260, 120}, {12, 320, 260, 148}, {438, 12, 190, 104}},
        // a second monitor to the right: margin 35, column 435, clock 281
        {1920, 0, 2560, 1400, {1955, 35, 435, 478}, {1955, 548, 435, 352}, {1955, 935, 435, 430}, {4164, 35, 281, 154}},
        // every width and the margin at their upper bounds
        {0, -30, 3840, 2100, {48, 18, 460, 725}, {48, 791, 460, 534}, {48, 1373, 460, 649}, {3452, 18, 340, 187}},
    };
    for (const Case& k : cases) {
        const std::vector<AreaCfg> areas = MakeDefaultAreas(k.x0, k.y0, k.w, k.h, 1, L"");
        ASSERT_EQ(areas.size(), 4u);
        // The order of the result is fixed: office, games, system, clock.
        EXPECT_EQ(RectOf(areas[0]), k.office) << k.w << "x" << k.h;
        EXPECT_EQ(RectOf(areas[1]), k.games) << k.w << "x" << k.h;
        EXPECT_EQ(RectOf(areas[2]), k.system) << k.w << "x" << k.h;
        EXPECT_EQ(RectOf(areas[3]), k.clock) << k.w << "x" << k.h;
    }
}

TEST(ConfigDefaultAreas, IdsKindsTitlesAndTabs) {
    LanguageScope en(L"en");
    const std::vector<AreaCfg> areas = MakeDefaultAreas(0, 0, 1920, 1040, 41, L"");
    const wchar_t* ids[] = {L"area-41", L"area-42", L"area-43", L"area-44"};
    const wchar_t* titles[] = {L"Office", L"Games", L"System", L"Clock"};
    const wchar_t* kinds[] = {L"items", L"items", L"items", L"clock"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(areas[i].id, ids[i]);
        EXPECT_EQ(areas[i].title, titles[i]);
        EXPECT_EQ(areas[i].kind, kinds[i]);
        ASSERT_EQ(areas[i].tabs.size(), 1u);
        EXPECT_EQ(areas[i].tabs[0].title, L"Tab 1");
        EXPECT_EQ(areas[i].activeTab, 0);
        EXPECT_TRUE(areas[i].bgImage.empty());
    }
    // Titles are looked up at the time of the call, so switching in the middle of the test takes
    // effect at once.
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(MakeDefaultAreas(0, 0, 1920, 1040, 1, L"")[0].title, L"Büro");
    EXPECT_EQ(MakeDefaultAreas(0, 0, 1920, 1040, 1, L"")[3].title, L"Uhr");
}

// A picture is matched by its file name and looked for on each call: System.jpg shows up in the
// second result once it has been written. An area without a matching file keeps an empty bgImage.
TEST(ConfigDefaultAreas, PicturesAreTakenOnlyWhenTheyExist) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Taschenrechner.jpg", "jpg"));
    std::vector<AreaCfg> areas = MakeDefaultAreas(0, 0, 1920, 1040, 1, dir.Path());
    EXPECT_EQ(areas[0].bgImage, dir / L"Taschenrechner.jpg");
    EXPECT_TRUE(areas[2].bgImage.empty());

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"System.jpg", "jpg"));
    areas = MakeDefaultAreas(0, 0, 1920, 1040, 1, dir.Path());
    EXPECT_EQ(areas[2].bgImage, dir / L"System.jpg");
    EXPECT_TRUE(areas[1].bgImage.empty());
    EXPECT_TRUE(areas[3].bgImage.empty());
}

TEST(ConfigDefaultAreas, DefaultConfigIsAFirstRun) {
    const korv::Config c = korv::DefaultConfig();
    // A plain Config has this flag set, so the default configuration must clear it to count as a
    // first run.
    EXPECT_FALSE(c.wizardDone);
    ASSERT_EQ(c.areas.size(), 4u);
    EXPECT_EQ(c.areas[0].id, L"area-1");
    // The same clock position as in the 1920 x 1040 row of the layout test.
    EXPECT_EQ(c.areas[3].x, 1683);
    ASSERT_EQ(c.profiles.size(), 1u);
    EXPECT_EQ(c.profiles[0].id, L"profile-1");
    EXPECT_EQ(c.profiles[0].name, L"Standard");
    EXPECT_EQ(c.activeProfile, L"profile-1");
    EXPECT_FALSE(c.readOnlyNewer);
    EXPECT_FALSE(c.readOnlyKept);
}
