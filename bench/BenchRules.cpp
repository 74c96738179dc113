// The matcher on a large batch: 10,000 file names against 200 mixed rules.
#include "Bench.h"
#include "BenchRuleFiles.h"

#include "rules/RuleOps.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using korvbench::Leaf;

constexpr int kFiles = 10000;
constexpr int kRules = 200;
// The time is fixed rather than read from the clock, so file ages and rule outcomes come out the
// same in every run and two timings compare like with like.
constexpr int64_t kNow = 1715774400;  // 2024-05-15 12:00 UTC

korv::RuleCond Group(int op, std::vector<korv::RuleCond> children) {
    korv::RuleCond c;
    c.op = op;
    // The vector is the function's own copy, so it can be moved into the node; that keeps nested
    // groups from copying whole subtrees a second time.
    c.children = std::move(children);
    return c;
}

// Every condition key in turn, alone and in groups, with values that mostly
// miss, as the rules of a busy desktop do.
korv::RuleCond MixedCondition(int i) {
    const std::wstring n = std::to_wstring(i);
    // With 200 rules the cases do not come out even: 200 = 16 * 12 + 8, so cases 0 to 7 get 17
    // rules each and cases 8 to 11 get 16.
    switch (i % 12) {
        case 0:
            // One value mixes the spellings a user may type: for i = 12 it is "x12, *.y12; z12",
            // with a comma, a semicolon and a "*." prefix. None of these endings occurs in kExt.
            return Leaf(L"extension", L"x" + n + L", *.y" + n + L"; z" + n);
        case 1:
            return Leaf(L"category", i % 24 == 1 ? L"programs" : L"presentations");
        case 2:
            return Leaf(L"nameContains", L"Rechnung-" + n);
        case 3:
            return Leaf(L"nameGlob", L"*-" + n + L"-*.pdf");
        case 4:
            // For i = 4 the pattern wants at least one digit after "inv_4" or "invoice_4"; file 43
            // of BenchFiles, "invoice_43.txt", has that form.
            return Leaf(L"nameRegex", L"^inv(oice)?_" + n + L"\\d+");
        case 5:
            return Leaf(L"sourceFolder", L"D:\\Ablage\\" + n);
        case 6:
            // The lowest age asked for is 406 days (i = 6), while the oldest time BenchFiles hands
            // out lies 4,999 hours, about 208 days, before kNow.
            return Group(korv::RuleCond::kAnd,
                         {Leaf(L"extension", L"pdf"), Leaf(L"minAgeDays", std::to_wstring(400 + i))});
        case 7:
            return Group(korv::RuleCond::kAnd, {Leaf(L"minSizeKb", L"900000"), Leaf(L"maxSizeKb", L"1000000")});
        case 8:
            return Group(korv::RuleCond::kAnd, {Leaf(L"extension", L"png"), Leaf(L"screenshot", L"")});
        case 9:
            return Group(korv::RuleCond::kAnd, {Leaf(L"ageGroup", L"older"), Leaf(L"extension", L"iso")});
        case 10:
            return Group(korv::RuleCond::kOr,
                         {Leaf(L"nameContains", L"entwurf" + n), Leaf(L"nameGlob", L"draft" + n + L"*")});
        default:
            // With maxAgeDays as an upper limit, files of at most 208 days meet the first leaf,
            // which makes the inner group true and the negated rule false.
            return Group(korv::RuleCond::kNot,
                         {Group(korv::RuleCond::kOr, {Leaf(L"maxAgeDays", L"100000"), Leaf(L"nameContains", L"x")})});
    }
}

korv::Config BenchConfig() {
    korv::Config c = korvbench::OneAreaConfig();
    for (int i = 0; i < kRules; ++i) {
        korv::RuleCfg r;
        // Ids count from 1 but the loops in Run pass positions from 0, so Matches(0, ...) asks
        // about "rule-1".
        r.id = L"rule-" + std::to_wstring(i + 1);
        r.name = L"Regel " + std::to_wstring(i + 1);
        r.active = true;
        r.targetArea = L"area-1";
        r.when = MixedCondition(i);
        c.rules.push_back(std::move(r));
    }
    return c;
}

