// A notes area window over a temporary notes folder holding the notes Alpha
// (newer) and Beta, and the panel it shows.
#pragma once

#include "AreaTestSupport.h"

#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "widgets/notes/NotesWidget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace areatest {

class AreaNotesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir / L"Notes" + L"\\n1";
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        Write(L"aaaaaaaaaaaa", L"Alpha", L"first body", 2000);
        Write(L"bbbbbbbbbbbb", L"Beta", L"second body", 1000);
    }
    void TearDown() override {
        area.reset();
        korvtest::PumpPending();
    }
    void Write(const std::wstring& id, const std::wstring& title, const std::wstring& body, int64_t modified) {
        korv::Note n;
        n.id = id;
        n.title = title;
        n.body = body;
        n.created = n.modified = modified;
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(n)));
    }
    // The area "n1" at that place, its panel once it runs; null when it does not.
    korv::CNotePanel* StartPanel(RECT r, korv::AreaCallbacks callbacks = {}) {
        korv::AreaCfg record = Record(L"notes", r);
        record.id = L"n1";
        record.noteMigrated = true;
        korv::AreaHost host = Host(std::move(callbacks));
        host.notesFolder = dir / L"Notes";
        area = MakeAreaWithHost(record, host);
        if (!area) return nullptr;
        korvtest::PumpPending();
        auto* widget = dynamic_cast<korv::NotesWidget*>(&area->AreaWidget());
        return widget && widget->Panel().Hwnd() ? &widget->Panel() : nullptr;
    }
    std::wstring File(const std::wstring& id) const {
        std::wstring text;
        korv::ReadUtf8File(folder + L"\\" + id + L".md", text);
        return text;
    }

    korvtest::TempDir dir;
    std::wstring folder;
    std::unique_ptr<CAreaWnd> area;
};

}  // namespace areatest
