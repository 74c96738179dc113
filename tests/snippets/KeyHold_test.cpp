// The bookkeeping of the keys held back behind a typed shortcut, without a
// hook: what waits, what goes through, what a hand-on gives out and in which
// order, the end key with or without its insertion, and the bounds after
// which nothing waits any more.
#include "snippets/KeyHold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::HandOn;
using korv::HookKey;
using korv::KeyHold;

const HWND kTarget = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1000));
const HWND kOther = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x2000));
constexpr uint32_t kSerial = 7;
constexpr DWORD kStart = 100000;

HookKey Press(WORD vk, HWND window = kTarget) {
    HookKey k;
    k.vk = vk;
    k.window = window;
    return k;
}

HookKey Release(WORD vk, HWND window = kTarget) {
    HookKey k = Press(vk, window);
    k.flags = LLKHF_UP;
    return k;
}

// "x" for a press of X, "^x" for its release, "_" for Space, "^_" for its release.
std::string Spelled(const std::vector<HookKey>& keys) {
    std::string out;
    for (const HookKey& k : keys) {
        if (!out.empty()) out += ' ';
        if (k.Up()) out += '^';
        out += k.vk == VK_SPACE ? '_' : static_cast<char>(k.vk - 'A' + 'a');
    }
    return out;
}

// A hold begun by the end key Space typed into the target.
KeyHold Begun(uint32_t presses = 0) {
    KeyHold hold;
    hold.Begin(kSerial, Press(VK_SPACE), kStart, presses);
    return hold;
}

// Hands the keys back as the hook sees them once they went out.
void Back(KeyHold& hold, const HandOn& out) {
    for (const HookKey& k : out.keys)
        EXPECT_FALSE(hold.OnHandedOn(k));
}

TEST(KeyHold, WhatIsTypedOnWaitsAndFollowsTheInsertionOrTheEndKey) {
    struct Case {
        const char* name;
        bool sent;  // the insertion sent something
        std::vector<HookKey> typed;
        bool typedOn;  // more than the end key waits
        std::string out;
    };
    const Case cases[] = {
        {"inserted, nothing typed on", true, {}, false, ""},
        {"given up, nothing typed on", false, {}, false, "_"},
        {"inserted, typed on", true, {Press('X'), Release('X'), Press('Y')}, true, "x ^x y"},
        {"given up, typed on", false, {Press('X'), Release('X'), Press('Y')}, true, "_ x ^x y"},
        {"the end key's release goes with it", false, {Release(VK_SPACE)}, false, "_ ^_"},
        {"and stays away with it", true, {Release(VK_SPACE), Press('X')}, true, "x"},
        {"a held end key repeats", true, {Press(VK_SPACE), Press(VK_SPACE), Release(VK_SPACE)}, true, "_ _ ^_"},
    };
    for (const Case& c : cases) {
        KeyHold hold = Begun();
        for (const HookKey& k : c.typed)
            EXPECT_TRUE(hold.OnTyped(k)) << c.name;
        EXPECT_EQ(hold.HoldsTyped(kSerial), c.typedOn) << c.name;
        if (c.sent) {
            EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart + 10)) << c.name;
        }
        EXPECT_EQ(hold.State(), c.sent ? KeyHold::Phase::kSending : KeyHold::Phase::kPending) << c.name;
        const HandOn out = hold.Finish(kSerial, kTarget, kStart + 20);
        EXPECT_EQ(Spelled(out.keys), c.out) << c.name;
        EXPECT_EQ(out.dropped, 0u) << c.name;
        Back(hold, out);
        EXPECT_FALSE(hold.Active()) << c.name;
        // Once it is over, keys go through again; a second finish gives nothing.
        EXPECT_FALSE(hold.OnTyped(Press('Z'))) << c.name;
        EXPECT_TRUE(hold.Finish(kSerial, kTarget, kStart + 30).keys.empty()) << c.name;
    }
}

