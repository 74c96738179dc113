// The texts of the mirror modes as stored in configuration files, and the
// names of the entries the mirror keeps to itself in a pair's folders. The
// portable form of the pairs' folder paths is core/PortablePath.h.
#pragma once

#include "core/PortablePath.h"

#include <string>

namespace korv {

// The five settings enumerations are stored as ints; these names say which.
using DeleteMode = int;
using MirrorMode = int;
using ConflictRule = int;
using RunMode = int;
using MirrorSpeed = int;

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

// Mirror and update carry changes from the source to the target only.
inline bool IsOneWayMode(MirrorMode mode) { return mode == kMirrorModeMirror || mode == kMirrorModeUpdate; }

// The versions folder in a mirror root; the same German word in both UI languages.
constexpr wchar_t kVersionsFolderName[] = L"_Versionen";

// A name (or path) ending in kPartialSuffix (core/FileUtil.h), as a copy
// not yet complete is written (PartialCopyPath); the walkers never mirror
// such an entry.
bool IsPartialCopyName(const std::wstring& name);

}  // namespace korv
