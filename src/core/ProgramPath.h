// The full path of a module of this process, however long.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

// The program file when module is null; empty when the system cannot say.
std::wstring ModuleFilePath(HMODULE module = nullptr);

}  // namespace korv
