/*
 * Takes files through matching to an assignment, a move or a waiting proposal, and reports one
 * outcome per file. HandleFile decides: ignored files and files with a waiting proposal stop
 * early, automatic rules act at once, and other modes add to proposals. Automatic actions land in
 * recent, from which TakeBatchNotice builds notices and UndoActions takes actions back. Accepted
 * proposals are carried out and logged but do not enter recent. Rejecting a proposal or undoing an
 * action puts the path into ignored, so that the rules leave the file alone afterwards.
 */
#include "rules/RuleExecutor.h"

#include "core/FileUtil.h"
#include "core/Texts.h"
#include "rules/MatchFile.h"
#include "rules/RuleOps.h"
#include "rules/RuleText.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace korv {

int64_t NowUnixSeconds() {
    const int64_t t = static_cast<int64_t>(std::time(nullptr));
    // std::time reports failure as -1, which becomes 0 here just like a date before 1970.
    return t > 0 ? t : 0;
}

void RuleExecutor::SetCallbacks(MoveFn move, UndoFn undo) {
    moveFile = std::move(move);
    undoMove = std::move(undo);
}

RuleOutcome RuleExecutor::ProcessFile(Config& config, const FileInfo& file, int64_t now) {
    return ProcessFiles(config, {file}, now).front();
}

std::vector<RuleOutcome> RuleExecutor::ProcessFiles(Config& config, const std::vector<FileInfo>& files, int64_t now) {
    std::vector<RuleOutcome> outcomes;
    if (files.empty()) return outcomes;
    const std::vector<RuleCfg> rules = CollectActiveRules(config);
    // The rules and the placed paths are gathered once for the whole batch, so the files are
    // matched against one compiled set. The placed set is handed on by reference to each
    // assignment.
    const RuleSet set = CompileRuleSet(config, rules, now);
    std::set<std::wstring> placed = config.PlacedItemPaths();
    outcomes.reserve(files.size());
    for (const FileInfo& file : files)
        outcomes.push_back(HandleFile(config, set, placed, file, now));
    return outcomes;
}

RuleOutcome RuleExecutor::HandleFile(Config& config, const RuleSet& set, std::set<std::wstring>& placed,
                                     const FileInfo& file, int64_t now) {
    RuleOutcome out;
    const std::wstring key = ToLower(file.path);
    if (ignored.count(key)) {
        out.code = RuleOutcome::kSkipped;
        return out;
    }
    // A file reported again while its proposal waits must not produce a second one.
    for (const RuleProposal& p : proposals)
        if (ToLower(p.file.path) == key) {
            out.code = RuleOutcome::kSkipped;
            return out;
        }
    const RuleMatch match = MatchFile(set, config, placed, file, now);
    if (!match.found) return out;
    const RuleCfg& rule = match.rule;
    out.ruleId = rule.id;
    if (match.status == RuleMatch::kPlaced) {
        out.code = RuleOutcome::kAlreadyPlaced;
        return out;
    }
    if (match.status == RuleMatch::kTargetMissing) {
        out.code = RuleOutcome::kBadTarget;
        return out;
    }
    // Tested before the mode, because a move proposal made without a mover could not be accepted
    // either.
    if (match.status == RuleMatch::kMoves && !moveFile) {
        out.code = RuleOutcome::kNoMover;
        return out;
    }
    if (rule.mode != RuleCfg::kAuto) {
        RuleProposal p;
        p.id = nextId++;
        p.file = file;
        p.rule = rule;
        p.time = now;
        proposals.push_back(std::move(p));
        // The newest proposal sits at the back, so dropping the oldest from the front leaves
        // back() valid for the id below.
        if (proposals.size() > kMaxProposals) proposals.erase(proposals.begin());
        out.code = RuleOutcome::kProposed;
        out.id = proposals.back().id;
        return out;
    }
    if (rule.action == RuleCfg::kMove) {
        RuleOutcome moved = MoveByRule(rule, file, now);
        moved.ruleId = rule.id;
        return moved;
    }
    int actionId = 0;
    if (AssignByRule(config, rule, file.path, now, actionId, &placed) == 0) {
        out.code = RuleOutcome::kAssigned;
        out.id = actionId;
    }
    return out;
}

void RuleExecutor::Remember(RecentRuleAction action) {
    recent.push_back(std::move(action));
    // An action that drops out here can no longer be announced or undone, since both look it up in
    // recent.
    if (recent.size() > kMaxRecent) recent.erase(recent.begin());
}

int RuleExecutor::AssignByRule(Config& config, const RuleCfg& rule, const std::wstring& path, int64_t now,
                               int& actionId, std::set<std::wstring>* placed) {
    const int result = placed ? config.AssignToArea(rule, path, *placed) : config.AssignToArea(rule, path);
    if (result != 0) return result;
    RecentRuleAction action;
    // Proposals and actions draw from the same counter, so an id never stands for one of each.
    action.id = nextId++;
    action.path = path;
    action.ruleId = rule.id;
    action.areaId = rule.targetArea;
    action.tab = rule.targetTab;
    action.logId = LogAction(&config, rule, path, kLogAssign, 0, kLogDone, 0, now);
    action.time = now;
    actionId = action.id;
    Remember(std::move(action));
    return 0;
}

