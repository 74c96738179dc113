// The drop target of one area window: hands every drag to the area's
// acceptance test and drop, and reads a dropped data object into paths.
#pragma once

#include "fw/DropTarget.h"

#include <string>
#include <vector>

class CAreaWnd;

class CAreaDropTarget : public fw::DropTarget {
public:
    explicit CAreaDropTarget(CAreaWnd& area) : m_area(area) {}

    // The paths the data object carries, from the first reader that yields
    // any: file list, shell items, ID lists, virtual files (those without a
    // path go into the links folder). True when any.
    static bool ReadDropData(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths);

protected:
    DWORD OnDragEnter(IDataObject* data, DWORD keys, POINT client) override;
    DWORD OnDragOver(IDataObject* data, DWORD keys, POINT client) override;
    void OnDragLeave() override;
    bool OnDrop(IDataObject* data, DWORD effect, POINT client) override;

private:
    CAreaWnd& m_area;
};
