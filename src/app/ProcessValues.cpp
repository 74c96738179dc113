/*
 * Keeps process-wide values in unlocked variables; ProcessDataDir returns a reference to the live
 * string, so a later SetProcessDataDir would change it under its readers.
 */
#include "app/ProcessValues.h"

namespace korv {

namespace {

std::wstring g_dataDir;
bool g_crashTestArmed = false;
const UINT g_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

}  // namespace

void SetProcessDataDir(const std::wstring& dir) { g_dataDir = dir; }

const std::wstring& ProcessDataDir() { return g_dataDir; }

void SetCrashTestArmed(bool armed) { g_crashTestArmed = armed; }

bool CrashTestArmed() { return g_crashTestArmed; }

UINT TaskbarCreatedMessage() { return g_taskbarCreated; }

}  // namespace korv
