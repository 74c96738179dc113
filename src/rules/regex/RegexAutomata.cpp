// Thompson's construction and its simulation. Counted repeats are written
// out; counts beyond what a text of the searched length can use are cut to
// an equivalent smaller count, so the automaton depends on the length only in
// steps of powers of two, and only for patterns with such counts.
#include "rules/regex/RegexAutomata.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace korv {

namespace {

using Node = RuleRegex::Node;

// Texts of this length share one automaton; file names always fit.
constexpr size_t kBaseLength = 256;
// States of one automaton; a pattern that would need more backtracks.
constexpr uint64_t kMaxStates = 1 << 16;
// Searches run on the state sets alone before a DFA is worth building.
constexpr int kSimulatedSearches = 4;
// The DFA's size: when full it is dropped and built anew; a pattern that
// fills it again and again stays with the state sets.
constexpr size_t kMaxDfaStates = 4096;
constexpr size_t kMaxDfaPool = 1 << 18;
constexpr int kMaxDfaFlushes = 8;
// What the automata of all patterns may hold together: a set of thousands of
// large imported patterns must not take the machine's memory. Past it, new
// automata backtrack and DFAs stop growing.
constexpr uint64_t kMaxBytes = uint64_t{64} << 20;
std::atomic<uint64_t> g_bytes{0};

bool TakeBytes(uint64_t bytes) {
    if (g_bytes.fetch_add(bytes) + bytes <= kMaxBytes) return true;
    g_bytes.fetch_sub(bytes);
    return false;
}

void GiveBytes(uint64_t bytes) { g_bytes.fetch_sub(bytes); }

constexpr uint32_t kLongest = UINT32_MAX / 2;

uint32_t SatAdd(uint32_t a, uint32_t b) { return a > kLongest - std::min(b, kLongest) ? kLongest : a + b; }
uint32_t SatMul(uint32_t a, uint32_t b) {
    if (a == 0 || b == 0) return 0;
    return a > kLongest / b ? kLongest : a * b;
}

enum NfaOp : uint8_t { kNChar, kNAny, kNClass, kNBol, kNEol, kNWordB, kNNotWordB, kNSplit, kNJmp, kNFail, kNMatch };

// A reading state goes on to the next one; a split to a and b, a jump to a.
struct NfaInst {
    NfaOp op = kNMatch;
    wchar_t ch = 0;  // kNChar: folded
    int32_t a = 0;   // kNClass: the class
    int32_t b = 0;
};

// What the assertions look at, at one position of the text.
struct Context {
    bool atStart = false;
    bool atEnd = false;
    bool prevWord = false;
    bool nextWord = false;
};

Context ContextAt(std::wstring_view s, size_t p) {
    Context c;
    c.atStart = p == 0;
    c.atEnd = p == s.size();
    c.prevWord = p > 0 && IsRegexWordChar(s[p - 1]);
    c.nextWord = p < s.size() && IsRegexWordChar(s[p]);
    return c;
}

// A repeat's counts for texts of at most `length` units. A body that always
// reads something cannot run more than `length` times; a body that may read
// nothing needs at most 2 * length + 1 runs to reach any text a larger count
// reaches (its empty runs between two reading ones merge into one), so
// counts above 2 * length + 2 change nothing.
struct Counts {
    uint32_t min = 0;
    int64_t max = -1;  // -1 none
    bool never = false;
};

Counts ClampCounts(const Node& rep, uint32_t bodyMinLength, size_t length) {
    Counts c;
    c.min = static_cast<uint32_t>(rep.min);
    c.max = rep.max;
    if (bodyMinLength >= 1) {
        if (c.min > length) c.never = true;
        if (c.max > static_cast<int64_t>(length)) c.max = static_cast<int64_t>(length);
        return c;
    }
    const uint64_t top = 2 * static_cast<uint64_t>(length) + 2;
    if (c.min > top) c.min = static_cast<uint32_t>(top);
    if (c.max > static_cast<int64_t>(top)) c.max = static_cast<int64_t>(top);
    return c;
}

struct DfaState {
    uint32_t at = 0;  // its NFA states in the pool
    uint32_t count = 0;
    uint8_t prev = 0;   // what was read last: 0 nothing (the start), 1 a word unit, 2 another
    int8_t atEnd = -1;  // matches when the text ends here: -1 not known yet
};

constexpr int32_t kUnknown = -1;
constexpr int32_t kToMatch = -2;
constexpr int32_t kToDead = -3;
constexpr int32_t kFull = -4;

// A DFA state: its transitions of ASCII units, its entry in the index.
constexpr uint64_t kStateBytes = 128 * sizeof(int16_t) + sizeof(DfaState) + 64;
constexpr uint64_t kWideBytes = 48;

}  // namespace