RuleOutcome RuleExecutor::MoveByRule(const RuleCfg& rule, const FileInfo& file, int64_t now) {
    RuleOutcome out;
    out.ruleId = rule.id;
    // Without a mover the default reply applies: status kFailed and journal id 0, which is logged
    // as a failed move.
    const MoveReply reply = moveFile ? moveFile(file, rule) : MoveReply{};
    // A busy file is not logged, as nothing has been decided yet; the outcome tells the caller to
    // try it again later.
    if (reply.status == MoveReply::kBusy) {
        out.code = RuleOutcome::kBusy;
        return out;
    }
    if (reply.status != MoveReply::kMoved) {
        LogAction(nullptr, rule, file.path, kLogMove, 0, kLogFailed, reply.journalId, now);
        out.code = RuleOutcome::kMoveFailed;
        return out;
    }
    RecentRuleAction action;
    action.id = nextId++;
    // The path after the move is kept for the action, while the log entry below names the path
    // before it.
    action.path = reply.text.empty() ? file.path : reply.text;
    action.ruleId = rule.id;
    action.folder = rule.moveTo;
    action.move = true;
    action.journalId = reply.journalId;
    action.logId = LogAction(nullptr, rule, file.path, kLogMove, 0, kLogDone, reply.journalId, now);
    action.time = now;
    out.code = RuleOutcome::kMoved;
    out.id = action.id;
    Remember(std::move(action));
    return out;
}

int64_t RuleExecutor::LogAction(const Config* config, const RuleCfg& rule, const std::wstring& path, int action,
                                int via, int state, int64_t journalId, int64_t now) {
    // Id 0 means that there is no log entry; UndoActions tests for it before it changes an entry's
    // state.
    if (!log) return 0;
    RuleLogEntry entry;
    entry.ts = now > 0 ? now : NowUnixSeconds();
    entry.rule = rule.id;
    entry.name = rule.name;
    entry.path = path;
    // A move names its folder without the configuration. For other actions the target text needs
    // one, so with a null config the target stays empty.
    if (rule.action == RuleCfg::kMove)
        entry.target = rule.moveTo;
    else if (config)
        entry.target = RuleTargetText(*config, rule);
    entry.action = action;
    entry.state = state;
    entry.via = via;
    entry.journal = journalId;
    // The time is copied first because the entry is moved from in the same call, and the order in
    // which arguments are evaluated is not fixed.
    const int64_t ts = entry.ts;
    return log->Append(std::move(entry), ts);
}

const RuleProposal* RuleExecutor::FindProposal(int id) const {
    for (const RuleProposal& p : proposals)
        if (p.id == id) return &p;
    return nullptr;
}

bool RuleExecutor::FileExists(const std::wstring& path) const { return !fileExists || fileExists(path); }

// A proposal that could not be carried out stays for another try unless
// nothing is left to do: its rule is gone or off, or its file is gone.
bool RuleExecutor::AcceptProposal(Config& config, int id, int64_t now) {
    const RuleProposal* found = FindProposal(id);
    if (!found) return false;
    // Worked on as a copy: RemoveProposal erases from the vector that found points into, and path
    // below must outlive that.
    const RuleProposal proposal = *found;
    // The rule is looked up again by id, so edits made since the proposal count: its present
    // action and target apply, not those stored with the proposal.
    const RuleCfg* rule = config.FindRule(proposal.rule.id);
    if (!rule || !rule->active) {
        RemoveProposal(id);
        return false;
    }
    const std::wstring& path = proposal.file.path;
    if (rule->action == RuleCfg::kMove) {
        if (!moveFile) return false;
        const MoveReply reply = moveFile(proposal.file, *rule);
        if (reply.status == MoveReply::kMoved) {
            RemoveProposal(id);
            LogAction(nullptr, *rule, path, kLogMove, 1, kLogDone, reply.journalId, now);
            return true;
        }
        // A busy file matches neither branch: its proposal stays and nothing is logged.
        if (reply.status == MoveReply::kFailed) {
            LogAction(nullptr, *rule, path, kLogMove, 1, kLogFailed, reply.journalId, now);
            if (!FileExists(path)) RemoveProposal(id);
        }
        return false;
    }
    const RuleCfg ruleCopy = *rule;  // AssignToArea may touch the rule list's storage
    const int result = config.AssignToArea(ruleCopy, path);
    if (result == 0) {
        RemoveProposal(id);
        LogAction(&config, ruleCopy, path, kLogAssign, 1, kLogDone, 0, now);
        return true;
    }
    // An item that is already placed leaves nothing to accept, so its proposal goes as well.
    if (result == kAssignPlaced || !FileExists(path)) RemoveProposal(id);
    return false;
}

