// A file name on Windows may hold a lone surrogate. UTF-8 has no form for one,
// so a save that let the converter replace it would make the item name
// another file after the next load.
#include "ConfigTestHelpers.h"

#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using configtest::Area;
using configtest::Tab;
using korv::Config;

namespace {

const wchar_t kLoneLow = static_cast<wchar_t>(0xDC80);
const wchar_t kLoneHigh = static_cast<wchar_t>(0xD83D);

Config WithItems(const std::wstring& a, const std::wstring& b) {
    Config c;
    c.areas.push_back(Area(L"area-1", {Tab(L"Tab 1", {a, b})}));
    c.EnsureDefaultProfile();
    return c;
}

}  // namespace

TEST(ConfigSurrogates, LoneSurrogateInAnItemPathSurvivesSaveAndLoad) {
    const std::wstring lone = std::wstring(L"C:\\Daten\\Bild") + kLoneLow + L".jpg";
    const std::wstring pairAndLone = std::wstring(L"C:\\Daten\\\xD83D\xDE00") + kLoneHigh + L"x.txt";
    const Config saved = WithItems(lone, pairAndLone);

    korvtest::TempDir dir;
    const std::wstring path = dir / L"config.json";
    ASSERT_TRUE(saved.Save(path));
    // The file holds the escape, the pair as UTF-8 and no replacement character.
    const std::string bytes = korvtest::ReadBytes(path);
    EXPECT_NE(bytes.find("Bild\\udc80.jpg"), std::string::npos);
    EXPECT_NE(bytes.find("\xF0\x9F\x98\x80\\ud83dx.txt"), std::string::npos);
    EXPECT_EQ(bytes.find("\xEF\xBF\xBD"), std::string::npos);

    Config loaded;
    std::wstring error;
    ASSERT_TRUE(korv::LoadConfigFile(path, loaded, &error)) << std::string(error.begin(), error.end());
    ASSERT_EQ(loaded.areas.size(), 1u);
    ASSERT_EQ(loaded.areas[0].tabs.size(), 1u);
    EXPECT_EQ(loaded.areas[0].tabs[0].items, (std::vector<std::wstring>{lone, pairAndLone}));
}