// The automaton for texts up to one length, its scratch sets and its DFA.
class RegexAutomata::Level {
public:
    Level(const std::vector<Node>& nodes, int root, const std::vector<uint32_t>& minLength,
          const std::vector<RuleRegex::CharClass>& classes, size_t length)
        : m_nodes(nodes), m_minLength(minLength), m_classes(classes), m_length(length) {
        m_size.assign(nodes.size(), 0);
        // Kids always come before their node in the list.
        for (size_t i = 0; i < nodes.size(); ++i)
            m_size[i] = SizeOf(nodes[i]);
        const uint64_t states = m_size[root] + 1;
        if (states > kMaxStates || !TakeBytes(states * (sizeof(NfaInst) + sizeof(uint32_t)))) {
            tooLarge = true;
            return;
        }
        m_codeBytes = states * (sizeof(NfaInst) + sizeof(uint32_t));
        m_code.reserve(states);
        Emit(root);
        Add(kNMatch);
        m_mark.assign(m_code.size(), 0);
        // Anchored: nothing starting past the first unit can match.
        m_anchored = true;
        for (int k = 0; k < 8 && m_anchored; ++k) {
            Context c;
            c.atEnd = k & 1;
            c.prevWord = k & 2;
            c.nextWord = k & 4;
            if (Closure(nullptr, 0, true, c, m_list) || !m_list.empty()) m_anchored = false;
        }
    }

    ~Level() {
        Flush();
        GiveBytes(m_codeBytes);
    }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    bool tooLarge = false;

    // Whether this search runs on the DFA; the first few only simulate.
    bool NextUsesDfa() {
        if (m_searches < kSimulatedSearches) {
            ++m_searches;
            return false;
        }
        return m_flushes < kMaxDfaFlushes;
    }

    bool Simulate(std::wstring_view s) {
        m_pending.clear();
        return Simulate(s, 0);
    }

