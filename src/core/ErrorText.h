// Win32 error codes as the one-line texts the user reads.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

// The system's one-line message without its final period; "Error N" when the
// system has none.
std::wstring Win32ErrorText(uint32_t code);
// The same as a sentence that follows another one: with its final period.
std::wstring Win32ErrorSentence(uint32_t code);

}  // namespace korv
