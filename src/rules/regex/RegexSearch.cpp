// The backtracking matcher: a machine whose choices live on an explicit stack,
// so the native stack stays flat whatever the pattern and the text. Every
// step, including each unit a backreference compares, is paid from the budget.
#include "rules/regex/RegexProgram.h"

#include "rules/regex/RegexAutomata.h"

#include <algorithm>
#include <cstdint>

namespace korv {

namespace {

// A search that needs more open choices than this is too complex as well.
constexpr size_t kMaxFrames = 1u << 18;

enum FrameKind : uint8_t { kChoice, kCapRestore, kLoopRestore, kRepGreedy, kRepLazy, kLook };

// The fields depend on the kind. kChoice: a = pc, b = position. kCapRestore: a = slot, b = old
// value. kLoopRestore: a = loop, b = old count, c = old start. kRepGreedy: a = pc behind the
// repeat, b = shortest end, c = current end. kRepLazy: a = pc of the repeat itself, b = current
// end, c = furthest end. kLook: a = pc of its start, b = position.
struct Frame {
    FrameKind kind;
    int32_t a;
    int32_t b;
    int32_t c;
};

}  // namespace

// Runs one search over one text. A change to a capture or loop counter is preceded by a frame
// holding the old value, so popping frames in order brings back the state of an earlier choice.
class RegexRunner {
public:
    RegexRunner(const RuleRegex& re, std::wstring_view text, uint64_t budget)
        : m_code(re.m_code),
          m_classes(re.m_classes),
          m_s(text),
          m_n(static_cast<int32_t>(text.size())),
          m_budget(budget),
          m_caps(2 * (re.m_groups + 1), -1),
          m_count(re.m_loops, 0),
          m_start(re.m_loops, -1) {}

    // What the searches took, at most the budget.
    uint64_t Spent() const { return std::min(m_steps, m_budget); }

    // Tries each start up to and including the end of the text, where an empty match is still
    // possible. All the starts share one budget, since Run does not reset m_steps.
    RuleRegex::Result Search() {
        // The program ends with kReMatch, so there is a first instruction. The shortcuts below
        // hold because every path runs it: ^a|b begins with a split and takes neither.
        const RuleRegex::Inst& first = m_code[0];
        for (int32_t at = 0; at <= m_n; ++at) {
            if (first.op == kReBol && at > 0) break;
            if (first.op == kReChar) {
                while (at < m_n && FoldChar(m_s[at]) != first.ch)
                    ++at;
                if (at >= m_n) break;
            }
            const RuleRegex::Result r = Run(at);
            if (r != RuleRegex::Result::kNoMatch) return r;
        }
        return RuleRegex::Result::kNoMatch;
    }

private:
    using Inst = RuleRegex::Inst;

    // op is passed apart from the instruction because a repeat keeps its atom's op in sub.
    bool One(const Inst& i, RegexOp op, wchar_t c) const {
        switch (op) {
            case kReChar:
                return FoldChar(c) == i.ch;
            case kReAny:
                return !IsRegexLineTerminator(c);
            default:
                return m_classes[i.a].Contains(c);
        }
    }

    // Positions outside the text count as non-word, so a word at either end of the text has a
    // boundary there.
    bool WordAt(int32_t pos) const { return pos >= 0 && pos < m_n && IsRegexWordChar(m_s[pos]); }

    // False means that the stack is full; callers must give up with kTooComplex and not treat it
    // as a failed match.
    bool Push(FrameKind kind, int32_t a, int32_t b, int32_t c = 0) {
        if (m_stack.size() >= kMaxFrames) return false;
        m_stack.push_back(Frame{kind, a, b, c});
        return true;
    }

    bool SetCap(int32_t slot, int32_t pos) {
        if (!Push(kCapRestore, slot, m_caps[slot])) return false;
        m_caps[slot] = pos;
        return true;
    }

    bool SaveLoop(int32_t k) { return Push(kLoopRestore, k, m_count[k], m_start[k]); }