    bool RunDfa(std::wstring_view s) {
        if (m_start == kUnknown) {
            m_start = Intern({}, 0);
            if (m_start == kFull) {
                Flush();
                ++m_flushes;
                m_start = Intern({}, 0);
            }
            if (m_start == kFull) {
                m_start = kUnknown;
                return Simulate(s);
            }
        }
        int32_t id = m_start;
        for (size_t p = 0; p < s.size(); ++p) {
            const wchar_t c = s[p];
            int32_t next = kUnknown;
            const uint64_t wideKey = (static_cast<uint64_t>(id) << 16) | static_cast<uint16_t>(c);
            if (c < 128) {
                next = m_ascii[static_cast<size_t>(id) * 128 + c];
            } else {
                const auto it = m_wide.find(wideKey);
                if (it != m_wide.end()) next = it->second;
            }
            if (next == kUnknown) {
                next = Transition(id, c);
                if (next == kFull) {
                    // Finish on the state sets, then start the DFA afresh.
                    const DfaState& st = m_states[id];
                    m_pending.assign(m_pool.begin() + st.at, m_pool.begin() + st.at + st.count);
                    Flush();
                    ++m_flushes;
                    return Simulate(s, p);
                }
                if (c < 128) {
                    m_ascii[static_cast<size_t>(id) * 128 + c] = static_cast<int16_t>(next);
                } else if (TakeBytes(kWideBytes)) {
                    m_wide.emplace(wideKey, next);
                    m_dfaBytes += kWideBytes;
                }
            }
            if (next == kToMatch) return true;
            if (next == kToDead) return false;
            id = next;
        }
        return EndsInMatch(id);
    }

private:
    uint64_t SizeOf(const Node& n) const {
        uint64_t size = 0;
        switch (n.kind) {
            case Node::kUnit:
            case Node::kAssert:
                size = 1;
                break;
            case Node::kGroup:
                size = m_size[n.kids[0]];
                break;
            case Node::kConcat:
                for (int k : n.kids)
                    size += m_size[k];
                break;
            case Node::kAlt:
                for (int k : n.kids)
                    size += m_size[k];
                size += 2 * (n.kids.size() - 1);
                break;
            case Node::kRepeat: {
                const Counts c = ClampCounts(n, m_minLength[n.kids[0]], m_length);
                const uint64_t body = m_size[n.kids[0]];
                if (c.never)
                    size = 1;
                else if (c.max == 0 || body == 0)
                    size = 0;
                else if (c.max < 0)
                    size = c.min == 0 ? body + 2 : c.min * body + 1;
                else
                    size = c.min * body + (static_cast<uint64_t>(c.max) - c.min) * (body + 1);
                break;
            }
            default:
                break;
        }
        return std::min(size, kMaxStates + 1);
    }

    int32_t Pc() const { return static_cast<int32_t>(m_code.size()); }

    int32_t Add(NfaOp op) {
        m_code.push_back(NfaInst{});
        m_code.back().op = op;
        return Pc() - 1;
    }

    void Emit(int index) {
        const Node& n = m_nodes[index];
        switch (n.kind) {
            case Node::kUnit: {
                const int32_t at = Add(n.op == kReChar ? kNChar : n.op == kReAny ? kNAny : kNClass);
                m_code[at].ch = n.ch;
                m_code[at].a = n.index;
                break;
            }
            case Node::kAssert:
                Add(n.op == kReBol ? kNBol : n.op == kReEol ? kNEol : n.op == kReWordB ? kNWordB : kNNotWordB);
                break;
            case Node::kGroup:
                Emit(n.kids[0]);
                break;
            case Node::kConcat:
                for (int k : n.kids)
                    Emit(k);
                break;
            case Node::kAlt: {
                std::vector<int32_t> jumps;
                for (size_t k = 0; k + 1 < n.kids.size(); ++k) {
                    const int32_t split = Add(kNSplit);
                    m_code[split].a = split + 1;
                    Emit(n.kids[k]);
                    jumps.push_back(Add(kNJmp));
                    m_code[split].b = Pc();
                }
                Emit(n.kids.back());
                for (int32_t j : jumps)
                    m_code[j].a = Pc();
                break;
            }
            case Node::kRepeat:
                EmitRepeat(n);
                break;
            default:
                break;
        }
    }

    // Greedy and lazy read the same texts; only whether one matches counts.
    void EmitRepeat(const Node& n) {
        const int body = n.kids[0];
        const Counts c = ClampCounts(n, m_minLength[body], m_length);
        if (c.never) {
            Add(kNFail);
            return;
        }
        if (c.max == 0 || m_size[body] == 0) return;
        if (c.max < 0 && c.min == 0) {
            const int32_t loop = Add(kNSplit);
            Emit(body);
            m_code[Add(kNJmp)].a = loop;
            m_code[loop].a = loop + 1;
            m_code[loop].b = Pc();
            return;
        }
        if (c.max < 0) {
            for (uint32_t i = 1; i < c.min; ++i)
                Emit(body);
            const int32_t again = Pc();
            Emit(body);
            const int32_t split = Add(kNSplit);
            m_code[split].a = again;
            m_code[split].b = split + 1;
            return;
        }
        for (uint32_t i = 0; i < c.min; ++i)
            Emit(body);
        for (int64_t i = c.min; i < c.max; ++i) {
            const int32_t split = Add(kNSplit);
            m_code[split].a = split + 1;
            Emit(body);
            m_code[split].b = Pc();
        }
    }

