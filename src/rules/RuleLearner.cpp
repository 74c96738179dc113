/*
 * Counts how often the user files one kind of file from one folder to one target and turns
 * frequent repeats into rule suggestions. ObserveAssign and ObserveMove feed Observe, which raises
 * the count of a matching pattern or appends a new one. Suggestions goes through the patterns by
 * falling count, builds a sample file from each and returns the first proposal that the current
 * rules do not already cover. Load and Save carry the list through versioned JSON, and Prune trims
 * it after loading, adding and dismissing.
 */
#include "rules/RuleLearner.h"

#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Texts.h"
#include "rules/RuleOps.h"
#include "rules/RuleSet.h"
#include "rules/RuleText.h"
#include "rules/model/RuleCategories.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korv {

namespace {

// Load refuses a store with any other number, so raising this makes existing stores unreadable.
constexpr int kStoreVersion = 1;
constexpr int32_t kMaxTab = 1000;
constexpr int32_t kMaxCount = 1000000;
constexpr int64_t kSecondsPerDay = 86400;

// The size check rejects a bare "cat:" or "ext:", so the substr(4) in Suggestions never yields an
// empty name.
bool ValidType(const std::wstring& type) {
    if (type == L"shot") return true;
    return type.size() > 4 && (type.starts_with(L"cat:") || type.starts_with(L"ext:"));
}

// Integer part of a number member; `def` when missing or not a number.
int64_t WholeNumber(const JsonValue& obj, std::wstring_view key, int64_t def) {
    const JsonValue* v = obj.Find(key);
    if (!v || !v->IsNumber() || !std::isfinite(v->Number())) return def;
    const double d = std::trunc(v->Number());
    // Casting a double outside the int64_t range is undefined, so values are cut off just below
    // 2^63, which is about 9.22e18.
    if (d >= 9.2e18) return INT64_MAX;
    if (d <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// On false, p may be half filled and must be dropped, as Load does.
bool ReadPattern(const JsonValue& obj, LearnPattern& p) {
    // Clamped before narrowing, so that a huge id cannot wrap round to a valid one; a missing id
    // becomes 0 and is rejected below.
    p.id = static_cast<int32_t>(std::clamp<int64_t>(WholeNumber(obj, L"id", 0), INT32_MIN, INT32_MAX));
    p.move = obj.GetBool(L"move", false);
    p.type = obj.GetString(L"type", L"");
    p.ext = obj.GetString(L"ext", L"");
    p.src = obj.GetString(L"src", L"");
    p.dest = obj.GetString(L"dest", L"");
    p.area = obj.GetString(L"area", L"");
    p.tab = static_cast<int32_t>(std::clamp<int64_t>(WholeNumber(obj, L"tab", 0), 0, kMaxTab));
    p.count = static_cast<int32_t>(std::clamp<int64_t>(WholeNumber(obj, L"count", 1), 1, kMaxCount));
    p.first = WholeNumber(obj, L"first", 0);
    p.last = WholeNumber(obj, L"last", 0);
    p.dismissed = obj.GetBool(L"dismissed", false);
    p.offered = obj.GetBool(L"offered", false);
    if (p.id <= 0 || !ValidType(p.type) || p.src.empty()) return false;
    // A move needs its target folder, an assignment its area; the other kind's field may be empty.
    if (p.move ? p.dest.empty() : p.area.empty()) return false;
    // The keys are not in the store. They must come from the same function that Observe uses, or
    // loaded patterns would never match again.
    p.srcKey = FolderMatchKey(p.src);
    p.destKey = FolderMatchKey(p.dest);
    return true;
}

// Members left out here are those whose defaults in ReadPattern give the same value back, so the
// two functions must change together.
JsonValue WritePattern(const LearnPattern& p) {
    JsonValue obj = JsonValue::MakeObject();
    obj.Set(L"id", JsonValue::MakeNumber(p.id));
    if (p.move) obj.Set(L"move", JsonValue::MakeBool(true));
    obj.Set(L"type", JsonValue::MakeString(p.type));
    if (!p.ext.empty()) obj.Set(L"ext", JsonValue::MakeString(p.ext));
    obj.Set(L"src", JsonValue::MakeString(p.src));
    if (p.move) {
        obj.Set(L"dest", JsonValue::MakeString(p.dest));
    } else {
        obj.Set(L"area", JsonValue::MakeString(p.area));
        obj.Set(L"tab", JsonValue::MakeNumber(p.tab));
    }
    obj.Set(L"count", JsonValue::MakeNumber(p.count));
    obj.Set(L"first", JsonValue::MakeNumber(static_cast<double>(p.first)));
    obj.Set(L"last", JsonValue::MakeNumber(static_cast<double>(p.last)));
    if (p.dismissed) obj.Set(L"dismissed", JsonValue::MakeBool(true));
    if (p.offered) obj.Set(L"offered", JsonValue::MakeBool(true));
    return obj;
}

}  // namespace

// Reads into a local list and replaces the patterns only once the whole text has been accepted. A
// single bad element is skipped and does not fail the load.
bool RuleLearner::Load(const std::wstring& text) {
    JsonValue root;
    if (!JsonParse(text, root) || !root.IsObject()) return false;
    const JsonValue* version = root.Find(L"version");
    if (!version || !version->IsNumber() || version->Number() != kStoreVersion) return false;
    const JsonValue* list = root.Find(L"patterns");
    if (!list || !list->IsArray()) return false;
    // With the defaults this is 200 + 500 = 700 patterns; further elements are ignored.
    const size_t limit = static_cast<size_t>(maxActive) + kMaxDismissed;
    std::vector<LearnPattern> read;
    int32_t maxId = 0;
    for (const JsonValue& element : list->Elements()) {
        if (!element.IsObject() || read.size() >= limit) continue;
        LearnPattern p;
        if (!ReadPattern(element, p)) continue;
        maxId = std::max(maxId, p.id);
        read.push_back(std::move(p));
    }
    patterns = std::move(read);
    nextId = maxId + 1;
    Prune();
    return true;
}

std::wstring RuleLearner::Save() const {
    JsonValue root = JsonValue::MakeObject();
    root.Set(L"version", JsonValue::MakeNumber(kStoreVersion));
    JsonValue list = JsonValue::MakeArray();
    for (const LearnPattern& p : patterns)
        list.Push(WritePattern(p));
    root.Set(L"patterns", std::move(list));
    return root.ToString(true);
}

// Active patterns give way by the oldest last use, dismissed ones by their position from the front
// of the list. Erasing invalidates pointers and references into patterns.
void RuleLearner::Prune() {
    auto active = [&] {
        return static_cast<uint64_t>(
            std::count_if(patterns.begin(), patterns.end(), [](const LearnPattern& p) { return !p.dismissed; }));
    };
    // The loop runs only while n is above maxActive, so at least one active pattern exists and
    // oldest is never end() at the erase.
    for (uint64_t n = active(); n > maxActive; --n) {
        auto oldest = patterns.end();
        for (auto it = patterns.begin(); it != patterns.end(); ++it)
            if (!it->dismissed && (oldest == patterns.end() || it->last < oldest->last)) oldest = it;
        patterns.erase(oldest);
    }
    size_t dismissed = patterns.size() - static_cast<size_t>(active());
    for (auto it = patterns.begin(); dismissed > kMaxDismissed && it != patterns.end();) {
        if (it->dismissed) {
            it = patterns.erase(it);
            --dismissed;
        } else {
            ++it;
        }
    }
}

// A pattern is identified by the move flag, the type key, the source folder key and the target,
// which is a folder key for moves and area plus tab otherwise. Input without a usable key, source
// or target is ignored.
void RuleLearner::Observe(const Config& config, const FileInfo& file, bool move, const std::wstring& areaId, int tab,
                          const std::wstring& folder, int64_t now) {
    if (!enabled) return;
    const std::wstring key = LearnKey(config, file);
    if (key.empty() || file.folder.empty()) return;
    const std::wstring srcKey = FolderMatchKey(file.folder);
    const std::wstring destKey = FolderMatchKey(folder);
    if (move && (folder.empty() || destKey == srcKey)) return;
    if (!move && (areaId.empty() || tab < 0)) return;
    for (LearnPattern& p : patterns) {
        if (p.move != move || p.type != key || p.srcKey != srcKey) continue;
        if (move ? p.destKey != destKey : (p.area != areaId || p.tab != tab)) continue;
        // A dismissed pattern stays in the list to absorb further sightings; without it the same
        // filing would be learned and suggested again.
        if (p.dismissed) return;
        // The gap is measured from the last sighting, not the first. With 30 days it is 2,592,000
        // seconds: one second more restarts the count, which the increment below then brings to 1.
        if (now - p.last > static_cast<int64_t>(windowDays) * kSecondsPerDay) {
            p.count = 0;
            p.first = now;
        }
        p.count = std::min(p.count + 1, kMaxCount);
        p.last = now;
        // The latest extension is kept because Suggestions builds its sample file from it; for a
        // category it can differ between sightings.
        if (!file.ext.empty()) p.ext = file.ext;
        return;
    }
    LearnPattern p;
    p.id = nextId++;
    p.move = move;
    p.type = key;
    p.ext = file.ext;
    p.src = file.folder;
    p.srcKey = srcKey;
    p.area = areaId;
    p.tab = tab;
    p.dest = folder;
    p.destKey = destKey;
    p.count = 1;
    p.first = p.last = now;
    patterns.push_back(std::move(p));
    Prune();
}

void RuleLearner::ObserveAssign(const Config& config, const FileInfo& file, const std::wstring& areaId, int tab,
                                int64_t now) {
    Observe(config, file, false, areaId, tab, L"", now);
}

void RuleLearner::ObserveMove(const Config& config, const FileInfo& file, const std::wstring& folder, int64_t now) {
    Observe(config, file, true, L"", 0, folder, now);
}

// Returns at most one suggestion per call and marks its pattern as offered, so the next call moves
// on to another. Save stores that mark, so it outlasts a restart.
std::optional<LearnSuggestion> RuleLearner::Suggestions(const Config& config, int64_t now) {
    if (!enabled) return std::nullopt;
    std::vector<LearnPattern*> candidates;
    // The test for a negative count must come before the cast, which would turn it into a huge
    // unsigned number. The pointers stay valid because nothing below adds or erases patterns.
    for (LearnPattern& p : patterns)
        if (!p.dismissed && !p.offered && p.count >= 0 && static_cast<uint32_t>(p.count) >= minCount)
            candidates.push_back(&p);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const LearnPattern* a, const LearnPattern* b) { return a->count > b->count; });
    const std::vector<RuleCfg> active = CollectActiveRules(config);
    const RuleSet set = CompileRuleSet(config, active, now);
    for (LearnPattern* p : candidates) {
        const FileInfo sample = SamplePatternFile(p->type, p->ext, p->src, now);
        ProposedRule proposal =
            p->move ? ProposeRuleForFile(config, sample, L"", 0) : ProposeRuleForFile(config, sample, p->area, p->tab);
        // The proposal's target is overwritten with the pattern's own, so that the rule files to
        // where the user did.
        if (p->move) {
            proposal.rule.action = RuleCfg::kMove;
            proposal.rule.moveTo = p->dest;
            proposal.rule.targetArea.clear();
            proposal.rule.targetTab = 0;
        } else {
            proposal.rule.targetArea = p->area;
            proposal.rule.targetTab = p->tab;
        }
        // Only the first matching rule counts. If it already has this target the pattern is passed
        // over without being marked, so it can still be offered after the rules change.
        const int i = set.FirstMatch(sample, now);
        if (i >= 0 && SameRuleTarget(set.rules[static_cast<size_t>(i)], proposal.rule)) continue;
        std::wstring what;
        if (p->type == L"shot")
            what = FillTemplate3(Tr(1057), Tr(989), L"", L"");
        else if (p->type.starts_with(L"cat:"))
            what = FillTemplate3(Tr(1057), CategoryDisplayName(p->type.substr(4)), L"", L"");
        else
            what = FillTemplate3(Tr(1058), UpperExtension(p->type.substr(4)), L"", L"");
        std::wstring where = p->dest;
        if (!p->move) {
            where = RuleTargetText(config, proposal.rule);
            if (where.empty()) where = p->area;
        }
        LearnSuggestion s;
        s.patternId = p->id;
        s.text = FillTemplate3(Tr(p->move ? 1060 : 1059), what, FolderDisplayName(p->src), where);
        s.proposal = std::move(proposal);
        s.count = p->count;
        p->offered = true;
        return s;
    }
    return std::nullopt;
}

