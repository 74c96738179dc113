// The text-expansion hook's decisions, fed key sequences as a table: shortcuts
// ended by Space, Tab and Enter, Backspace, the buffer's length and pauses,
// modifiers, excluded programs and password fields; and the owner's side of a
// match (tokens, stale lists, the end key sent again).
#include "snippets/SnippetExpander.h"

#include "SnippetTestSupport.h"
#include "fw/ClockSeam.h"
#include "snippets/ExpansionMessage.h"
#include "snippets/SnippetInsertion.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

constexpr UINT kMatchMessage = WM_APP + 44;
constexpr UINT kDeadKey = VK_OEM_6;     // a dead accent in the fake layout
constexpr UINT kTwoCharKey = VK_OEM_7;  // gives two characters
const HWND kOwnWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4000));

std::string Narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w)
        s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

// The keyboard and the desktop as the hook sees them.
struct FakeDesk {
    HWND foreground = reinterpret_cast<HWND>(0x1000);
    std::map<HWND, std::wstring> programs;
    std::set<int> down;
    bool caps = false;
    bool composing = false;  // an input method composes in every window
    std::set<HWND> own;      // windows of the program itself
    uint64_t ticks = 100000;

    korv::ExpanderSystem System() {
        korv::ExpanderSystem s;
        s.foreground = [this] { return foreground; };
        s.programName = [this](HWND w) { return programs.count(w) ? programs[w] : std::wstring(); };
        s.passwordFocus = [](HWND) { return false; };
        s.imeComposing = [this](HWND) { return composing; };
        s.ownWindow = [this](HWND w) { return own.count(w) > 0; };
        s.keyDown = [this](int vk) { return down.count(vk) > 0; };
        s.capsLockOn = [this] { return caps; };
        s.translate = [](UINT vk, UINT, const BYTE* state, wchar_t* out, HWND) -> int {
            const bool shift = state[VK_SHIFT] & 0x80;
            const bool altGr = (state[VK_CONTROL] & 0x80) && (state[VK_MENU] & 0x80);
            const bool upper = shift != ((state[VK_CAPITAL] & 1) != 0);
            if (altGr) {
                if (vk != 'Q') return 0;
                out[0] = L'@';
                return 1;
            }
            if (vk >= 'A' && vk <= 'Z') {
                out[0] = static_cast<wchar_t>(upper ? vk : vk + 32);
                return 1;
            }
            if (vk >= '0' && vk <= '9') {
                out[0] = static_cast<wchar_t>(vk);
                return 1;
            }
            switch (vk) {
                case VK_OEM_1:
                    out[0] = shift ? L':' : L';';
                    return 1;
                case VK_OEM_MINUS:
                    out[0] = L'-';
                    return 1;
                case VK_OEM_PERIOD:
                    out[0] = L'.';
                    return 1;
                case VK_ESCAPE:
                    out[0] = 0x1B;
                    return 1;
                case kDeadKey:
                    out[0] = L'^';
                    return -1;
                case kTwoCharKey:
                    out[0] = L'`';
                    out[1] = L'a';
                    return 2;
                default:
                    return 0;
            }
        };
        return s;
    }
};

struct Match {
    int index;
    int length;
    bool operator==(const Match&) const = default;
};

// One row: the shortcuts, the excluded programs, the keys and what comes of them.
struct Row {
    const char* name;
    std::vector<std::wstring> shortcuts;
    std::wstring keys;  // characters, or {tokens}
    std::vector<Match> matches;
    std::wstring buffer;
    std::vector<std::wstring> excluded = {};
};

