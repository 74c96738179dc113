// The data folder: KORV_DATA_DIR when it is set and not empty, else the
// roaming application-data folder + "\Korvala". Taken as it stands: no
// separator is added or removed.
#pragma once

#include <string>

namespace korv {

std::wstring GetDataDir();

}  // namespace korv