// Keeps the entry as a marker for Observe instead of erasing it. The return must follow Prune
// directly, since p may no longer be valid.
bool RuleLearner::Dismiss(int32_t id) {
    for (LearnPattern& p : patterns)
        if (p.id == id) {
            p.dismissed = true;
            p.offered = true;
            Prune();
            return true;
        }
    return false;
}

// The pointer goes into the vector and holds only until patterns next changes.
const LearnPattern* RuleLearner::Find(int32_t id) const {
    for (const LearnPattern& p : patterns)
        if (p.id == id) return &p;
    return nullptr;
}

// Unlike Dismiss this leaves no marker, so the same filing starts again at count 1 under a new id.
bool RuleLearner::Remove(int32_t id) {
    auto it = std::find_if(patterns.begin(), patterns.end(), [&](const LearnPattern& p) { return p.id == id; });
    if (it == patterns.end()) return false;
    patterns.erase(it);
    return true;
}

void RuleLearner::Clear() {
    patterns.clear();
    nextId = 1;
}

// The first test that fits decides: a screenshot is "shot" even if its extension has a category,
// and "ext:" is used only when no category fits. An empty key, as for folders, means nothing is
// learned.
std::wstring LearnKey(const Config& config, const FileInfo& file) {
    if (file.isDir) return L"";
    if (file.IsScreenshot()) return L"shot";
    const std::wstring category = CategoryOfExtension(file.ext, &config.ruleCategories);
    if (!category.empty()) return L"cat:" + category;
    if (!file.ext.empty()) return L"ext:" + file.ext;
    return L"";
}

