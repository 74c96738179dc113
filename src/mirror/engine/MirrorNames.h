// The texts of the mirror modes as stored in configuration files, and the
// portable form of folder paths that mirror profiles carry between machines.
#pragma once

#include <functional>
#include <string>

namespace korv {

constexpr int kDeletePermanent = 0;
constexpr int kDeleteRecycle = 1;
constexpr int kDeleteVersions = 2;

constexpr int kMirrorModeMirror = 0;
constexpr int kMirrorModeUpdate = 1;
constexpr int kMirrorModeTwoWay = 2;

constexpr int kConflictNewer = 0;
constexpr int kConflictSource = 1;
constexpr int kConflictBoth = 2;

constexpr int kRunContinuous = 0;
constexpr int kRunInterval = 1;
constexpr int kRunDaily = 2;
constexpr int kRunStart = 3;
constexpr int kRunManual = 4;

constexpr int kSpeedLow = 0;
constexpr int kSpeedNormal = 1;
constexpr int kSpeedFull = 2;

// Names of unknown values fall back to the first name of each list ("normal"
// for the speed). Parsers match the exact, case-sensitive text and give `def`
// for anything else.
const wchar_t* DeleteModeName(int mode);
int ParseDeleteMode(const std::wstring& text, int def);
const wchar_t* MirrorModeName(int mode);
int ParseMirrorMode(const std::wstring& text, int def);
const wchar_t* ConflictRuleName(int rule);
int ParseConflictRule(const std::wstring& text, int def);
const wchar_t* RunModeName(int mode);
int ParseRunMode(const std::wstring& text, int def);
const wchar_t* SpeedName(int speed);
int ParseSpeed(const std::wstring& text, int def);

// What the portable form depends on beyond the path itself. The system context
// reads USERPROFILE and the drives; tests give their own.
struct PortableContext {
    std::wstring userProfile;  // empty: not set
    // The volume label of a removable drive (letters C to Z), else empty.
    std::function<std::wstring(wchar_t letter)> removableLabel;
    // "E:" for the drive whose volume label equals the label exactly, else empty.
    std::function<std::wstring(const std::wstring& label)> driveOfLabel;
};
PortableContext SystemPortableContext();

// "%USERPROFILE%" + rest for paths in the profile folder, else "[label]" + rest
// for paths on a labelled removable drive, else the path unchanged.
std::wstring MakePortablePath(const std::wstring& path);
std::wstring MakePortablePath(const std::wstring& path, const PortableContext& ctx);
// The reverse: a leading "[label]" becomes the drive of that label (left as it
// is when no drive has it), then environment variables are expanded.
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

}  // namespace korv
