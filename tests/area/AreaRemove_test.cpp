// Removing items: references only, undo data through the slots, the one-time
// hint, removing a whole tab after a question, and the Recycle Bin deletion of
// unsorted desktop entries through the file-operation seam.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/ShellFileOp.h"
#include "core/Texts.h"
#include "core/config/Config.h"
#include "core/config/ConfigLoad.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// The main window's side of the removal slots over a configuration of its own.
struct MainWindowStandIn {
    // The areaChanged slot looks up the reported id here and writes through the result, so a
    // record must be in this configuration before its area reports a change.
    korv::Config config;
    std::wstring configPath;
    // How often the hint would have been shown, not how often the slot was called.
    int hints = 0;
    // What an undo needs: the area, the tab, and the removed items with their custom names. Both
    // removal slots add to the same list, so its order is the order of the removals.
    struct Undo {
        std::wstring id;
        int tab;
        korv::ClearedItems cleared;
        std::wstring label;
    };
    std::vector<Undo> undo;
    std::vector<std::wstring> clearedNames;

    // The slots hold a pointer to this object, so it has to outlive the area that uses them and
    // must not be moved or copied meanwhile.
    korv::AreaCallbacks Callbacks() {
        korv::AreaCallbacks c;
        c.areaChanged = [this](const korv::AreaCfg& a) { *config.FindArea(a.id) = a; };
        // The flag is saved to disk with the first hint. That is what keeps a later run from
        // showing it again, as it loads the flag with the rest of the configuration.
        c.removeHint = [this] {
            if (config.hintRemoveShown) return;
            config.hintRemoveShown = true;
            config.Save(configPath);
            ++hints;
        };
        c.iconsRemoved = [this](const std::wstring& id, int tab, const korv::ClearedItems& cleared,
                                const std::wstring& label) {
            undo.push_back({id, tab, cleared, label});
        };
        c.tabCleared = [this](const std::wstring& id, int tab, const korv::ClearedItems& cleared,
                              const std::wstring& name) {
            undo.push_back({id, tab, cleared, name});
            clearedNames.push_back(name);
        };
        return c;
    }
};

class AreaRemove : public testing::Test {
protected:
    // The paths are mere references: none of the four files is created, and b.txt alone has a
    // custom name. The record goes into the configuration before the area is made, so that the
    // first change finds it.
    void SetUp() override {
        main.configPath = dir / L"config.json";
        korv::AreaCfg record = areatest::ItemsRecord({dir / L"a.txt", dir / L"b.txt", dir / L"c.txt", dir / L"d.txt"});
        record.id = L"area-1";
        record.tabs[0].SetDisplayName(dir / L"b.txt", L"Bericht");
        main.config.areas.push_back(record);
        area = areatest::MakeAreaWith(record, main.Callbacks());
        ASSERT_TRUE(area);
    }

    std::vector<std::wstring> Paths() const {
        std::vector<std::wstring> paths;
        for (const korv::AreaItem& item : area->Items())
            paths.push_back(item.path);
        return paths;
    }

    TempDir dir;
    MainWindowStandIn main;
    std::unique_ptr<CAreaWnd> area;
};

TEST_F(AreaRemove, ACustomNamedItemIsRemovedAndUndoneWithItsName) {
    area->SetSelection({1});
    area->RemoveSelected();
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{dir / L"a.txt", dir / L"c.txt", dir / L"d.txt"}));
    EXPECT_EQ(main.config.FindArea(L"area-1")->tabs[0].items.size(), 3u) << "slot 0 saw the change";
    ASSERT_EQ(main.undo.size(), 1u);
    EXPECT_EQ(main.undo[0].label, L"Bericht");
    // The undo data carries the path as it was written, while the custom name is stored under the
    // lower-cased path.
    EXPECT_EQ(main.undo[0].cleared.items, std::vector<std::wstring>{dir / L"b.txt"});
    EXPECT_EQ(main.undo[0].cleared.names.at(korv::ToLower(dir / L"b.txt")), L"Bericht");

    // Undo works on the configuration and not on the window, so the restored record has to be
    // handed to the area before it shows the item again.
    main.config.RestoreTabItems(main.undo[0].id, main.undo[0].tab, main.undo[0].cleared);
    area->ApplyConfig(*main.config.FindArea(L"area-1"));
    ASSERT_EQ(area->Items().size(), 4u);
    const auto back = std::find_if(area->Items().begin(), area->Items().end(),
                                   [&](const korv::AreaItem& i) { return i.path == dir / L"b.txt"; });
    ASSERT_NE(back, area->Items().end());
    EXPECT_EQ(back->label, L"Bericht");
}

