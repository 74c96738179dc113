// What the rules dialogs compute while the user waits: collecting the files of
// the watched and named folders, previewing one rule over them against 200
// rules, and the editor's match count, redone on every keystroke.
#include "Bench.h"
#include "BenchRuleFiles.h"

#include "core/FileUtil.h"
#include "rules/Inbox.h"
#include "rules/RuleForm.h"
#include "rules/RuleHost.h"
#include "rules/RuleOps.h"
#include "rules/RulePreview.h"
#include "rules/ui/RuleUiEnv.h"
#include "rules/ui/RulesUi.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using korvbench::AddMixedFiles;
using korvbench::Leaf;

constexpr int kWatchedFiles = 4000;
constexpr int kNamedFiles = 1000;
constexpr int kRules = 200;
constexpr int kRounds = 5;

// Simple and advanced conditions; every tenth rule names the unwatched folder,
// written in several ways, as rules of several users would.
korv::RuleCond Condition(int i, const std::wstring& named) {
    const std::wstring n = std::to_wstring(i);
    // The last digit of the rule number picks the kind of condition, so 200 rules hold 20 of each.
    switch (i % 10) {
        case 0:
            // Rules 10 and 30 name the folder plainly, rules 0 and 20 with a backslash at the end.
            // Both spellings mean the same folder.
            return Leaf(L"sourceFolder", i % 20 ? named : named + L"\\");
        case 1:
            // Rule 11 asks for "x11, pdf11", a list of extensions that none of the generated files
            // has.
            return Leaf(L"extension", L"x" + n + L", pdf" + n);
        case 2:
            // Rule 2 asks for programs, rule 12 for presentations, and so on in turn.
            return Leaf(L"category", i % 4 ? L"programs" : L"presentations");
        case 3:
            return Leaf(L"nameContains", L"Rechnung-" + n);
        case 4:
            return Leaf(L"nameRegex", L"^inv(oice)?_" + n + L"\\d+");
        case 5:
            return Leaf(L"nameGlob", L"*-" + n + L"-*.pdf");
        case 6: {
            korv::RuleCond c;
            c.op = korv::RuleCond::kAnd;
            c.children = {Leaf(L"ageGroup", L"older"), Leaf(L"extension", L"iso")};
            return c;
        }
        case 7:
            // The generated files are empty, so this size is out of their reach.
            return Leaf(L"minSizeKb", L"900000");
        case 8:
            return Leaf(L"screenshot", L"");
        default:
            // The leading zero gives "09" or "019", a spelling that a user could type.
            return Leaf(L"minAgeDays", L"0" + n);
    }
}

void Run() {
    const korvtest::TempDir temp;
    const std::wstring& root = temp.Path();
    const std::wstring watched = root + L"\\Eingang";
    const std::wstring named = root + L"\\Scans";
    CreateDirectoryW(watched.c_str(), nullptr);
    CreateDirectoryW(named.c_str(), nullptr);
    // Without both folders filled the figures would mean nothing, so a failure here skips the
    // whole measurement.
    if (AddMixedFiles(watched, kWatchedFiles) && AddMixedFiles(named, kNamedFiles)) {
        korv::Config config;
        korv::AreaCfg a;
        a.id = L"area-1";
        a.title = L"Büro";
        a.tabs.resize(1);
        config.areas = {a};
        // Together with the seam below, which returns no desktop folders, this keeps the files of
        // the real desktop out of the figures.
        config.ruleInput.desktop = false;
        config.ruleInput.folders = {watched};
        for (int i = 0; i < kRules; ++i) {
            korv::RuleCfg r;
            r.id = L"rule-" + std::to_wstring(i + 1);
            r.name = L"Regel " + std::to_wstring(i + 1);
            // Rules 0, 3, 6 and so on are inactive, which leaves 133 of the 200 active.
            r.active = i % 3 != 0;
            r.targetArea = L"area-1";
            r.when = Condition(i, named);
            config.rules.push_back(std::move(r));
        }
        korv::RuleHost host(nullptr, WM_APP + 60);
        host.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        korv::RuleUiEnv env;
        // The environment holds pointers, so the configuration and the host have to outlive its
        // use.
        env.config = &config;
        env.host = &host;

        std::vector<korv::FileInfo> files;
        const double collect =
            korvbench::BestSeconds(kRounds, [&] { files = korv::RulesUi::CollectRuleFiles(env, config.rules); });
        std::printf("CollectRuleFiles: %zu files from 2 folders, %d rules: %.1f ms\n", files.size(), kRules,
                    collect * 1000.0);

        // Taken once, so that ages are judged against the same moment in each round.
        const int64_t now = korv::NowUnixSeconds();
        // A reference into the vector: adding a rule after this line could leave it dangling. The
        // index is 101, an active rule on extensions that no file has.
        const korv::RuleCfg& previewed = config.rules[kRules / 2 + 1];
        // A copy of the rule on names with "Rechnung-3". With an id of its own it stands for a
        // rule that is not yet in the configuration.
        korv::RuleCfg fresh = config.rules[3];
        fresh.id = L"rule-new";
        size_t matched = 0, shadowed = 0;
        // The list needs one common type, and the address of the non-const copy would otherwise
        // have a different one.
        for (const korv::RuleCfg* rule : {&previewed, static_cast<const korv::RuleCfg*>(&fresh)}) {
            const double preview = korvbench::BestSeconds(kRounds, [&] {
                const korv::PreviewResult r = korv::PreviewRule(config, *rule, files, now);
                // Each round overwrites the counts, so they are those of one preview and not a
                // sum.
                matched = r.matches.size();
                shadowed = r.shadowed.size();
            });
            std::printf("PreviewRule (%s) over %zu files and %d rules: %.1f ms, %zu matches, %zu shadowed\n",
                        rule == &fresh ? "new rule" : "configured rule", files.size(), kRules, preview * 1000.0,
                        matched, shadowed);
        }

        // The editor counts every form change over at most 5000 files.
        std::vector<korv::FileInfo> many = files;
        // The first 2000 files once more make 7000 out of 5000, more than are counted, so the
        // limit takes effect. There must be at least 2000 files, or the end of this range would
        // lie past the end of the list.
        many.insert(many.end(), files.begin(), files.begin() + 2000);
        // Several fields are filled at once, so that a file has to be tested on its type, name,
        // age and folder.
        korv::SimpleRuleForm form;
        form.type = L"pdf";
        form.nameContains = L"rechnung";
        form.ageKind = 1;
        form.ageDays = 30;
        form.sourceFolder = named;
        korv::FormMatchSummary summary;
        const double count = korvbench::BestSeconds(
            20, [&] { summary = korv::CountFormMatches(form, many, now, korv::kFormMatchLimit, &config); });
        // The number of examined files is printed beside the limit, which shows how far the count
        // went before it stopped.
        std::printf("CountFormMatches over %zu files, limit %zu: %.2f ms per keystroke (%lld examined, %d matched)\n",
                    many.size(), korv::kFormMatchLimit, count * 1000.0, static_cast<long long>(summary.examined),
                    summary.matched);
    }
}

korvbench::Register reg(L"rule-ui", Run);

}  // namespace
