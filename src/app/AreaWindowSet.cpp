/*
 * Moves ownership of area windows between a live list, lists parked under a configuration id and
 * the retired store. TakeLive and Unpark hand whole lists to the caller, who must add, park or
 * retire the windows, since dropping the list would destroy them. Every retirement here passes
 * through the single-window Retire, which detaches the idle callback first.
 */
#include "app/AreaWindowSet.h"

#include "area/AreaWnd.h"

#include <utility>

namespace korv {

AreaWindowSet::AreaWindowSet() = default;
AreaWindowSet::~AreaWindowSet() = default;

void AreaWindowSet::Add(std::unique_ptr<CAreaWnd> window) {
    if (window) m_live.push_back(std::move(window));
}

CAreaWnd* AreaWindowSet::Find(const std::wstring& areaId) const {
    for (const auto& w : m_live)
        if (w->Config().id == areaId) return w.get();
    return nullptr;
}

AreaWindowSet::List AreaWindowSet::TakeLive() { return std::exchange(m_live, {}); }

// Sorts each window into one of two lists, keeping their order. Entries already passed are null in
// m_live meanwhile, so gone must not search or walk the set.
void AreaWindowSet::RetireLiveIf(const std::function<bool(const CAreaWnd&)>& gone) {
    List keep;
    List leaving;
    for (auto& w : m_live)
        (gone(*w) ? leaving : keep).push_back(std::move(w));
    m_live = std::move(keep);
    Retire(std::move(leaving));
}

void AreaWindowSet::Retire(std::unique_ptr<CAreaWnd> window) {
    if (!window) return;
    // Its idle report would ask for a rebuild it no longer takes part in.
    window->Busy().SetOnIdle({});
    m_retired.Retire(std::move(window));
}

void AreaWindowSet::Retire(List windows) {
    for (auto& w : windows)
        Retire(std::move(w));
}

const AreaWindowSet::List* AreaWindowSet::Parked(const std::wstring& profileId) const {
    auto it = m_parked.find(profileId);
    return it == m_parked.end() ? nullptr : &it->second;
}

// The first Park for an id creates an empty entry, so nothing retires then. Parking an empty list
// still leaves an entry, and HasParked answers true for it.
void AreaWindowSet::Park(const std::wstring& profileId, List windows) {
    Retire(std::exchange(m_parked[profileId], std::move(windows)));
}

AreaWindowSet::List AreaWindowSet::Unpark(const std::wstring& profileId) {
    auto it = m_parked.find(profileId);
    if (it == m_parked.end()) return {};
    List windows = std::move(it->second);
    m_parked.erase(it);
    return windows;
}

void AreaWindowSet::ForEach(const std::function<void(CAreaWnd&)>& fn) const {
    for (const auto& w : m_live)
        fn(*w);
    for (const auto& [id, list] : m_parked)
        for (const auto& w : list)
            fn(*w);
}

bool AreaWindowSet::AnyBusy() const {
    bool busy = false;
    ForEach([&](CAreaWnd& w) { busy = busy || w.Busy().Busy(); });
    return busy;
}

void AreaWindowSet::RetireAll() {
    Retire(TakeLive());
    for (auto& [id, list] : m_parked)
        Retire(std::move(list));
    m_parked.clear();
}

}  // namespace korv