    // Positive lookahead succeeded: its open choices go, the undo records
    // stay so that backtracking past it still restores the captures.
    void KeepLookahead(int32_t& pc, int32_t& pos) {
        // Finds the innermost lookahead still open: one that has ended has already taken its kLook
        // frame away.
        size_t mark = m_stack.size();
        while (m_stack[--mark].kind != kLook) {
        }
        // Copied, because the records moved down next may overwrite its place.
        const Frame look = m_stack[mark];
        // Keeps the undo records in their order: kLook, kChoice, kCapRestore, kRepGreedy shrinks
        // to kCapRestore alone.
        size_t out = mark;
        for (size_t i = mark + 1; i < m_stack.size(); ++i)
            if (m_stack[i].kind == kCapRestore || m_stack[i].kind == kLoopRestore) m_stack[out++] = m_stack[i];
        m_stack.resize(out);
        // A lookahead takes no text, so matching goes on from where it began.
        pos = look.b;
        pc = m_code[look.a].b;
    }

    // Negative lookahead whose body matched: undo it all, then fail.
    void DropLookahead() {
        // Newest first, so a slot changed several times ends with its oldest value.
        for (;;) {
            const Frame f = m_stack.back();
            m_stack.pop_back();
            if (f.kind == kLook) return;
            if (f.kind == kCapRestore) m_caps[f.a] = f.b;
            if (f.kind == kLoopRestore) m_count[f.a] = f.b, m_start[f.a] = f.c;
        }
    }

