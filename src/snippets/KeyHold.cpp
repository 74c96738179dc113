#include "snippets/KeyHold.h"

#include <algorithm>

namespace korv {

namespace {

size_t Slot(WORD vk) { return vk & 0xFF; }

// Whether the last entry of the key among the keys is a press.
bool LastIsPress(const std::vector<HookKey>& keys, WORD vk) {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->vk == vk) return !it->Up();
    }
    return false;
}

// A release of the key ends the swallowed end key's press when that press is
// the key's last entry (not when a repeat of it came since).
bool ReleasesEndKey(const std::vector<HookKey>& keys, const HookKey& release) {
    if (!release.Up()) return false;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (it->vk == release.vk) return it->endKey && !it->Up();
    }
    return false;
}

bool Mentions(const std::vector<HookKey>& keys, WORD vk) {
    return std::any_of(keys.begin(), keys.end(), [vk](const HookKey& k) { return k.vk == vk; });
}

}  // namespace

void KeyHold::Begin(uint32_t serial, HookKey endKey, DWORD now, uint32_t presses) {
    m_phase = Phase::kPending;
    m_serial = serial;
    m_window = endKey.window;
    m_presses = presses;
    m_since = now;
    endKey.endKey = true;
    m_queue.insert(m_queue.begin(), endKey);
    m_heldDown.set(Slot(endKey.vk));
    m_batchWaits = m_inFlight > 0;
}

void KeyHold::Store(const HookKey& key) {
    HookKey k = key;
    // The release of the swallowed end key goes (or stays away) with it.
    k.endKey = ReleasesEndKey(m_queue, k);
    (m_inFlight > 0 ? m_later : m_queue).push_back(k);
}

bool KeyHold::OnTyped(const HookKey& key) {
    if (!Active()) return false;
    const size_t slot = Slot(key.vk);
    if (key.Up()) {
        if (!m_heldDown.test(slot)) return false;
        m_heldDown.reset(slot);
        Store(key);
        return true;
    }
    if (key.window != m_window) return false;
    m_heldDown.set(slot);
    Store(key);
    return true;
}

bool KeyHold::OnHandedOn(const HookKey& key) {
    const bool fromBatch = m_inFlight > 0;
    if (fromBatch) --m_inFlight;
    const bool waits = fromBatch && m_batchWaits;
    if (waits) {
        HookKey k = key;
        k.endKey = ReleasesEndKey(m_queue, k);
        if (!k.Up()) m_heldDown.set(Slot(k.vk));
        m_queue.push_back(k);
    }
    if (fromBatch && m_inFlight == 0) BatchDone();
    return waits;
}

void KeyHold::NotSent(size_t count) {
    if (m_inFlight == 0) return;
    m_inFlight -= std::min(count, m_inFlight);
    if (m_inFlight == 0) BatchDone();
}

bool KeyHold::MayGoOn(uint32_t serial, uint32_t presses, DWORD now) {
    if (serial != m_serial || presses != m_presses) return false;
    if (m_phase == Phase::kPending) {
        m_phase = Phase::kSending;
        m_since = now;
        return true;
    }
    return m_phase == Phase::kSending;
}

bool KeyHold::HoldsTyped(uint32_t serial) const {
    if (serial != m_serial || (m_phase != Phase::kPending && m_phase != Phase::kSending)) return false;
    return !m_later.empty() || std::any_of(m_queue.begin(), m_queue.end(), [](const HookKey& k) { return !k.endKey; });
}

void KeyHold::DropEndKey() {
    WORD vk = 0;
    bool found = false;
    for (const HookKey& k : m_queue) {
        if (k.endKey) {
            vk = k.vk;
            found = true;
        }
    }
    if (!found) return;
    std::erase_if(m_queue, [](const HookKey& k) { return k.endKey; });
    // Its release, when it comes, goes through unless a repeat of the key waits.
    const std::vector<HookKey>& last = Mentions(m_later, vk) ? m_later : m_queue;
    m_heldDown.set(Slot(vk), LastIsPress(last, vk));
}

HandOn KeyHold::Finish(uint32_t serial, HWND foreground, DWORD now) {
    if (serial != m_serial || (m_phase != Phase::kPending && m_phase != Phase::kSending)) return {};
    if (m_phase == Phase::kSending) DropEndKey();
    m_phase = Phase::kHandingOn;
    // Keys still on their way go first; Tick hands on the rest once they are back.
    if (m_inFlight > 0) return {};
    return GiveOut(foreground, now);
}

HandOn KeyHold::GiveOut(HWND foreground, DWORD now) {
    HandOn out;
    for (const HookKey& k : m_queue) {
        // A release always goes: without it the key would stay down for the
        // system. A press goes only to the window it was typed into.
        if (k.Up() || k.window == foreground) {
            out.keys.push_back(k);
        } else {
            ++out.dropped;
        }
    }
    m_queue.clear();
    m_inFlight = out.keys.size();
    m_batchAt = now;
    if (m_inFlight == 0) BatchDone();
    return out;
}

void KeyHold::BatchDone() {
    m_batchWaits = false;
    m_queue.insert(m_queue.end(), m_later.begin(), m_later.end());
    m_later.clear();
    if (m_phase == Phase::kHandingOn && m_queue.empty()) {
        m_phase = Phase::kNone;
        m_heldDown.reset();
    }
}

HandOn KeyHold::Tick(DWORD now, bool ownForeground, uint32_t presses, HWND foreground) {
    if (m_phase == Phase::kPending) {
        if (presses != m_presses) {
            // The pointer moved the caret or the focus: nothing can be erased now.
            m_phase = Phase::kHandingOn;
        } else if (ownForeground) {
            m_since = now;
        } else if (now - m_since >= kHoldPendingLimitMs) {
            m_phase = Phase::kHandingOn;
        }
    } else if (m_phase == Phase::kSending && now - m_since >= kHoldSendingLimitMs) {
        DropEndKey();
        m_phase = Phase::kHandingOn;
    }
    if (m_inFlight > 0 && now - m_batchAt >= kHandOnWaitMs) {
        m_inFlight = 0;
        BatchDone();
    }
    if (m_phase == Phase::kHandingOn && m_inFlight == 0 && !m_queue.empty()) return GiveOut(foreground, now);
    return {};
}

HandOn KeyHold::TakeAll(HWND foreground) {
    if (m_phase == Phase::kSending) DropEndKey();
    m_queue.insert(m_queue.end(), m_later.begin(), m_later.end());
    m_later.clear();
    m_phase = Phase::kHandingOn;
    m_inFlight = 0;
    HandOn out = GiveOut(foreground, 0);
    Clear();
    return out;
}

void KeyHold::Clear() {
    m_phase = Phase::kNone;
    m_queue.clear();
    m_later.clear();
    m_inFlight = 0;
    m_batchWaits = false;
    m_heldDown.reset();
}

}  // namespace korv
