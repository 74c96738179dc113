#include "core/config/ConfigLoad.h"

#include "core/FileUtil.h"
#include "core/Log.h"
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

std::wstring TooLargeText(uint64_t size) {
    return L"Datei zu groß (" + std::to_wstring(size) + L" Bytes, höchstens " + std::to_wstring(kMaxReadFileBytes) +
           L")";
}

// The n-th backup name, from 1 on.
std::wstring BackupName(const std::wstring& path, int n) {
    return n == 1 ? path + L".corrupt" : path + L".corrupt-" + std::to_wstring(n);
}

// Whether one of the backups holds exactly these bytes.
bool HasBackupOf(const std::wstring& path, const std::string& bytes) {
    std::string held;
    for (int n = 1; n <= kLastBackupNumber; ++n) {
        const std::wstring name = BackupName(path, n);
        if (PathExists(name) && ReadFileBytes(name, held) && held == bytes) return true;
    }
    return false;
}

// Copies the file under its next backup name unless a backup of these very
// bytes exists (an earlier start that was not followed by a save). True when
// a copy of the original exists afterwards; `copiedTo` names a new one.
bool PreserveOriginal(const std::wstring& path, std::wstring& copiedTo) {
    std::string bytes;
    if (ReadFileBytes(path, bytes) && HasBackupOf(path, bytes)) return true;
    const std::wstring backup = BrokenConfigBackupName(path);
    if (!CopyFileW(path.c_str(), backup.c_str(), TRUE)) {
        const DWORD why = GetLastError();
        Log::Write(Log::kError, L"CopyFileW nach " + backup + L" fehlgeschlagen: " + std::to_wstring(why));
        return false;
    }
    copiedTo = backup;
    Log::Write(Log::kWarn, L"Konfiguration ist kein gültiges UTF-8, Original gesichert: " + backup);
    return true;
}

}  // namespace

std::wstring BrokenConfigBackupName(const std::wstring& path) {
    for (int n = 1; n < kLastBackupNumber; ++n) {
        std::wstring name = BackupName(path, n);
        if (!PathExists(name)) return name;
    }
    return BackupName(path, kLastBackupNumber);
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

    // Defaults while the user's file stays in place and is not saved over.
    auto keep = [&](std::wstring why) {
        out = KeptDefaults();
        rep.outcome = ConfigLoadOutcome::kKept;
        rep.textId = 478;
        rep.error = std::move(why);
        return finish(false);
    };

    std::string bytes;
    FileReadReport readReport;
    bool read = false;
    for (int attempt = 1; attempt <= options.readAttempts && !read; ++attempt) {
        readReport = FileReadReport();
        read = ReadFileBytes(path, bytes, &readReport);
        if (read) break;
        if (options.afterFailedRead)
            options.afterFailedRead(attempt);
        else
            Sleep(kRetryWaitMs);
    }
    // Busy or locked is no proof of damage, and neither is size.
    if (!read) return keep(readReport.tooLarge ? TooLargeText(readReport.size) : L"Datei nicht lesbar");

    // Well-formed UTF-8 is read straight from the bytes; anything else takes
    // the way through the decoded text, with its replacements and its error.
    JsonValue root;
    std::wstring why;
    bool parsed = JsonParseUtf8(bytes, root);
    if (!parsed) {
        const std::wstring text = DecodeUtf8Text(bytes, readReport.invalidUtf8);
        std::string().swap(bytes);
        parsed = JsonParse(text, root, &why);
    }
    std::string().swap(bytes);
    if (parsed) {
        const JsonValue* version = root.IsObject() ? root.Find(L"schemaVersion") : nullptr;
        if (version && version->IsNumber() && version->Number() >= kConfigSchemaVersion + 1) {
            JsonValue copy = root;
            copy.Set(L"schemaVersion", JsonValue::MakeNumber(kConfigSchemaVersion));
            if (Config::FromJson(std::move(copy), out, &why)) {
                out.readOnlyNewer = true;
                rep.outcome = ConfigLoadOutcome::kNewer;
                rep.textId = 253;
                return finish(true);
            }
        }
        if (Config::FromJson(std::move(root), out, &why)) {
            if (!readReport.invalidUtf8) return finish(true);
            // The next save writes U+FFFD where the user's bytes were: a copy of
            // the original comes first, and without one nothing is saved over it.
            if (!PreserveOriginal(path, rep.backupPath)) {
                return keep(L"Konfiguration ist kein gültiges UTF-8; das Original konnte nicht gesichert werden");
            }
            return finish(true);
        }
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
    return keep(std::move(rep.error));
}

}  // namespace korv
