/*
 * Connects the folder inbox, the rule executor, the move journal and the retry queue to one owner
 * window. Batches from the inbox are added to pending under batchMutex, a single posted message
 * tells the window, and ProcessPending takes the whole list and runs it through the executor. Busy
 * files go to the retry queue, which Tick works off along with the timed icon removals. Init must
 * come first: it opens the journal and the log, sets the executor's callbacks and starts the
 * watching. Results are fetched through return values and the Take methods.
 */
#include "rules/RuleHost.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "rules/SafeMover.h"
#include "rules/model/RuleInput.h"

#include <utility>

namespace korv {

namespace {

constexpr size_t kJournalLimit = 5000;

RuleLogLimits HostLogLimits() {
    RuleLogLimits limits;
    limits.days = 90;
    limits.maxEntries = 5000;
    // 0x200000 bytes are 2 MiB.
    limits.maxBytes = 0x200000;
    return limits;
}

bool AnyRuleActive(const Config& config) {
    for (const RuleCfg& rule : config.rules)
        if (rule.active) return true;
    return false;
}

}  // namespace

// Returns the user's and the public desktop, leaving out one that has no known path or does not
// exist.
std::vector<std::wstring> DesktopFolders() {
    std::vector<std::wstring> folders;
    for (REFKNOWNFOLDERID id : {FOLDERID_Desktop, FOLDERID_PublicDesktop}) {
        const std::wstring path = KnownFolderPath(id);
        if (!path.empty() && PathExists(path)) folders.push_back(path);
    }
    return folders;
}

RuleHost::RuleHost(HWND ownerWindow, UINT notifyMessage) : owner(ownerWindow), message(notifyMessage) {
    retry.maxAge = kRetryMaxAge;
}

RuleHost::~RuleHost() {
    // No batch may reach a half-destroyed host.
    inbox.Stop();
    watching = false;
    watchKey.clear();
}

void RuleHost::Init(const std::wstring& folder, const Config& config) {
    dataFolder = folder;
    journal.Open(dataFolder + L"\\moves.jsonl", kJournalLimit);
    log.Open(dataFolder + L"\\rulelog.jsonl", HostLogLimits(), seams.now());
    // Needs the opened journal, and runs before the inbox starts, so that leftovers of an earlier
    // run are settled before new moves are recorded.
    const RecoveryCounts counts = RecoverMoves(journal);
    if (counts.done + counts.reset + counts.toCheck + counts.partialsRemoved > 0)
        Log::Write(Log::kInfo, L"Regeln: Wiederanlauf: " + std::to_wstring(counts.done) + L" abgeschlossen, " +
                                   std::to_wstring(counts.reset) + L" zurueckgesetzt, " +
                                   std::to_wstring(counts.toCheck) + L" zu pruefen");
    if (counts.toCheck > 0)
        Log::Write(Log::kWarn,
                   L"Regeln: Verschiebungen mit Quelle und Ziel gefunden, bitte pruefen (siehe moves.jsonl)");

    const std::wstring learnPath = dataFolder + L"\\rulelearn.json";
    std::wstring text;
    if (ReadUtf8File(learnPath, text)) {
        if (!learner.Load(text)) {
            // Blocks SaveLearned, which would otherwise replace the unreadable file. A missing
            // file leaves saving allowed, so a first one can be written.
            learnedWritable = false;
            Log::Write(Log::kWarn, L"Regeln: rulelearn.json nicht lesbar, bleibt unveraendert");
        }
    } else if (PathExists(learnPath)) {
        learnedWritable = false;
        Log::Write(Log::kWarn, L"Regeln: rulelearn.json nicht lesbar, bleibt unveraendert");
    }
    learner.enabled = true;

    executor.log = &log;
    executor.SetCallbacks(
        [this](const FileInfo& file, const RuleCfg& rule) {
            const MoveResult r = SafeMoveFile(journal, file.path, rule.moveTo, rule.id, seams.now());
            MoveReply reply;
            // Only a busy result is worth another try; whatever is neither moved nor busy counts
            // as failed.
            reply.status = r.code == kMoved      ? MoveReply::kMoved
                           : r.code == kMoveBusy ? MoveReply::kBusy
                                                 : MoveReply::kFailed;
            reply.journalId = r.journalId;
            reply.text = r.newPath;
            return reply;
        },
        [this](int64_t journalId) {
            const UndoMoveResult r = UndoMove(journal, journalId, false);
            // A free name beside the old one is a restore too.
            return r.code == kRestored || r.code == kRestoredRenamed ? r.restoredPath : std::wstring();
        });
    executor.fileExists = [](const std::wstring& path) { return PathExists(path); };
    // Comes last, because the inbox may deliver files as soon as it is started.
    ApplyConfig(config);
}

std::vector<std::wstring> RuleHost::WatchedFolders(const RuleInput& places,
                                                   const std::vector<std::wstring>& desktopFolders) {
    // Normalising changes its argument, so it gets a copy and the stored places stay as written.
    RuleInput copy = places;
    NormaliseRuleInput(copy);
    return BuildWatchList(copy, desktopFolders);
}

std::vector<std::wstring> RuleHost::InboxFolders(const Config& config) const {
    return WatchedFolders(config.ruleInput, seams.desktopFolders());
}

std::vector<FileInfo> RuleHost::ListInboxFiles(const Config& config) const {
    std::vector<FileInfo> files;
    for (const std::wstring& folder : InboxFolders(config)) {
        std::vector<FileInfo> one;
        // kMaxInboxListing is passed for each folder, not for the joined list.
        ScanFolderFiles(folder, false, nullptr, one, kMaxInboxListing);
        files.insert(files.end(), std::make_move_iterator(one.begin()), std::make_move_iterator(one.end()));
    }
    return files;
}

void RuleHost::ApplyConfig(const Config& config) {
    const bool anyActive = AnyRuleActive(config);
    const std::vector<std::wstring> folders = InboxFolders(config);
    // The key sums up what the inbox depends on, for example "on|c:\a|c:\b". While it is
    // unchanged, a configuration change does not restart the inbox; another folder order counts as
    // a change.
    std::wstring key = anyActive ? L"on" : L"off";
    for (const std::wstring& folder : folders)
        key += L"|" + ToLower(folder);
    if (key == watchKey) return;
    watchKey = key;
    inbox.Stop();
    watching = false;
    // The key is already stored, so the stopped state also counts as applied.
    if (!anyActive || folders.empty()) return;
    Inbox::Options options;
    options.settleMs = 1500;
    options.pollMs = 250;
    options.maxWaitMs = 600000;
    options.retryMs = 10000;
    options.maxPending = 5000;
    inbox.StartBatch(
        folders, [this](const std::vector<FileInfo>& batch) { EnqueueFiles(batch); }, options);
    watching = true;
    Log::Write(Log::kInfo, L"Regeln: Eingang laeuft fuer " + std::to_wstring(folders.size()) + L" Ordner");
}

// Keeps at most one notify message under way, however many batches arrive. With onlyWhenPending
// set, it posts just when files are waiting.
void RuleHost::PostOnce(bool onlyWhenPending) {
    bool post = false;
    {
        std::lock_guard<std::mutex> lock(batchMutex);
        if (!posted && (!onlyWhenPending || !pending.empty())) {
            posted = true;
            post = true;
        }
    }
    // The message is posted outside the lock, so batchMutex is not held during the call.
    if (!post || !owner) return;
    if (!seams.post(owner, message)) {
        std::lock_guard<std::mutex> lock(batchMutex);
        // Without this reset no later call would post, as the flag would still claim a message on
        // its way.
        posted = false;
    }
}

void RuleHost::EnqueueFiles(const std::vector<FileInfo>& files) {
    {
        std::lock_guard<std::mutex> lock(batchMutex);
        pending.insert(pending.end(), files.begin(), files.end());
    }
    PostOnce(false);
}

ProcessResult RuleHost::ProcessPending(Config& config) {
    ProcessResult result;
    std::vector<FileInfo> taken;
    {
        std::lock_guard<std::mutex> lock(batchMutex);
        taken.swap(pending);
        // Cleared under the same lock as the swap: a batch that arrives from here on finds the
        // flag down and posts a new message.
        posted = false;
    }
    if (taken.empty()) return result;
    const int64_t now = seams.now();
    const std::vector<RuleOutcome> outcomes = executor.ProcessFiles(config, taken, now);
    // Outcomes stand in the order of the files, one for each, so i also picks the file in taken.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        switch (outcomes[i].code) {
            case RuleOutcome::kAssigned:
                ++result.assigned;
                // Only an assignment marks the configuration as changed; a move is recorded in the
                // journal instead.
                result.changed = true;
                break;
            case RuleOutcome::kProposed:
                ++result.proposed;
                break;
            case RuleOutcome::kMoved:
                ++result.moved;
                break;
            case RuleOutcome::kBusy:
                // The retry takes its target from the rule as it is now configured; if the rule is
                // gone, nothing is queued.
                if (const RuleCfg* rule = config.FindRule(outcomes[i].ruleId))
                    retry.Add(taken[i].path, rule->moveTo, rule->id, now);
                break;
            default:
                break;
        }
    }
    return result;
}

