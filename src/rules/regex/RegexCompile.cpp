// Pattern text to program: a recursive-descent parser into a flat node list,
// then code generation. Both recurse only per nesting level of the pattern,
// which is limited.
#include "rules/regex/RegexProgram.h"

#include "rules/regex/RegexAutomata.h"

#include "core/FileUtil.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace korv {

namespace {

// ParseAlt checks the depth, which grows by one per group: 512 nested groups parse, the 513th
// fails. Emit recurses over the same tree, so the limit bounds its native stack too.
constexpr int kMaxNesting = 512;

bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiHexDigit(wchar_t c) { return IsAsciiDigit(c) || ((c | 0x20) >= L'a' && (c | 0x20) <= L'f'); }

// FoldChar indexes the result with any 16-bit value, so ToLower has to give back 65536 units, each
// still at its own index.
std::vector<wchar_t> BuildFoldTable() {
    std::wstring all(65536, L'\0');
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<wchar_t>(i);
    all = ToLower(std::move(all));
    return std::vector<wchar_t>(all.begin(), all.end());
}

}  // namespace

// Built on the first call; the static local lets several threads arrive at once, and the pointer
// then stays valid for the rest of the run.
const wchar_t* FoldTable() {
    static const std::vector<wchar_t> table = BuildFoldTable();
    return table.data();
}

wchar_t FoldChar(wchar_t c) { return FoldTable()[static_cast<uint16_t>(c)]; }

