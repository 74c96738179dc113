// Small builders shared by the configuration tests.
#pragma once

#include "core/Json.h"
#include "core/config/Config.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace configtest {

// Fails the test with the parser's message when the text is refused. EXPECT_TRUE does not leave
// the function, so the caller still gets a value and carries on.
inline korv::JsonValue ParseJson(const std::wstring& text) {
    korv::JsonValue v;
    std::wstring error;
    EXPECT_TRUE(korv::JsonParse(text, v, &error)) << std::string(error.begin(), error.end());
    return v;
}

// The document read from `text`; fails the test when it is refused.
inline korv::Config ReadConfig(const std::wstring& text) {
    korv::Config c;
    std::wstring error;
    EXPECT_TRUE(korv::Config::FromJson(ParseJson(text), c, &error));
    return c;
}

inline korv::AreaTab Tab(const std::wstring& title, std::vector<std::wstring> items = {},
                         const std::wstring& portal = L"") {
    korv::AreaTab t;
    t.title = title;
    t.items = std::move(items);
    t.portal = portal;
    return t;
}

inline korv::AreaCfg Area(const std::wstring& id, std::vector<korv::AreaTab> tabs = {}, bool shared = false) {
    korv::AreaCfg a;
    a.id = id;
    // Built from the id, so area-1 gets the title "T area-1" and areas with different ids have
    // different titles.
    a.title = L"T " + id;
    a.tabs = std::move(tabs);
    a.allConfigs = shared;
    // Called last, so that it sees the tabs moved in above.
    a.EnsureTab();
    return a;
}

inline korv::RuleRecord Rule(const std::wstring& id, const std::wstring& targetArea) {
    korv::RuleRecord r;
    r.id = id;
    r.targetArea = targetArea;
    return r;
}

inline std::wstring TargetOf(const korv::RuleRecord& r) { return r.targetArea; }

inline std::vector<std::wstring> IdsOf(const std::vector<korv::AreaCfg>& areas) {
    std::vector<std::wstring> ids;
    for (const auto& a : areas)
        ids.push_back(a.id);
    return ids;
}

// Every area id of every configuration, and whether none repeats.
inline bool AllAreaIdsUnique(const korv::Config& c) {
    // The set drops repeats while n counts every insert, so the two differ as soon as one id
    // occurs twice, be it in one list or across lists. With a and b in areas and b in a profile,
    // the set has 2 entries and n is 3, which gives false.
    std::set<std::wstring> seen;
    size_t n = 0;
    for (const auto& a : c.areas)
        seen.insert(a.id), ++n;
    for (const auto& p : c.profiles)
        for (const auto& a : p.areas)
            seen.insert(a.id), ++n;
    return seen.size() == n;
}

}  // namespace configtest
