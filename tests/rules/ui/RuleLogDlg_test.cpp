// The rule log dialog from its template on a "rulelog.jsonl" fixture,
// answered through the dialog seam: filters, totals, clearing and the CSV
// export read back by the host's Python.
#include "rules/RulesTestSupport.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "core/Json.h"
#include "core/Texts.h"
#include "fw/Controls.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/UniqueHandle.h"
#include "rules/RuleLog.h"
#include "rules/RuleLogRows.h"
#include "rules/ui/RuleLogDlg.h"
#include "support/DialogDriver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using korv::RuleLog;
using korv::RuleLogEntry;
using korv::RuleLogFilter;
using rulestest::LanguageScope;
using rulestest::Narrow;

namespace {

// Entries are spaced in whole minutes from here: entry n of the fixture is stamped kBase + (n - 1)
// * 60. Entry 6 at kBase + 300 is therefore expected as 22:18, and each entry has its own minute
// in the Time column.
constexpr int64_t kBase = 1700000000;  // 2023-11-14 22:13 UTC

// Formula payloads of the usual CSV-injection lists, and texts that must
// travel unchanged.
const std::vector<std::wstring>& Payloads() {
    // The function-local static lives until the program ends, so the reference handed out stays
    // valid. The order matters to the Python test, which picks neighbouring payloads by index for
    // the other fields of an entry.
    static const std::vector<std::wstring> p = {
        L"=cmd|' /C calc'!A0",
        L"=HYPERLINK(\"http://x.invalid\",\"klick\")",
        L"+1+2",
        L"-2+3",
        L"@SUM(1+1)*cmd|' /C calc'!A0",
        L"\t=1+2",
        L"\r=1+2",
        L"=1+2;=3+4",
        L"Grüße aus Köln 📷",
        L"Zeile\n=1+2",
    };
    return p;
}

// Builds one line of the log file. The JSON object does the escaping, which the payloads need: a
// raw line break inside a name would split the entry in two. The result is UTF-8 and ends in a
// newline, so calls can simply be appended to each other.
std::string AddLine(int id, int64_t ts, const std::wstring& rule, const std::wstring& name, const std::wstring& path,
                    const std::wstring& target, const wchar_t* action, const wchar_t* state,
                    const std::wstring& extra = L"") {
    korv::JsonValue o = korv::JsonValue::MakeObject();
    o.Set(L"op", korv::JsonValue::MakeString(L"add"));
    o.Set(L"id", korv::JsonValue::MakeNumber(id));
    // JSON numbers are doubles here; second counts of this size are far below 2^53 and so stay
    // exact.
    o.Set(L"ts", korv::JsonValue::MakeNumber(static_cast<double>(ts)));
    o.Set(L"rule", korv::JsonValue::MakeString(rule));
    o.Set(L"name", korv::JsonValue::MakeString(name));
    o.Set(L"path", korv::JsonValue::MakeString(path));
    o.Set(L"target", korv::JsonValue::MakeString(target));
    o.Set(L"action", korv::JsonValue::MakeString(action));
    o.Set(L"state", korv::JsonValue::MakeString(state));
    // An entry without an error text has no "err" key at all, rather than an empty one.
    if (!extra.empty()) o.Set(L"err", korv::JsonValue::MakeString(extra));
    return korv::WideToUtf8(o.ToString()) + "\n";
}

// Oldest first, as the file holds them. rule-1 was renamed from "Belege" to
// "Rechnungen"; rule-3 failed once.
std::string Fixture() {
    // The mix is chosen for the totals: entries 1, 3 and 6 are assigned and done, 2 is undone, 5
    // is a declined suggestion ("ignore") and 4 has failed. A new entry here shifts the row
    // numbers, totals and file lists expected further down.
    std::string text;
    text += AddLine(1, kBase, L"rule-1", L"Belege", L"C:\\Users\\u\\Downloads\\Steuer\\beleg-2023.pdf",
                    L"Büro › Dokumente", L"assign", L"done");
    text += AddLine(2, kBase + 60, L"rule-2", L"Fotos", L"C:\\Users\\u\\Desktop\\Urlaub.JPG", L"Bilder › Urlaub",
                    L"assign", L"undone");
    text += AddLine(3, kBase + 120, L"rule-1", L"Rechnungen", L"C:\\Users\\u\\Downloads\\rechnung-4711.pdf",
                    L"Büro › Dokumente", L"assign", L"done");
    text += AddLine(4, kBase + 180, L"rule-3", L"Archiv", L"C:\\Users\\u\\Desktop\\Größe.zip", L"D:\\Archiv", L"move",
                    L"failed", L"Zugriff verweigert");
    text += AddLine(5, kBase + 240, L"rule-2", L"Fotos", L"C:\\Users\\u\\Desktop\\Strand.jpg", L"Bilder › Urlaub",
                    L"ignore", L"done");
    text += R"({"op":"add","id":6,"ts":)" + std::to_string(kBase + 300) +
            R"(,"rule":"rule-1","name":"Rechnungen","path":"C:\\Users\\u\\Downloads\\Steuer\\Kontoauszug.pdf",)"
            R"("target":"B\u00fcro","action":"assign","state":"done","via":"suggestion"})"
            "\n";
    return text;
}

// Each test gets a fresh folder, log file and opened log. Run opens the real dialog on m_log and
// hands its window to a callback that plays the user, while message boxes land in m_boxes instead
// of on the screen.
class RuleLogDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The window class of the list view has to be registered before a dialog template that
        // uses it can be created.
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(korvtest::WriteBytes(m_dir / L"rulelog.jsonl", Fixture()));
        korv::RuleLogLimits limits;
        limits.days = 3650;
        // The current time is passed in as one hour after the first entry, so the entries' age
        // against the limit of 3650 days does not depend on the day the test runs.
        ASSERT_TRUE(m_log.Open(m_dir / L"rulelog.jsonl", limits, kBase + 3600));
        // Stops here if a fixture line was not taken in; the row numbers used by the tests would
        // mean nothing otherwise.
        ASSERT_EQ(m_log.Count(), 6u);
    }

    // Runs the dialog with `act` as the user.
    void Run(const std::function<void(HWND)>& act, fw::DialogSeam::Handlers handlers = {}) {
        // Replaces a modal handler the caller may have set: the user's part is passed as `act`. A
        // messageBox handler of the caller is kept, and the recording one steps in just when there
        // is none.
        handlers.modal = act;
        if (!handlers.messageBox)
            handlers.messageBox = [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
                // m_boxAnswer is read when the box comes up, not when Run starts, so `act` can
                // change the answer between two clicks.
                m_boxes.push_back({text, caption, type});
                return m_boxAnswer;
            };
        // The seam has to outlive the call below, since the handlers are used while the dialog is
        // open.
        fw::DialogSeam seam(handlers);
        korv::OpenRuleLogDialog(m_log, nullptr);
    }

    struct Box {
        std::wstring text;
        std::wstring caption;
        UINT type;
    };

    // Declared before m_log and so destroyed after it: the log object is gone before its folder
    // is.
    korvtest::TempDir m_dir;
    RuleLog m_log;
    std::vector<Box> m_boxes;
    int m_boxAnswer = IDYES;
    // Times in UTC whatever the machine's zone.
    korv::LocalZoneSeam m_utc{TIME_ZONE_INFORMATION{}};
    LanguageScope m_english{L"en"};
};

