// Drag and drop of one area window: the OLE drop target that shows what a
// drag over the area would do and takes its drop into the tab under the
// pointer, a group item or the main window; and dragging the selected items
// out. The area keeps it for its window's life; the COM object registered
// for the window lives as long as COM holds it and declines every drag once
// the area has gone.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/ComPtr.h"
#include "fw/Win32.h"

#include <ole2.h>

#include <string>
#include <vector>

class AreaDropTarget;
class CAreaWnd;

class AreaDragDrop final {
public:
    explicit AreaDragDrop(CAreaWnd& area);
    ~AreaDragDrop();
    AreaDragDrop(const AreaDragDrop&) = delete;
    AreaDragDrop& operator=(const AreaDragDrop&) = delete;

    // The paths the data object carries, from the first reader that yields
    // any: file list, shell items, ID lists, virtual files (those without a
    // path go into the links folder). True when any.
    static bool ReadDropData(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths);

    // RegisterDragDrop on the area's window; a failure is logged.
    bool RegisterArea();
    // Revoked, and the drop-hover mark gone.
    void RevokeArea();
    // The COM object registered for the window.
    IDropTarget* Target() const;
    // The acceptance test of a drag (a DROPEFFECT); sets the drop-hover mark.
    DWORD DropFeedback(IDataObject* data, POINT client);
    // True when the drop was taken.
    bool HandleDrop(IDataObject* data, POINT client);
    // The group item under the point, or -1.
    int GroupItemAtPoint(POINT client);
    // The area's frame shows the accent while a drag it would take is over it.
    void SetDropHover(bool on);
    bool IsDropHover() const { return m_dropHover; }
    // A drag is over the area, taken or not, from its enter to its leave or drop.
    bool IsDragInside() const { return m_dragInside; }
    // The drag loop with the selected items.
    void StartDrag();

    // From the COM object, while the area lives.
    DWORD OnDragEnter(IDataObject* data, POINT client);
    void OnDragLeave();
    bool OnDrop(IDataObject* data, POINT client);

private:
    const korv::AreaTab& DropTab(int index) const;

    CAreaWnd& m_area;
    fw::ComPtr<AreaDropTarget> m_target;
    bool m_dropHover = false;
    bool m_dragInside = false;
};
