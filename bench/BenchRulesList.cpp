// The rules list rebuilds its rows after every change: the rows themselves
// (sentence, status, matches and overlaps of 200 rules over 5,000 files) and
// the whole refill of the real list control, timed through a move down and
// back up as the user would press the buttons.
#include "Bench.h"
#include "BenchRuleFiles.h"

#include "fw/Controls.h"
#include "fw/DialogSeam.h"
#include "rules/Inbox.h"
#include "rules/RuleExecutor.h"
#include "rules/RuleHost.h"
#include "rules/RuleText.h"
#include "rules/ui/RuleUiEnv.h"
#include "rules/ui/RulesDlg.h"
#include "rules/ui/RulesEntry.h"
#include "rules/ui/RulesUi.h"
#include "support/TempDir.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using korvbench::AddMixedFiles;
using korvbench::Leaf;

constexpr int kFiles = 5000;
constexpr int kRules = 200;
constexpr int kRounds = 5;

// A mix of simple and advanced conditions, some overlapping on the same files.
korv::RuleCond Condition(int i) {
    const std::wstring n = std::to_wstring(i);
    // 200 rules over eight cases give exactly 25 of each kind.
    switch (i % 8) {
        case 0:
            // These 25 rules ask for the same thing, so a single PDF meets the conditions of all
            // of them; this is the surest source of overlaps.
            return Leaf(L"extension", L"pdf");
        case 1:
            return Leaf(L"extension", L"x" + n + L", png");
        case 2:
            return Leaf(L"category", i % 4 ? L"images" : L"documents");
        case 3:
            return Leaf(L"nameContains", L"Rechnung-" + n);
        case 4:
            return Leaf(L"nameRegex", L"^inv(oice)?_" + n + L"\\d+");
        case 5:
            return Leaf(L"nameGlob", L"*-" + n + L"*.pdf");
        case 6: {
            korv::RuleCond c;
            // Built by hand as the one condition here with children: a file passes by its age
            // group or by its ending.
            c.op = korv::RuleCond::kOr;
            c.children = {Leaf(L"ageGroup", L"older"), Leaf(L"extension", L"zip")};
            return c;
        }
        default:
            return Leaf(L"screenshot", L"");
    }
}

void Run() {
    // The list view's window class has to be registered before the rules dialog creates a control
    // of that class.
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    const korvtest::TempDir temp;
    const std::wstring& root = temp.Path();
    const std::wstring watched = root + L"\\Eingang";
    CreateDirectoryW(watched.c_str(), nullptr);
    // The rest depends on the files being there; if they cannot be made, Run skips every
    // measurement.
    if (AddMixedFiles(watched, kFiles)) {
        korv::Config config;
        for (int k = 0; k < 2; ++k) {
            korv::AreaCfg a;
            a.id = L"area-" + std::to_wstring(k + 1);
            a.title = k ? L"Archiv" : L"Büro";
            a.tabs.resize(1);
            config.areas.push_back(a);
        }
        // With the desktop off here and the seam below returning no desktop folders, the files
        // come from the watched folder and not from the machine's own desktop, which would change
        // the counts.
        config.ruleInput.desktop = false;
        config.ruleInput.folders = {watched};
        for (int i = 0; i < kRules; ++i) {
            korv::RuleCfg r;
            r.id = L"rule-" + std::to_wstring(i + 1);
            r.name = L"Regel " + std::to_wstring(i + 1);
            // Every third rule is inactive, starting with the first: 67 off and 133 on, so the
            // rows show both states.
            r.active = i % 3 != 0;
            r.targetArea = i % 2 ? L"area-1" : L"area-2";
            r.when = Condition(i);
            config.rules.push_back(std::move(r));
        }
        korv::RuleHost host(nullptr, WM_APP + 60);
        host.seams.desktopFolders = [] { return std::vector<std::wstring>{}; };
        korv::RuleUiEnv env;
        // The environment holds plain pointers, so config and host must outlive it and the dialog
        // opened with it.
        env.config = &config;
        env.host = &host;
        // Moving rules in the dialog changes the config in memory only; this callback writes
        // nothing.
        env.save = [] {};
        const std::vector<korv::FileInfo> files = korv::RulesUi::CollectRuleFiles(env, config.rules);

        // Read once so that every round judges file ages against the same moment.
        const int64_t now = korv::NowUnixSeconds();
        std::vector<korv::RuleRow> rows;
        // Assigning to rows also frees those of the round before, which the time includes from the
        // second round on. The last rows stay for the counts below.
        const double build = korvbench::BestSeconds(kRounds, [&] { rows = korv::BuildRuleRows(config, files, now); });
        size_t overlapping = 0;
        long long matches = 0;
        for (const korv::RuleRow& r : rows) {
            overlapping += r.hasOverlap ? 1 : 0;
            matches += r.matches;
        }
        std::printf("BuildRuleRows: %d rules over %zu files: %.1f ms (%lld matches, %zu rules overlapping)\n", kRules,
                    files.size(), build * 1000.0, matches, overlapping);

        // The refill of the real list: each button press moves a middle rule
        // and refills every row.
        double refill = 1e30;
        int refills = 0;
        fw::DialogSeam::Handlers handlers;
        // Runs while OpenRulesDialog is active and stands in for the user. It captures refill and
        // refills by reference, so both are filled by the time the report is printed.
        handlers.modal = [&](HWND dialog) {
            // A row in the middle, 100 of 200, has neighbours on both sides, so neither button
            // meets the end of the list.
            fw::ListView(dialog, korv::kRulesListId).Select(kRules / 2);
            for (int r = 0; r < kRounds; ++r) {
                // Down comes before up so that each pair restores the order, and every round
                // starts from the same list. Five rounds give ten timed refills.
                for (int button : {korv::kRulesDownId, korv::kRulesUpId}) {
                    const double s = korvbench::TimeOnce([&] {
                        // This is the message a real click sends to the dialog. SendMessageW
                        // returns only when the dialog has handled it, so the time covers the
                        // whole press.
                        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
                    });
                    refill = s < refill ? s : refill;
                    ++refills;
                }
            }
        };
        // The seam has to be in place before the dialog opens, or the handler would not be called.
        fw::DialogSeam seam(handlers);
        korv::RulesUi::OpenRulesDialog(env, nullptr);
        std::printf("Rules list refill after a move: %d rows over %zu files: %.1f ms (best of %d)\n", kRules,
                    files.size(), refill * 1000.0, refills);
    }
}

korvbench::Register reg(L"rules-list", Run);

}  // namespace
