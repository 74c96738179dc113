// What a dragged data object carries, read format by format: the file list,
// shell items and ID lists (objects without a path become shortcuts in the
// links folder), virtual files written into the links folder, and the area
// a drag between areas started in. UI thread; every medium taken from the
// data object goes back through ReleaseStgMedium.
#pragma once

#include "fw/Win32.h"

#include <objidl.h>
#include <shtypes.h>

#include <string>
#include <vector>

namespace korv {

// Registered on first use, from any thread.
CLIPFORMAT ShellIdListFormat();
CLIPFORMAT AreaSourceFormat();
CLIPFORMAT FileGroupDescriptorFormat();
CLIPFORMAT FileContentsFormat();

// Availability of the format as global memory; no data is read.
bool OffersFormat(IDataObject* data, CLIPFORMAT format);

// Each reader appends to `paths`. Objects without a path and virtual files
// become files in the links folder; with an empty folder they are left out.
void ReadHdropPaths(IDataObject* data, std::vector<std::wstring>& paths);
void ReadShellItemPaths(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths);
void ReadIdListPaths(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths);
void ReadVirtualFiles(IDataObject* data, const std::wstring& linksFolder, std::vector<std::wstring>& paths);

// The source area of a drag of this process's own; empty for any other drag.
std::wstring ReadSourceAreaId(IDataObject* data);

void LogOfferedFormats(IDataObject* data);
void LogGetDataProbe(IDataObject* data, CLIPFORMAT format, const std::wstring& label);

// A new shortcut to the ID list in the links folder, named after the display
// name; empty when the folder is not set, every numbered name is taken or the
// save fails.
std::wstring CreateIdListShortcut(PCIDLIST_ABSOLUTE idList, const std::wstring& displayName,
                                  const std::wstring& linksFolder);

// Start-menu shortcuts (".lnk", ".url", ".appref-ms" below the user's or the
// all-users programs folder) are replaced by copies in the links folder.
void CopyStartMenuEntries(std::vector<std::wstring>& paths, const std::wstring& linksFolder);

}  // namespace korv
