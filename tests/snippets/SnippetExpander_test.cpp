// The text-expansion hook's decisions, fed key sequences as a table: shortcuts
// ended by Space, Tab and Enter, Backspace, caret keys and clicks, the
// buffer's length and pauses, modifiers, input methods, excluded programs and
// password fields; the keys held back behind a match and handed on; and the
// owner's side of a match (tokens, stale lists, the end key sent again).
#include "snippets/SnippetExpander.h"

#include "SnippetTestSupport.h"
#include "fw/ClockSeam.h"
#include "snippets/ExpansionMessage.h"
#include "snippets/SnippetInsertion.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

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

// The keyboard and the desktop as the hook sees them. Keys the expander
// hands on come back through `loop` as the hook would see them; what passes
// reaches the foreground window (`reached`).
struct FakeDesk {
    HWND foreground = reinterpret_cast<HWND>(0x1000);
    std::map<HWND, std::wstring> programs;
    std::set<int> down;
    bool caps = false;
    bool composing = false;  // an input method composes in every window
    int layout = 1;          // the input language
    int imeAsked = 0;
    std::set<HWND> own;  // windows of the program itself
    uint64_t ticks = 100000;
    korv::SnippetExpander* loop = nullptr;
    std::vector<INPUT> handedOn;
    // Key presses that reached the window: letters, "_" for Space, "<T>" for Tab.
    std::string reached;
    std::function<void()> whileHandingOn;

    // One event as the hook sees it; what it lets through reaches the window.
    void Event(korv::SnippetExpander& e, UINT vk, bool press, ULONG_PTR mark = 0) {
        KBDLLHOOKSTRUCT k{};
        k.vkCode = vk;
        k.scanCode = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
        k.flags = (press ? 0 : LLKHF_UP) | (mark ? LLKHF_INJECTED : 0);
        k.dwExtraInfo = mark;
        if (e.OnKeyEvent(k, press) || !press) return;
        reached += vk == VK_SPACE ? "_" : vk == VK_TAB ? "<T>" : std::string(1, static_cast<char>(vk - 'A' + 'a'));
    }
    // Presses and releases each key of the letters (A-Z, " " for Space).
    void Type(korv::SnippetExpander& e, const std::string& keys) {
        for (char c : keys) {
            const UINT vk = c == ' ' ? VK_SPACE : static_cast<UINT>(c - 'a' + 'A');
            Event(e, vk, true);
            Event(e, vk, false);
        }
    }

