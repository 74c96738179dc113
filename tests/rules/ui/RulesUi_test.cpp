// The pieces every rules dialog shares: UI texts with placeholders, report
// columns on a real list view, and the file list rules are counted against.
#include "rules/RulesTestSupport.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/Dpi.h"
#include "rules/RuleHost.h"
#include "rules/ui/RuleUiEnv.h"
#include "rules/ui/RulesUi.h"
#include "support/TempDir.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using korv::ListColumn;
using korv::RuleCfg;
using korv::RulesUi::FillPlaceholders;
using rulestest::Group;
using rulestest::Leaf;
using rulestest::Narrow;

namespace {

// The arguments are used up from left to right by %s and %d alike. A placeholder without an
// argument becomes empty, an argument without a placeholder is ignored, and any other use of %
// stays as written.
TEST(FillPlaceholders, Table) {
    struct Case {
        const wchar_t* format;
        std::vector<std::wstring> args;
        const wchar_t* out;
    };
    // There is no escape for a percent sign. In "%%s" the first % is followed by another % and is
    // copied, then "%s" takes the argument, which gives "%x".
    const Case cases[] = {
        {L"%s von %d", {L"3", L"7"}, L"3 von 7"},
        {L"%s von %d", {L"3"}, L"3 von "},
        {L"<%s|%s|%d>", {}, L"<||>"},
        {L"%d", {L"1", L"2"}, L"1"},
        {L"100 % sicher", {L"x"}, L"100 % sicher"},
        {L"Ende %", {L"x"}, L"Ende %"},
        {L"%", {L"x"}, L"%"},
        {L"%%s", {L"x"}, L"%x"},
        {L"%i %u %5s", {L"x"}, L"%i %u %5s"},
        {L"%s", {L"%d"}, L"%d"},  // an argument is never read as a format
        {L"", {L"x"}, L""},
        {L"%S %D", {L"x"}, L"%S %D"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FillPlaceholders(k.format, k.args), k.out) << Narrow(k.format);
}

// Runs the real text of both languages through the function, so a translation whose placeholder is
// lost or written differently fails here.
TEST(FillPlaceholders, RulesTextWithACount) {
    rulestest::LanguageScope german(L"de");
    EXPECT_EQ(FillPlaceholders(korv::Tr(1056), {std::to_wstring(4)}), L"4 Regeln brauchen noch ein Ziel.");
    rulestest::LanguageScope english(L"en");
    EXPECT_EQ(FillPlaceholders(korv::Tr(1056), {L"4"}), L"4 rules still need a target.");
}

// A report list view of the given width inside a plain parent window.
struct ListViewTest : ::testing::Test {
    // The list is a child of parent, so destroying parent also destroys the list and TearDown
    // needs no call of its own for it.
    HWND parent = nullptr;
    HWND list = nullptr;

    // The list view class has to be registered before MakeList can create one. If the assertion
    // fails, the test body is skipped but TearDown still runs, hence its check for null.
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        parent = CreateWindowExW(0, L"STATIC", L"Liste", WS_POPUP, 0, 0, 900, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        if (parent) DestroyWindow(parent);
    }
    // Replaces an earlier list, so each case starts without columns. The width is in pixels and is
    // not scaled by DPI.
    void MakeList(int width) {
        if (list) DestroyWindow(list);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, width, 200, parent,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr);
    }
    int ClientWidth() const {
        RECT r{};
        GetClientRect(list, &r);
        return r.right - r.left;
    }
    // The list view has no direct message for its number of columns, so the header control inside
    // it is asked. Without columns the result is empty.
    std::vector<int> Widths() const {
        std::vector<int> out;
        HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
        const int n = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0)));
        return out;
    }
    // The mask names the fields the control fills in, and cchTextMax keeps it within the buffer.
    // The format is reduced to its alignment bits, so other flags cannot disturb the comparison.
    std::wstring Heading(int i, int* format) const {
        wchar_t text[64] = {};
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_FMT;
        c.pszText = text;
        c.cchTextMax = 64;
        SendMessageW(list, LVM_GETCOLUMNW, i, reinterpret_cast<LPARAM>(&c));
        *format = c.fmt & LVCFMT_JUSTIFYMASK;
        return text;
    }
};

