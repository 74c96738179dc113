#include "app/ConfigStore.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "core/Texts.h"
#include "core/config/ConfigLoad.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <utility>

namespace korv {

void ConfigStore::Load(const std::function<void()>& save) {
    m_path = m_dataDir + L"\\config.json";
    std::wstring error;
    ConfigLoadReport report;
    const bool loaded = LoadConfigFile(m_path, config, &error, &report);
    if (loaded) {
        if (config.readOnlyNewer) ApplyNewerConfigRule(save);
        return;
    }
    Log::Write(Log::kError, L"Konfiguration defekt: " + error);
    int textId = report.textId;
    if (textId == 0) textId = report.outcome == ConfigLoadOutcome::kKept ? 551 : 5;
    fw::ShowMessageBox(nullptr, fw::FormatText(Tr(textId), {m_path}), Tr(0), MB_ICONWARNING);
    // The user has just been told that nothing will be saved over the file:
    // no toast at every refused save on top of that.
    if (report.outcome == ConfigLoadOutcome::kKept) m_failureShown = true;
}

void ConfigStore::ApplyNewerConfigRule(const std::function<void()>& save) {
    const std::wstring ownPath = m_dataDir + L"\\config-v" + std::to_wstring(kConfigSchemaVersion) + L".json";
    const bool ownExists = !IsKnownMissing(ownPath);
    if (ownExists) {
        Config fresh;
        std::wstring error;
        ConfigLoadReport report;
        if (LoadConfigFile(ownPath, fresh, &error, &report)) {
            // A file gone since the look above gives defaults, not its content.
            if (!fresh.readOnlyNewer && report.outcome != ConfigLoadOutcome::kMissing) config = std::move(fresh);
        } else {
            Log::Write(Log::kError, L"Konfiguration defekt: " + ownPath + L": " + error);
            // That file holds this version's own changes: while it cannot be
            // read, nothing may be saved over it.
            if (report.outcome == ConfigLoadOutcome::kKept) config.readOnlyKept = true;
        }
    }
    config.readOnlyNewer = false;
    m_path = ownPath;
    Log::Write(Log::kWarn,
               L"Konfiguration stammt aus einer neueren Programmversion; diese Version speichert in " + ownPath);
    if (ownExists) return;
    SetUiLanguage(config.language);
    fw::ShowMessageBox(nullptr, fw::FormatText(Tr(253), {ownPath}), Tr(0), MB_ICONWARNING);
    if (save) save();
}

ConfigStore::SaveResult ConfigStore::Save() {
    ++m_saveCount;
    if (config.Save(m_path)) {
        m_failureShown = false;
        return SaveResult::kSaved;
    }
    Log::Write(Log::kError, L"Konfiguration nicht speicherbar");
    return std::exchange(m_failureShown, true) ? SaveResult::kFailed : SaveResult::kFailedFirst;
}

}  // namespace korv