class Expander : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.Create());
        owner.onMessage = [this](UINT msg, WPARAM, LPARAM lp) {
            if (msg == kMatchMessage) tokens.push_back(lp);
        };
        desk.programs[desk.foreground] = L"notepad.exe";
        desk.programs[reinterpret_cast<HWND>(0x2000)] = L"keepass.exe";
        desk.programs[reinterpret_cast<HWND>(0x3000)] = L"other.exe";
        desk.programs[kOwnWindow] = L"korvala.exe";
        desk.own.insert(kOwnWindow);
    }

    // Feeds the keys; returns the keys swallowed.
    int Feed(korv::SnippetExpander& e, const std::wstring& keys) {
        int swallowed = 0;
        auto press = [&](UINT vk) {
            if (e.OnKey(vk, MapVirtualKeyW(vk, MAPVK_VK_TO_VSC))) ++swallowed;
        };
        auto chord = [&](std::initializer_list<int> mods, UINT vk) {
            for (int m : mods) {
                desk.down.insert(m);
                press(static_cast<UINT>(m));
            }
            press(vk);
            for (int m : mods)
                desk.down.erase(m);
        };
        for (size_t i = 0; i < keys.size(); ++i) {
            const wchar_t c = keys[i];
            if (c == L'{') {
                const size_t end = keys.find(L'}', i);
                const std::wstring t = keys.substr(i + 1, end - i - 1);
                i = end;
                if (t == L"sp")
                    press(VK_SPACE);
                else if (t == L"tab")
                    press(VK_TAB);
                else if (t == L"ret")
                    press(VK_RETURN);
                else if (t == L"bs")
                    press(VK_BACK);
                else if (t == L"left")
                    press(VK_LEFT);
                else if (t == L"del")
                    press(VK_DELETE);
                else if (t == L"esc")
                    press(VK_ESCAPE);
                else if (t == L"f5")
                    press(VK_F5);
                else if (t == L"dead")
                    press(kDeadKey);
                else if (t == L"two")
                    press(kTwoCharKey);
                else if (t == L"shift")
                    press(VK_LSHIFT);
                else if (t == L"caps")
                    desk.caps = !desk.caps;
                else if (t == L"ctrl+c")
                    chord({VK_CONTROL}, 'C');
                else if (t == L"alt+tab")
                    chord({VK_MENU}, VK_TAB);
                else if (t == L"win+r")
                    chord({VK_LWIN}, 'R');
                else if (t == L"altgr+q")
                    chord({VK_CONTROL, VK_MENU}, 'Q');
                else if (t.rfind(L"wait", 0) == 0)
                    desk.ticks += std::stoul(t.substr(4));
                else if (t == L"fg:keepass")
                    desk.foreground = reinterpret_cast<HWND>(0x2000);
                else if (t == L"fg:other")
                    desk.foreground = reinterpret_cast<HWND>(0x3000);
                else if (t == L"fg:none")
                    desk.foreground = nullptr;
                else if (t == L"fg:own")
                    desk.foreground = kOwnWindow;
                else if (t == L"ime")
                    desk.composing = !desk.composing;
                else if (t.rfind(L"exclude:", 0) == 0)
                    e.SetExcludedPrograms({t.substr(8)});
                else
                    ADD_FAILURE() << "unknown token " << Narrow(t);
                continue;
            }
            if (c == L' ') {
                press(VK_SPACE);
            } else if (c >= L'A' && c <= L'Z') {
                chord({VK_SHIFT}, c);
            } else if (c >= L'a' && c <= L'z') {
                press(c - 32);
            } else if ((c >= L'0' && c <= L'9')) {
                press(c);
            } else if (c == L';') {
                press(VK_OEM_1);
            } else if (c == L'-') {
                press(VK_OEM_MINUS);
            } else if (c == L'.') {
                press(VK_OEM_PERIOD);
            } else {
                ADD_FAILURE() << "no key for " << static_cast<int>(c);
            }
        }
        return swallowed;
    }

    std::vector<Match> Matches(korv::SnippetExpander& e) {
        korvtest::PumpPending();
        std::vector<Match> out;
        for (LPARAM t : tokens) {
            const auto taken = e.TakeMatch(t);
            EXPECT_EQ(taken.check, korv::SnippetExpander::MatchCheck::kCurrent);
            out.push_back({taken.match.index, taken.match.length});
        }
        tokens.clear();
        return out;
    }

    snippettest::OwnerWindow owner;
    std::vector<LPARAM> tokens;
    FakeDesk desk;
};