    korv::ExpanderSystem System() {
        korv::ExpanderSystem s;
        s.foreground = [this] { return foreground; };
        s.programName = [this](HWND w) { return programs.count(w) ? programs[w] : std::wstring(); };
        s.passwordFocus = [](HWND) { return false; };
        s.imeComposing = [this](HWND) {
            ++imeAsked;
            return composing;
        };
        s.layout = [this](HWND) { return reinterpret_cast<HKL>(static_cast<INT_PTR>(layout)); };
        s.sendInput = [this](const INPUT* events, UINT count) {
            if (whileHandingOn) whileHandingOn();
            for (UINT i = 0; i < count; ++i) {
                handedOn.push_back(events[i]);
                if (loop)
                    Event(*loop, events[i].ki.wVk, !(events[i].ki.dwFlags & KEYEVENTF_KEYUP), events[i].ki.dwExtraInfo);
            }
            return count;
        };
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
                else if (t == L"up")
                    press(VK_UP);
                else if (t == L"home")
                    press(VK_HOME);
                else if (t == L"end")
                    press(VK_END);
                else if (t == L"pgup")
                    press(VK_PRIOR);
                else if (t == L"pgdn")
                    press(VK_NEXT);
                else if (t == L"click")
                    korv::SnippetExpander::NotePress(true);
                else if (t == L"click:own")
                    korv::SnippetExpander::NotePress(false);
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
                else if (t == L"ime") {
                    // Another input language, with or without its input method.
                    desk.composing = !desk.composing;
                    ++desk.layout;
                } else if (t == L"ime:shift") {
                    // The input method's mode switched by Shift alone.
                    desk.composing = !desk.composing;
                    press(VK_LSHIFT);
                } else if (t == L"ime:silent")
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

    // Starts the expander with the shortcut "mfg", its handed-on keys coming
    // back through the desk, and types the keys into the desk's window; the
    // hold of the first match, 0 when there is none.
    uint32_t Typed(korv::SnippetExpander& e, const std::string& keys) {
        desk.foreground = reinterpret_cast<HWND>(0x1000);
        desk.reached.clear();
        tokens.clear();
        desk.loop = &e;
        EXPECT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
        e.SetShortcuts({L"mfg"});
        desk.Type(e, keys);
        korvtest::PumpPending();
        EXPECT_FALSE(tokens.empty());
        return tokens.empty() ? 0 : e.TakeMatch(tokens[0]).match.hold;
    }
    void TearDown() override { desk.loop = nullptr; }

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
        {"tab ends it too", {L"mfg", L"gr"}, L"mfg{tab}", {{0, 3}}, L""},
        {"enter too", {L"mfg", L"gr"}, L"gr{ret}", {{1, 2}}, L""},
        {"no second match while one is pending", {L"mfg", L"gr"}, L"mfg{tab}gr{ret}", {{0, 3}}, L"gr "},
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
        {"up clears", {L"mfg"}, L"mf{up}g{sp}", {}, L"g "},
        {"home clears", {L"mfg"}, L"mf{home}g{sp}", {}, L"g "},
        {"end clears", {L"mfg"}, L"mf{end}g{sp}", {}, L"g "},
        {"page up clears", {L"mfg"}, L"mf{pgup}g{sp}", {}, L"g "},
        {"page down clears", {L"mfg"}, L"mf{pgdn}g{sp}", {}, L"g "},
        {"a click clears", {L"mfg"}, L"mf{click}g{sp}", {}, L"g "},
        {"a click into its own window too", {L"mfg"}, L"mf{click:own}g{sp}", {}, L"g "},
        {"a click before the word keeps it", {L"mfg"}, L"x{click}mfg{sp}", {{0, 3}}, L""},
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
        {"a mode key makes it look again", {L"mfg"}, L"mfg{ime:shift}{sp}", {}, L""},
        {"a mode key ends composing", {L"mfg"}, L"{ime}mf{ime:silent}{shift}mfg{sp}", {{0, 3}}, L""},
    };
    for (const Row& r : rows) {
        desk.foreground = reinterpret_cast<HWND>(0x1000);
        desk.down.clear();
        desk.caps = false;
        desk.composing = false;
        desk.layout = 1;
        const fw::ClockSeam clock([this] { return desk.ticks; }, nullptr);
        korv::SnippetExpander e(desk.System());
        desk.loop = &e;
        ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
        e.SetShortcuts(r.shortcuts);
        e.SetExcludedPrograms(r.excluded);
        const int swallowed = Feed(e, r.keys);
        EXPECT_EQ(Matches(e), r.matches) << r.name;
        EXPECT_EQ(swallowed, static_cast<int>(r.matches.size())) << r.name << ": only a matching end key is swallowed";
        EXPECT_EQ(e.Buffer(), r.buffer) << r.name;
        e.Stop();
        EXPECT_TRUE(e.Buffer().empty());
        desk.loop = nullptr;
    }
}