// Copies the list as text, top row first, with the cells in the order Time, File, Rule, Action,
// Target, Result. The copy can still be checked after the dialog has closed.
std::vector<std::vector<std::wstring>> Rows(HWND dialog) {
    fw::ListView list(dialog, korv::kRuleLogListId);
    std::vector<std::vector<std::wstring>> rows;
    for (int i = 0; i < list.Count(); ++i) {
        std::vector<std::wstring> row;
        for (int c = 0; c < 6; ++c)
            row.push_back(list.ItemText(i, c));
        rows.push_back(row);
    }
    return rows;
}

// `column` counts from 0 to 5 and is not checked; 1 gives the file names.
std::vector<std::wstring> Column(HWND dialog, int column) {
    std::vector<std::wstring> out;
    for (const auto& r : Rows(dialog))
        out.push_back(r[column]);
    return out;
}

std::wstring Totals(HWND dialog) { return fw::WindowText(GetDlgItem(dialog, korv::kRuleLogTotalsId)); }

// Index 0 stands for all rules, the rules follow from 1. CB_SETCURSEL does not notify the parent,
// so the CBN_SELCHANGE a user's choice would cause is sent by hand; without it the list would keep
// its old filter.
void ChooseRule(HWND dialog, int index) {
    HWND combo = GetDlgItem(dialog, korv::kRuleLogRuleFilterId);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(korv::kRuleLogRuleFilterId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void Search(HWND dialog, const std::wstring& text) {
    // Setting the text sends EN_CHANGE as typing does.
    SetWindowTextW(GetDlgItem(dialog, korv::kRuleLogSearchId), text.c_str());
}

using korvtest::Click;

std::vector<std::wstring> ComboEntries(HWND dialog) {
    fw::ComboBox combo(dialog, korv::kRuleLogRuleFilterId);
    std::vector<std::wstring> out;
    for (int i = 0; i < combo.Count(); ++i)
        out.push_back(combo.ItemText(i));
    return out;
}

// Builds the expected line from the same text resource as the dialog, with the numbers in the
// order shown, accepted, undone, declined. It checks the counts and their order, not the wording.
std::wstring TotalsText(int shown, int done, int undone, int declined) {
    return fw::FormatText(korv::Tr(1138), {std::to_wstring(shown), std::to_wstring(done), std::to_wstring(undone),
                                           std::to_wstring(declined)});
}

TEST_F(RuleLogDialog, ShowsTheLogNewestFirstWithItsTexts) {
    std::wstring title, exportText, clearText, closeText, cue;
    std::vector<std::wstring> headers;
    std::vector<std::vector<std::wstring>> rows;
    std::wstring totals;
    DWORD exStyle = 0;
    // The window exists just while the callback runs, so everything is copied into the locals
    // above and compared after Run has returned.
    Run([&](HWND d) {
        title = fw::WindowText(d);
        exportText = fw::WindowText(GetDlgItem(d, korv::kRuleLogExportId));
        clearText = fw::WindowText(GetDlgItem(d, korv::kRuleLogClearId));
        closeText = fw::WindowText(GetDlgItem(d, IDCANCEL));
        wchar_t banner[64] = {};
        // Unlike most text messages, EM_GETCUEBANNER takes the buffer in wParam and its size in
        // characters in lParam.
        SendMessageW(GetDlgItem(d, korv::kRuleLogSearchId), EM_GETCUEBANNER, reinterpret_cast<WPARAM>(banner), 64);
        cue = banner;
        HWND list = GetDlgItem(d, korv::kRuleLogListId);
        exStyle = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
        for (int c = 0; c < 6; ++c) {
            wchar_t text[64] = {};
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT;
            col.pszText = text;
            // The size counts characters, not bytes, and includes the closing null.
            col.cchTextMax = 64;
            SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
            headers.push_back(text);
        }
        rows = Rows(d);
        totals = Totals(d);
    });
    EXPECT_EQ(title, L"Rule log");
    EXPECT_EQ(exportText, L"Export …");
    EXPECT_EQ(clearText, L"Clear log …");
    EXPECT_EQ(closeText, L"Close");
    EXPECT_EQ(cue, L"File contains …");
    EXPECT_TRUE(exStyle & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(exStyle & LVS_EX_DOUBLEBUFFER);
    EXPECT_EQ(headers, (std::vector<std::wstring>{L"Time", L"File", L"Rule", L"Action", L"Target", L"Result"}));
    // With the newest entry on top, entry n sits in row 6 - n: row 0 is entry 6 and row 5 is entry
    // 1. The assert protects the fixed indexes below.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"2023-11-14 22:18", L"Kontoauszug.pdf", L"Rechnungen",
                                                  L"Assigned (suggestion)", L"Büro", L"done"}));
    EXPECT_EQ(rows[1][3], L"Suggestion declined");
    // A failed entry shows its "err" text behind the state in the Result column.
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{L"2023-11-14 22:16", L"Größe.zip", L"Archiv", L"Moved", L"D:\\Archiv",
                                                  L"failed: Zugriff verweigert"}));
    EXPECT_EQ(rows[4][5], L"undone");
    EXPECT_EQ(rows[5][1], L"beleg-2023.pdf");
    EXPECT_EQ(rows[5][2], L"Belege");  // the name the entry was written with
    // Accepted: 1, 3 and 6; undone: 2; declined: 5; the failed one counts in none.
    EXPECT_EQ(totals, TotalsText(6, 3, 1, 1));
}