// ASCII only: an accented letter is no word unit, so \b falls between it and a plain letter.
bool IsRegexWordChar(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

bool IsRegexSpace(wchar_t c) {
    switch (c) {
        case L'\t':
        case L'\n':
        case 0x0B:
        case 0x0C:
        case L'\r':
        case L' ':
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// The four units that . refuses. They mean nothing to ^ and $, which match only at the two ends of
// the text.
bool IsRegexLineTerminator(wchar_t c) { return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029; }

// Has to run once the ranges are complete, because Contains reads folded and never the ranges. The
// first pass finds the highest fold, the second sets the bits: for A-C the folds are 97 to 99, so
// folded gets 99 / 64 + 1 = 2 words, with bits 33 to 35 of the second one set.
void RuleRegex::CharClass::Finish() {
    size_t top = 0;
    // The counter is wider than a unit: a 16-bit one would wrap after 0xFFFF and never leave a
    // range that ends there.
    for (const auto& [lo, hi] : ranges)
        for (uint32_t u = lo; u <= hi; ++u)
            top = std::max<size_t>(top, FoldChar(static_cast<wchar_t>(u)));
    // A class made of escapes alone has no bitmap; the size check in Contains covers that case.
    if (ranges.empty()) return;
    folded.assign(top / 64 + 1, 0);
    for (const auto& [lo, hi] : ranges)
        for (uint32_t u = lo; u <= hi; ++u) {
            const wchar_t f = FoldChar(static_cast<wchar_t>(u));
            folded[f >> 6] |= uint64_t{1} << (f & 63);
        }
}

// Ranges ignore case through the fold, while escapes are tested on the unit as it stands. The
// negation flips the union of both, so [] matches no unit and [^] matches every one.
bool RuleRegex::CharClass::Contains(wchar_t c) const {
    const wchar_t f = FoldChar(c);
    bool in = (static_cast<size_t>(f >> 6) < folded.size() && ((folded[f >> 6] >> (f & 63)) & 1));
    if (!in && escapes) {
        const bool digit = c >= L'0' && c <= L'9';
        const bool word = IsRegexWordChar(c);
        const bool space = IsRegexSpace(c);
        in = ((escapes & kDigit) && digit) || ((escapes & kNotDigit) && !digit) || ((escapes & kWord) && word) ||
             ((escapes & kNotWord) && !word) || ((escapes & kSpace) && space) || ((escapes & kNotSpace) && !space);
    }
    return in != negated;
}

// Defined here because Inst and CharClass are only declared inside RuleRegex; building and
// destroying the members needs the full types.
RuleRegex::RuleRegex() = default;
RuleRegex::~RuleRegex() = default;

// Turns one pattern into one program and is used once, since its counters are not reset. Nodes
// refer to each other by index into m_nodes, because the vector moves its elements as it grows.
class RegexCompiler {
    using Node = RuleRegex::Node;

public:
    explicit RegexCompiler(const std::wstring& p) : m_p(p) {}

    bool Compile(RuleRegex& re, std::wstring& error) {
        // Needed before parsing: ParseAtomEscape checks a backreference against the total, and the
        // group it names may still lie ahead.
        m_totalGroups = CountGroups();
        const int root = ParseAlt(0);
        // ParseSeq stops at a ) without taking it. Inside a group ParseGroup consumes it; at the
        // top level it is left over, with no message set, and ends up here. Nothing has been
        // written to re yet on this path.
        if (root < 0 || m_pos < m_p.size()) {
            if (m_error.empty()) m_error = L"unmatched )";
            error = m_error + L" at " + std::to_wstring(m_pos);
            return false;
        }
        m_re = &re;
        // Emission has to come before the nodes are moved into the automaton below.
        Emit(root);
        Inst(kReMatch);
        re.m_groups = m_totalGroups;
        re.m_loops = m_loops;
        // Must precede the automaton, which keeps a reference to re.m_classes rather than a copy.
        re.m_classes = std::move(m_classes);
        // Backreferences and lookahead need the backtracking matcher; every
        // other pattern is a plain regular language.
        const bool linear = std::none_of(m_nodes.begin(), m_nodes.end(), [](const Node& n) {
            return n.kind == Node::kBackref || n.kind == Node::kLook;
        });
        if (linear) re.m_automata = std::make_unique<RegexAutomata>(std::move(m_nodes), root, re.m_classes);
        return true;
    }

private:
    using CharClass = RuleRegex::CharClass;

    // Capturing groups in the whole pattern, for backreferences that point
    // forward.
    int CountGroups() const {
        // Has to agree with ParseGroup on what counts as capturing. In \((a)[(](?:b) only the
        // second parenthesis does: the others are escaped, inside a class, or followed by a
        // question mark.
        int n = 0;
        bool inClass = false;
        for (size_t i = 0; i < m_p.size(); ++i) {
            const wchar_t c = m_p[i];
            if (c == L'\\') {
                ++i;
            } else if (inClass) {
                if (c == L']') inClass = false;
            } else if (c == L'[') {
                inClass = true;
            } else if (c == L'(' && (i + 1 >= m_p.size() || m_p[i + 1] != L'?')) {
                ++n;
            }
        }
        return n;
    }

    // The first message wins, so a caller may report its own failure on top of a more precise one.
    // Functions returning bool write Fail(...) >= 0, which is false in every case.
    int Fail(const wchar_t* message) {
        if (m_error.empty()) m_error = message;
        return -1;
    }

    bool AtEnd() const { return m_pos >= m_p.size(); }
    // Callers check AtEnd first.
    wchar_t Peek() const { return m_p[m_pos]; }

    // A reference into m_nodes does not survive this call; hold on to the returned index instead.
    int Add(Node n) {
        m_nodes.push_back(std::move(n));
        return static_cast<int>(m_nodes.size()) - 1;
    }

    // Leaves a closing ) for the caller. A single branch is returned as it is, so a kAlt node has
    // at least two kids, and an empty branch, as in a|, is a concatenation without kids that
    // matches the empty text.
    int ParseAlt(int depth) {
        if (depth > kMaxNesting) return Fail(L"too deeply nested");
        Node alt;
        alt.kind = Node::kAlt;
        for (;;) {
            const int seq = ParseSeq(depth);
            if (seq < 0) return -1;
            alt.kids.push_back(seq);
            if (AtEnd() || Peek() != L'|') break;
            ++m_pos;
        }
        return alt.kids.size() == 1 ? alt.kids[0] : Add(std::move(alt));
    }

    int ParseSeq(int depth) {
        Node seq;
        seq.kind = Node::kConcat;
        while (!AtEnd() && Peek() != L'|' && Peek() != L')') {
            const int term = ParseTerm(depth);
            if (term < 0) return -1;
            seq.kids.push_back(term);
        }
        return Add(std::move(seq));
    }

    // Parses one atom and at most one quantifier. A second quantifier, as in a+*, meets the check
    // at the top of the next call and is refused there, so repeats nest only through groups.
    int ParseTerm(int depth) {
        const wchar_t c = Peek();
        if (c == L'*' || c == L'+' || c == L'?') return Fail(L"nothing to repeat");
        if (c == L'{' && IsQuantifierBrace()) return Fail(L"nothing to repeat");
        const int atom = ParseAtom(depth);
        if (atom < 0) return -1;
        if (AtEnd()) return atom;
        // The defaults are those of *, from zero up with no limit; the other quantifiers change
        // what differs.
        int min = 0, max = -1;
        switch (Peek()) {
            case L'*':
                ++m_pos;
                break;
            case L'+':
                ++m_pos;
                min = 1;
                break;
            case L'?':
                ++m_pos;
                max = 1;
                break;
            case L'{':
                if (!ParseBraces(min, max)) return -1;
                break;
            default:
                return atom;
        }
        // Assertions match no text: repeating them means nothing.
        if (m_nodes[atom].kind == Node::kAssert || m_nodes[atom].kind == Node::kLook) return Fail(L"nothing to repeat");
        Node rep;
        rep.kind = Node::kRepeat;
        rep.min = min;
        rep.max = max;
        // A ? behind a quantifier makes it lazy: a{2,3}? gives min 2, max 3 and greedy false.
        if (!AtEnd() && Peek() == L'?') {
            rep.greedy = false;
            ++m_pos;
        }
        rep.kids.push_back(atom);
        return Add(std::move(rep));
    }

    // Only picks the message for a brace without an atom before it: {2} has nothing to repeat,
    // while {x goes on to ParseAtom and is an invalid repeat.
    bool IsQuantifierBrace() const {
        size_t i = m_pos + 1;
        const size_t digits = i;
        while (i < m_p.size() && IsAsciiDigit(m_p[i]))
            ++i;
        return i > digits && i < m_p.size() && (m_p[i] == L'}' || m_p[i] == L',');
    }

    // Fails when there is no digit. The limit is checked after each digit, so v never grows past
    // ten times an int and cannot overflow a long long; 2147483646 is the largest count accepted.
    bool ReadNumber(int& out) {
        const size_t from = m_pos;
        long long v = 0;
        while (!AtEnd() && Peek() >= L'0' && Peek() <= L'9') {
            v = v * 10 + (Peek() - L'0');
            if (v > INT_MAX - 1) return Fail(L"repeat count too large") >= 0;
            ++m_pos;
        }
        out = static_cast<int>(v);
        return m_pos > from;
    }

    // {2} gives 2 and 2, {2,} gives 2 and -1 for no limit, {2,5} gives 2 and 5. The lower count is
    // required, so {,5} fails.
    bool ParseBraces(int& min, int& max) {
        ++m_pos;  // {
        if (!ReadNumber(min)) return Fail(L"invalid repeat count") >= 0;
        max = min;
        if (!AtEnd() && Peek() == L',') {
            ++m_pos;
            max = -1;
            if (!AtEnd() && Peek() != L'}' && !ReadNumber(max)) return Fail(L"invalid repeat count") >= 0;
        }
        if (AtEnd() || Peek() != L'}') return Fail(L"unmatched {") >= 0;
        ++m_pos;
        if (max >= 0 && max < min) return Fail(L"repeat range out of order") >= 0;
        return true;
    }

    int Unit(RegexOp op, wchar_t ch = 0, int cls = 0) {
        Node n;
        n.kind = Node::kUnit;
        n.op = op;
        // Folded once here, so the matcher folds only the text's unit before comparing.
        n.ch = op == kReChar ? FoldChar(ch) : ch;
        n.index = cls;
        return Add(std::move(n));
    }

    int Assert(RegexOp op) {
        Node n;
        n.kind = Node::kAssert;
        n.op = op;
        return Add(std::move(n));
    }

    int ParseAtom(int depth) {
        // Taken before the choice, so ParseGroup, ParseClass and ParseAtomEscape start just behind
        // the unit that led to them.
        const wchar_t c = m_p[m_pos++];
        switch (c) {
            case L'^':
                return Assert(kReBol);
            case L'$':
                return Assert(kReEol);
            case L'.':
                return Unit(kReAny);
            case L'[':
                return ParseClass();
            case L'(':
                return ParseGroup(depth);
            case L')':
                return Fail(L"unmatched )");
            case L'{':
                return Fail(L"invalid repeat");
            case L'\\':
                return ParseAtomEscape();
            default:
                return Unit(kReChar, c);
        }
    }

    int ParseGroup(int depth) {
        Node g;
        g.kind = Node::kGroup;
        if (!AtEnd() && Peek() == L'?') {
            if (m_pos + 1 >= m_p.size()) return Fail(L"invalid group");
            const wchar_t k = m_p[m_pos + 1];
            if (k == L':') {
                g.index = 0;
            } else if (k == L'=' || k == L'!') {
                g.kind = Node::kLook;
                g.negative = k == L'!';
            } else {
                return Fail(L"invalid group");
            }
            m_pos += 2;
        } else {
            // Numbered before the body is parsed, so numbers follow the opening parentheses: in
            // ((a)b) the outer group is 1 and the inner one 2. GroupRange depends on that order.
            g.index = ++m_groupsSeen;
        }
        const int body = ParseAlt(depth + 1);
        if (body < 0) return -1;
        if (AtEnd() || Peek() != L')') return Fail(L"unmatched (");
        ++m_pos;
        g.kids.push_back(body);
        return Add(std::move(g));
    }

    // Takes exactly the given number of digits; with four at most, the value fits 16 bits. For
    // \x4a it is 4 * 16 + 10 = 74.
    bool ReadHex(int digits, wchar_t& out) {
        int v = 0;
        for (int i = 0; i < digits; ++i) {
            if (AtEnd() || !IsAsciiHexDigit(Peek())) return Fail(L"invalid escape") >= 0;
            const wchar_t h = m_p[m_pos++];
            v = v * 16 + (h <= L'9' ? h - L'0' : (h | 0x20) - L'a' + 10);
        }
        out = static_cast<wchar_t>(v);
        return true;
    }

    // The unit an escape stands for, shared by atoms and classes; false for
    // an invalid one. Class escapes (\d, \w, \s and their negations) give
    // escapeBit instead.
    bool ReadEscapedUnit(wchar_t e, wchar_t& unit, uint8_t& escapeBit) {
        escapeBit = 0;
        switch (e) {
            case L'd':
                escapeBit = CharClass::kDigit;
                return true;
            case L'D':
                escapeBit = CharClass::kNotDigit;
                return true;
            case L'w':
                escapeBit = CharClass::kWord;
                return true;
            case L'W':
                escapeBit = CharClass::kNotWord;
                return true;
            case L's':
                escapeBit = CharClass::kSpace;
                return true;
            case L'S':
                escapeBit = CharClass::kNotSpace;
                return true;
            case L'f':
                unit = 0x0C;
                return true;
            case L'n':
                unit = L'\n';
                return true;
            case L'r':
                unit = L'\r';
                return true;
            case L't':
                unit = L'\t';
                return true;
            case L'v':
                unit = 0x0B;
                return true;
            case L'0':
                // \0 is the zero unit only when no digit follows; there are no octal escapes.
                if (!AtEnd() && IsAsciiDigit(Peek())) return false;
                unit = 0;
                return true;
            case L'c':
                if (AtEnd() || !((Peek() >= L'a' && Peek() <= L'z') || (Peek() >= L'A' && Peek() <= L'Z')))
                    return false;
                // Both cases of a letter give the same control unit: J is 74 and j is 106, and
                // either leaves 10, a line feed.
                unit = static_cast<wchar_t>(m_p[m_pos++] % 32);
                return true;
            case L'x':
                return ReadHex(2, unit);
            case L'u':
                return ReadHex(4, unit);
            default:
                // Letters and digits are reserved for escapes; everything else
                // stands for itself.
                if (IsAsciiDigit(e) || ((e | 0x20) >= L'a' && (e | 0x20) <= L'z')) return false;
                unit = e;
                return true;
        }
    }

    int ParseAtomEscape() {
        if (AtEnd()) return Fail(L"trailing backslash");
        const wchar_t e = m_p[m_pos++];
        if (e == L'b') return Assert(kReWordB);
        if (e == L'B') return Assert(kReNotWordB);
        if (e >= L'1' && e <= L'9') {
            // Reads all the digits as one number, so \12 in a pattern with one group is an error
            // and not \1 followed by a 2. The bound in the loop keeps v far from overflow.
            long long v = e - L'0';
            while (!AtEnd() && IsAsciiDigit(Peek()) && v <= INT_MAX / 10)
                v = v * 10 + (m_p[m_pos++] - L'0');
            if (v > m_totalGroups) return Fail(L"invalid backreference");
            Node n;
            n.kind = Node::kBackref;
            n.index = static_cast<int>(v);
            return Add(std::move(n));
        }
        wchar_t unit = 0;
        uint8_t escapeBit = 0;
        if (!ReadEscapedUnit(e, unit, escapeBit)) return Fail(L"invalid escape");
        // \d and its like become a class with no ranges, only the escape bit.
        if (!escapeBit) return Unit(kReChar, unit);
        CharClass cls;
        cls.escapes = escapeBit;
        return AddClass(std::move(cls));
    }

    // The class index goes into the node and from there into the instruction, so m_classes may
    // only be appended to.
    int AddClass(CharClass cls) {
        cls.Finish();
        m_classes.push_back(std::move(cls));
        return Unit(kReClass, 0, static_cast<int>(m_classes.size()) - 1);
    }

    // One member of a class: a unit, or a class escape (escapeBit set).
    bool ParseClassAtom(wchar_t& unit, uint8_t& escapeBit) {
        escapeBit = 0;
        const wchar_t c = m_p[m_pos++];
        if (c != L'\\') {
            unit = c;
            return true;
        }
        if (AtEnd()) return Fail(L"trailing backslash") >= 0;
        const wchar_t e = m_p[m_pos++];
        // Inside a class \b is a backspace; outside, ParseAtomEscape makes it a word boundary.
        if (e == L'b') {
            unit = 0x08;
            return true;
        }
        if (e == L'-') {
            unit = L'-';
            return true;
        }
        if (!ReadEscapedUnit(e, unit, escapeBit)) return Fail(L"invalid escape") >= 0;
        return true;
    }

    // A ] closes the class even as its first member, so [] is empty; CountGroups reads it the same
    // way.
    int ParseClass() {
        CharClass cls;
        if (!AtEnd() && Peek() == L'^') {
            cls.negated = true;
            ++m_pos;
        }
        for (;;) {
            if (AtEnd()) return Fail(L"unmatched [");
            if (Peek() == L']') {
                ++m_pos;
                break;
            }
            wchar_t lo = 0;
            uint8_t loEscape = 0;
            if (!ParseClassAtom(lo, loEscape)) return -1;
            // A - makes a range only between two members: in [a-] and [-a] it stands for itself.
            const bool range = m_pos + 1 < m_p.size() && Peek() == L'-' && m_p[m_pos + 1] != L']';
            if (!range) {
                if (loEscape)
                    cls.escapes |= loEscape;
                else
                    cls.ranges.emplace_back(lo, lo);
                continue;
            }
            ++m_pos;  // -
            wchar_t hi = 0;
            uint8_t hiEscape = 0;
            if (!ParseClassAtom(hi, hiEscape)) return -1;
            // [\d-x] is refused, since an escape for a whole set has no single end.
            if (loEscape || hiEscape) return Fail(L"invalid range");
            if (hi < lo) return Fail(L"range out of order");
            cls.ranges.emplace_back(lo, hi);
        }
        return AddClass(std::move(cls));
    }

    // Code generation

    int Pc() const { return static_cast<int>(m_re->m_code.size()); }

    // The reference lasts only until the next instruction is appended. Code that fills in a target
    // later keeps the index and goes through m_code again.
    RuleRegex::Inst& Inst(RegexOp op) {
        m_re->m_code.push_back(RuleRegex::Inst{});
        m_re->m_code.back().op = op;
        return m_re->m_code.back();
    }

    void Emit(int index) {
        // Stays valid during the recursion because emission adds no nodes.
        const Node& n = m_nodes[index];
        switch (n.kind) {
            case Node::kEmpty:
                break;
            case Node::kUnit: {
                RuleRegex::Inst& i = Inst(n.op);
                i.ch = n.ch;
                i.a = n.index;
                break;
            }
            case Node::kAssert:
                Inst(n.op);
                break;
            case Node::kBackref:
                Inst(kReBackref).a = n.index;
                break;
            case Node::kConcat:
                for (int k : n.kids)
                    Emit(k);
                break;
            case Node::kGroup:
                // Group k records its start in slot 2k and its end in slot 2k + 1; index 0 marks a
                // group that does not capture.
                if (n.index) Inst(kReSave).a = 2 * n.index;
                Emit(n.kids[0]);
                if (n.index) Inst(kReSave).a = 2 * n.index + 1;
                break;
            case Node::kLook: {
                const int start = Pc();
                Inst(kReLookStart).negative = n.negative;
                Emit(n.kids[0]);
                Inst(kReLookEnd);
                // The continuation is known only after the body. For (?=a)b the start is at 0, a
                // at 1, the end at 2, so b becomes 3.
                m_re->m_code[start].b = Pc();
                break;
            }
            case Node::kAlt:
                EmitAlt(n);
                break;
            case Node::kRepeat:
                EmitRepeat(n);
                break;
        }
    }

    // Each branch but the last gets a split before it and a jump behind it; the jumps are filled
    // in once the end is known. a|b gives split(1, 3), a, jump(4), b, and goes on at 4. Branches
    // are tried from left to right because a split tries its first target first.
    void EmitAlt(const Node& n) {
        std::vector<int> jumps;
        for (size_t k = 0; k + 1 < n.kids.size(); ++k) {
            const int split = Pc();
            Inst(kReSplit).a = split + 1;
            Emit(n.kids[k]);
            jumps.push_back(Pc());
            Inst(kReJmp);
            m_re->m_code[split].b = Pc();
        }
        Emit(n.kids.back());
        for (int j : jumps)
            m_re->m_code[j].a = Pc();
    }

    void EmitRepeat(const Node& n) {
        // A body repeated zero times matches the empty text, so it needs no code. Its groups still
        // count and simply stay unset.
        if (n.max == 0) return;
        const Node& body = m_nodes[n.kids[0]];
        // One instruction covers a one-unit body, and the matcher then needs one frame for all its
        // lengths instead of one per iteration.
        if (body.kind == Node::kUnit) {
            RuleRegex::Inst& i = Inst(kReRepeat);
            i.sub = body.op;
            i.ch = body.ch;
            i.a = body.index;
            i.b = n.min;
            i.c = n.max;
            i.greedy = n.greedy;
            return;
        }
        // An optional body runs at most once and needs no counter. The order of the targets is the
        // preference: a lazy one tries the way around the body first.
        if (n.min == 0 && n.max == 1) {
            const int split = Pc();
            Inst(kReSplit);
            Emit(n.kids[0]);
            RuleRegex::Inst& s = m_re->m_code[split];
            s.a = n.greedy ? split + 1 : Pc();
            s.b = n.greedy ? Pc() : split + 1;
            return;
        }
        // Every loop has its own number and so its own count and start in the matcher. (?:ab){2,3}
        // becomes init at 0, test at 1, body at 2, a and b at 3 and 4, end at 5 going back to 1,
        // and the test's exit is 6.
        const int loop = m_loops++;
        Inst(kReLoopInit).a = loop;
        const int test = Pc();
        {
            RuleRegex::Inst& t = Inst(kReLoopTest);
            t.a = loop;
            t.b = n.min;
            t.c = n.max;
            t.greedy = n.greedy;
        }
        {
            RuleRegex::Inst& b = Inst(kReLoopBody);
            b.a = loop;
            // Writes into the new instruction directly, which holds because GroupRange appends no
            // code.
            GroupRange(n.kids[0], b.b, b.c);
        }
        Emit(n.kids[0]);
        RuleRegex::Inst& e = Inst(kReLoopEnd);
        e.a = loop;
        e.b = test;
        e.c = n.min;
        m_re->m_code[test].d = Pc();
    }

    // The capturing groups inside a subtree: consecutive numbers, first .. last;
    // first stays 0 when there are none.
    void GroupRange(int index, int32_t& first, int32_t& last) const {
        // An explicit list replaces recursion; the order of the visits does not matter, as only
        // the lowest and highest number are kept.
        std::vector<int> open = {index};
        while (!open.empty()) {
            const Node& n = m_nodes[open.back()];
            open.pop_back();
            if (n.kind == Node::kGroup && n.index > 0) {
                if (first == 0 || n.index < first) first = n.index;
                last = std::max(last, n.index);
            }
            open.insert(open.end(), n.kids.begin(), n.kids.end());
        }
    }

    // A reference: the pattern has to outlive the compiler.
    const std::wstring& m_p;
    size_t m_pos = 0;
    std::wstring m_error;
    std::vector<Node> m_nodes;
    std::vector<CharClass> m_classes;
    int m_totalGroups = 0;
    int m_groupsSeen = 0;
    int m_loops = 0;
    RuleRegex* m_re = nullptr;
};

// Returns null for an invalid pattern and writes error only then. The object is created on the
// heap first and stays at that address, which the automaton's reference to its classes relies on.
std::shared_ptr<const RuleRegex> RuleRegex::Compile(const std::wstring& pattern, std::wstring* error) {
    auto re = std::make_shared<RuleRegex>();
    std::wstring message;
    RegexCompiler compiler(pattern);
    if (!compiler.Compile(*re, message)) {
        if (error) *error = message;
        return nullptr;
    }
    return re;
}

}  // namespace korv