// Widths are given for 96 DPI and scaled with rounding: 81 at 144 DPI is 121.5 and becomes 122. A
// DPI of 0 counts as 96. The columns add up to 231 at 96 DPI, so a list of 600 has room to fill
// while one of 150 keeps the scaled widths.
TEST_F(ListViewTest, ColumnsScaleAndTheLastFillsAWiderList) {
    const std::vector<ListColumn> columns = {{L"Datei", 100}, {L"Regel", 50}, {L"Status", 81}};
    struct Case {
        UINT dpi;
        int width;
        std::vector<int> scaled;
        bool fills;
    };
    const Case cases[] = {
        {96, 600, {100, 50, 81}, true},    {96, 150, {100, 50, 81}, false}, {144, 600, {150, 75, 122}, true},
        {144, 200, {150, 75, 122}, false}, {0, 500, {100, 50, 81}, true},
    };
    for (const Case& k : cases) {
        MakeList(k.width);
        korv::RulesUi::SetupListColumns(list, columns, k.dpi);
        const std::vector<int> widths = Widths();
        ASSERT_EQ(widths.size(), 3u) << k.dpi << " " << k.width;
        EXPECT_EQ(widths[0], k.scaled[0]) << k.dpi << " " << k.width;
        EXPECT_EQ(widths[1], k.scaled[1]) << k.dpi << " " << k.width;
        // The last column grows to use up free space but does not shrink when the columns are
        // wider than the list.
        if (k.fills)
            EXPECT_EQ(widths[0] + widths[1] + widths[2], ClientWidth()) << k.dpi << " " << k.width;
        else
            EXPECT_EQ(widths[2], k.scaled[2]) << k.dpi << " " << k.width;
        for (int i = 0; i < 3; ++i) {
            int format = -1;
            EXPECT_EQ(Heading(i, &format), columns[static_cast<size_t>(i)].heading);
            EXPECT_EQ(format, LVCFMT_LEFT);
        }
    }
}

// This overload takes a window and reads the DPI from it. The list is just 100 wide against 40 and
// 90, so the last column is not stretched and the plain scaled widths can be compared.
TEST_F(ListViewTest, TheDialogsOwnDpiIsUsed) {
    MakeList(100);
    korv::RulesUi::SetupListColumns(list, {{L"A", 40}, {L"B", 90}}, parent);
    const UINT dpi = fw::DpiOf(parent);
    EXPECT_EQ(Widths(), (std::vector<int>{fw::ScaleForDpi(40, dpi), fw::ScaleForDpi(90, dpi)}));
    // No columns: nothing to widen.
    MakeList(300);
    korv::RulesUi::SetupListColumns(list, {}, parent);
    EXPECT_TRUE(Widths().empty());
}

// root has to be declared before the three paths, because members are initialised in that order
// and the paths are built from it. env holds pointers to config and host, which live as long as
// the fixture.
struct CollectTest : ::testing::Test {
    korvtest::TempDir root;
    std::wstring watched = root / L"Eingang";
    std::wstring other = root / L"Scans";
    std::wstring third = root / L"Ablage";
    korv::Config config;
    korv::RuleHost host{reinterpret_cast<HWND>(1), WM_APP + 60};
    korv::RuleUiEnv env;