// A label is given for a single removed item; with three it stays empty. Index 1, the item with
// the custom name, is not selected, so no names are handed over either.
TEST_F(AreaRemove, ThreeItemsGiveAnEmptyLabelAndTheHintComesOnceEver) {
    area->SetSelection({0, 2, 3});
    area->RemoveSelected();
    ASSERT_EQ(main.undo.size(), 1u);
    EXPECT_TRUE(main.undo[0].label.empty());
    EXPECT_EQ(main.undo[0].cleared.items.size(), 3u);
    EXPECT_TRUE(main.undo[0].cleared.names.empty());
    EXPECT_EQ(main.hints, 1);
    // b.txt is the one item left and now has index 0. Removing it calls for no second hint.
    area->SetSelection({0});
    area->RemoveSelected();
    EXPECT_EQ(main.hints, 1);

    // After a restart the saved flag keeps the hint away.
    MainWindowStandIn restarted;
    restarted.configPath = main.configPath;
    ASSERT_TRUE(korv::LoadConfigFile(main.configPath, restarted.config));
    EXPECT_TRUE(restarted.config.hintRemoveShown);
    korv::AreaCfg record = areatest::ItemsRecord({dir / L"x.txt"});
    record.id = L"area-1";
    // Replaces the areas loaded from the file, so that "area-1" is found as the one-item record
    // that the new area works on.
    restarted.config.areas = {record};
    auto again = areatest::MakeAreaWith(record, restarted.Callbacks());
    ASSERT_TRUE(again);
    again->SetSelection({0});
    again->RemoveSelected();
    EXPECT_EQ(restarted.undo.size(), 1u);
    EXPECT_EQ(restarted.hints, 0);
}

// Two cases that must not reach the slots: an empty selection, and a tab that shows a portal. The
// record is changed in the configuration and in the window alike, so both describe the same tab.
TEST_F(AreaRemove, NothingSelectedOrAPortalTabRemovesNothing) {
    area->RemoveSelected();
    korv::AreaCfg portal = area->Config();
    portal.tabs[0].portal = dir.Path();
    main.config.areas[0] = portal;
    area->ApplyConfig(portal);
    area->SetSelection({0});
    area->RemoveSelected();
    EXPECT_TRUE(main.undo.empty());
    EXPECT_EQ(main.hints, 0);
}

// The wording depends on the tab: the second has one item and a title, giving text 1149 with its
// name. The first has four items and no title, giving text 1148 with the count and the area's
// title instead.
TEST_F(AreaRemove, RemovingAllIconsAsksWithTheRightNameAndNoChangesNothing) {
    korv::AreaCfg record = area->Config();
    record.title = L"Projekt";
    record.tabs[0].title.clear();
    korv::AreaTab second;
    second.title = L"Zweiter";
    second.items = {dir / L"z.txt"};
    record.tabs.push_back(second);
    main.config.areas[0] = record;
    area->ApplyConfig(record);
    std::vector<std::wstring> questions;
    // Captured by reference, so changing it later changes what the running seam answers.
    int answer = IDNO;
    fw::MessageBoxSeam boxes([&](HWND, const std::wstring& text, const std::wstring&, UINT type) {
        questions.push_back(text);
        EXPECT_EQ(type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        return answer;
    });
    area->RemoveAllIcons(1);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], fw::FormatText(korv::Tr(1149), {L"Zweiter"}));
    // After No the record is untouched and no slot was called. That is why the later Yes is the
    // first entry in the undo list.
    EXPECT_EQ(area->Config().tabs[1].items.size(), 1u);
    EXPECT_TRUE(main.undo.empty());

    answer = IDYES;
    area->RemoveAllIcons(0);
    EXPECT_EQ(questions.back(), fw::FormatText(korv::Tr(1148), {4, L"Projekt"})) << "tab 1 has no title of its own";
    EXPECT_TRUE(area->Items().empty());
    EXPECT_TRUE(main.config.areas[0].tabs[0].items.empty());
    // The slot gets the same name that the question showed.
    EXPECT_EQ(main.clearedNames, std::vector<std::wstring>{L"Projekt"});
    EXPECT_EQ(main.undo[0].cleared.items.size(), 4u);
}