    // Follows every path from the given states (and from the start when
    // `start`) that reads nothing, at a position described by `ctx`; the
    // reading states reached go to `out`. True once the match is reached.
    bool Closure(const int32_t* from, size_t count, bool start, const Context& ctx, std::vector<int32_t>& out) {
        if (++m_generation == 0) {
            std::fill(m_mark.begin(), m_mark.end(), 0);
            m_generation = 1;
        }
        out.clear();
        m_stack.assign(from, from + count);
        if (start) m_stack.push_back(0);
        while (!m_stack.empty()) {
            const int32_t pc = m_stack.back();
            m_stack.pop_back();
            if (m_mark[pc] == m_generation) continue;
            m_mark[pc] = m_generation;
            const NfaInst& i = m_code[pc];
            switch (i.op) {
                case kNChar:
                case kNAny:
                case kNClass:
                    out.push_back(pc);
                    break;
                case kNBol:
                    if (ctx.atStart) m_stack.push_back(pc + 1);
                    break;
                case kNEol:
                    if (ctx.atEnd) m_stack.push_back(pc + 1);
                    break;
                case kNWordB:
                case kNNotWordB:
                    if ((ctx.prevWord != ctx.nextWord) == (i.op == kNWordB)) m_stack.push_back(pc + 1);
                    break;
                case kNSplit:
                    m_stack.push_back(i.b);
                    m_stack.push_back(i.a);
                    break;
                case kNJmp:
                    m_stack.push_back(i.a);
                    break;
                case kNFail:
                    break;
                case kNMatch:
                    return true;
            }
        }
        return false;
    }

    // The states after reading c from the reading states in `list`.
    void Step(const std::vector<int32_t>& list, wchar_t c, std::vector<int32_t>& out) const {
        const wchar_t folded = m_fold[static_cast<uint16_t>(c)];
        out.clear();
        for (int32_t pc : list) {
            const NfaInst& i = m_code[pc];
            const bool ok = i.op == kNChar  ? folded == i.ch
                            : i.op == kNAny ? !IsRegexLineTerminator(c)
                                            : m_classes[i.a].Contains(c);
            if (ok) out.push_back(pc + 1);
        }
    }

    // The state sets from position p on, m_pending being the states reached
    // by reading the unit before p.
    bool Simulate(std::wstring_view s, size_t p) {
        for (;; ++p) {
            const bool start = p == 0 || !m_anchored;
            if (m_pending.empty() && !start) return false;
            if (Closure(m_pending.data(), m_pending.size(), start, ContextAt(s, p), m_list)) return true;
            if (p == s.size()) return false;
            Step(m_list, s[p], m_pending);
        }
    }

    void Flush() {
        GiveBytes(m_dfaBytes);
        m_dfaBytes = 0;
        m_start = kUnknown;
        m_states.clear();
        m_pool.clear();
        m_ascii.clear();
        m_wide.clear();
        m_index.clear();
    }

    // The DFA state of these sorted NFA states; kFull when there is no room.
    int32_t Intern(const std::vector<int32_t>& pcs, uint8_t prev) {
        std::string key(1, static_cast<char>(prev));
        key.append(reinterpret_cast<const char*>(pcs.data()), pcs.size() * sizeof(int32_t));
        const auto it = m_index.find(key);
        if (it != m_index.end()) return it->second;
        const uint64_t bytes = kStateBytes + key.size() + pcs.size() * sizeof(int32_t);
        if (m_states.size() >= kMaxDfaStates || m_pool.size() + pcs.size() > kMaxDfaPool || !TakeBytes(bytes))
            return kFull;
        m_dfaBytes += bytes;
        DfaState st;
        st.at = static_cast<uint32_t>(m_pool.size());
        st.count = static_cast<uint32_t>(pcs.size());
        st.prev = prev;
        m_pool.insert(m_pool.end(), pcs.begin(), pcs.end());
        m_states.push_back(st);
        m_ascii.resize(m_ascii.size() + 128, kUnknown);
        const int32_t id = static_cast<int32_t>(m_states.size()) - 1;
        m_index.emplace(std::move(key), id);
        return id;
    }