    RuleRegex::Result Run(int32_t startPos) {
        using R = RuleRegex::Result;
        // Captures and frames start afresh, but the loop counters need no reset, as kReLoopInit
        // sets them before use.
        m_stack.clear();
        std::fill(m_caps.begin(), m_caps.end(), -1);
        int32_t pc = 0;
        int32_t pos = startPos;
        for (;;) {
            if (++m_steps > m_budget) return R::kTooComplex;
            const Inst& i = m_code[pc];
            bool ok = true;
            switch (i.op) {
                case kReChar:
                case kReAny:
                case kReClass:
                    // After a failed step pc and pos no longer matter; Backtrack sets both.
                    ok = pos < m_n && One(i, i.op, m_s[pos]);
                    if (ok) ++pos, ++pc;
                    break;
                case kReBol:
                    ok = pos == 0;
                    ++pc;
                    break;
                case kReEol:
                    ok = pos == m_n;
                    ++pc;
                    break;
                case kReWordB:
                case kReNotWordB:
                    // A boundary lies where exactly one of the two neighbours is a word unit.
                    ok = (WordAt(pos - 1) != WordAt(pos)) == (i.op == kReWordB);
                    ++pc;
                    break;
                case kReSplit:
                    ok = Push(kChoice, i.b, pos);
                    if (!ok) return R::kTooComplex;
                    pc = i.a;
                    break;
                case kReJmp:
                    pc = i.a;
                    break;
                case kReSave:
                    if (!SetCap(i.a, pos)) return R::kTooComplex;
                    ++pc;
                    break;
                case kReBackref: {
                    const int32_t s = m_caps[2 * i.a];
                    const int32_t e = m_caps[2 * i.a + 1];
                    // A group that is unset or still open, as in (a\1), makes the backreference
                    // match the empty text.
                    if (s >= 0 && e >= s) {
                        const int32_t len = e - s;
                        // The sum cannot overflow, because Backtrack limits the text to half of
                        // INT32_MAX.
                        ok = pos + len <= m_n;
                        int32_t k = 0;
                        for (; ok && k < len; ++k)
                            ok = FoldChar(m_s[s + k]) == FoldChar(m_s[pos + k]);
                        m_steps += static_cast<uint64_t>(k);
                        if (ok) pos += len;
                    }
                    ++pc;
                    break;
                }
                case kReRepeat: {
                    const int32_t avail = m_n - pos;
                    // Never more than the text left, so the loop below needs no bounds check of
                    // its own.
                    const int32_t most = i.c < 0 || i.c > avail ? avail : i.c;
                    if (i.b > most) {
                        ok = false;
                        break;
                    }
                    const int32_t want = i.greedy ? most : i.b;
                    int32_t take = 0;
                    while (take < want && One(i, i.sub, m_s[pos + take]))
                        ++take;
                    m_steps += static_cast<uint64_t>(take);
                    if (take < i.b) {
                        ok = false;
                        break;
                    }
                    if (i.greedy) {
                        // One frame stands for all shorter lengths. For a{2,4} on aaab, most is 4
                        // and take is 3, so the frame holds 2 and 3 and matching goes on at 3;
                        // backtracking later resumes at 2.
                        if (take > i.b && !Push(kRepGreedy, pc + 1, pos + i.b, pos + take)) return R::kTooComplex;
                    } else if (take < most && !Push(kRepLazy, pc, pos + take, pos + most)) {
                        return R::kTooComplex;
                    }
                    pos += take;
                    ++pc;
                    break;
                }
                case kReLoopInit:
                    // An inner loop starts again in each iteration of the outer one; backtracking
                    // into an earlier iteration needs its old count and start.
                    if (!SaveLoop(i.a)) return R::kTooComplex;
                    m_count[i.a] = 0;
                    m_start[i.a] = -1;
                    ++pc;
                    break;
                case kReLoopTest: {
                    // For {2,3}, counts 0 and 1 enter the body with no choice recorded, 2 leaves a
                    // choice between another round and the exit, and 3 can only exit.
                    const int32_t n = m_count[i.a];
                    if (n < i.b) {
                        ++pc;
                    } else if (i.c >= 0 && n >= i.c) {
                        pc = i.d;
                    } else if (i.greedy) {
                        if (!Push(kChoice, i.d, pos)) return R::kTooComplex;
                        ++pc;
                    } else {
                        if (!Push(kChoice, pc + 1, pos)) return R::kTooComplex;
                        pc = i.d;
                    }
                    break;
                }
                case kReLoopBody:
                    if (!SaveLoop(i.a)) return R::kTooComplex;
                    m_start[i.a] = pos;
                    // Each iteration starts with the body's groups unset, so a
                    // backreference never sees what an earlier iteration took.
                    if (i.b > 0)
                        for (int32_t slot = 2 * i.b; slot <= 2 * i.c + 1; ++slot)
                            if (m_caps[slot] >= 0 && !SetCap(slot, -1)) return R::kTooComplex;
                    ++pc;
                    break;
                case kReLoopEnd:
                    // An iteration that matched nothing once the minimum is
                    // reached ends the loop's attempts here.
                    if (m_count[i.a] >= i.c && pos == m_start[i.a]) {
                        // The count does not include this iteration yet. With (?:a?){2,} on the
                        // empty text, two empty rounds pass to reach the minimum; the third fails
                        // here, and backtracking takes the exit recorded by the test. Without this
                        // the loop would go round without moving.
                        ok = false;
                        break;
                    }
                    if (!SaveLoop(i.a)) return R::kTooComplex;
                    ++m_count[i.a];
                    pc = i.b;
                    break;
                case kReLookStart:
                    if (!Push(kLook, pc, pos)) return R::kTooComplex;
                    ++pc;
                    break;
                case kReLookEnd: {
                    size_t mark = m_stack.size();
                    while (m_stack[--mark].kind != kLook) {
                    }
                    // a leads back to the kReLookStart instruction, the one that holds the
                    // negative flag.
                    if (m_code[m_stack[mark].a].negative) {
                        DropLookahead();
                        ok = false;
                    } else {
                        KeepLookahead(pc, pos);
                    }
                    break;
                }
                case kReMatch:
                    return R::kMatch;
            }
            if (ok) continue;
            // Backtrack returns false both for an empty stack and for a spent budget; the step
            // count tells them apart.
            if (!Backtrack(pc, pos)) return m_steps > m_budget ? R::kTooComplex : R::kNoMatch;
        }
    }

