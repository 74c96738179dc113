#include "core/config/ConfigLoad.h"

#include "core/FileUtil.h"
#include "core/config/DefaultAreas.h"

#include "fw/Win32.h"

#include <utility>

namespace korv {

namespace {

constexpr DWORD kRetryWaitMs = 200;
constexpr int kLastBackupNumber = 999;

// Defaults in place of a file that stays where it is: nothing may be saved
// over it, and it is no first run, so neither the wizard nor the intro starts.
Config KeptDefaults() {
    Config c = DefaultConfig();
    c.wizardDone = true;
    c.introShown = true;
    c.readOnlyKept = true;
    return c;
}

}  // namespace

std::wstring BrokenConfigBackupName(const std::wstring& path) {
    std::wstring name = path + L".corrupt";
    if (!PathExists(name)) return name;
    for (int n = 2; n <= kLastBackupNumber; ++n) {
        name = path + L".corrupt-" + std::to_wstring(n);
        if (!PathExists(name)) return name;
    }
    return name;
}

bool LoadConfigFile(const std::wstring& path, Config& out, std::wstring* error, ConfigLoadReport* report,
                    const ConfigLoadOptions& options) {
    ConfigLoadReport rep;
    auto finish = [&](bool result) {
        if (error && !rep.error.empty()) *error = rep.error;
        if (report) *report = std::move(rep);
        return result;
    };

    // Only a file known not to be there is a first run: when the check itself
    // fails the file may exist, and the first-run defaults must not replace it.
    if (IsKnownMissing(path)) {
        out = DefaultConfig();
        rep.outcome = ConfigLoadOutcome::kMissing;
        return finish(true);
    }

    std::wstring text;
    bool read = false;
    for (int attempt = 1; attempt <= options.readAttempts && !read; ++attempt) {
        read = ReadUtf8File(path, text);
        if (read) break;
        if (options.afterFailedRead)
            options.afterFailedRead(attempt);
        else
            Sleep(kRetryWaitMs);
    }
    if (!read) {
        // Busy or locked is no proof of damage: the user's file stays in place
        // and is not saved over.
        out = KeptDefaults();
        rep.outcome = ConfigLoadOutcome::kKept;
        rep.textId = 478;
        rep.error = L"Datei nicht lesbar";
        return finish(false);
    }

    JsonValue root;
    std::wstring why;
    if (JsonParse(text, root, &why)) {
        const JsonValue* version = root.IsObject() ? root.Find(L"schemaVersion") : nullptr;
        if (version && version->IsNumber() && version->Number() >= kConfigSchemaVersion + 1) {
            JsonValue copy = root;
            copy.Set(L"schemaVersion", JsonValue::MakeNumber(kConfigSchemaVersion));
            if (Config::FromJson(copy, out, &why)) {
                out.readOnlyNewer = true;
                rep.outcome = ConfigLoadOutcome::kNewer;
                rep.textId = 253;
                return finish(true);
            }
        }
        if (Config::FromJson(root, out, &why)) return finish(true);
    }

    rep.error = why.empty() ? L"Datei nicht lesbar" : why;
    const std::wstring backup = BrokenConfigBackupName(path);
    if (MoveFileExW(path.c_str(), backup.c_str(), 0) || CopyFileW(path.c_str(), backup.c_str(), TRUE)) {
        out = DefaultConfig();
        rep.outcome = ConfigLoadOutcome::kBroken;
        rep.backupPath = backup;
        rep.textId = 5;
        return finish(false);
    }
    // Without a backup the defaults must not replace the only copy.
    out = KeptDefaults();
    rep.outcome = ConfigLoadOutcome::kKept;
    rep.textId = 478;
    return finish(false);
}

}  // namespace korv