TEST_F(RuleLogDialog, FiltersByRuleAndByAPieceOfThePath) {
    std::vector<std::wstring> combo;
    // One setting of both filters with the file names expected for it, newest first. The "URLAUB"
    // step also shows that just the path is searched: entry 5 has "Bilder › Urlaub" as its target,
    // yet Strand.jpg must not appear.
    struct Step {
        int rule;
        const wchar_t* search;
        std::vector<std::wstring> files;
    } steps[] = {
        {1, L"", {L"Kontoauszug.pdf", L"rechnung-4711.pdf", L"beleg-2023.pdf"}},  // renamed: older entries too
        {2, L"", {L"Strand.jpg", L"Urlaub.JPG"}},
        {3, L"", {L"Größe.zip"}},
        {0, L"URLAUB", {L"Urlaub.JPG"}},                            // other letter case
        {0, L"steuer\\", {L"Kontoauszug.pdf", L"beleg-2023.pdf"}},  // a folder name
        {0, L"GRÖSSE", {}},                                         // no folding beyond lower case
        {0, L"größe", {L"Größe.zip"}},
        {1, L"DOWNLOADS\\STEUER", {L"Kontoauszug.pdf", L"beleg-2023.pdf"}},
        {2, L"pdf", {}},
        {0,
         L"",
         {L"Kontoauszug.pdf", L"Strand.jpg", L"Größe.zip", L"rechnung-4711.pdf", L"Urlaub.JPG", L"beleg-2023.pdf"}},
    };
    std::vector<std::vector<std::wstring>> shown;
    std::vector<std::wstring> totals;
    std::vector<RuleLogFilter> filters;
    Run([&](HWND d) {
        combo = ComboEntries(d);
        // CurrentFilter belongs to the dialog class, so the object behind the window is needed;
        // the cast relies on `d` being the rule log dialog.
        auto* dialog = static_cast<korv::CRuleLogDlg*>(fw::Dialog::FromHwnd(d));
        for (const Step& s : steps) {
            // Each step sets both filters, so nothing is carried over from the step before. All
            // steps run in one open dialog, which also checks that a filter can be taken back.
            ChooseRule(d, s.rule);
            Search(d, s.search);
            shown.push_back(Column(d, 1));
            totals.push_back(Totals(d));
            filters.push_back(dialog->CurrentFilter());
        }
    });
    // Each rule once, under the name of its newest entry, newest rule first.
    EXPECT_EQ(combo, (std::vector<std::wstring>{L"All rules", L"Rechnungen", L"Fotos", L"Archiv"}));
    for (size_t i = 0; i < std::size(steps); ++i) {
        // For step 0 this means three files shown and the totals 3, 3, 1, 1; for "GRÖSSE" no file
        // and 0, 3, 1, 1. Just the first number follows the filter.
        EXPECT_EQ(shown[i], steps[i].files) << i;
        // The counts cover the whole log whatever the filter.
        EXPECT_EQ(totals[i], TotalsText(static_cast<int>(steps[i].files.size()), 3, 1, 1)) << i;
        // The search text reaches the filter as typed; ignoring letter case is left to the
        // matching.
        EXPECT_EQ(filters[i].search, steps[i].search);
        EXPECT_EQ(filters[i].from, 0);
        EXPECT_EQ(filters[i].to, 0);
        EXPECT_FALSE(filters[i].failedOnly);
        EXPECT_EQ(filters[i].maxCount, 0u);
    }
    // The filter carries the rule's id, not the name in the combo box. That is why choosing
    // "Rechnungen" also finds entry 1, written while the rule was called "Belege". "All rules" is
    // an empty id.
    EXPECT_EQ(filters[0].rule, L"rule-1");
    EXPECT_EQ(filters[3].rule, L"");
}

