// "nameRegex" patterns over an inbox: 5,000 file names against plain,
// nested and ordinary patterns, beside std::wregex where it can keep up, and
// 200 rules of 63 pathological leaves each against one 255-unit name.
#include "Bench.h"
#include "BenchRuleFiles.h"

#include "rules/RuleOps.h"
#include "rules/regex/RuleRegex.h"

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using korv::RuleRegex;
using korvbench::Leaf;

constexpr int kNames = 5000;

// The names of a busy inbox: scans, invoices, photos, drafts, downloads.
std::vector<std::wstring> InboxNames() {
    static const wchar_t* const kStem[] = {
        L"Rechnung-2024-",         L"Screenshot 2024-05-0",      L"IMG_20240501_", L"invoice_",
        L"Entwurf Angebot Kunde ", L"Protokoll Sitzung vom ",    L"setup-x64-",    L"backup.",
        L"Scan_Kontoauszug_",      L"my document final version "};
    static const wchar_t* const kExt[] = {L"pdf", L"docx", L"png", L"jpg", L"zip", L"txt", L"exe", L"csv", L"PDF"};
    std::vector<std::wstring> names;
    names.reserve(kNames);
    // The extension moves on once in ten names, so each stem meets each extension within 90 names.
    // Every fourth name, starting with the first, is marked as a copy: 0 gives "Rechnung-2024-1000
    // (1).pdf", and 13 gives "invoice_1091.docx".
    for (int i = 0; i < kNames; ++i)
        names.push_back(kStem[i % 10] + std::to_wstring(1000 + i * 7) + (i % 4 ? L"" : L" (1)") + L"." +
                        kExt[(i / 10) % 9]);
    return names;
}

// One pass over the names. RunStd leaves tooComplex at 0, since std::wregex has no such result
// here.
struct Figures {
    double seconds = 0;
    int matched = 0;
    int tooComplex = 0;
};

Figures RunOurs(const RuleRegex& re, const std::vector<std::wstring>& names) {
    Figures f;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::wstring& n : names) {
        // There are more outcomes than match and no match: a search that gives up as too complex
        // is counted apart and not as a miss.
        const RuleRegex::Result r = re.Search(n);
        f.matched += r == RuleRegex::Result::kMatch ? 1 : 0;
        f.tooComplex += r == RuleRegex::Result::kTooComplex ? 1 : 0;
    }
    f.seconds = korvbench::SecondsSince(t0);
    return f;
}

Figures RunStd(const std::wregex& re, const std::vector<std::wstring>& names) {
    Figures f;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::wstring& n : names)
        f.matched += std::regex_search(n, re) ? 1 : 0;
    f.seconds = korvbench::SecondsSince(t0);
    return f;
}

// The best of a few runs; a run past a second is not repeated.
template <class Fn>
Figures Best(Fn fn) {
    Figures best = fn();
    for (int r = 1; r < 5 && best.seconds < 1.0; ++r) {
        const Figures f = fn();
        // The counts travel with the fastest run. The pattern and the names are the same in each
        // run.
        if (f.seconds < best.seconds) best = f;
    }
    return best;
}

struct Pattern {
    const wchar_t* text;
    bool nested;  // std::wregex backtracks without a limit on these: left out
};

// The order matters: the first pattern that compiles becomes the plain one against which the
// nested ones are measured. The first two entries accept the same names, so the second shows what
// the nesting alone costs.
const Pattern kPatterns[] = {
    {L"^.+\\.pdf$", false},
    {L"^(.+)+\\.pdf$", true},
    {L"(\\w+\\s?)+\\.pdf$", true},
    {L"^(\\w+_?)*\\.pdf$", true},
    {L"^inv", false},
    {L"invoice", false},
    {L"\\.pdf$", false},
    {L"^IMG_\\d{8}", false},
    {L"\\d{4}-\\d{2}-\\d{2}", false},
    {L"(rechnung|invoice)[-_ ]?\\d+", false},
    {L"^screenshot", false},
    {L"[a-z]+_\\d+\\.(jpg|png)$", false},
    {L"\\bentwurf\\b", false},
    {L"\\(1\\)\\.", false},
    {L"^(?!setup).*\\.exe$", false},
    {L"(\\d)\\1", false},
};