    Context StateContext(const DfaState& st) const {
        Context c;
        c.atStart = st.prev == 0;
        c.prevWord = st.prev == 1;
        return c;
    }

    int32_t Transition(int32_t id, wchar_t c) {
        const DfaState st = m_states[id];
        Context ctx = StateContext(st);
        ctx.nextWord = IsRegexWordChar(c);
        const bool start = st.prev == 0 || !m_anchored;
        if (Closure(m_pool.data() + st.at, st.count, start, ctx, m_list)) return kToMatch;
        Step(m_list, c, m_next);
        if (m_next.empty() && m_anchored) return kToDead;
        std::sort(m_next.begin(), m_next.end());
        return Intern(m_next, ctx.nextWord ? 1 : 2);
    }

    bool EndsInMatch(int32_t id) {
        DfaState& st = m_states[id];
        if (st.atEnd < 0) {
            Context ctx = StateContext(st);
            ctx.atEnd = true;
            const bool start = st.prev == 0 || !m_anchored;
            st.atEnd = Closure(m_pool.data() + st.at, st.count, start, ctx, m_list) ? 1 : 0;
        }
        return st.atEnd == 1;
    }

    const wchar_t* const m_fold = FoldTable();
    const std::vector<Node>& m_nodes;
    const std::vector<uint32_t>& m_minLength;
    const std::vector<RuleRegex::CharClass>& m_classes;
    const size_t m_length;
    std::vector<uint64_t> m_size;  // states each node takes, saturated
    std::vector<NfaInst> m_code;
    bool m_anchored = false;

    std::vector<uint32_t> m_mark;
    uint32_t m_generation = 0;
    std::vector<int32_t> m_stack;
    std::vector<int32_t> m_list;
    std::vector<int32_t> m_pending;
    std::vector<int32_t> m_next;

    int m_searches = 0;
    int m_flushes = 0;
    int32_t m_start = kUnknown;
    uint64_t m_codeBytes = 0;
    uint64_t m_dfaBytes = 0;
    std::vector<DfaState> m_states;
    std::vector<int32_t> m_pool;
    std::vector<int16_t> m_ascii;  // 128 transitions per state
    std::unordered_map<uint64_t, int32_t> m_wide;
    std::unordered_map<std::string, int32_t> m_index;
};