TEST_F(Expander, KeySequences) {
    const std::wstring long64(64, L'q');
    const std::wstring long65(65, L'q');
    const Row rows[] = {
        {"shortcut and space", {L"mfg"}, L"MfG{sp}", {{0, 3}}, L""},
        {"tab and enter end it too", {L"mfg", L"gr"}, L"mfg{tab}gr{ret}", {{0, 3}, {1, 2}}, L""},
        {"inside a word: nothing", {L"mfg"}, L"xmfg{sp}", {}, L"xmfg "},
        {"after a blank", {L"mfg"}, L"x mfg{sp}", {{0, 3}}, L""},
        {"punctuation matches anywhere", {L";sig"}, L"abc;sig{ret}", {{0, 4}}, L""},
        {"digits are word characters", {L"1x"}, L"a1x{sp}-1x{sp}", {{0, 2}}, L""},
        {"the longest wins", {L"gr", L"mfg gr"}, L"mfg gr{ret}", {{1, 6}}, L""},
        {"the earlier of equals wins", {L"abc", L"ABC"}, L"abc{tab}", {{0, 3}}, L""},
        {"upper-case shortcuts match", {L"MfG"}, L"mfg{sp}", {{0, 3}}, L""},
        {"caps lock", {L"mfg"}, L"{caps}mfg{caps}{sp}", {{0, 3}}, L""},
        {"end keys add a blank", {L"zz"}, L"ab{tab}c{ret}d{sp}", {}, L"ab c d "},
        {"backspace takes the last", {L"mfg"}, L"mfx{bs}g{sp}", {{0, 3}}, L""},
        {"backspace on nothing", {L"mfg"}, L"{bs}{bs}mfg{sp}", {{0, 3}}, L""},
        {"arrows clear", {L"mfg"}, L"mf{left}g{sp}", {}, L"g "},
        {"delete clears", {L"mfg"}, L"mf{del}g{sp}", {}, L"g "},
        {"escape clears", {L"mfg"}, L"mf{esc}g{sp}", {}, L"g "},
        {"function keys clear", {L"mfg"}, L"mf{f5}g{sp}", {}, L"g "},
        {"dead keys clear", {L"mfg"}, L"mf{dead}g{sp}", {}, L"g "},
        {"two characters clear", {L"mfg"}, L"mf{two}g{sp}", {}, L"g "},
        {"modifiers alone change nothing", {L"mfg"}, L"m{shift}f{shift}g{sp}", {{0, 3}}, L""},
        {"ctrl+c clears", {L"mfg"}, L"mf{ctrl+c}g{sp}", {}, L"g "},
        {"alt+tab clears", {L"mfg"}, L"mf{alt+tab}g{sp}", {}, L"g "},
        {"win clears", {L"mfg"}, L"mf{win+r}g{sp}", {}, L"g "},
        {"altgr characters go in", {L"a@b"}, L"a{altgr+q}b{sp}", {{0, 3}}, L""},
        {"a pause of 5000 ms keeps", {L"mfg"}, L"mf{wait5000}g{sp}", {{0, 3}}, L""},
        {"a longer pause forgets", {L"mfg"}, L"mf{wait5001}g{sp}", {}, L"g "},
        {"65 characters: the first goes", {long64}, L"z" + long64 + L"{sp}", {{0, 64}}, L""},
        {"longer than the buffer never matches", {long65}, long65 + L"{sp}", {}, std::wstring(63, L'q') + L" "},
        {"another window clears", {L"mfg"}, L"mf{fg:other}g{sp}", {}, L"g "},
        {"no foreground window", {L"mfg"}, L"{fg:none}mfg{sp}", {}, L""},
        {"an excluded program", {L"mfg"}, L"{fg:keepass}mfg{sp}", {}, L"", {L"KeePass.exe"}},
        {"another program is not excluded", {L"mfg"}, L"{fg:keepass}mfg{sp}", {{0, 3}}, L"", {L"notepad.exe"}},
        {"a new exclusion list looks again", {L"mfg"}, L"mf{exclude:other.exe}g{sp}mfg{sp}", {{0, 3}}, L""},
        {"excluded from the next key on", {L"mfg"}, L"mf{exclude:notepad.exe}g{sp}", {}, L""},
        {"empty shortcuts never match", {L""}, L"{sp}a{sp}", {}, L" a "},
        {"the program's own window collects nothing", {L"mfg"}, L"{fg:own}mfg{sp}", {}, L""},
        {"another program's window collects again", {L"mfg"}, L"{fg:own}mf{fg:other}mfg{sp}", {{0, 3}}, L""},
        {"an input method composing: nothing, space goes through", {L"mfg"}, L"{ime}mfg{sp}", {}, L""},
        {"collected again once it stops composing", {L"mfg"}, L"{ime}mf{ime}mfg{sp}", {{0, 3}}, L""},
        {"composing starts before the end key", {L"mfg"}, L"mfg{ime}{sp}", {}, L""},
    };
    for (const Row& r : rows) {
        desk.foreground = reinterpret_cast<HWND>(0x1000);
        desk.down.clear();
        desk.caps = false;
        desk.composing = false;
        const fw::ClockSeam clock([this] { return desk.ticks; }, nullptr);
        korv::SnippetExpander e(desk.System());
        ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
        e.SetShortcuts(r.shortcuts);
        e.SetExcludedPrograms(r.excluded);
        const int swallowed = Feed(e, r.keys);
        EXPECT_EQ(Matches(e), r.matches) << r.name;
        EXPECT_EQ(swallowed, static_cast<int>(r.matches.size())) << r.name << ": only a matching end key is swallowed";
        EXPECT_EQ(e.Buffer(), r.buffer) << r.name;
        e.Stop();
        EXPECT_TRUE(e.Buffer().empty());
    }
}

