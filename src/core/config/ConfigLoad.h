// Loading "config.json" at start-up: retries for a busy file, the rule for a
// document from a newer version, and setting a broken file aside.
#pragma once

#include "core/config/Config.h"

#include <functional>
#include <string>

namespace korv {

enum class ConfigLoadOutcome : int {
    kLoaded = 0,  // read as it stands
    kMissing,     // no file: defaults
    kNewer,       // from a newer version: read as far as possible, readOnlyNewer set
    kBroken,      // unreadable document set aside under backupPath: defaults
    kKept,        // could not be read (or not even looked up), could not be
                  // set aside, or was no valid UTF-8 and could not be copied:
                  // the file stays untouched, defaults are used and
                  // readOnlyKept blocks saving
};

// What the start-up shows and logs about the load.
struct ConfigLoadReport {
    ConfigLoadOutcome outcome = ConfigLoadOutcome::kLoaded;
    std::wstring error;  // German; empty unless the document was refused
    // kBroken: where the broken file is now; kLoaded: where a copy of a file
    // that was no valid UTF-8 was made (empty when an earlier copy exists).
    std::wstring backupPath;
    // The message for the user: 253 (newer, filled with the own file's path),
    // 5 (broken and backed up), 478 (kept, filled with the file's path); 0 when
    // nothing is to be shown.
    int textId = 0;
};

struct ConfigLoadOptions {
    int readAttempts = 5;
    // Runs after every failed read, also after the last; null waits 200 ms.
    std::function<void(int attempt)> afterFailedRead;
};

// True when the file was read (also from a newer version) or is missing; false
// when defaults replace a document that could not be used. `out` is always a
// usable configuration afterwards.
bool LoadConfigFile(const std::wstring& path, Config& out, std::wstring* error = nullptr,
                    ConfigLoadReport* report = nullptr, const ConfigLoadOptions& options = {});

// path + ".corrupt", else path + ".corrupt-" + the first N of 2..999 that does
// not exist (999 when all do).
std::wstring BrokenConfigBackupName(const std::wstring& path);

}  // namespace korv