class UnsortedDelete : public testing::Test {
protected:
    void SetUp() override { korv::Log::Init(logDir / L"app.log", korv::Log::kDebug, 1 << 20); }
    // Runs before the members are destroyed, so logging stops before the temporary folder with the
    // log file is removed.
    void TearDown() override { korv::Log::SetLevel(korv::Log::kOff); }

    std::wstring LogText() {
        std::wstring text;
        korv::ReadUtf8File(logDir / L"app.log", text);
        return text;
    }

    TempDir logDir;
    areatest::TwoDesktops desktops;
    TempDir& user = desktops.user;
    TempDir& pub = desktops.pub;
};

TEST_F(UnsortedDelete, SelectedEntriesOfBothDesktopsGoToTheShellAsOneRecycleBinDelete) {
    ASSERT_TRUE(korvtest::WriteBytes(user / L"a.txt", "x"));
    ASSERT_TRUE(korvtest::WriteBytes(pub / L"b.txt", "x"));
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.portal = L"::unsorted";
    record.tabs.push_back(tab);
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 2u);

    struct Case {
        BOOL aborted;
        int result;
        const wchar_t* logged;
    };
    // The quote after the 0 pins the end of the logged message, so in the second case no note
    // about an abort may follow the result.
    const Case cases[] = {{TRUE, 1223, L"Ergebnis 1223 (abgebrochen)"}, {FALSE, 0, L"Ergebnis 0\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        std::vector<std::wstring> lists;
        korv::ShellFileOpSeam shell([&](SHFILEOPSTRUCTW& op) {
            EXPECT_EQ(op.wFunc, static_cast<UINT>(FO_DELETE));
            // The flags are compared as a whole: undo is allowed, which sends the files to the
            // Recycle Bin, and nothing suppresses the shell's own questions.
            EXPECT_EQ(op.fFlags, static_cast<FILEOP_FLAGS>(FOF_ALLOWUNDO));
            EXPECT_EQ(op.hwnd, area->Hwnd());
            std::wstring list;
            // pFrom is a row of zero-terminated strings that ends with an empty one. The loop
            // steps over each string and its terminator, so "A", "B" and the empty end become
            // "A|B|".
            for (const wchar_t* p = op.pFrom; *p; p += wcslen(p) + 1)
                list += std::wstring(p) + L"|";
            lists.push_back(list);
            op.fAnyOperationsAborted = c.aborted;
            return c.result;
        });
        area->SetSelection({0, 1});
        area->DeleteDesktopFiles();
        // Read after the deletion: as the seam removes nothing, both entries are still listed and
        // serve the next round too. An expected vector of one element also proves that both files
        // went out in one call.
        std::vector<std::wstring> expected{area->Items()[0].path + L"|" + area->Items()[1].path + L"|"};
        EXPECT_EQ(lists, expected);
        EXPECT_NE(LogText().find(std::wstring(L"Desktop-Datei geloescht (Papierkorb), ") + c.logged),
                  std::wstring::npos);
    }
    EXPECT_TRUE(korvtest::FileExists(user / L"a.txt")) << "the seam deleted nothing";
}

}  // namespace