TEST(KeyHold, OnlyKeysIntoTheTargetWaitAndReleasesOnlyBehindTheirPresses) {
    KeyHold hold = Begun();
    // Shift went down before the match: its release goes through, or the
    // system would take it for held during the insertion.
    EXPECT_FALSE(hold.OnTyped(Release(VK_SHIFT)));
    // Typed into another window (the program's own variables dialog, say).
    EXPECT_FALSE(hold.OnTyped(Press('A', kOther)));
    EXPECT_FALSE(hold.OnTyped(Release('A', kOther)));
    EXPECT_TRUE(hold.OnTyped(Press('B')));
    // A release waits behind its press whichever window is in front by now.
    EXPECT_TRUE(hold.OnTyped(Release('B', kOther)));
    EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart));
    EXPECT_EQ(Spelled(hold.Finish(kSerial, kTarget, kStart).keys), "b ^b");
}

TEST(KeyHold, APressGoesOnlyToTheWindowItWasTypedIntoAReleaseAlways) {
    KeyHold hold = Begun();
    EXPECT_TRUE(hold.OnTyped(Press('X')));
    EXPECT_TRUE(hold.OnTyped(Press(VK_SHIFT)));
    // Another window in front when the insertion is over: nothing typed lands
    // there, but no key stays down for the system either.
    const HandOn out = hold.Finish(kSerial, kOther, kStart);
    EXPECT_EQ(out.keys.size(), 0u);
    EXPECT_EQ(out.dropped, 3u);
    EXPECT_FALSE(hold.Active());

    KeyHold second = Begun();
    EXPECT_TRUE(second.OnTyped(Press('X')));
    const HandOn first = second.Finish(kSerial, kTarget, kStart);
    EXPECT_EQ(Spelled(first.keys), "_ x");
    // Before it comes back, its release waits behind it.
    EXPECT_TRUE(second.OnTyped(Release('X', kOther)));
    Back(second, first);
    EXPECT_EQ(Spelled(second.Tick(kStart + 50, false, 0, kOther).keys), "^x");
}

// Keys typed while handed-on keys are still on their way come after them,
// also when they reach the hook first.
TEST(KeyHold, WhatIsTypedDuringAHandOnFollowsIt) {
    KeyHold hold = Begun();
    EXPECT_TRUE(hold.OnTyped(Press('X')));
    EXPECT_TRUE(hold.OnTyped(Press('Y')));
    EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart));
    const HandOn out = hold.Finish(kSerial, kTarget, kStart);
    ASSERT_EQ(Spelled(out.keys), "x y");
    EXPECT_TRUE(hold.OnTyped(Press('Q')));
    EXPECT_FALSE(hold.OnHandedOn(out.keys[0]));
    EXPECT_TRUE(hold.OnTyped(Press('R')));
    EXPECT_TRUE(hold.Tick(kStart + 50, false, 0, kTarget).keys.empty()) << "Y is still on its way";
    EXPECT_FALSE(hold.OnHandedOn(out.keys[1]));
    const HandOn next = hold.Tick(kStart + 100, false, 0, kTarget);
    EXPECT_EQ(Spelled(next.keys), "q r");
    Back(hold, next);
    // All of it went out: the keys' releases go straight on.
    EXPECT_FALSE(hold.Active());
    EXPECT_FALSE(hold.OnTyped(Release('Q')));
}

// A shortcut among the handed-on keys begins a new hold: what comes back
// after its end key waits for that insertion.
TEST(KeyHold, AMatchAmongTheHandedOnKeysHoldsTheRestAgain) {
    KeyHold hold = Begun();
    for (WORD vk : {WORD('M'), WORD(VK_SPACE), WORD('X')})
        EXPECT_TRUE(hold.OnTyped(Press(vk)));
    EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart));
    const HandOn out = hold.Finish(kSerial, kTarget, kStart);
    ASSERT_EQ(Spelled(out.keys), "m _ x");
    EXPECT_FALSE(hold.OnHandedOn(out.keys[0]));
    EXPECT_FALSE(hold.OnHandedOn(out.keys[1]));
    ASSERT_TRUE(hold.AllowsMatch());
    hold.Begin(kSerial + 1, out.keys[1], kStart + 5, 0);
    EXPECT_FALSE(hold.AllowsMatch());
    EXPECT_TRUE(hold.OnTyped(Press('Z')));
    EXPECT_TRUE(hold.OnHandedOn(out.keys[2]));
    EXPECT_TRUE(hold.HoldsTyped(kSerial + 1));
    EXPECT_FALSE(hold.MayGoOn(kSerial, 0, kStart + 10)) << "the first insertion is over";
    EXPECT_EQ(Spelled(hold.Finish(kSerial + 1, kTarget, kStart + 10).keys), "_ x z");
}

