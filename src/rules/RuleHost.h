// The rules engine as one object: the intake, the executor, the retry queue,
// the rule log, the move journal and the learner, joined on the UI thread.
#pragma once

#include "core/config/Config.h"
#include "fw/Win32.h"
#include "rules/FileInfo.h"
#include "rules/Inbox.h"
#include "rules/MoveJournal.h"
#include "rules/RetryQueue.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleLearner.h"
#include "rules/RuleLog.h"
#include "rules/RuleOps.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korv {

struct ProcessResult {
    bool changed = false;  // at least one file was assigned to an area tab
    int assigned = 0;
    int moved = 0;
    int proposed = 0;
};

// The user's and the public desktop, each when the shell names it and it exists.
std::vector<std::wstring> DesktopFolders();

class RuleHost {
public:
    // What the host asks of the system, replaceable for tests.
    struct Seams {
        std::function<int64_t()> now = NowUnixSeconds;
        std::function<std::vector<std::wstring>()> desktopFolders = DesktopFolders;
        // False when the message could not be posted.
        std::function<bool(HWND owner, UINT message)> post = [](HWND owner, UINT message) {
            return PostMessageW(owner, message, 0, 0) != FALSE;
        };
    };

    static constexpr int64_t kRetryMaxAge = 3600;
    static constexpr int64_t kRemovalInterval = 600;
    static constexpr size_t kMaxInboxListing = 5000;

    RuleHost(HWND owner, UINT message);
    ~RuleHost();
    RuleHost(const RuleHost&) = delete;
    RuleHost& operator=(const RuleHost&) = delete;

    void Init(const std::wstring& dataFolder, const Config& config);
    void ApplyConfig(const Config& config);
    // The intake's worker thread calls this.
    void EnqueueFiles(const std::vector<FileInfo>& files);
    ProcessResult ProcessPending(Config& config);
    bool Tick(Config& config);
    std::vector<std::wstring> TakeGaveUp();
    std::vector<IconRemoval> TakeRemovals();
    std::vector<FileInfo> ListInboxFiles(const Config& config) const;
    std::vector<std::wstring> InboxFolders(const Config& config) const;
    static std::vector<std::wstring> WatchedFolders(const RuleInput& places,
                                                    const std::vector<std::wstring>& desktopFolders);
    void SaveLearned();
    void StopWatching();

    HWND owner = nullptr;
    UINT message = 0;
    std::wstring dataFolder;
    MoveJournal journal;
    RuleLog log;
    RuleExecutor executor;
    RuleLearner learner;
    RetryQueue retry;
    Inbox inbox;
    std::mutex batchMutex;
    std::vector<FileInfo> pending;
    bool posted = false;
    bool watching = false;
    std::wstring watchKey;
    int64_t lastRemovalRun = 0;
    std::vector<IconRemoval> removals;
    Seams seams;
    // False when "rulelearn.json" holds what this run could not read: it is kept.
    bool learnedWritable = true;

private:
    // Posts the notify message unless one is on its way; a failed post is
    // forgotten so that the next tick tries again.
    void PostOnce(bool onlyWhenPending);
};

}  // namespace korv