// The password field has the focus of the foreground program's thread.
TEST_F(Expander, APasswordFieldCollectsNothing) {
    snippettest::TargetProgram plain;
    ASSERT_TRUE(plain.Start());
    snippettest::TargetProgram secret;
    ASSERT_TRUE(secret.Start(L"password"));
    ASSERT_TRUE(secret.Activate());
    korv::ExpanderSystem s = desk.System();
    s.passwordFocus = nullptr;  // the system's: the focus of the window's thread
    HWND fg = secret.Window();
    s.foreground = [&fg] { return fg; };
    korv::SnippetExpander e(s);
    ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
    e.SetShortcuts({L"mfg"});
    EXPECT_EQ(Feed(e, L"mfg{sp}"), 0);
    EXPECT_TRUE(e.Buffer().empty());
    EXPECT_TRUE(Matches(e).empty());
    ASSERT_TRUE(plain.Activate());
    fg = plain.Window();
    EXPECT_EQ(Feed(e, L"mfg{sp}"), 1);
    EXPECT_EQ(Matches(e), (std::vector<Match>{{0, 3}}));
}

// The count that tells the owner whether the user typed on after a match:
// every key that reached another program, but neither modifiers (a held
// Shift repeats) nor the swallowed end key nor keys of the program's own
// windows (a variables dialog is typed into while the match waits).
TEST_F(Expander, KeysSeenCountsWhatReachedOtherPrograms) {
    struct Case {
        const char* name;
        std::wstring keys;
        uint32_t seen;
    };
    const Case cases[] = {
        {"letters and a swallowed space", L"mfg{sp}", 3},  {"an end key that matches nothing", L"ab{sp}", 3},
        {"modifiers and capitals", L"{shift}{shift}M", 1}, {"keys of its own windows", L"{fg:own}abc{sp}", 0},
        {"an excluded program", L"{fg:keepass}abc", 3},    {"while composing", L"{ime}abc{sp}", 4},
        {"no foreground window", L"{fg:none}abc", 0},
    };
    for (const Case& c : cases) {
        desk.foreground = reinterpret_cast<HWND>(0x1000);
        desk.composing = false;
        korv::SnippetExpander e(desk.System());
        ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
        e.SetShortcuts({L"mfg"});
        e.SetExcludedPrograms({L"keepass.exe"});
        Feed(e, c.keys);
        EXPECT_EQ(e.KeysSeen(), c.seen) << c.name;
        Matches(e);
        e.Stop();
    }
    // The match carries the count just after it.
    desk.foreground = reinterpret_cast<HWND>(0x1000);
    korv::SnippetExpander e(desk.System());
    ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
    e.SetShortcuts({L"mfg"});
    Feed(e, L"ab mfg{sp}x");
    korvtest::PumpPending();
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(e.TakeMatch(tokens[0]).match.keysAt, 6u);
    EXPECT_EQ(e.KeysSeen(), 7u);
    tokens.clear();
}

// A match that cannot reach the owner must not cost the user the end key.
TEST_F(Expander, AFailedPostLetsTheEndKeyThrough) {
    snippettest::OwnerWindow gone;
    ASSERT_TRUE(gone.Create());
    korv::SnippetExpander e(desk.System());
    ASSERT_TRUE(e.Start(gone.Hwnd(), kMatchMessage));
    e.SetShortcuts({L"mfg"});
    DestroyWindow(gone.Hwnd());
    EXPECT_EQ(Feed(e, L"mfg{sp}"), 0);
    EXPECT_TRUE(e.Buffer().empty());
    // The space reached the program: it counts as typed.
    EXPECT_EQ(e.KeysSeen(), 4u);
}

