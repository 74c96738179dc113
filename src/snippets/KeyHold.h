// The keys that the text-expansion hook holds back while a typed shortcut is
// being replaced. From the swallowed end key on, every further key the user
// types into another program waits and is handed on after the insertion in
// the order typed (or, when the insertion is given up, at once and behind the
// end key), so that none lands ahead of the Backspaces or is erased by them.
// Keys that come while handed-on keys are still on their way wait behind
// those. Bookkeeping only: the expander feeds it every key event under its
// lock, sends what it hands out and tells it which of them came back.
#pragma once

#include "fw/Win32.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace korv {

// How long a pending insertion keeps keys waiting before it is given up; time
// in which one of the program's own windows (its variables dialog) has the
// foreground does not count.
constexpr DWORD kHoldPendingLimitMs = 2000;
// How long keys wait behind an insertion that is sending (a long typed text).
constexpr DWORD kHoldSendingLimitMs = 15000;
// How long handed-on keys may take to come back through the hook before the
// keys typed meanwhile are handed on without waiting for them.
constexpr DWORD kHandOnWaitMs = 1000;

// One keyboard event as a low-level hook sees it.
struct HookKey {
    WORD vk = 0;
    WORD scan = 0;
    DWORD flags = 0;        // LLKHF_EXTENDED, LLKHF_UP
    HWND window = nullptr;  // the foreground window when it came
    bool endKey = false;    // the swallowed end key's press or its release

    bool Up() const { return (flags & LLKHF_UP) != 0; }
    bool operator==(const HookKey&) const = default;
};

// What a hand-on gives out: the keys to send now (each for the foreground
// window) and how many were dropped because another window has it by now.
struct HandOn {
    std::vector<HookKey> keys;
    size_t dropped = 0;
};

class KeyHold {
public:
    enum class Phase {
        kNone,
        kPending,    // keys wait; the insertion has sent nothing yet
        kSending,    // the insertion sends; keys wait behind it
        kHandingOn,  // the insertion is over; what waits goes out
    };

    Phase State() const { return m_phase; }
    // Whether the hook must look at every key: something waits or is on its way.
    bool Active() const { return m_phase != Phase::kNone || m_inFlight > 0; }
    // A further shortcut may match only while no insertion is pending or sending.
    bool AllowsMatch() const { return m_phase == Phase::kNone || m_phase == Phase::kHandingOn; }

    // A match swallowed `endKey`; `presses` counts the pointer presses
    // outside the program so far. Keys waiting to be handed on stay behind it.
    void Begin(uint32_t serial, HookKey endKey, DWORD now, uint32_t presses);
    // A key the user typed (not injected): true when it waits. Only presses
    // into the window the end key was typed into wait (those into the
    // program's own variables dialog, say, go through); a release waits when
    // its press waits or went out handed on.
    bool OnTyped(const HookKey& key);
    // A handed-on key came back through the hook: true when it waits once
    // more (a match among the keys handed on began a new hold before it).
    bool OnHandedOn(const HookKey& key);
    // The given count of handed-on keys never went out.
    void NotSent(size_t count);

    // The insertion asks before each chunk it sends: false once the hold is
    // no longer this serial's, was given up, or the pointer was pressed
    // outside the program since the match. The first yes starts the sending.
    bool MayGoOn(uint32_t serial, uint32_t presses, DWORD now);
    // Nothing sent yet for this serial.
    bool Pending(uint32_t serial) const { return m_serial == serial && m_phase == Phase::kPending; }
    // Keys besides the end key wait for this serial's insertion.
    bool HoldsTyped(uint32_t serial) const;
    bool PressedSince(uint32_t serial, uint32_t presses) const { return m_serial == serial && presses != m_presses; }

    // The insertion for this serial is over: what waits is handed on, the
    // end key among it unless the insertion sent something. Nothing for
    // another serial or a hold handed on already.
    HandOn Finish(uint32_t serial, HWND foreground, DWORD now);
    // Every few milliseconds while active: gives up a pending insertion after
    // a press outside the program or past its limit, stops waiting for a
    // sending one past its limit or for handed-on keys that do not come back,
    // and hands on what waits once nothing is on its way.
    HandOn Tick(DWORD now, bool ownForeground, uint32_t presses, HWND foreground);
    // Everything that waits, at once (the hook stops).
    HandOn TakeAll(HWND foreground);

private:
    void Store(const HookKey& key);
    HandOn GiveOut(HWND foreground, DWORD now);
    void DropEndKey();
    // The handed-on keys are back (or given up on): what came meanwhile joins the queue.
    void BatchDone();
    void Clear();

    Phase m_phase = Phase::kNone;
    uint32_t m_serial = 0;
    HWND m_window = nullptr;  // the window the end key was typed into
    uint32_t m_presses = 0;
    DWORD m_since = 0;    // start of the pending or sending wait
    DWORD m_batchAt = 0;  // when the keys on their way went out
    std::vector<HookKey> m_queue;
    // Typed while handed-on keys were on their way: they go after those.
    std::vector<HookKey> m_later;
    size_t m_inFlight = 0;
    // A match began while keys were on their way: the rest of them wait too.
    bool m_batchWaits = false;
    std::bitset<256> m_heldDown;  // keys whose press waits (or went out) and whose release has not come
};

}  // namespace korv