// The filters of the log that the dialog leaves unset, on the same fixture.
TEST_F(RuleLogDialog, TimeAndFailedOnlyFiltersOfTheLog) {
    // Both ends of the time range are included and 0 leaves an end open. From kBase + 60 to kBase
    // + 180 gives entries 4, 3 and 2, while starting one second later than entry 4, at kBase +
    // 181, leaves 6 and 5. Conditions combine: failedOnly with rule-1 finds nothing, as the failed
    // entry belongs to rule-3.
    struct Case {
        int64_t from;
        int64_t to;
        bool failedOnly;
        const wchar_t* rule;
        std::vector<int64_t> ids;
    } cases[] = {
        {kBase + 60, kBase + 180, false, L"", {4, 3, 2}},
        {kBase + 181, 0, false, L"", {6, 5}},
        {0, kBase, false, L"", {1}},
        {0, 0, true, L"", {4}},
        {0, 0, true, L"rule-1", {}},
        {kBase + 120, 0, false, L"rule-1", {6, 3}},
    };
    for (const Case& c : cases) {
        RuleLogFilter f;
        f.from = c.from;
        f.to = c.to;
        f.failedOnly = c.failedOnly;
        f.rule = c.rule;
        std::vector<int64_t> ids;
        // Query returns the newest entry first, so the order of the ids is checked along with the
        // selection.
        for (const RuleLogEntry& e : m_log.Query(f))
            ids.push_back(e.id);
        EXPECT_EQ(ids, c.ids) << c.from << " " << c.to;
    }
}