    // Resumes at the latest open choice; false when none is left.
    bool Backtrack(int32_t& pc, int32_t& pos) {
        while (!m_stack.empty()) {
            if (++m_steps > m_budget) return false;
            // Fields have to be read before the pop, which ends the reference.
            Frame& f = m_stack.back();
            switch (f.kind) {
                case kChoice:
                    pc = f.a;
                    pos = f.b;
                    m_stack.pop_back();
                    return true;
                case kCapRestore:
                    m_caps[f.a] = f.b;
                    break;
                case kLoopRestore:
                    m_count[f.a] = f.b;
                    m_start[f.a] = f.c;
                    break;
                case kRepGreedy:
                    // Gives back one unit at a time. The frame stays for the next attempt and goes
                    // once the shortest end has been handed out.
                    if (f.c > f.b) {
                        pos = --f.c;
                        pc = f.a;
                        if (f.c == f.b) m_stack.pop_back();
                        return true;
                    }
                    break;
                case kRepLazy: {
                    const Inst& i = m_code[f.a];
                    // Takes one more unit only if it matches the atom. For a+? on aab the frame
                    // starts at 1 and 3: the first retry moves on to 2, the next one meets b and
                    // drops the frame.
                    if (f.b < f.c && One(i, i.sub, m_s[f.b])) {
                        pos = ++f.b;
                        pc = f.a + 1;
                        if (f.b >= f.c) m_stack.pop_back();
                        return true;
                    }
                    break;
                }
                case kLook: {
                    const Inst& i = m_code[f.a];
                    const int32_t at = f.b;
                    m_stack.pop_back();
                    // Reaching this frame means that the body has no way left to match. That is
                    // success for a negative lookahead, which goes on behind its end at the old
                    // position, and failure for a positive one.
                    if (i.negative) {
                        pos = at;
                        pc = i.b;
                        return true;
                    }
                    // The frame is already popped, so the pop below the switch must be skipped.
                    continue;
                }
            }
            m_stack.pop_back();
        }
        return false;
    }

    const std::vector<Inst>& m_code;
    const std::vector<RuleRegex::CharClass>& m_classes;
    // A view only: the text has to stay alive during the search.
    std::wstring_view m_s;
    int32_t m_n;
    uint64_t m_budget;
    uint64_t m_steps = 0;
    std::vector<int32_t> m_caps;
    std::vector<int32_t> m_count;
    std::vector<int32_t> m_start;
    std::vector<Frame> m_stack;
};

// Running out leaves the caller's budget at 0, so later searches sharing it fail at once;
// otherwise only the steps used are taken off. An overlong text is refused before anything is
// spent.
RuleRegex::Result RuleRegex::Backtrack(std::wstring_view text, RegexBudget& budget) const {
    if (text.size() > static_cast<size_t>(INT32_MAX / 2)) return Result::kTooComplex;
    RegexRunner runner(*this, text, budget.steps);
    const Result r = runner.Search();
    budget.steps = r == Result::kTooComplex ? 0 : budget.steps - runner.Spent();
    return r;
}

RuleRegex::Result RuleRegex::Search(std::wstring_view text, RegexBudget& budget) const {
    // The automaton takes nothing from the budget. When it would grow too large, the same pattern
    // still runs on the backtracking program, which Compile emits in every case.
    if (m_automata) {
        const RegexAutomata::Verdict v = m_automata->Search(text);
        if (v != RegexAutomata::Verdict::kTooLarge)
            return v == RegexAutomata::Verdict::kMatch ? Result::kMatch : Result::kNoMatch;
    }
    return Backtrack(text, budget);
}

// For a single search: what remains of the budget is dropped.
RuleRegex::Result RuleRegex::Search(std::wstring_view text, uint64_t stepBudget) const {
    RegexBudget budget;
    budget.steps = stepBudget;
    return Search(text, budget);
}

}  // namespace korv