TEST(ForegroundProgramName, TheLowerCasedFileNameOfTheProcess) {
    snippettest::TargetProgram p;
    ASSERT_TRUE(p.Start());
    EXPECT_EQ(korv::ForegroundProgramName(p.Window()), L"korv_snippet_target.exe");
    snippettest::OwnerWindow own;
    ASSERT_TRUE(own.Create());
    EXPECT_EQ(korv::ForegroundProgramName(own.Hwnd()), L"test_snippets.exe");
    EXPECT_EQ(korv::ForegroundProgramName(nullptr), L"");
}

TEST_F(Expander, StartsStopsAndStartsAgain) {
    korv::SnippetExpander e(desk.System());
    EXPECT_FALSE(e.IsRunning());
    e.Stop();
    ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
    EXPECT_TRUE(e.IsRunning());
    ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
    EXPECT_TRUE(e.IsRunning());
    e.Stop();
    EXPECT_FALSE(e.IsRunning());
}

// The owner's side: a match arrives only by its token, for the list it was
// found in; whatever inserts nothing gives the user the swallowed key back.
TEST_F(Expander, MatchesComeByTokenAndNothingInsertedGivesTheKeyBack) {
    snippettest::TargetProgram target;
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    const HWND typedInto = target.Window();
    desk.foreground = typedInto;
    korv::SnippetExpander e(desk.System());
    ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
    e.SetShortcuts({L"xx", L"mfg"});
    auto matchToken = [&] {
        tokens.clear();
        EXPECT_EQ(Feed(e, L"mfg{sp}"), 1);
        korvtest::PumpPending();
        EXPECT_EQ(tokens.size(), 1u);
        return tokens.empty() ? LPARAM{0} : tokens.back();
    };
    struct Outcome {
        int inserted = 0;
        std::vector<WORD> replayed;
    };
    auto handle = [&](LPARAM token, int insertResult) {
        Outcome o;
        snippettest::RecordingPlatform platform(false, [typedInto] { return typedInto; });
        korv::HandleSnippetExpansion(e, token, [&](const korv::SnippetMatch& m) {
            ++o.inserted;
            EXPECT_EQ(m.index, 1);
            EXPECT_EQ(m.length, 3);
            EXPECT_EQ(m.window, typedInto);
            return insertResult;
        });
        for (const auto& chunk : platform.Record().chunks)
            for (const INPUT& in : chunk)
                o.replayed.push_back(in.ki.wVk);
        return o;
    };

    // Inserted (or broken off after input went out): nothing more.
    for (int result : {korv::kInsertInserted, korv::kInsertStopped}) {
        const Outcome o = handle(matchToken(), result);
        EXPECT_EQ(o.inserted, 1);
        EXPECT_TRUE(o.replayed.empty()) << result;
    }
    // Cancelled, copied instead, no clipboard, no target: the Space comes back.
    for (int result : {korv::kInsertCancelled, korv::kInsertCopied, korv::kInsertNoClipboard}) {
        const Outcome o = handle(matchToken(), result);
        EXPECT_EQ(o.replayed, (std::vector<WORD>{VK_SPACE, VK_SPACE})) << result;
    }
    // A token is taken once; an unknown one, as another process might post, does nothing.
    const LPARAM token = matchToken();
    handle(token, korv::kInsertInserted);
    Outcome o = handle(token, korv::kInsertInserted);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_TRUE(o.replayed.empty());
    o = handle(12345, korv::kInsertInserted);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_TRUE(o.replayed.empty());
    // A list rebuilt after the match: nothing is inserted, the key comes back.
    const LPARAM stale = matchToken();
    e.SetShortcuts({L"mfg", L"xx"});
    EXPECT_EQ(e.TakeMatch(stale).check, korv::SnippetExpander::MatchCheck::kStale);
    const LPARAM stale2 = matchToken();
    e.SetShortcuts({L"mfg", L"xx"});
    o = handle(stale2, korv::kInsertInserted);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_EQ(o.replayed, (std::vector<WORD>{VK_SPACE, VK_SPACE}));
}

}  // namespace