TEST_F(RuleLogDialog, ClearingAsksFirstAndKeepsTheRuleEntriesUntilReopened) {
    std::vector<std::wstring> comboAfter;
    size_t rowsAfterNo = 0;
    // 99 is a value the checks cannot accept, so a callback that did not get this far is noticed;
    // a start at 0 would look like a cleared list.
    size_t rowsAfterYes = 99;
    size_t rowsOfRule = 99;
    std::wstring totalsAfter;
    Run([&](HWND d) {
        m_boxAnswer = IDNO;
        Click(d, korv::kRuleLogClearId);
        rowsAfterNo = Rows(d).size();
        m_boxAnswer = IDYES;
        Click(d, korv::kRuleLogClearId);
        rowsAfterYes = Rows(d).size();
        totalsAfter = Totals(d);
        comboAfter = ComboEntries(d);
        // The rules stay in the combo box after clearing and can still be chosen; the choice must
        // give an empty list.
        ChooseRule(d, 2);
        rowsOfRule = Rows(d).size();
    });
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, L"Delete the entire rule log?");
    EXPECT_EQ(m_boxes[0].caption, L"Korvala");
    // The type packs buttons and icon into one number, so each part is masked out before it is
    // compared.
    EXPECT_EQ(m_boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(rowsAfterNo, 6u);
    EXPECT_EQ(rowsAfterYes, 0u);
    EXPECT_EQ(totalsAfter, TotalsText(0, 0, 0, 0));
    EXPECT_EQ(comboAfter.size(), 4u);
    EXPECT_EQ(rowsOfRule, 0u);
    EXPECT_EQ(m_log.Count(), 0u);
    EXPECT_EQ(korvtest::ReadBytes(m_dir / L"rulelog.jsonl"), "");

    std::vector<std::wstring> reopened;
    // A new dialog builds its combo box from the log as it is now, and with no entries just "All
    // rules" is left.
    Run([&](HWND d) { reopened = ComboEntries(d); });
    EXPECT_EQ(reopened, (std::vector<std::wstring>{L"All rules"}));
}

TEST_F(RuleLogDialog, ExportAsksForAFileAndWritesTheShownEntries) {
    const std::wstring target = m_dir / L"out.csv";
    std::optional<fw::FileDialogOptions> asked;
    fw::DialogSeam::Handlers handlers;
    // Stands in for the save dialog: it keeps the options for the checks and returns the path a
    // user would have picked. An empty optional would mean that the user cancelled.
    handlers.saveFile = [&](HWND owner, const fw::FileDialogOptions& o) -> std::optional<std::wstring> {
        EXPECT_NE(owner, nullptr);
        asked = o;
        return target;
    };
    Run(
        [&](HWND d) {
            // Rule 1 alone leaves entries 6, 3 and 1; "steuer" then drops entry 3, whose file lies
            // directly in Downloads. Two of six rows are left, so an export that ignored either
            // filter would show up in the bytes.
            ChooseRule(d, 1);
            Search(d, L"steuer");
            Click(d, korv::kRuleLogExportId);
        },
        handlers);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->defaultExtension, L"csv");
    // The proposed name is this German one although the dialog runs in English.
    EXPECT_EQ(asked->fileName, L"Regelprotokoll.csv");
    EXPECT_EQ(asked->filter, L"CSV (*.csv)|*.csv|*.*|*.*||");
    EXPECT_TRUE(asked->overwritePrompt);
    EXPECT_TRUE(m_boxes.empty());  // success shows nothing
    const std::string bytes = korvtest::ReadBytes(target);
    // Compared byte for byte: the UTF-8 mark, semicolons as separators and CRLF at each line end.
    // The File column holds the full path here, where the list shows just the file name.
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF"
              "Time;File;Rule;Action;Target;Result\r\n"
              "2023-11-14 22:18;C:\\Users\\u\\Downloads\\Steuer\\Kontoauszug.pdf;Rechnungen;Assigned (suggestion);"
              "B\xC3\xBC"
              "ro;done\r\n"
              "2023-11-14 22:13;C:\\Users\\u\\Downloads\\Steuer\\beleg-2023.pdf;Belege;Assigned;"
              "B\xC3\xBC"
              "ro \xE2\x80\xBA Dokumente;done\r\n");
    // No temporary file may be left next to the finished one.
    EXPECT_FALSE(korvtest::FileExists(target + L".tmp"));
}

