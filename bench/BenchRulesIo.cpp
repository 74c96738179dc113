// The rule log dialog's CSV export of 10,000 entries and the import of a
// document of 200 rules, each written to and read from a file.
#include "Bench.h"

#include "core/FileUtil.h"
#include "rules/RuleLog.h"
#include "rules/RuleLogRows.h"
#include "rules/ui/RulesDocument.h"
#include "rules/ui/TextFileBom.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 10000;
constexpr int kRules = 200;
constexpr int64_t kNow = 1715774400;  // 2024-05-15 12:00 UTC

std::vector<korv::RuleLogEntry> LogEntries() {
    std::vector<korv::RuleLogEntry> entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        korv::RuleLogEntry e;
        e.id = i + 1;
        // Ids rise while times fall, one minute per entry, so the last entry lies 9,999 minutes,
        // just under seven days, before kNow.
        e.ts = kNow - 60ll * i;
        e.rule = L"rule-" + std::to_wstring(i % 40 + 1);
        // Every seventh name starts with an equals sign and holds the separator and quotes, so the
        // export meets 1,429 fields that a plain copy would break. The others repeat 40 names.
        e.name = i % 7 ? L"Rechnungen " + std::to_wstring(i % 40) : L"=Formel; \"zitiert\"";
        // The umlauts and the sharp s need more than one byte each in UTF-8, so writing the text
        // includes real conversion work.
        e.path = L"C:\\Users\\bench\\Downloads\\Größe " + std::to_wstring(i) + L".pdf";
        e.target = L"Büro › Dokumente";
        e.action = i % 3;
        e.state = i % 11 == 0 ? korv::kLogFailed : korv::kLogDone;
        e.via = i % 5 == 0 ? 1 : 0;
        // The error text goes only with failed entries, here every eleventh: 910 of the 10,000.
        if (e.state == korv::kLogFailed) e.err = L"Zugriff verweigert";
        entries.push_back(std::move(e));
    }
    return entries;
}

korv::Config RulesConfig() {
    korv::Config c;
    // The 20 areas with 5 tabs each must stay in step with the i % 20 and i % 5 used for the rules
    // below, or some rules would name a target that does not exist.
    for (int a = 0; a < 20; ++a) {
        korv::AreaCfg area;
        area.id = L"area-" + std::to_wstring(a + 1);
        area.title = L"Bereich " + std::to_wstring(a + 1);
        for (int t = 0; t < 5; ++t) {
            korv::AreaTab tab;
            tab.title = L"Tab " + std::to_wstring(t);
            area.tabs.push_back(tab);
        }
        c.areas.push_back(area);
    }
    for (int i = 0; i < kRules; ++i) {
        korv::RuleCfg r;
        r.id = L"rule-" + std::to_wstring(i + 1);
        r.name = L"Regel " + std::to_wstring(i + 1);
        // Every fourth rule moves files and alone gets a folder; it still carries a target area
        // and tab like the rest.
        r.action = i % 4 == 0 ? korv::RuleCfg::kMove : korv::RuleCfg::kAssign;
        if (r.action == korv::RuleCfg::kMove) r.moveTo = L"D:\\Ablage\\" + std::to_wstring(i);
        r.targetArea = L"area-" + std::to_wstring(i % 20 + 1);
        // Tab indexes run from 0 to 4 while area ids start at 1: rule-48 (i = 47) points to
        // area-8, tab 2.
        r.targetTab = i % 5;
        korv::RuleCond leaf;
        leaf.op = korv::RuleCond::kLeaf;
        leaf.key = i % 2 ? L"extension" : L"nameRegex";
        leaf.value = i % 2 ? L"pdf" : L"^scan_" + std::to_wstring(i) + L"\\d+";
        // Copying the leaf brings its op along; key and value are then both replaced, so nothing
        // of the first condition remains.
        korv::RuleCond folder = leaf;
        folder.key = L"sourceFolder";
        folder.value = L"C:\\Users\\bench\\Downloads\\" + std::to_wstring(i);
        r.when.op = korv::RuleCond::kAnd;
        r.when.children = {leaf, folder};
        c.rules.push_back(std::move(r));
    }
    return c;
}

void Run() {
    // Declared first and so destroyed last: both files below are written under this folder and
    // read until the end of Run.
    const korvtest::TempDir temp;
    const std::wstring& dir = temp.Path();
    const std::vector<korv::RuleLogEntry> entries = LogEntries();
    const std::wstring csvPath = dir + L"\\Regelprotokoll.csv";
    size_t csvChars = 0;
    // Each round builds the text anew and writes it to the same path, so the figure covers the
    // export and the disk write together. csvChars counts wchar_t units, not bytes in the file.
    const double csvSeconds = korvbench::BestSeconds(5, [&] {
        const std::wstring csv = korv::BuildRuleLogCsv(entries, L';', true, 0);
        csvChars = csv.size();
        korv::WriteTextFileBom(csvPath, csv, true);
    });

    const korv::Config source = RulesConfig();
    const std::wstring docPath = dir + L"\\Regeln.json";
    // Written once and before the clock starts, so the import figure holds no export time.
    korv::WriteTextFileBom(docPath, korv::ExportRulesJson(source), false);
    korv::Config target = RulesConfig();
    // The areas stay and only the rules go: the target ids in the document still have counterparts
    // here, and none of the imported rules meets an older copy of itself.
    target.rules.clear();
    size_t imported = 0;
    int withoutTarget = 0;
    // Text, rules and counts are new in each round, so nothing piles up over the five. The two
    // outer variables keep the last round's numbers for the report.
    const double importSeconds = korvbench::BestSeconds(5, [&] {
        std::wstring text;
        korv::ReadUtf8File(docPath, text);
        std::vector<korv::RuleCfg> rules;
        korv::RuleImportCounts counts;
        korv::ImportRulesJson(text, target, rules, counts);
        imported = rules.size();
        withoutTarget = counts.withoutTarget;
    });

    std::printf("rule log CSV: %d entries, %zu characters, built and written in %.1f ms (best of 5)\n", kEntries,
                csvChars, csvSeconds * 1000.0);
    std::printf("rules import: %zu of %d rules (%d without target), read and checked in %.1f ms (best of 5)\n",
                imported, kRules, withoutTarget, importSeconds * 1000.0);
}

}  // namespace

// The name under which the bench lists this run; the object exists only for what its constructor
// does.
static korvbench::Register reg(L"rulesio", &Run);
