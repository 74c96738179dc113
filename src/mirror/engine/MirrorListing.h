// Looking at the disk: one entry, or one folder's entries.
#pragma once

#include "core/SafeFileName.h"
#include "mirror/model/MirrorEntry.h"

#include <cstdint>
#include <string>

namespace korv {

// One attribute lookup. A missing entry (also one whose deletion is pending)
// is a default entry; any other failure sets `failed`.
MirrorEntry MirrorFileInfo(const std::wstring& path);
// Every entry of the folder but "." and "..". False when the folder cannot be
// listed, with the Win32 code in *error when asked for. Names that cannot be
// mirrored safely carry their MirrorNameIssue.
bool ScanMirrorFolder(const std::wstring& folder, MirrorListing& out, uint32_t* error = nullptr);

// A lookup error that means the entry is not there: not found, or access
// denied while its deletion is pending (NT status 0xC0000056).
bool IsMissingEntryError(uint32_t error, long ntStatus);

}  // namespace korv
