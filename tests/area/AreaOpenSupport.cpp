/*
 * Installs a seam that catches shell opens and offers helpers that read back what a launch or a
 * menu left behind. The constructor hands the seam a callback which files each request in a
 * mutex-guarded state; Calls and Count take copies out under the same lock, so a test can look
 * while a worker still opens. ReadMenu flattens a menu tree into rows, on which MenuIds and
 * FindRow then work.
 */
#include "area/AreaOpenSupport.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Log.h"
#include "support/HostPath.h"
#include "support/MessagePump.h"

#include <algorithm>

namespace areatest {

// The callback holds its own reference to the state. m_state is declared before m_seam, so it is
// already set when the callback captures it.
ShellOpens::ShellOpens(std::set<std::wstring> failing, DWORD error)
    : m_state(std::make_shared<State>()), m_seam([state = m_state, error](const korv::ShellOpenRequest& r) {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->calls.push_back(r);
          if (state->failing.count(r.path) == 0) return true;
          // Set after the recording, whose allocations could otherwise change the thread's last
          // error.
          SetLastError(error);
          return false;
      }) {
    m_state->failing = std::move(failing);
}

std::vector<korv::ShellOpenRequest> ShellOpens::Calls() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->calls;
}

size_t ShellOpens::Count() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->calls.size();
}

std::wstring CopyOpenHelper(const korvtest::TempDir& dir, const std::wstring& name) {
    const std::wstring built = korvtest::HostPathUnderWine(KORV_BUILD_DIR) + L"\\tests\\korv_open_helper.exe";
    const std::wstring copy = dir / name;
    if (!CopyFileW(built.c_str(), copy.c_str(), FALSE)) return {};
    return copy;
}

int HelperStarts(const std::wstring& helperPath) {
    const std::string text = korvtest::ReadBytes(helperPath + L".ran");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool PollUntil(const std::function<bool()>& done, unsigned timeoutMs) { return korvtest::PumpUntil(done, timeoutMs); }

std::vector<MenuRow> ReadMenu(HMENU menu, int depth) {
    std::vector<MenuRow> rows;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof(mi);
        mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        mi.dwTypeData = text;
        mi.cch = 255;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi);
        // A row with a submenu gets id 0, whatever wID holds, so MenuIds leaves it out. A
        // separator has no string and keeps the zeroed buffer as its text.
        MenuRow row{depth,
                    mi.hSubMenu ? 0u : mi.wID,
                    text,
                    (mi.fState & MFS_GRAYED) != 0,
                    (mi.fState & MFS_CHECKED) != 0,
                    (mi.fType & MFT_SEPARATOR) != 0};
        rows.push_back(row);
        if (mi.hSubMenu) {
            // The rows of a submenu follow their parent row directly, one depth further in.
            std::vector<MenuRow> sub = ReadMenu(mi.hSubMenu, depth + 1);
            rows.insert(rows.end(), sub.begin(), sub.end());
        }
    }
    return rows;
}

std::vector<UINT> MenuIds(const std::vector<MenuRow>& rows) {
    std::vector<UINT> ids;
    for (const MenuRow& r : rows)
        if (r.id != 0) ids.push_back(r.id);
    return ids;
}

// The pointer leads into the given vector and ends with it, so don't pass a temporary.
const MenuRow* FindRow(const std::vector<MenuRow>& rows, UINT id) {
    for (const MenuRow& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace areatest
