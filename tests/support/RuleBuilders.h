// Rules and a one-area configuration for the tests of the rules engine and of
// the main window's side of it.
#pragma once

#include "core/config/Config.h"
#include "rules/model/RuleCfg.h"

#include <string>

namespace korvtest {

// An active rule on one extension; `target` is the folder of a move rule and
// the area of any other.
inline korv::RuleCfg ExtensionRule(const std::wstring& id, const std::wstring& ext, int mode, int action,
                                   const std::wstring& target) {
    korv::RuleCfg r;
    r.id = id;
    r.name = L"Regel " + id;
    r.active = true;
    r.mode = mode;
    r.action = action;
    if (action == korv::RuleCfg::kMove)
        r.moveTo = target;
    else
        r.targetArea = target;
    r.when.op = korv::RuleCond::kLeaf;
    r.when.key = L"extension";
    r.when.value = ext;
    return r;
}

// "area-1", titled "Büro", with the one tab "Dokumente".
inline korv::Config OfficeConfig() {
    korv::Config c;
    korv::AreaCfg a;
    a.id = L"area-1";
    a.title = L"Büro";
    korv::AreaTab docs;
    docs.title = L"Dokumente";
    a.tabs = {docs};
    c.areas = {a};
    return c;
}

}  // namespace korvtest