void RunPatterns() {
    const std::vector<std::wstring> names = InboxNames();
    std::printf("%d names; ms for all of them (us a name); ratio = std::wregex / ours\n", kNames);
    double plainMs = 0;
    for (const Pattern& p : kPatterns) {
        // Compiled once, outside the timing. A pattern that is refused is reported and skipped,
        // and the others still run.
        const auto re = RuleRegex::Compile(p.text);
        if (!re) {
            std::printf("  %-32ls does not compile\n", p.text);
            continue;
        }
        const Figures ours = Best([&] { return RunOurs(*re, names); });
        const double ms = ours.seconds * 1000.0;
        // Set by the first pattern and then kept as the divisor for the nested ones.
        if (plainMs == 0) plainMs = ms;
        // Milliseconds for all the names become microseconds for one: 5 ms over 5000 names is 1
        // us.
        std::printf("  %-32ls ours %9.2f ms (%6.2f us), %4d matched, %4d too complex", p.text, ms, ms * 1000.0 / kNames,
                    ours.matched, ours.tooComplex);
        if (p.nested) {
            std::printf(", %.2fx the plain one\n", ms / plainMs);
            continue;
        }
        // With icase "^screenshot" finds the names that begin with "Screenshot". The matches of
        // both engines are printed, so a difference in how they read a pattern can be seen.
        const std::wregex stdRe(p.text, std::regex_constants::ECMAScript | std::regex_constants::icase);
        const Figures theirs = Best([&] { return RunStd(stdRe, names); });
        // A ratio above 1 means that ours is faster: 30 ms against 10 ms gives 3.0.
        std::printf(", std::wregex %8.2f ms (%4d matched), ratio %.1f\n", theirs.seconds * 1000.0, theirs.matched,
                    theirs.seconds / ours.seconds);
    }
}

// Taken by value and moved on, so a caller that moves its 63 leaves in copies none of them.
korv::RuleCond OrOf(std::vector<korv::RuleCond> leaves) {
    korv::RuleCond c;
    c.op = korv::RuleCond::kOr;
    c.children = std::move(leaves);
    return c;
}

// 200 imported rules, each an "or" of 63 distinct leaves of one hostile form.
void RunRuleSet(const wchar_t* label, const std::wstring& head, const std::wstring& tail, const std::wstring& name) {
    korv::Config config = korvbench::OneAreaConfig();
    for (int r = 0; r < 200; ++r) {
        std::vector<korv::RuleCond> leaves;
        // The number runs from 0 to 199 * 63 + 62 = 12599 over the whole set, so no pattern occurs
        // twice and none can be answered by the result of another.
        for (int l = 0; l < 63; ++l)
            leaves.push_back(Leaf(L"nameRegex", head + std::to_wstring(r * 63 + l) + tail));
        korv::RuleCfg rule;
        rule.id = L"rule-" + std::to_wstring(r + 1);
        rule.name = L"Regel " + std::to_wstring(r + 1);
        rule.active = true;
        rule.targetArea = L"area-1";
        rule.when = OrOf(std::move(leaves));
        config.rules.push_back(std::move(rule));
    }
    // The path is made up: nothing here creates such a file, and the rules look at its name.
    const korv::FileInfo file = korv::MakeFileInfo(L"C:\\Inbox\\" + name, 1, 1, 1, false);
    const auto t0 = std::chrono::steady_clock::now();
    // Compiling and matching are timed apart, each once, since the first happens per rule set and
    // the second per file.
    const korv::RuleSet set = korv::CompileRuleSet(config, config.rules, 1);
    const double compileMs = korvbench::SecondsSince(t0) * 1000.0;
    const auto t1 = std::chrono::steady_clock::now();
    const int first = set.FirstMatch(file, 1);
    const double matchMs = korvbench::SecondsSince(t1) * 1000.0;
    std::printf("  %-22ls compile %8.1f ms, FirstMatch of one %zu-unit name %10.1f ms (rule %d)\n", label, compileMs,
                name.size(), matchMs, first);
}

void Run() {
    RunPatterns();
    std::printf("200 rules x 63 leaves, one name:\n");
    // Both names have 255 units, 254 + 1 and 250 + 5. They end in "!" and contain no digit, so
    // none of the numbered patterns below can match. With no match to stop at, the search has to
    // go through the leaves of all 200 rules.
    const std::wstring aName = std::wstring(254, L'a') + L'!';
    const std::wstring longName = std::wstring(250, L'x') + L".pdf!";
    // The N in a label stands for the number put between head and tail: the first leaf is
    // "^(.+)+0\.pdf$".
    RunRuleSet(L"^(.+)+N\\.pdf$", L"^(.+)+", L"\\.pdf$", longName);
    RunRuleSet(L"(\\w+\\s?)+N\\.pdf$", L"(\\w+\\s?)+", L"\\.pdf$", longName);
    // Here the "b", and in the next set the closing parenthesis, stands between the backreference
    // and the number. Without it the digits would be read as part of the group number.
    RunRuleSet(L"(a*)\\1\\1\\1bN", L"(a*)\\1\\1\\1b", L"", aName);
    RunRuleSet(L"^((a+)+\\2)N$ (backref)", L"^((a+)+\\2)", L"$", aName);
}

}  // namespace

static korvbench::Register reg(L"regex", &Run);
