// The data folder: KORV_DATA_DIR when it is set and not empty, else the
// roaming application-data folder + "\Korvala". Taken as it stands: no
// separator is added or removed.
#pragma once

#include <optional>
#include <string>

namespace korv {

std::wstring GetDataDir();

// The whole value of an environment variable, however long; none when unset.
std::optional<std::wstring> ReadEnvironmentVariable(const wchar_t* name);

}  // namespace korv
