// Filing patterns counted from what the user files by hand, the rule
// suggestions made from them and their store "rulelearn.json".
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleProposal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv {

struct LearnPattern {
    int32_t id = 0;
    bool move = false;
    std::wstring type;  // "shot", "cat:<id>" or "ext:<ext>"
    std::wstring ext;
    std::wstring src;
    std::wstring srcKey;  // memory only
    std::wstring area;
    int32_t tab = 0;
    std::wstring dest;
    std::wstring destKey;  // memory only
    int32_t count = 1;
    int64_t first = 0;
    int64_t last = 0;
    bool dismissed = false;
    bool offered = false;
};

struct LearnSuggestion {
    int32_t patternId = 0;
    std::wstring text;
    ProposedRule proposal;
    int32_t count = 0;
};

// UI thread only.
class RuleLearner {
public:
    uint32_t minCount = 3;
    int32_t windowDays = 30;
    uint64_t maxActive = 200;
    bool enabled = true;
    int32_t nextId = 1;
    std::vector<LearnPattern> patterns;

    static constexpr size_t kMaxDismissed = 500;

    // False, with the store unchanged, for a text this version cannot read.
    bool Load(const std::wstring& text);
    std::wstring Save() const;
    void Prune();
    void Observe(const Config& config, const FileInfo& file, bool move, const std::wstring& areaId, int tab,
                 const std::wstring& folder, int64_t now);
    void ObserveAssign(const Config& config, const FileInfo& file, const std::wstring& areaId, int tab, int64_t now);
    void ObserveMove(const Config& config, const FileInfo& file, const std::wstring& folder, int64_t now);
    std::optional<LearnSuggestion> Suggestions(const Config& config, int64_t now);
    bool Dismiss(int32_t id);
    const LearnPattern* Find(int32_t id) const;
    bool Remove(int32_t id);
    void Clear();
};

std::wstring LearnKey(const Config& config, const FileInfo& file);
FileInfo SamplePatternFile(const std::wstring& type, const std::wstring& ext, const std::wstring& src, int64_t now);
// FillTemplate for three texts; a fourth "%s" stays as it stands.
std::wstring FillTemplate3(const std::wstring& pattern, const std::wstring& a, const std::wstring& b,
                           const std::wstring& c);

}  // namespace korv
