// The built program with a notes area, driven with real input (xdotool under
// Xvfb) as a new user would: an old note text moved into the store at start
// keeps its text, and words typed into a note after a click on it in the list
// and one into its editor reach the note file, also while another program
// had the foreground before the clicks.
#include "AreaShellFixture.h"

#include "app/fakeshell/RealInput.h"
#include "core/FileUtil.h"
#include "core/config/Config.h"
#include "fw/WindowText.h"
#include "notes/store/NoteFrontMatter.h"
#include "notes/store/NoteMigration.h"
#include "snippets/SnippetTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using apptest::KorvalaProcess;
using korvtest::TempDir;

constexpr wchar_t kOldText[] = L"Einkaufen: Brot, Milch";

// The shown top-level window of that class of the process, or null.
HWND FindWindowOf(DWORD pid, const wchar_t* cls) {
    struct Search {
        DWORD pid;
        const wchar_t* cls;
        HWND found;
    } s{pid, cls, nullptr};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t name[64] = {};
            GetClassNameW(w, name, 64);
            if (owner == s->pid && std::wstring(name) == s->cls && IsWindowVisible(w)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

POINT CentreOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool ClickAt(POINT p) {
    return fakeshell::Xdotool(L"mousemove " + std::to_wstring(p.x) + L" " + std::to_wstring(p.y) + L" click 1");
}

// The keys typed next reach the window: its program is in front and the
// window has that program's keyboard focus.
bool TakesTheKeys(HWND w) {
    DWORD pid = 0;
    const DWORD thread = GetWindowThreadProcessId(w, &pid);
    DWORD front = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &front);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return front == pid && GetGUIThreadInfo(thread, &info) && info.hwndFocus == w;
}

std::wstring FileText(const std::wstring& path) {
    std::wstring text;
    korv::ReadUtf8File(path, text);
    return text;
}

class KorvalaNotes : public ::testing::Test {
protected:
    void SetUp() override {
        korv::Config cfg;
        cfg.autostart = false;
        cfg.wizardDone = true;
        cfg.introShown = true;
        korv::AreaCfg area = apptest::Area(L"n1", 620, 120, 560, 420, L"notes");
        area.noteText = kOldText;
        cfg.areas.push_back(area);
        ASSERT_TRUE(cfg.Save(data / L"config.json"));
        folder = data / L"Notes\\n1";
    }
    void TearDown() override {
        if (HWND hwnd = apptest::FindMainWindowOf(p.Pid())) {
            PostMessageW(hwnd, WM_COMMAND, 1002, 0);
            p.WaitForExit();
        }
    }

    TempDir data;
    std::wstring folder;
    KorvalaProcess p;
    snippettest::TargetProgram target;
};

}  // namespace

TEST_F(KorvalaNotes, RealClicksAndKeysPutTheWordsIntoTheNoteFile) {
    if (!fakeshell::HaveXdotool()) GTEST_SKIP() << "xdotool is missing: no real input";
    ASSERT_TRUE(p.Start(data.Path()));
    ASSERT_NE(p.WaitForMainWindow(), nullptr);
    const std::wstring migrated = folder + L"\\" + korv::kMigratedNoteId + L".md";
    ASSERT_TRUE(apptest::WaitUntil([&] { return FileText(migrated).find(kOldText) != std::wstring::npos; }));
    HWND area = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] { return (area = FindWindowOf(p.Pid(), L"KorvArea")) != nullptr; }));
    HWND panel = nullptr;
    HWND search = nullptr;
    ASSERT_TRUE(apptest::WaitUntil([&] {
        panel = GetDlgItem(area, 4001);
        search = panel ? GetDlgItem(panel, 5004) : nullptr;
        return search && IsWindowVisible(search);
    }));
    HWND editor = GetDlgItem(panel, 5001);
    ASSERT_NE(editor, nullptr);

    // Where the keys and the foreground are when a wait fails.
    const auto state = [&] {
        HWND front = GetForegroundWindow();
        DWORD pid = 0;
        GetWindowThreadProcessId(front, &pid);
        DWORD other = 0;
        GetWindowThreadProcessId(target.Window(), &other);
        wchar_t cls[64] = {};
        GetClassNameW(front, cls, 64);
        return "the foreground is a " + korv::WideToUtf8(cls) +
               (pid == p.Pid() ? " of Korvala"
                : pid == other ? " of the other program"
                               : " of another process") +
               ", the X focus on \"" + korv::WideToUtf8(snippettest::XFocusName()) + "\"";
    };

    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate()) << state();
    // The one note's row, just below the search field.
    RECT field{};
    GetWindowRect(search, &field);
    ASSERT_TRUE(ClickAt(POINT{field.left + 30, field.bottom + 40}));
    ASSERT_TRUE(apptest::WaitUntil([&] { return TakesTheKeys(panel); })) << "the clicked list has the keyboard";
    ASSERT_TRUE(ClickAt(CentreOf(editor)));
    ASSERT_TRUE(apptest::WaitUntil([&] { return TakesTheKeys(editor); })) << "the clicked editor has the keyboard";
    ASSERT_TRUE(fakeshell::Xdotool(L"key ctrl+End type --delay 30 \" words\""));
    EXPECT_TRUE(apptest::WaitUntil([&] { return FileText(migrated).find(L" words") != std::wstring::npos; }))
        << fw::WindowText(editor).size() << " target: " << target.Text().size() << ", " << state();
    EXPECT_NE(FileText(migrated).find(kOldText), std::wstring::npos);
    EXPECT_EQ(target.Text().find(L"words"), std::wstring::npos);

    // The area's "New note" button while the other program is in front again:
    // what is typed next lands in the new note.
    ASSERT_TRUE(target.Activate()) << state();
    RECT bar{};
    GetWindowRect(panel, &bar);
    ASSERT_TRUE(ClickAt(POINT{bar.right - 103, bar.top + 14}));
    std::wstring fresh;
    ASSERT_TRUE(apptest::WaitUntil([&] {
        std::vector<korv::ListedFile> files;
        korv::ListFiles(folder, files);
        for (const korv::ListedFile& f : files)
            if (f.name != std::wstring(korv::kMigratedNoteId) + L".md" && f.name.size() == 15) fresh = f.path;
        return !fresh.empty();
    })) << state();
    ASSERT_TRUE(apptest::WaitUntil([&] { return TakesTheKeys(editor); })) << "the new note's editor has the keyboard";
    ASSERT_TRUE(fakeshell::Xdotool(L"type --delay 30 fresh"));
    EXPECT_TRUE(apptest::WaitUntil([&] { return FileText(fresh).find(L"fresh") != std::wstring::npos; }))
        << testing::PrintToString(FileText(fresh)) << " editor: " << testing::PrintToString(fw::WindowText(editor))
        << " target: " << testing::PrintToString(target.Text()) << ", " << state();
    EXPECT_EQ(target.Text().find(L"fresh"), std::wstring::npos);
}
