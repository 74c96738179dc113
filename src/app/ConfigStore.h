// The program's configuration and the file it lives in: "config.json" in the
// data folder, or this version's own file while the stored one comes from a
// newer version. What went wrong at loading is told once; a failed save is
// logged each time and reported once until a save succeeds again.
// UI thread only.
#pragma once

#include "core/config/Config.h"

#include <functional>
#include <string>

namespace korv {

class ConfigStore {
public:
    Config config;

    // The data folder the files live in.
    void SetDataDir(std::wstring dataDir) { m_dataDir = std::move(dataDir); }
    const std::wstring& DataDir() const { return m_dataDir; }
    const std::wstring& Path() const { return m_path; }

    // Loads the configuration, telling the user of a damaged or newer file;
    // save is called when the newer-version rule has just chosen a file of
    // this version's own that does not exist yet.
    void Load(const std::function<void()>& save);

    enum class SaveResult { kSaved, kFailed, kFailedFirst };
    // kFailedFirst: the first failure since the last successful save, which
    // the caller shows.
    SaveResult Save();
    // Successful and failed saves since the start.
    int SaveCount() const { return m_saveCount; }

private:
    void ApplyNewerConfigRule(const std::function<void()>& save);

    std::wstring m_dataDir;
    std::wstring m_path;
    bool m_failureShown = false;
    int m_saveCount = 0;
};

}  // namespace korv
