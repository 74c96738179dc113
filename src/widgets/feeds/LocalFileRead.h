// The local-file side of HttpGet.
#pragma once

#include <string>

namespace korv {

// The whole file, at most 5 MiB, read with one call. Paths in the device
// namespace and handles that are no disk file are refused before any read,
// since reading a pipe, console or device can block without end.
bool ReadLocalFileBody(const std::wstring& path, std::string& body);

}  // namespace korv
