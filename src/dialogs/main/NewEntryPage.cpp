/*
 * Runs a page's write callback and records the outcome; an empty path counts as a failure without
 * calling it and is logged with the folder instead.
 */
#include "dialogs/main/NewEntryPage.h"

#include "core/Log.h"

namespace korv {

bool WritePageFile(const std::wstring& path, const std::wstring& folder, const std::wstring& what,
                   const std::function<bool(const std::wstring& path)>& write, std::vector<std::wstring>& created) {
    if (path.empty() || !write(path)) {
        Log::Write(Log::kWarn, what + L" nicht anlegbar: " + (path.empty() ? folder : path));
        return false;
    }
    Log::Write(Log::kInfo, what + L" angelegt: " + path);
    created.push_back(path);
    return true;
}

}  // namespace korv