TEST(KeyHold, PressesAndTimeGiveUpAPendingInsertion) {
    struct Case {
        const char* name;
        DWORD after;       // ms after the match
        bool own;          // the program's own window has the foreground
        uint32_t presses;  // presses outside the program since the match
        bool givenUp;
    };
    const Case cases[] = {
        {"early", korv::kHoldPendingLimitMs - 1, false, 0, false},
        {"at its limit", korv::kHoldPendingLimitMs, false, 0, true},
        {"a press outside the program", 1, false, 1, true},
        {"a press while its own dialog is in front", 1, true, 1, true},
        {"its own dialog in front", korv::kHoldPendingLimitMs * 10, true, 0, false},
    };
    for (const Case& c : cases) {
        KeyHold hold = Begun(5);
        EXPECT_TRUE(hold.OnTyped(Press('X'))) << c.name;
        EXPECT_EQ(hold.PressedSince(kSerial, 5 + c.presses), c.presses > 0) << c.name;
        const HandOn out = hold.Tick(kStart + c.after, c.own, 5 + c.presses, kTarget);
        EXPECT_EQ(Spelled(out.keys), c.givenUp ? "_ x" : "") << c.name;
        EXPECT_EQ(hold.MayGoOn(kSerial, 5, kStart + c.after), !c.givenUp) << c.name;
    }
    // Time in which its own dialog is in front does not count.
    KeyHold hold = Begun();
    EXPECT_TRUE(hold.Tick(kStart + korv::kHoldPendingLimitMs * 5, true, 0, kTarget).keys.empty());
    EXPECT_TRUE(hold.Tick(kStart + korv::kHoldPendingLimitMs * 6 - 1, false, 0, kTarget).keys.empty());
    EXPECT_EQ(Spelled(hold.Tick(kStart + korv::kHoldPendingLimitMs * 6, false, 0, kTarget).keys), "_");
}

TEST(KeyHold, ASendingInsertionAndHandedOnKeysAreWaitedForOnlySoLong) {
    KeyHold hold = Begun();
    EXPECT_TRUE(hold.OnTyped(Press('X')));
    EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart));
    EXPECT_TRUE(hold.Tick(kStart + korv::kHoldSendingLimitMs - 1, false, 0, kTarget).keys.empty());
    EXPECT_TRUE(hold.MayGoOn(kSerial, 0, kStart + korv::kHoldSendingLimitMs - 1));
    // The insertion sent: the end key stays away.
    const HandOn out = hold.Tick(kStart + korv::kHoldSendingLimitMs, false, 0, kTarget);
    EXPECT_EQ(Spelled(out.keys), "x");
    EXPECT_FALSE(hold.MayGoOn(kSerial, 0, kStart + korv::kHoldSendingLimitMs));
    // X never comes back through the hook (another hook took it): what was
    // typed meanwhile goes on without it after a while.
    const DWORD sentAt = kStart + korv::kHoldSendingLimitMs;
    EXPECT_TRUE(hold.OnTyped(Press('Y')));
    EXPECT_TRUE(hold.Tick(sentAt + korv::kHandOnWaitMs - 1, false, 0, kTarget).keys.empty());
    EXPECT_EQ(Spelled(hold.Tick(sentAt + korv::kHandOnWaitMs, false, 0, kTarget).keys), "y");
    // Keys the system did not take are not waited for.
    hold.NotSent(1);
    EXPECT_FALSE(hold.Active());
}

TEST(KeyHold, EverythingGoesWhenTheHookStops) {
    KeyHold hold = Begun();
    EXPECT_TRUE(hold.OnTyped(Press('X')));
    const HandOn out = hold.TakeAll(kTarget);
    EXPECT_EQ(Spelled(out.keys), "_ x");
    EXPECT_FALSE(hold.Active());
    EXPECT_TRUE(hold.TakeAll(kTarget).keys.empty());
}

}  // namespace
