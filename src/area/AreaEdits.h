// The edits an area lays over itself: the in-place rename of its title, a
// tab or an item label (the first kMsgRenameDone the edit posts ends it), and
// the search box of a news area's title bar with its Esc.
#pragma once

#include "area/RenameEdit.h"
#include "areahost/SearchEdit.h"
#include "fw/Win32.h"

#include <string>

class CAreaWnd;

class AreaEdits {
public:
    // What a rename changes: the title, an item label, none; a tab by its index.
    static constexpr int kTitleRename = -1;
    static constexpr int kNoRename = -2;
    static constexpr int kItemRename = -3;

    explicit AreaEdits(CAreaWnd& area) : m_area(area) {}
    AreaEdits(const AreaEdits&) = delete;
    AreaEdits& operator=(const AreaEdits&) = delete;

    // kTitleRename or a tab.
    void BeginRename(int index);
    void BeginRenameItem(int index);
    LRESULT OnRenameDone(bool commit);
    int RenameIndex() const { return m_renameIndex; }
    bool IsRenaming() const { return m_renameIndex != kNoRename; }
    HWND RenameEditWindow() const { return m_renameEdit.Hwnd(); }

    // The search box of a news area.
    void ToggleFeedSearch();
    bool IsFeedSearchOpen() const { return m_feedSearchOpen; }
    const std::wstring& FeedFilter() const { return m_feedFilter; }
    HWND FeedSearchWindow() const { return m_feedSearch.Hwnd(); }
    // EN_CHANGE of the feed search; false for any other notification.
    bool OnEditNotify(WPARAM wp);
    LRESULT OnSearchEscape();
    // Places the title-bar controls; hidden while the area is rolled up.
    void LayoutTitleControls();

private:
    bool StartRenameEdit(const RECT& r, const std::wstring& text);
    void OnSearchChange();

    CAreaWnd& m_area;
    int m_renameIndex = kNoRename;
    std::wstring m_renamePath;
    int m_renameTab = -1;
    CRenameEdit m_renameEdit;
    CSearchEdit m_feedSearch;
    bool m_feedSearchOpen = false;
    std::wstring m_feedFilter;
};