RegexAutomata::RegexAutomata(std::vector<Node> nodes, int root, const std::vector<RuleRegex::CharClass>& classes)
    : m_nodes(std::move(nodes)), m_root(root), m_classes(classes) {
    m_minLength.assign(m_nodes.size(), 0);
    bool largeCount = false;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& n = m_nodes[i];
        uint32_t len = 0;
        switch (n.kind) {
            case Node::kUnit:
                len = 1;
                break;
            case Node::kGroup:
                len = m_minLength[n.kids[0]];
                break;
            case Node::kConcat:
                for (int k : n.kids)
                    len = SatAdd(len, m_minLength[k]);
                break;
            case Node::kAlt:
                len = kLongest;
                for (int k : n.kids)
                    len = std::min(len, m_minLength[k]);
                break;
            case Node::kRepeat:
                len = SatMul(static_cast<uint32_t>(n.min), m_minLength[n.kids[0]]);
                largeCount =
                    largeCount || n.min > static_cast<int>(kBaseLength) || n.max > static_cast<int>(kBaseLength);
                break;
            default:
                break;
        }
        m_minLength[i] = len;
    }
    m_anyLength = !largeCount;

    // The longest run of units that every match holds in a row.
    std::wstring run;
    bool onlyUnits = true;
    std::vector<int> open = {root};
    auto endRun = [&] {
        if (run.size() > m_literal.size()) m_literal = run;
        run.clear();
    };
    while (!open.empty()) {
        const int at = open.back();
        open.pop_back();
        if (at < 0) {
            endRun();
            continue;
        }
        const Node& n = m_nodes[at];
        if (n.kind == Node::kUnit && n.op == kReChar) {
            run += n.ch;
        } else if (n.kind == Node::kGroup || n.kind == Node::kConcat) {
            open.insert(open.end(), n.kids.rbegin(), n.kids.rend());
        } else if (n.kind == Node::kRepeat && n.min >= 1) {
            // Its body comes at least once, but apart from what is around it.
            onlyUnits = false;
            endRun();
            open.push_back(-1);
            open.push_back(n.kids[0]);
        } else if (n.kind != Node::kEmpty) {
            onlyUnits = false;
            endRun();
        }
    }
    endRun();
    m_onlyLiteral = onlyUnits;
    // The longest proper border of each prefix, to look for it in one pass.
    m_literalSkip.assign(m_literal.size(), 0);
    for (size_t i = 1, k = 0; i < m_literal.size(); ++i) {
        while (k > 0 && m_literal[i] != m_literal[k])
            k = static_cast<size_t>(m_literalSkip[k - 1]);
        if (m_literal[i] == m_literal[k]) ++k;
        m_literalSkip[i] = static_cast<int>(k);
    }
}

RegexAutomata::~RegexAutomata() = default;

bool RegexAutomata::HasLiteral(std::wstring_view text) const {
    const wchar_t* const fold = FoldTable();
    const size_t len = m_literal.size();
    size_t k = 0;
    for (wchar_t c : text) {
        const wchar_t f = fold[static_cast<uint16_t>(c)];
        while (k > 0 && f != m_literal[k])
            k = static_cast<size_t>(m_literalSkip[k - 1]);
        if (f == m_literal[k] && ++k == len) return true;
    }
    return false;
}

size_t RegexAutomata::LengthLimit(size_t length) const {
    size_t limit = kBaseLength;
    if (!m_anyLength)
        while (limit < length)
            limit *= 2;
    return limit;
}

RegexAutomata::Level* RegexAutomata::LevelFor(size_t length) {
    const size_t limit = LengthLimit(length);
    size_t slot = 0;
    while ((kBaseLength << slot) < limit)
        ++slot;
    if (m_levels.size() <= slot) m_levels.resize(slot + 1);
    if (!m_levels[slot]) m_levels[slot] = std::make_unique<Level>(m_nodes, m_root, m_minLength, m_classes, limit);
    return m_levels[slot].get();
}

RegexAutomata::Verdict RegexAutomata::Search(std::wstring_view text) {
    using V = Verdict;
    if (m_onlyLiteral) return m_literal.empty() || HasLiteral(text) ? V::kMatch : V::kNoMatch;
    if (m_busy.test_and_set(std::memory_order_acquire)) {
        // Another thread searches with this pattern: an automaton of its own.
        Level level(m_nodes, m_root, m_minLength, m_classes, LengthLimit(text.size()));
        if (level.tooLarge) return V::kTooLarge;
        return level.Simulate(text) ? V::kMatch : V::kNoMatch;
    }
    struct Release {
        std::atomic_flag& flag;
        ~Release() { flag.clear(std::memory_order_release); }
    } release{m_busy};
    Level* level = LevelFor(text.size());
    if (level->tooLarge) return V::kTooLarge;
    if (level->NextUsesDfa()) return level->RunDfa(text) ? V::kMatch : V::kNoMatch;
    // Without the DFA's cache, a missing literal saves the simulation.
    if (!m_literal.empty() && !HasLiteral(text)) return V::kNoMatch;
    return level->Simulate(text) ? V::kMatch : V::kNoMatch;
}

}  // namespace korv