std::vector<korv::FileInfo> BenchFiles() {
    static const wchar_t* const kExt[] = {L"pdf", L"docx", L"png", L"jpg", L"zip", L"txt", L"exe", L"iso"};
    static const wchar_t* const kStem[] = {L"Rechnung-", L"Screenshot 2024-05-0", L"IMG_20240501_", L"invoice_",
                                           L"Entwurf ",  L"Protokoll Sitzung ",   L"setup-",        L"backup."};
    std::vector<korv::FileInfo> files;
    files.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        // The stem changes with every file and the ending after every eight, so 64 files in a row
        // cover each pairing once. File 17 becomes "Screenshot 2024-05-017.png": 17 % 8 = 1 and 17
        // / 8 = 2.
        const std::wstring name = kStem[i % 8] + std::to_wstring(i) + L"." + kExt[(i / 8) % 8];
        // Every third file goes to a numbered folder, where the sourceFolder rules can find it:
        // file 255 lies in D:\Ablage\5, the folder that MixedCondition(5) names.
        const std::wstring folder = i % 3 ? L"C:\\Users\\bench\\Desktop" : L"D:\\Ablage\\" + std::to_wstring(i % 250);
        files.push_back(
            korv::MakeFileInfo(folder + L"\\" + name, 1000ull * (i % 5000), kNow - 3600ll * (i % 5000), kNow, false));
    }
    return files;
}

void Run() {
    const korv::Config config = BenchConfig();
    const std::vector<korv::FileInfo> files = BenchFiles();

    constexpr int kCompileRounds = 50;
    auto t0 = std::chrono::steady_clock::now();
    size_t skipped = 0;
    for (int r = 0; r < kCompileRounds; ++r) {
        // The set lives for one round, so its destruction and the count of skipped rules are part
        // of the mean as well.
        const korv::RuleSet set = korv::CompileRuleSet(config, config.rules, kNow);
        skipped = static_cast<size_t>(std::count(set.skip.begin(), set.skip.end(), true));
    }
    const double compileMs = korvbench::SecondsSince(t0) * 1000.0 / kCompileRounds;
    // The sets of the timed rounds are gone by now; both matching passes share this one, compiled
    // while no clock is being read.
    const korv::RuleSet set = korv::CompileRuleSet(config, config.rules, kNow);

    t0 = std::chrono::steady_clock::now();
    uint64_t evaluations = 0, matches = 0;
    // Asks every rule about every file without stopping at a hit, skipped rules included: 10,000 *
    // 200 = 2,000,000 calls. Printing the sum of the results keeps the calls from being optimised
    // away.
    for (const korv::FileInfo& f : files)
        for (int i = 0; i < kRules; ++i) {
            matches += set.Matches(i, f, kNow) ? 1 : 0;
            ++evaluations;
        }
    const double matchSeconds = korvbench::SecondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    uint64_t firstFound = 0;
    // A result of 0 or more counts as a found rule, and 0 is a real hit on the first rule, so the
    // test must not be a plain check for non-zero.
    for (const korv::FileInfo& f : files)
        firstFound += set.FirstMatch(f, kNow) >= 0 ? 1 : 0;
    const double firstSeconds = korvbench::SecondsSince(t0);

    std::printf("rules %d (%zu skipped), files %d, patterns %zu\n", kRules, skipped, kFiles, set.regexCache.size());
    std::printf("CompileRuleSet %.3f ms (mean of %d)\n", compileMs, kCompileRounds);
    std::printf("Matches %.0f evaluations/s (%llu of %llu true)\n", evaluations / matchSeconds,
                static_cast<unsigned long long>(matches), static_cast<unsigned long long>(evaluations));
    std::printf("FirstMatch %.2f us per file (%llu files matched)\n", firstSeconds * 1e6 / kFiles,
                static_cast<unsigned long long>(firstFound));
}

}  // namespace

// Constructing this object during static initialisation hands Run to the bench under its name;
// nothing else here calls Run.
static korvbench::Register reg(L"rules", &Run);