// Type "ext:pdf" with ext "pdf" and source "C:\Docs" gives "C:\Docs\datei.pdf". The extension
// comes without a dot, as the name already ends in one.
FileInfo SamplePatternFile(const std::wstring& type, const std::wstring& ext, const std::wstring& src, int64_t now) {
    const std::wstring extension = ext.empty() ? std::wstring(L"dat") : ext;
    const std::wstring name = (type == L"shot" ? L"Screenshot 1." : L"datei.") + extension;
    const std::wstring folder = TrimFolderSeparators(src);
    // A drive root keeps its separator; a second one would make another folder.
    const bool hasSeparator = !folder.empty() && (folder.back() == L'\\' || folder.back() == L'/');
    return MakeFileInfo(folder + (hasSeparator ? L"" : L"\\") + name, 1, now, now, false);
}

// "%s: %s" with "a", "b" and "c" gives "a: b"; the unused text is dropped. Inserted texts are not
// scanned again, so a "%s" inside a folder name stays as it is.
std::wstring FillTemplate3(const std::wstring& pattern, const std::wstring& a, const std::wstring& b,
                           const std::wstring& c) {
    const std::wstring* texts[] = {&a, &b, &c};
    std::wstring out;
    size_t used = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] == L's' && used < 3) {
            out += *texts[used++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace korv
