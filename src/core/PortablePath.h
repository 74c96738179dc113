// Folder paths compared as Windows resolves them, and their portable form
// that documents carry between machines: the profile folder and labelled
// removable drives written by name instead of by place.
#pragma once

#include <functional>
#include <string>

namespace korv {

// What the portable form depends on beyond the path itself. The system context
// reads USERPROFILE and the drives; tests give their own.
struct PortableContext {
    std::wstring userProfile;  // empty: not set
    // The volume label of a removable drive (letters C to Z), else empty.
    std::function<std::wstring(wchar_t letter)> removableLabel;
    // "E:" for the first removable, fixed or CD-ROM drive whose volume label
    // equals the label without regard to letter case, else empty.
    std::function<std::wstring(const std::wstring& label)> driveOfLabel;
};
PortableContext SystemPortableContext();

// "%USERPROFILE%" + rest for paths in the profile folder, else "[label]" + rest
// for paths on a labelled removable drive, else the path unchanged.
std::wstring MakePortablePath(const std::wstring& path);
std::wstring MakePortablePath(const std::wstring& path, const PortableContext& ctx);
// The reverse: a leading "[label]" becomes the drive of that label ("E:\" for
// "[label]" alone), or the text stays as it is when no drive has it; any other
// text has its environment variables expanded.
std::wstring ExpandPortablePath(const std::wstring& path);
std::wstring ExpandPortablePath(const std::wstring& path, const PortableContext& ctx);

// Folder and path compared after normalising both: trimmed, "/" as "\", the
// "\\?\" prefix, repeated separators, "." and ".." segments and trailing dots
// and blanks of segments resolved as Windows resolves them, no trailing "\",
// lower case. True when equal or the path lies inside the folder; false for an
// empty folder.
bool IsSameOrInside(const std::wstring& folder, const std::wstring& path);
// The normal form in which IsSameOrInside sees a path (lower case).
std::wstring NormalizeMirrorPath(const std::wstring& path);
// True for "X:\..." and "\\server\share..." paths and for a leading "[label]"
// that names a removable drive not present now; false for relative paths.
bool IsRootedMirrorPath(const std::wstring& path);
// A folder that names one place whatever the current folder is: a drive path
// ("C:\x") or a share ("\\server\share"). Relative paths, "C:" alone, a label
// form whose drive is absent and device paths ("\\.\", "\\?\") do not count.
bool IsFullFolderPath(const std::wstring& path);

}  // namespace korv
