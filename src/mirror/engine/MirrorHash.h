// SHA-256 of a file's contents, through the system's cryptography (CNG).
#pragma once

#include "mirror/engine/MirrorControl.h"

#include <cstdint>
#include <string>

namespace korv {

// 64 lower-case hexadecimal digits in `hex`; false with `hex` empty when the
// file cannot be read, the hash fails or a stop is requested. The Win32 code
// of the failure goes to *error when asked for (ERROR_REQUEST_ABORTED for a
// stop). The control is polled before each 1 MiB read.
bool FileSha256(const std::wstring& path, std::wstring& hex, MirrorControl* control, uint32_t* error = nullptr);

}  // namespace korv