// Typing a word asks the input method once; it is asked again when the
// window, its input language or a mode key may have changed its state.
TEST_F(Expander, TheInputMethodIsAskedOncePerWindowLanguageOrModeKey) {
    struct Case {
        const char* name;
        std::wstring keys;
        int asked;
    };
    const Case cases[] = {
        {"a word and a space", L"abcdef ghi", 1},
        {"another window", L"abc{fg:other}def", 2},
        {"another input language", L"abc{ime}def", 2},
        {"shift alone", L"abc{shift}def", 2},
        {"a capital", L"abcDef", 2},
        {"ctrl and a key", L"abc{ctrl+c}def", 2},
    };
    for (const Case& c : cases) {
        desk.foreground = reinterpret_cast<HWND>(0x1000);
        desk.imeAsked = 0;
        korv::SnippetExpander e(desk.System());
        ASSERT_TRUE(e.Start(owner.Hwnd(), kMatchMessage));
        e.SetShortcuts({L"zzz"});
        Feed(e, c.keys);
        EXPECT_EQ(desk.imeAsked, c.asked) << c.name;
        e.Stop();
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
    // Nothing waits for an insertion that will not come.
    EXPECT_FALSE(e.Holding());
    desk.Type(e, "x");
    EXPECT_EQ(desk.reached, "x");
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
// found in; whatever sends nothing gives the user the swallowed key back.
TEST_F(Expander, MatchesComeByTokenAndNothingSentGivesTheKeyBack) {
    snippettest::TargetProgram target;
    ASSERT_TRUE(target.Start());
    ASSERT_TRUE(target.Activate());
    const HWND typedInto = target.Window();
    desk.foreground = typedInto;
    korv::SnippetExpander e(desk.System());
    desk.loop = &e;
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
    // `sends`: the insertion went as far as sending its first keys.
    auto handle = [&](LPARAM token, int insertResult, bool sends) {
        Outcome o;
        desk.handedOn.clear();
        snippettest::RecordingPlatform platform(false, [typedInto] { return typedInto; });
        korv::HandleSnippetExpansion(e, token, [&](const korv::SnippetMatch& m, const korv::InsertGuard& guard) {
            ++o.inserted;
            EXPECT_EQ(m.index, 1);
            EXPECT_EQ(m.length, 3);
            EXPECT_EQ(m.window, typedInto);
            if (sends) {
                EXPECT_TRUE(guard.mayGoOn());
            }
            return insertResult;
        });
        for (const INPUT& in : desk.handedOn) {
            EXPECT_EQ(in.ki.dwExtraInfo, korv::kHandedOnKeyMark);
            o.replayed.push_back(in.ki.wVk);
        }
        EXPECT_FALSE(e.Holding());
        return o;
    };

    // Inserted, or broken off after input went out: nothing more.
    for (int result : {korv::kInsertInserted, korv::kInsertStopped}) {
        const Outcome o = handle(matchToken(), result, true);
        EXPECT_EQ(o.inserted, 1);
        EXPECT_TRUE(o.replayed.empty()) << result;
    }
    // Cancelled, copied instead, no clipboard, given up before the first key:
    // the Space comes back.
    for (int result : {korv::kInsertCancelled, korv::kInsertCopied, korv::kInsertNoClipboard, korv::kInsertStopped}) {
        const Outcome o = handle(matchToken(), result, false);
        EXPECT_EQ(o.replayed, std::vector<WORD>{VK_SPACE}) << result;
    }
    // A token is taken once; an unknown one, as another process might post, does nothing.
    const LPARAM token = matchToken();
    handle(token, korv::kInsertInserted, true);
    Outcome o = handle(token, korv::kInsertInserted, true);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_TRUE(o.replayed.empty());
    o = handle(12345, korv::kInsertInserted, true);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_TRUE(o.replayed.empty());
    // A list rebuilt after the match: nothing is inserted, the key comes back.
    const LPARAM stale = matchToken();
    e.SetShortcuts({L"mfg", L"xx"});
    const korv::SnippetExpander::TakenMatch taken = e.TakeMatch(stale);
    EXPECT_EQ(taken.check, korv::SnippetExpander::MatchCheck::kStale);
    e.FinishHold(taken.match.hold);
    const LPARAM stale2 = matchToken();
    e.SetShortcuts({L"mfg", L"xx"});
    o = handle(stale2, korv::kInsertInserted, true);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_EQ(o.replayed, std::vector<WORD>{VK_SPACE});
    e.Stop();
    desk.loop = nullptr;
}

// What the user types on after the end key waits while the shortcut is
// replaced and follows the snippet in order, or, when nothing was sent,
// follows the end key; keys of a second shortcut among them expand in turn.
TEST_F(Expander, KeysTypedOnWaitAndFollowTheInsertion) {
    struct Case {
        const char* name;
        std::string typed;
        bool sends;           // the insertion sends its keys
        std::string reached;  // the window's keys once it is over
        std::wstring buffer;  // what the hook collected of the keys handed on
    };
    const fw::ClockSeam clock([this] { return desk.ticks; }, nullptr);
    const Case cases[] = {
        {"inserted", "mfg xyz", true, "mfgxyz", L"xyz"},
        {"given up", "mfg xyz", false, "mfg_xyz", L" xyz"},
        {"nothing typed on", "mfg ", true, "mfg", L""},
        {"a second shortcut among them", "mfg mfg x", true, "mfgmfgx", L"x"},
    };
    for (const Case& c : cases) {
        korv::SnippetExpander e(desk.System());
        uint32_t hold = Typed(e, c.typed);
        EXPECT_EQ(desk.reached, "mfg") << c.name;
        // The owner handles every match in turn, the ones among the handed-on keys too.
        for (size_t handled = 1;; ++handled) {
            if (c.sends) {
                EXPECT_TRUE(e.MayGoOn(hold)) << c.name;
            }
            e.FinishHold(hold);
            korvtest::PumpPending();
            if (handled == tokens.size()) break;
            hold = e.TakeMatch(tokens[handled]).match.hold;
        }
        EXPECT_EQ(desk.reached, c.reached) << c.name;
        EXPECT_EQ(e.Buffer(), c.buffer) << c.name;
        EXPECT_FALSE(e.Holding()) << c.name;
        e.Stop();
    }
}

// Keys typed while the handed-on ones are on their way come after them.
TEST_F(Expander, KeysTypedDuringTheHandOnFollowIt) {
    const fw::ClockSeam clock([this] { return desk.ticks; }, nullptr);
    korv::SnippetExpander e(desk.System());
    const uint32_t hold = Typed(e, "mfg xy");
    ASSERT_TRUE(e.MayGoOn(hold));
    bool typed = false;
    desk.whileHandingOn = [&] {
        if (!std::exchange(typed, true)) desk.Type(e, "q");
    };
    e.FinishHold(hold);
    EXPECT_EQ(desk.reached, "mfgxy");
    EXPECT_TRUE(korvtest::PumpUntil([&] { return !e.Holding(); }));
    EXPECT_EQ(desk.reached, "mfgxyq");
    desk.whileHandingOn = nullptr;
    e.Stop();
}

// Nothing waits for good: a pending insertion that does not start in time,
// or after a click outside the program, gives the keys back behind the end
// key; its own dialog in front lets it wait; a stopped hook gives them back.
TEST_F(Expander, HeldKeysComeBackWhenTheInsertionDoesNotStart) {
    const fw::ClockSeam clock([this] { return desk.ticks; }, nullptr);
    struct Case {
        const char* name;
        std::function<void(korv::SnippetExpander&)> then;
    };
    const Case cases[] = {
        {"past the limit", [this](korv::SnippetExpander&) { desk.ticks += korv::kHoldPendingLimitMs; }},
        {"a click elsewhere", [](korv::SnippetExpander&) { korv::SnippetExpander::NotePress(true); }},
        {"the hook stops", [](korv::SnippetExpander& e) { e.Stop(); }},
    };
    for (const Case& c : cases) {
        korv::SnippetExpander e(desk.System());
        const uint32_t hold = Typed(e, "mfg xy");
        c.then(e);
        EXPECT_TRUE(korvtest::PumpUntil([&] { return desk.reached == "mfg_xy"; })) << c.name << " " << desk.reached;
        EXPECT_FALSE(e.MayGoOn(hold)) << c.name;
        e.FinishHold(hold);
        EXPECT_EQ(desk.reached, "mfg_xy") << c.name;
        e.Stop();
    }
    // A click on the program's own window changes nothing for the insertion,
    // and a key typed into its own dialog goes there.
    korv::SnippetExpander e(desk.System());
    const uint32_t hold = Typed(e, "mfg ");
    korv::SnippetExpander::NotePress(false);
    const HWND target = desk.foreground;
    desk.foreground = kOwnWindow;
    desk.Type(e, "a");
    EXPECT_EQ(desk.reached, "mfga");
    desk.foreground = target;
    EXPECT_TRUE(e.HoldPending(hold));
    EXPECT_FALSE(e.PressedSince(hold));
    EXPECT_TRUE(e.MayGoOn(hold));
    e.FinishHold(hold);
    EXPECT_EQ(desk.reached, "mfga");
    e.Stop();
}

}  // namespace