    void SetUp() override {
        for (const std::wstring& d : {watched, other, third})
            ASSERT_TRUE(CreateDirectoryW(d.c_str(), nullptr));
        for (const wchar_t* n : {L"a.pdf", L"b.txt"})
            ASSERT_TRUE(korv::WriteFileAtomic(watched + L"\\" + n, L"x"));
        for (const wchar_t* n : {L"scan1.png", L"scan2.png", L"scan3.png"})
            ASSERT_TRUE(korv::WriteFileAtomic(other + L"\\" + n, L"x"));
        ASSERT_TRUE(korv::WriteFileAtomic(third + L"\\akte.docx", L"x"));
        // Together with desktop = false this keeps the files on the real desktop of the machine
        // out of the counts.
        host.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        config.ruleInput.desktop = false;
        // Watched in other letters and with a trailing separator.
        config.ruleInput.folders = {Upper(watched) + L"\\"};
        env.config = &config;
        env.host = &host;
    }
    // Changes just the letters a to z, which is enough to spell the path differently while it
    // still names the same folder.
    static std::wstring Upper(std::wstring s) {
        for (wchar_t& c : s)
            if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
        return s;
    }
    static std::wstring Slashes(std::wstring s) {
        for (wchar_t& c : s)
            if (c == L'\\') c = L'/';
        return s;
    }
    static RuleCfg From(const std::wstring& id, korv::RuleCond when, bool active = true) {
        RuleCfg r;
        r.id = id;
        r.active = active;
        r.when = std::move(when);
        return r;
    }
    static std::vector<std::wstring> Names(const std::vector<korv::FileInfo>& files) {
        std::vector<std::wstring> out;
        for (const korv::FileInfo& f : files)
            out.push_back(f.name);
        return out;
    }
};

// The watched folder comes first, then each other folder at its first mention in the rules. The
// search goes into nested groups, also below "not", and a folder that does not exist adds nothing
// and causes no failure.
TEST_F(CollectTest, WatchedFilesThenEachUnwatchedSourceFolderOnce) {
    const std::vector<RuleCfg> rules = {
        // The watched folder however it is written: nothing added.
        From(L"rule-1", Leaf(L"sourceFolder", Slashes(korv::ToLower(watched)) + L"/")),
        From(L"rule-2", Group(korv::RuleCond::kAnd, {Leaf(L"extension", L"png"), Leaf(L"sourceFolder", other)})),
        // Named by a second rule that is off, with other separators: listed once.
        From(L"rule-3", Leaf(L"sourceFolder", Slashes(other) + L"\\"), false),
        From(L"rule-4",
             Group(korv::RuleCond::kNot,
                   {Group(korv::RuleCond::kOr, {Leaf(L"sourceFolder", third), Leaf(L"sourceFolder", Upper(other))})})),
        From(L"rule-5", Leaf(L"sourceFolder", root / L"fehlt")),
    };
    const std::vector<korv::FileInfo> files = korv::RulesUi::CollectRuleFiles(env, rules);
    // The folder order is fixed; within a folder it is the listing's.
    std::vector<std::wstring> folders;
    for (const korv::FileInfo& f : files)
        folders.push_back(korv::ToLower(f.folder));
    const std::wstring w = korv::ToLower(watched), o = korv::ToLower(other), t = korv::ToLower(third);
    // Two files from the watched folder, three from the one rule-2 names, one from the one rule-4
    // names. A folder listed twice would show up as extra entries.
    EXPECT_EQ(folders, (std::vector<std::wstring>{w, w, o, o, o, t}));
    std::vector<std::wstring> names = Names(files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"a.pdf", L"akte.docx", L"b.txt", L"scan1.png", L"scan2.png", L"scan3.png"}));

    // Without an engine the watched folder is not listed, but the rules' are.
    korv::RuleUiEnv bare = env;
    bare.host = nullptr;
    // rule-1 names the watched folder with its 2 files and rule-3 the scans with 3, which makes 5.
    // rule-3 is switched off, so inactive rules count as well.
    EXPECT_EQ(Names(korv::RulesUi::CollectRuleFiles(bare, {rules[0], rules[2]})).size(), 5u);
    // Without rules the 2 files of the watched folder remain.
    EXPECT_TRUE(korv::RulesUi::CollectRuleFiles(env, {}).size() == 2u);
}

}  // namespace
