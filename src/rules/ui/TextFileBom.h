// Text files that the rules dialogs export: UTF-8, with or without the
// byte-order mark that spreadsheet programs need to read UTF-8.
#pragma once

#include <string>

namespace korv {

// Written through a temporary file that replaces the target only when every
// byte is on disk: a failed write leaves an existing file as it was.
bool WriteTextFileBom(const std::wstring& path, const std::wstring& text, bool withMark);

}  // namespace korv
