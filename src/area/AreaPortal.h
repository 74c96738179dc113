// The item list of an area's active tab, read anew: its own paths (with the
// members of its groups), a folder portal or one of the virtual portals; and
// the folder watch that keeps a portal current.
#pragma once

#include "areahost/AreaCallbacks.h"
#include "core/FsWatcher.h"
#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <set>
#include <string>

namespace korv {

class AreaItemView;

class AreaPortal {
public:
    // The active tab of the record into the view; the selection is kept by path.
    void Read(const AreaCfg& record, const AreaCallbacks& callbacks, AreaItemView& view) const;

    // Watches the folders of the tab, posting area::kMsgPortalChanged to the
    // window per change; plain and usage tabs need no watch.
    void StartWatch(HWND window, const AreaTab& tab);
    void StopWatch();
    bool IsWatching() const { return m_watcher != nullptr; }
    // A change was reported: true for the first of a burst, which arms the refresh.
    bool Changed();
    // The refresh of a burst runs now.
    void Refreshing() { m_refreshPending = false; }

private:
    void ReadPlainTab(const AreaTab& tab, const std::set<std::wstring>& selected, AreaItemView& view) const;
    void ReadUsagePortal(const AreaTab& tab, const AreaCallbacks& callbacks, const std::set<std::wstring>& selected,
                         AreaItemView& view) const;
    void ReadFolderPortal(const AreaTab& tab, const std::set<std::wstring>& selected, AreaItemView& view) const;
    static void AddItem(const AreaTab& tab, const std::set<std::wstring>& selected, const std::wstring& path,
                        bool exists, bool folder, AreaItemView& view);

    bool m_refreshPending = false;
    FsWatcher::Ptr m_watcher;
    FsWatcher::Ptr m_publicDesktopWatcher;
};

}  // namespace korv
