// Applies the rules to files on the UI thread: files them at once or keeps a
// proposal, logs every action, and remembers the automatic ones for the batch
// notice and its undo.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleLog.h"
#include "rules/RuleSet.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace korv {

// Seconds since 1970 UTC; 0 before 1970. Every "now" of the rules comes from it.
int64_t NowUnixSeconds();

struct MoveReply {
    enum Status : int { kMoved = 0, kBusy = 1, kFailed = 2 };
    int status = kFailed;
    int64_t journalId = 0;
    std::wstring text;  // the file's path after the move
};

struct RuleProposal {
    int id = 0;
    FileInfo file;
    RuleCfg rule;
    int64_t time = 0;
};

struct RecentRuleAction {
    int id = 0;
    std::wstring path;
    std::wstring ruleId;
    std::wstring areaId;
    std::wstring folder;
    int tab = 0;
    bool move = false;
    int64_t journalId = 0;
    int64_t logId = 0;
    int64_t time = 0;
    bool notified = false;
    bool undone = false;
};

struct RuleOutcome {
    enum Code : int {
        kNoMatch = 0,
        kAssigned = 1,
        kProposed = 2,
        kAlreadyPlaced = 3,
        kBadTarget = 4,
        kNoMover = 5,
        kMoved = 6,
        kBusy = 7,
        kMoveFailed = 8,
        kSkipped = 9
    };
    int code = kNoMatch;
    int id = 0;
    std::wstring ruleId;
};

struct RuleBatchNotice {
    std::wstring text;
    std::vector<int> ids;
    int64_t expires = 0;
    bool present = false;
};

class RuleExecutor {
public:
    using MoveFn = std::function<MoveReply(const FileInfo& file, const RuleCfg& rule)>;
    // The path the file was put back at, or empty when it was not restored.
    using UndoFn = std::function<std::wstring(int64_t journalId)>;
    using ExistsFn = std::function<bool(const std::wstring& path)>;

    static constexpr size_t kMaxProposals = 500;
    static constexpr size_t kMaxRecent = 500;
    static constexpr int64_t kNoticeDelay = 2;
    static constexpr int64_t kNoticeLife = 10;

    RuleLog* log = nullptr;
    MoveFn moveFile;
    UndoFn undoMove;
    // Tells a proposal whose file is gone from one that may still be done;
    // when empty, every file counts as present.
    ExistsFn fileExists;
    int nextId = 1;
    std::vector<RuleProposal> proposals;
    std::vector<RecentRuleAction> recent;
    std::set<std::wstring> ignored;

    void SetCallbacks(MoveFn move, UndoFn undo);
    RuleOutcome ProcessFile(Config& config, const FileInfo& file, int64_t now);
    std::vector<RuleOutcome> ProcessFiles(Config& config, const std::vector<FileInfo>& files, int64_t now);
    RuleOutcome HandleFile(Config& config, const RuleSet& set, std::set<std::wstring>& placed, const FileInfo& file,
                           int64_t now);
    int AssignByRule(Config& config, const RuleCfg& rule, const std::wstring& path, int64_t now, int& actionId,
                     std::set<std::wstring>* placed);
    RuleOutcome MoveByRule(const RuleCfg& rule, const FileInfo& file, int64_t now);
    int64_t LogAction(const Config* config, const RuleCfg& rule, const std::wstring& path, int action, int via,
                      int state, int64_t journalId, int64_t now);
    const RuleProposal* FindProposal(int id) const;
    bool AcceptProposal(Config& config, int id, int64_t now);
    int AcceptAllOfRule(Config& config, int id, int64_t now);
    bool RejectProposal(int id, int64_t now);
    void RemoveProposal(int id);
    RuleBatchNotice TakeBatchNotice(const Config& config, int64_t now);
    int UndoActions(Config& config, const std::vector<int>& ids);

private:
    void Remember(RecentRuleAction action);
    bool FileExists(const std::wstring& path) const;
};

}  // namespace korv