TEST_F(RuleLogDialog, CancelledOrFailedExport) {
    fw::DialogSeam::Handlers cancel;
    // An empty optional is the user's Cancel, which must end the export without any message.
    cancel.saveFile = [](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> { return std::nullopt; };
    Run([&](HWND d) { Click(d, korv::kRuleLogExportId); }, cancel);
    EXPECT_TRUE(m_boxes.empty());

    // The file to replace stays as it was when the new one cannot be written.
    const std::wstring target = m_dir / L"alt.csv";
    ASSERT_TRUE(korvtest::WriteBytes(target, "alte Zeilen\r\n"));
    fw::DialogSeam::Handlers fail;
    fail.saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> { return target; };
    {
        // Held open by a program that lets nobody replace it.
        fw::UniqueHandle held(
            CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Without the lock the export would succeed and the checks below would test nothing.
        ASSERT_TRUE(held);
        Run([&](HWND d) { Click(d, korv::kRuleLogExportId); }, fail);
    }
    // The cancelled export added no box, so the single one here comes from the failed export.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, L"The file could not be saved.");
    EXPECT_EQ(m_boxes[0].caption, L"Korvala");
    EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    // The inner block has to end first: the handle shares nothing, so the file could not be opened
    // for reading while it is held.
    EXPECT_EQ(korvtest::ReadBytes(target), "alte Zeilen\r\n");
}

// The exported file read by Python's csv module on the host gives back the
// fields the dialog showed, and no cell starts as a formula.
TEST_F(RuleLogDialog, ExportedFileReadsBackThroughPython) {
    const std::wstring csvPath = m_dir / L"Regelprotokoll.csv";
    // Despite its name this is the host path of the folder. It is empty where there is no such
    // path, and the test is then skipped.
    const std::string hostCsv = korvtest::HostPathOf(m_dir.Path());
    if (hostCsv.empty() || !korv::PathExists(L"Z:\\usr\\bin\\python3"))
        GTEST_SKIP() << "needs Wine's host paths and /usr/bin/python3";

    // A log of payloads in every free text of an entry.
    korvtest::TempDir other;
    std::string text;
    const std::vector<std::wstring>& p = Payloads();
    // Each field takes a different payload. For i = 0 the rule name is p[0], the target p[1], the
    // error p[2] and the file name p[3]; the indexes wrap around at the end of the list. Every
    // third entry has failed, which brings its error text into the Result column.
    for (size_t i = 0; i < p.size(); ++i)
        text += AddLine(static_cast<int>(i + 1), kBase + static_cast<int64_t>(i) * 60, L"rule-" + std::to_wstring(i),
                        p[i], L"C:\\in\\" + p[(i + 3) % p.size()], p[(i + 1) % p.size()], i % 2 ? L"move" : L"assign",
                        i % 3 == 0 ? L"failed" : L"done", p[(i + 2) % p.size()]);
    ASSERT_TRUE(korvtest::WriteBytes(other / L"rulelog.jsonl", text));
    RuleLog log;
    korv::RuleLogLimits limits;
    limits.days = 3650;
    ASSERT_TRUE(log.Open(other / L"rulelog.jsonl", limits, kBase + 3600));
    ASSERT_EQ(log.Count(), p.size());

    std::vector<std::vector<std::wstring>> shown;
    fw::DialogSeam::Handlers handlers;
    handlers.saveFile = [&](HWND, const fw::FileDialogOptions&) -> std::optional<std::wstring> { return csvPath; };
    // The seam is set up directly because Run would open m_log. The rows are read before the
    // export, from the same open dialog, so both come from the same state.
    handlers.modal = [&](HWND d) {
        shown = Rows(d);
        Click(d, korv::kRuleLogExportId);
    };
    {
        fw::DialogSeam seam(handlers);
        korv::OpenRuleLogDialog(log, nullptr);
    }
    ASSERT_EQ(shown.size(), p.size());
    ASSERT_EQ(korvtest::ReadBytes(csvPath).substr(0, 3), "\xEF\xBB\xBF");

    const std::wstring script = m_dir / L"read.py";
    // "utf-8-sig" drops the mark, which would otherwise stick to the first header cell, and
    // newline='' keeps line breaks inside quoted cells as they are. The answer is written under
    // ".part" and then renamed, so once the ".json" file exists it is complete and the waiting
    // test cannot read half of it.
    korvtest::WriteBytes(script,
                         "import csv, json, os, sys\n"
                         "src = sys.argv[1]\n"
                         "with open(src, newline='', encoding='utf-8-sig') as f:\n"
                         "    rows = list(csv.reader(f, delimiter=';'))\n"
                         "with open(src + '.part', 'w', encoding='utf-8') as f:\n"
                         "    json.dump(rows, f)\n"
                         "os.replace(src + '.part', src + '.json')\n");
    ASSERT_TRUE(korvtest::StartHostPython(korvtest::HostPathOf(script), {korvtest::HostPathOf(csvPath)}));
    ASSERT_TRUE(korvtest::WaitForFile(csvPath + L".json", korvtest::kWaitLimitMs)) << "python3 gave no answer";
    std::wstring answer;
    ASSERT_TRUE(korv::ReadUtf8File(csvPath + L".json", answer));
    korv::JsonValue rows;
    ASSERT_TRUE(korv::JsonParse(answer, rows));
    // One row more than the list shows, for the header. A payload that broke out of its cell
    // through a line break would change this count.
    ASSERT_EQ(rows.Elements().size(), shown.size() + 1);
    const std::vector<std::wstring> header = {L"Time", L"File", L"Rule", L"Action", L"Target", L"Result"};
    // The unfiltered query has the same order as the unfiltered list, so entries[i - 1] and
    // shown[i - 1] are the same entry; row 0 of the file is the header.
    const std::vector<RuleLogEntry> entries = log.Query(RuleLogFilter());
    // True for texts whose first character can make a spreadsheet read the cell as a formula.
    // Later characters do not count: "Zeile\n=1+2" is not risky and has to come back unchanged.
    const auto risky = [](const std::wstring& s) {
        return !s.empty() && std::wstring(L"=+-@\t\r").find(s[0]) != std::wstring::npos;
    };
    for (size_t i = 0; i < rows.Elements().size(); ++i) {
        const auto& cells = rows.Elements()[i].Elements();
        ASSERT_EQ(cells.size(), 6u) << i;
        for (size_t k = 0; k < 6; ++k) {
            const std::wstring& cell = cells[k].AsString();
            EXPECT_FALSE(risky(cell)) << i << "," << k << " " << Narrow(cell);
            if (i == 0) {
                EXPECT_EQ(cell, header[k]);
                continue;
            }
            // The shown field, the full path in place of the file name.
            const std::wstring want = k == 1 ? entries[i - 1].path : shown[i - 1][k];
            // A risky text gets an apostrophe in front and is otherwise kept: "=1+2;=3+4" must
            // come back as "'=1+2;=3+4" in a single cell, its semicolon held by the quoting. Paths
            // begin with "C:\in\" and so take no apostrophe.
            EXPECT_EQ(cell, risky(want) ? L"'" + want : want) << i << "," << k;
        }
        if (i > 0) {
            // Ties the full path in the file to the bare file name in the list, even with payload
            // characters in the name.
            EXPECT_EQ(korv::FileNameOf(cells[1].AsString()), shown[i - 1][1]) << i;
        }
    }
}

}  // namespace