bool RuleHost::Tick(Config& config) {
    bool changed = false;
    const int64_t now = seams.now();
    // Due returns copies, so Bump and Remove may change the queue inside the loop.
    for (const RetryItem& item : retry.Due(now)) {
        FileInfo file;
        // A file that can no longer be read from disk has nothing left to retry.
        if (!StatFileInfo(item.path, file)) {
            retry.Remove(item.path);
            continue;
        }
        const RuleOutcome outcome = executor.ProcessFile(config, file, now);
        // Every outcome but busy ends the retries, a failed move included. Bump puts a file that
        // is too old into the list that TakeGaveUp empties.
        if (outcome.code == RuleOutcome::kBusy)
            retry.Bump(item.path, now);
        else
            retry.Remove(item.path);
        if (outcome.code == RuleOutcome::kAssigned) changed = true;
    }
    if (now - lastRemovalRun >= kRemovalInterval) {
        // Set before the search for a removal rule, so without one the rules are still looked
        // through just once per interval.
        lastRemovalRun = now;
        bool anyRemovalRule = false;
        for (const RuleCfg& rule : config.rules)
            if (rule.active && rule.action == RuleCfg::kRemove) anyRemovalRule = true;
        if (anyRemovalRule) {
            std::vector<IconRemoval> list = CollectIconRemovals(config, StatFileInfo, now);
            if (!list.empty()) {
                Log::Write(Log::kInfo,
                           L"Regeln: " + std::to_wstring(list.size()) + L" Symbole durch Entfernen-Regeln entfernt");
                removals.insert(removals.end(), std::make_move_iterator(list.begin()),
                                std::make_move_iterator(list.end()));
                changed = true;
            }
        }
    }
    // A notify message that could not be posted is tried again here.
    PostOnce(true);
    return changed;
}

std::vector<std::wstring> RuleHost::TakeGaveUp() {
    std::vector<std::wstring> paths;
    for (RetryItem& item : retry.TakeGaveUp())
        paths.push_back(std::move(item.path));
    return paths;
}

std::vector<IconRemoval> RuleHost::TakeRemovals() {
    std::vector<IconRemoval> taken;
    taken.swap(removals);
    return taken;
}

void RuleHost::SaveLearned() {
    // The folder is empty until Init has run.
    if (dataFolder.empty() || !learnedWritable) return;
    WriteFileAtomic(dataFolder + L"\\rulelearn.json", learner.Save());
}

void RuleHost::StopWatching() {
    inbox.Stop();
    watching = false;
    // ApplyConfig builds keys that start with "on" or "off", so an empty one makes its next call
    // start afresh.
    watchKey.clear();
}

}  // namespace korv
