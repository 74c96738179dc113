// The record of the one area an area bench shows: placed at the rectangle,
// with one tab.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Win32.h"

#include <string>
#include <utility>

namespace korvbench {

inline korv::AreaCfg AreaRecord(const std::wstring& id, const std::wstring& title, const RECT& r, korv::AreaTab tab) {
    korv::AreaCfg cfg;
    cfg.id = id;
    cfg.title = title;
    cfg.x = r.left;
    cfg.y = r.top;
    cfg.w = r.right - r.left;
    cfg.h = r.bottom - r.top;
    cfg.tabs.push_back(std::move(tab));
    return cfg;
}

}  // namespace korvbench