// Switches the proposal's rule to automatic and accepts what waits for it. Returns the number
// carried out, or -1 when the proposal or an active rule is not found; 0 means that the rule was
// switched but no proposal succeeded.
int RuleExecutor::AcceptAllOfRule(Config& config, int id, int64_t now) {
    const RuleProposal* found = FindProposal(id);
    if (!found) return -1;
    // A copy, because found points into proposals, which shrinks below.
    const std::wstring ruleId = found->rule.id;
    RuleCfg* rule = config.FindRule(ruleId);
    if (!rule || !rule->active) {
        RemoveProposal(id);
        return -1;
    }
    rule->mode = RuleCfg::kAuto;
    // The ids are collected first, since AcceptProposal erases from proposals and would invalidate
    // a loop over it.
    std::vector<int> ids;
    for (const RuleProposal& p : proposals)
        if (p.rule.id == ruleId) ids.push_back(p.id);
    int accepted = 0;
    for (int pid : ids)
        if (AcceptProposal(config, pid, now)) ++accepted;
    return accepted;
}

bool RuleExecutor::RejectProposal(int id, int64_t now) {
    const RuleProposal* found = FindProposal(id);
    if (!found) return false;
    const RuleProposal proposal = *found;
    LogAction(nullptr, proposal.rule, proposal.file.path, kLogIgnore, 1, kLogDone, 0, now);
    ignored.insert(ToLower(proposal.file.path));
    RemoveProposal(id);
    return true;
}

void RuleExecutor::RemoveProposal(int id) {
    std::erase_if(proposals, [id](const RuleProposal& p) { return p.id == id; });
}

// Announces one group per call: the oldest waiting action and the others with the same target and
// kind. Other groups stay unnotified for later calls. With a delay of 2, an action of time 100 is
// ready from 102, and its notice expires 10 seconds after it is taken.
RuleBatchNotice RuleExecutor::TakeBatchNotice(const Config& config, int64_t now) {
    RuleBatchNotice notice;
    auto waiting = [&](const RecentRuleAction& a) { return !a.notified && !a.undone && now - a.time >= kNoticeDelay; };
    auto first = std::find_if(recent.begin(), recent.end(), waiting);
    if (first == recent.end()) return notice;
    const RecentRuleAction key = *first;
    for (RecentRuleAction& a : recent) {
        // A younger action of the same group is passed over until its own delay has run out, so it
        // can end up in a later notice.
        if (!waiting(a) || a.areaId != key.areaId || a.folder != key.folder || a.tab != key.tab || a.move != key.move)
            continue;
        a.notified = true;
        notice.ids.push_back(a.id);
    }
    std::wstring target = key.folder;
    if (!key.move) {
        RuleCfg probe;
        probe.action = RuleCfg::kAssign;
        probe.targetArea = key.areaId;
        probe.targetTab = key.tab;
        target = RuleTargetText(config, probe);
        // The area may have no text to show, for which its id stands in.
        if (target.empty()) target = key.areaId;
    }
    const bool one = notice.ids.size() == 1;
    const int text = key.move ? (one ? 1013 : 1014) : (one ? 1010 : 1011);
    notice.text = FillTemplate(Tr(text), {std::to_wstring(notice.ids.size()), target});
    notice.expires = now + kNoticeLife;
    notice.present = true;
    return notice;
}

// Takes back the actions that still can be and returns how many were. An id that is unknown,
// already undone or not restorable is skipped without a mark, so it can be tried again.
int RuleExecutor::UndoActions(Config& config, const std::vector<int>& ids) {
    int undone = 0;
    for (int id : ids) {
        auto it = std::find_if(recent.begin(), recent.end(), [id](const RecentRuleAction& a) { return a.id == id; });
        if (it == recent.end() || it->undone) continue;
        RecentRuleAction& action = *it;
        std::wstring restored;
        if (action.move) {
            if (!undoMove) continue;
            restored = undoMove(action.journalId);
            if (restored.empty()) continue;
        } else {
            AreaCfg* area = config.FindArea(action.areaId);
            // The configuration may have changed since the action, so neither the area nor the tab
            // index can be relied on.
            if (!area || action.tab < 0 || action.tab >= static_cast<int>(area->tabs.size())) continue;
            AreaTab& tab = area->tabs[static_cast<size_t>(action.tab)];
            const std::wstring key = ToLower(action.path);
            auto item = std::find_if(tab.items.begin(), tab.items.end(),
                                     [&](const std::wstring& p) { return ToLower(p) == key; });
            if (item == tab.items.end()) continue;
            // The display name is cleared before the erase, which invalidates the iterator that
            // names the item.
            tab.SetDisplayName(*item, L"");
            tab.items.erase(item);
            restored = action.path;
        }
        // The file lies where it came from again; the intake sees it there,
        // and the rules would file it right back.
        ignored.insert(ToLower(restored));
        action.undone = true;
        if (log && action.logId != 0) log->SetState(action.logId, kLogUndone, L"");
        ++undone;
    }
    return undone;
}

}  // namespace korv
