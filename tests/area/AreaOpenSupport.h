// Fixtures of the tests of opening, the context menu and group launch: the
// log of the test in a temporary folder, a recorder of shell opens (safe on
// the launch worker too), the harmless helper program, and a popup menu read
// back as rows.
#pragma once

#include "core/ShellOpen.h"
#include "fw/Win32.h"
#include "support/LogScope.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <functional>
#include <memory>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace areatest {

using LogScope = korvtest::LogScope;

// Records every shell open; paths in `failing` fail with `error` as the
// shell's reason, all others succeed.
class ShellOpens {
public:
    explicit ShellOpens(std::set<std::wstring> failing = {}, DWORD error = ERROR_FILE_NOT_FOUND);

    std::vector<korv::ShellOpenRequest> Calls() const;
    size_t Count() const;

private:
    struct State {
        std::mutex mutex;
        std::vector<korv::ShellOpenRequest> calls;
        std::set<std::wstring> failing;
    };
    std::shared_ptr<State> m_state;
    korv::ShellOpenSeam m_seam;
};

// A copy of the helper program in the folder; empty when it could not be made.
std::wstring CopyOpenHelper(const korvtest::TempDir& dir, const std::wstring& name);
// How many times that copy has started so far.
int HelperStarts(const std::wstring& helperPath);

// For conditions that no message announces (another process, a worker):
// pumps this thread's messages and checks every 20 ms.
bool PollUntil(const std::function<bool()>& done, unsigned timeoutMs = korvtest::kWaitLimitMs);

struct MenuRow {
    int depth;          // 0 main menu, 1 a submenu of it, ...
    UINT id;            // 0 for separators and submenus
    std::wstring text;  // empty for separators
    bool grayed;
    bool checked;
    bool separator;
};
std::vector<MenuRow> ReadMenu(HMENU menu, int depth = 0);
// The ids of the command rows in menu order.
std::vector<UINT> MenuIds(const std::vector<MenuRow>& rows);
const MenuRow* FindRow(const std::vector<MenuRow>& rows, UINT id);

}  // namespace areatest
