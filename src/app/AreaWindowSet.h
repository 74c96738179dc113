// The area windows of the program: those of the active configuration (live),
// the hidden ones kept for configurations that are not active (parked), and
// those taken out of use that wait for their modal loops to end (retired).
// A window leaves the set only through retirement, never by being destroyed
// inside one of its own loops. UI thread only.
#pragma once

#include "app/RetiredWindows.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAreaWnd;

namespace korv {

class AreaWindowSet {
public:
    using List = std::vector<std::unique_ptr<CAreaWnd>>;

    AreaWindowSet();
    ~AreaWindowSet();
    AreaWindowSet(const AreaWindowSet&) = delete;
    AreaWindowSet& operator=(const AreaWindowSet&) = delete;

    const List& Live() const { return m_live; }
    void Add(std::unique_ptr<CAreaWnd> window);
    // The first live window showing that area, or null.
    CAreaWnd* Find(const std::wstring& areaId) const;
    // Every live window, taken out of the set.
    List TakeLive();
    // Retires the live windows for which gone is true.
    void RetireLiveIf(const std::function<bool(const CAreaWnd&)>& gone);
    void Retire(std::unique_ptr<CAreaWnd> window);
    void Retire(List windows);

    // The hidden windows kept for a configuration, or null.
    const List* Parked(const std::wstring& profileId) const;
    // Keeps windows for a configuration; what was kept for it before retires.
    void Park(const std::wstring& profileId, List windows);
    // The windows kept for a configuration, taken out; empty when none.
    List Unpark(const std::wstring& profileId);
    bool HasParked(const std::wstring& profileId) const { return m_parked.count(profileId) != 0; }
    // Live and parked windows.
    void ForEach(const std::function<void(CAreaWnd&)>& fn) const;
    // Whether a live or parked window runs a modal loop.
    bool AnyBusy() const;
    // Live and parked windows alike.
    void RetireAll();

    RetiredWindows& Retired() { return m_retired; }

private:
    // Declared first: the windows still held go before it.
    RetiredWindows m_retired;
    List m_live;
    std::map<std::wstring, List> m_parked;
};

}  // namespace korv
