// The search over a desktop of many placed items.
// "search-dialog": the real search dialog over 20,000 rows, timed per typed
// character (search, list refill and the repaint of the visible rows); the
// goal is 16 ms per character. Beside it the search of the rows alone, what
// one keystroke costs in the list's notifications and messages (counted in a
// pass of its own, untimed), and the repaint of the list's frame.
// "search-rows": BuildSearchRows over 20,000 existing files in 40 areas of
// two configurations and a desktop folder of 200 entries.
// "search-open": the search command over those and 10,000 notes in four notes
// areas, until the dialog has answered its first typed character (goal 100
// ms), as it was (rows and notes read on the UI thread before the dialog) and
// as it is (the dialog opens on what is ready, the rest joins it).
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "app/SearchRows.h"
#include "app/SearchSources.h"
#include "BenchHost.h"
#include "notes/store/NoteIndex.h"
#include "core/FileUtil.h"
#include "dialogs/main/SearchDlg.h"
#include "fw/DialogSeam.h"
#include "fw/ShellIcon.h"
#include "fw/Win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kAreas = 40;
constexpr int kDesktopEntries = 200;

// ItemName indexes these tables with % 10, % 10 and % 5, so their lengths must stay 10, 10 and 5,
// or the divisors must change too.
const wchar_t* const kKinds[] = {L"Rechnung",     L"Angebot", L"Vertrag", L"Protokoll", L"Foto",
                                 L"Präsentation", L"Notiz",   L"Bericht", L"Tabelle",   L"Brief"};
const wchar_t* const kClients[] = {L"Müller", L"Schäfer",   L"Öztürk", L"Weiß",  L"Berger",
                                   L"Krämer", L"Lindqvist", L"Dubois", L"Nowak", L"García"};
const wchar_t* const kEndings[] = {L".pdf", L".docx", L".xlsx", L".jpg", L".lnk"};

std::wstring ItemName(int i) {
    // Kind and year both follow i % 10, so every "Rechnung" carries 2015. Item 1234 becomes "Foto
    // Weiß 2019-1234.lnk"; the running number keeps names unique.
    return std::wstring(kKinds[i % 10]) + L" " + kClients[(i / 10) % 10] + L" " + std::to_wstring(2015 + i % 10) +
           L"-" + std::to_wstring(i) + kEndings[i % 5];
}

std::vector<korv::SearchItem> SearchRows() {
    std::vector<korv::SearchItem> rows;
    rows.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
        const std::wstring name = ItemName(i);
        const std::wstring area = L"Bereich " + std::to_wstring(i % kAreas);
        // The fields go by position: title, path, place, area id, note id, snippet. The last two
        // are empty for files and filled only in NoteRows.
        rows.push_back(korv::SearchItem{
            name, L"C:\\Users\\Anna\\Documents\\Projekte\\Kunde " + std::to_wstring(i % 97) + L"\\" + name,
            L"Arbeit \u203A " + area, L"area-" + std::to_wstring(i % kAreas), L"", L""});
    }
    return rows;
}

// What one keystroke costs in messages: the list's notifications to the
// dialog by kind (custom draw by stage) and the messages the list handles.
struct MessageCounts {
    long getDispInfo = 0;
    long drawPrePaint = 0;
    long drawItem = 0;
    long drawSubItem = 0;
    long drawPostPaint = 0;
    long otherNotify = 0;
    long listMessages = 0;
    long listPaints = 0;
    long listFramePaints = 0;
    // Raised only in the two sums, where it is the divisor for PrintCounts; it stays 0 in the
    // counters that the window procedures write to.
    size_t keystrokes = 0;
};

// Watches the dialog without changing it: each message goes on to DefSubclassProc. data is the
// address of the caller's counters, so they must live until the subclass is removed.
LRESULT CALLBACK CountDialogMessages(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto& counts = *reinterpret_cast<MessageCounts*>(data);
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    // lp points to an NMHDR only for WM_NOTIFY, so the message is tested before the pointer is
    // read.
    if (msg == WM_NOTIFY && header && header->idFrom == korv::kSearchListId) {
        if (header->code == LVN_GETDISPINFOW) {
            ++counts.getDispInfo;
        } else if (header->code == NM_CUSTOMDRAW) {
            const DWORD stage = reinterpret_cast<const NMCUSTOMDRAW*>(lp)->dwDrawStage;
            // Whole-control stages are compared as exact values, item stages by their bit. A
            // subitem stage carries the item bit too, so it must be tested first or it would count
            // as an item.
            if (stage == CDDS_PREPAINT)
                ++counts.drawPrePaint;
            else if (stage == CDDS_POSTPAINT)
                ++counts.drawPostPaint;
            else if (stage & CDDS_SUBITEM)
                ++counts.drawSubItem;
            else if (stage & CDDS_ITEM)
                ++counts.drawItem;
        } else {
            ++counts.otherNotify;
        }
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Counts each message the list gets, sent or posted; paints and frame paints are counted again on
// their own, so they are part of listMessages and not extra to it.
LRESULT CALLBACK CountListMessages(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto& counts = *reinterpret_cast<MessageCounts*>(data);
    ++counts.listMessages;
    if (msg == WM_PAINT) ++counts.listPaints;
    if (msg == WM_NCPAINT) ++counts.listFramePaints;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void PrintCounts(const char* what, const MessageCounts& c) {
    // Without a keystroke of this kind there is nothing to report, and the averages below would
    // divide by zero.
    if (c.keystrokes == 0) return;
    const double n = static_cast<double>(c.keystrokes);
    std::printf(
        "  per keystroke that %s the row count (%zu): LVN_GETDISPINFO %.1f, NM_CUSTOMDRAW prepaint %.1f item %.1f "
        "subitem %.1f postpaint %.1f, other notifications %.1f; messages to the list %.1f (WM_PAINT %.1f, "
        "WM_NCPAINT %.1f)\n",
        what, c.keystrokes, c.getDispInfo / n, c.drawPrePaint / n, c.drawItem / n, c.drawSubItem / n,
        c.drawPostPaint / n, c.otherNotify / n, c.listMessages / n, c.listPaints / n, c.listFramePaints / n);
}

// Measures the search alone first, then opens the real dialog. All typing happens in the modal
// handler, which fills the vectors and counts that are sorted and printed after the dialog has
// closed.
void RunDialog() {
    const std::vector<korv::SearchItem> rows = SearchRows();
    // What a user types, one character at a time, then takes back.
    const std::wstring typed = L"rechnung muller 2019";
    std::vector<std::wstring> queries;
    for (size_t n = 1; n <= typed.size(); ++n)
        queries.push_back(typed.substr(0, n));
    // The test lowers n before the body runs, so lengths go from 19 down to 0. With the 20
    // prefixes above that makes 40 queries, and ending on the empty one gives the next round the
    // same start.
    for (size_t n = typed.size(); n-- > 0;)
        queries.push_back(typed.substr(0, n));

    korv::SearchResults results(rows);
    // Ranges from the empty query to "zzz", which occurs in none of the generated names, to show
    // how the cost varies with the number of matches.
    for (const wchar_t* query : {L"", L"r", L"rechnung", L"rechnung muller 2019", L"zzz"}) {
        const double best = korvbench::BestSeconds(20, [&] { results.Search(query, {}); });
        std::printf("SearchResults \"%ls\" over %d rows: %.2f ms (best of 20; %zu matches)\n", query, kItems,
                    best * 1000.0, results.Matches());
    }

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // The shell's icon look-ups, counted and timed.
    int iconLookups = 0;
    double iconSeconds = 0;
    // Takes the place of the dialog's own icon look-up and asks the shell itself, so the real cost
    // stays in the keystroke times and can also be shown separately.
    fw::SystemIconIndexSeam icons([&](const std::wstring& path) {
        int index = -1;
        iconSeconds += korvbench::TimeOnce([&] {
            SHFILEINFOW info{};
            // The rows' paths are made up and the shell is asked about the path itself, so the
            // call can fail; index then stays -1.
            if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
                index = info.iIcon;
        });
        ++iconLookups;
        return index;
    });
    std::vector<double> perKey;
    std::vector<double> withPaint;
    std::vector<double> between;
    MessageCounts keptCount;
    MessageCounts changedCount;
    double framePaint = 0;
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, korv::kSearchListId);
        // Paints the freshly opened list now, so that the first keystroke is not charged for it.
        UpdateWindow(list);
        for (int round = 0; round < 3; ++round) {
            for (const std::wstring& q : queries) {
                // Setting the text makes the edit control notify the dialog before the call
                // returns, so work done in that notification falls inside this time.
                const double search =
                    korvbench::TimeOnce([&] { SetDlgItemTextW(dialog, korv::kSearchQueryId, q.c_str()); });
                // Sends WM_PAINT straight away if part of the list is invalid, instead of leaving
                // it to the message loop, so the repaint can be timed by itself.
                const double painted = korvbench::TimeOnce([&] { UpdateWindow(list); });
                perKey.push_back(search);
                // Kept as a sum because that is what the user waits for. Both vectors grow
                // together, to 3 * 40 = 120 values.
                withPaint.push_back(search + painted);
                // What the dialog left for later (the icons of the rest of
                // the rows in view) runs between two keystrokes, each part
                // timed as a keystroke would be.
                for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
                    // The repaint that a handled message causes belongs to its cost, so
                    // UpdateWindow is inside the timed part.
                    const double later = korvbench::TimeOnce([&] {
                        TranslateMessage(&msg);
                        DispatchMessageW(&msg);
                        UpdateWindow(list);
                    });
                    between.push_back(later);
                }
            }
        }
        // The same keystrokes once more, untimed, counting what each costs.
        MessageCounts counts;
        // Both procedures write to the same counters. They are installed only after the timed
        // rounds, so counting does not slow the measured keystrokes.
        SetWindowSubclass(dialog, CountDialogMessages, 1, reinterpret_cast<DWORD_PTR>(&counts));
        SetWindowSubclass(list, CountListMessages, 1, reinterpret_cast<DWORD_PTR>(&counts));
        for (const std::wstring& q : queries) {
            const LRESULT rowsBefore = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
            // Starting from zero for each keystroke also drops what the message loop at the end of
            // the previous turn added.
            counts = MessageCounts{};
            SetDlgItemTextW(dialog, korv::kSearchQueryId, q.c_str());
            UpdateWindow(list);
            // Sorts the keystroke into one of two sums by whether the list has as many rows as
            // before, since a changed row count can cost other messages than a mere refresh.
            const bool kept = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == rowsBefore;
            MessageCounts& sum = kept ? keptCount : changedCount;
            // Added field by field: a new counter in MessageCounts needs a line here and a place
            // in PrintCounts, or it will not show up.
            sum.getDispInfo += counts.getDispInfo;
            sum.drawPrePaint += counts.drawPrePaint;
            sum.drawItem += counts.drawItem;
            sum.drawSubItem += counts.drawSubItem;
            sum.drawPostPaint += counts.drawPostPaint;
            sum.otherNotify += counts.otherNotify;
            sum.listMessages += counts.listMessages;
            sum.listPaints += counts.listPaints;
            sum.listFramePaints += counts.listFramePaints;
            ++sum.keystrokes;
            // Drains the queue after the sums are taken, so deferred work is done before the next
            // keystroke but not charged to this one.
            for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        // Both subclasses hold the address of counts, a local of this handler, so they must go
        // before it does and before the dialog is closed.
        RemoveWindowSubclass(list, CountListMessages, 1);
        RemoveWindowSubclass(dialog, CountDialogMessages, 1);
        // The list's frame (border and scroll bar), as when a scroll bar
        // comes or goes.
        framePaint = korvbench::BestSeconds(10, [&] {
            RedrawWindow(list, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
            // A wParam of 1 stands for the whole frame instead of a region. Sent directly, the
            // message is handled within the timed call.
            SendMessageW(list, WM_NCPAINT, 1, 0);
            // RDW_FRAME works only together with RDW_INVALIDATE, which marks the client area as
            // well; validating it here keeps a repaint of the rows out of the next round.
            ValidateRect(list, nullptr);
        });
        // Closes the dialog as the user would, so that Run returns to the code below.
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    fw::DialogSeam seam(handlers);
    double opened = 0;
    {
        // Spans the whole life of the dialog, including the three timed rounds, the counting pass
        // and the frame repaints, so it is no measure of opening alone.
        opened = korvbench::TimeOnce([&] {
            korv::CSearchDlg dialog(rows, {}, nullptr, {});
            dialog.Run();
        });
    }
    std::sort(perKey.begin(), perKey.end());
    std::sort(withPaint.begin(), withPaint.end());
    // Empty only if the handler never ran. The check protects the index and back() calls below,
    // for withPaint too, as it has the same length.
    if (perKey.empty()) {
        std::printf("the search dialog did not open\n");
        return;
    }
    std::printf("CSearchDlg over %d rows: opened, searched and closed in %.0f ms\n", kItems, opened * 1000.0);
    // After sorting, the middle element is the median; with 120 values that is index 60, the upper
    // of the two middle ones.
    std::printf(
        "CSearchDlg per typed character (%zu keystrokes), search and refill: median %.1f ms, slowest %.1f ms "
        "(goal: 16 ms)\n",
        perKey.size(), perKey[perKey.size() / 2] * 1000.0, perKey.back() * 1000.0);
    std::printf(
        "CSearchDlg per typed character with the repaint of the rows in view: median %.1f ms, slowest %.1f ms "
        "(goal: slowest 16 ms)\n",
        withPaint[withPaint.size() / 2] * 1000.0, withPaint.back() * 1000.0);
    PrintCounts("keeps", keptCount);
    PrintCounts("changes", changedCount);
    std::printf("  the list's frame painted (WM_NCPAINT): %.2f ms (best of 10)\n", framePaint * 1000.0);
    std::printf("  the shell's icon look-ups while typing: %d, %.1f ms in all\n", iconLookups, iconSeconds * 1000.0);
    std::sort(between.begin(), between.end());
    // Unlike the keystroke times this vector may be empty, when nothing was left in the queue.
    if (!between.empty())
        std::printf("  messages handled between keystrokes: %zu, slowest %.1f ms\n", between.size(),
                    between.back() * 1000.0);
}

// The items of every area of both configurations.
std::vector<std::wstring> AllItems(const korv::Config& config) {
    std::vector<std::wstring> all;
    // Reads profiles[1] unchecked, so the config must have been filled by MakeItems, which sets up
    // two profiles.
    for (const std::vector<korv::AreaCfg>* areas : {&config.areas, &config.profiles[1].areas})
        for (const korv::AreaCfg& area : *areas)
            for (const korv::AreaTab& tab : area.tabs)
                all.insert(all.end(), tab.items.begin(), tab.items.end());
    return all;
}

// The files of the areas and of the desktop, made by the host's Python where
// it can (Wine compares each new name with the whole folder), and the
// configuration that holds them.
bool MakeItems(const std::wstring& base, const std::wstring& desktop, korv::Config& config) {
    config.profiles = {korv::Profile{L"p1", L"Arbeit", {}, {}}, korv::Profile{L"p2", L"Privat", {}, {}}};
    // The areas of the active profile live in config.areas and those of the other one in
    // profiles[1].areas; profiles[0].areas stays empty.
    config.activeProfile = L"p1";
    std::wstring names;
    for (int a = 0; a < kAreas; ++a) {
        korv::AreaCfg area;
        area.id = L"area-" + std::to_wstring(a);
        area.title = L"Bereich " + std::to_wstring(a);
        area.tabs.resize(2);
        const std::wstring folder = base + L"\\Bereich " + std::to_wstring(a);
        // Stepping by kAreas gives each area 500 of the 20,000 items, and i / kAreas % 2 deals
        // them out in turn to its two tabs, 250 each. Item 1234 lands in area 34, tab 0, as 1234 /
        // 40 = 30.
        for (int i = a; i < kItems; i += kAreas) {
            area.tabs[static_cast<size_t>(i / kAreas % 2)].items.push_back(folder + L"\\" + ItemName(i));
            // Paths relative to base and with forward slashes, as the Python script joins them to
            // the host's path.
            names += L"Bereich " + std::to_wstring(a) + L"/" + ItemName(i) + L"\n";
        }
        (a % 2 == 0 ? config.areas : config.profiles[1].areas).push_back(std::move(area));
    }
    // The folder name is fixed here, so desktop has to be base\Desktop, as both callers pass it.
    for (int i = 0; i < kDesktopEntries; ++i)
        names += L"Desktop/Desktop " + std::to_wstring(i) + L".txt\n";
    const std::wstring list = base + L"\\names.txt";
    const std::string host = korvbench::HostPathUnderWine(base);
    // An empty host path means there is no host to ask, and the files are made below. The list
    // must be written before the script that reads it is run.
    if (!host.empty() && korv::WriteFileAtomic(list, names) &&
        korvbench::RunHostPython(L"base=args[0]\n"
                                 L"for line in open(args[1],encoding='utf-8').read().splitlines():\n"
                                 L" p=os.path.join(base,line);os.makedirs(os.path.dirname(p),exist_ok=True)\n"
                                 L" open(p,'w').write('x')\n"
                                 // What RunHostPython appends goes after the loop.
                                 L"done=1",
                                 {host, korvbench::HostPathUnderWine(list)})) {
        // Wine may see the host's new names a little later.
        const std::vector<std::wstring> all = AllItems(config);
        // Looks again every 50 ms until each item is visible. After 60,000 ms of sleeping it gives
        // up and falls through to writing the files itself.
        for (int waited = 0; waited < 60000; waited += 50) {
            if (std::all_of(all.begin(), all.end(), [](const std::wstring& p) { return korv::PathExists(p); }))
                return true;
            Sleep(50);
        }
    }
    // The way without host Python, and the fallback after it. Once ok is false, the && stops
    // further writes and the caller gets false.
    bool ok = korv::EnsureDirectory(desktop);
    for (const std::wstring& path : AllItems(config))
        ok = ok && korv::EnsureDirectory(korv::ParentDirOf(path)) && korv::WriteFileAtomic(path, L"x");
    for (int i = 0; i < kDesktopEntries && ok; ++i)
        ok = korv::WriteFileAtomic(desktop + L"\\Desktop " + std::to_wstring(i) + L".txt", L"x");
    return ok;
}

void RunRows() {
    const korvtest::TempDir temp;
    const std::wstring& base = temp.Path();
    const std::wstring desktop = base + L"\\Desktop";
    korv::Config config;
    bool ok = false;
    // MakeItems fills config as well as the disk, so it has to come before BuildSearchRows; its
    // time is reported but is not part of the benchmark figure.
    const double made = korvbench::TimeOnce([&] { ok = MakeItems(base, desktop, config); });
    std::printf("%d files in %d areas and %d desktop entries made in %.1f s\n", kItems, kAreas, kDesktopEntries, made);
    if (ok) {
        size_t rows = 0;
        // Only the number of rows is kept, so each of the three rounds builds the full result and
        // frees it again within the time.
        const double best = korvbench::BestSeconds(3, [&] { rows = korv::BuildSearchRows(config, {desktop}).size(); });
        std::printf("BuildSearchRows: %zu rows in %.1f ms (%.0f rows/s, best of 3)\n", rows, best * 1000.0,
                    rows / best);
    } else {
        std::printf("cannot make the files\n");
    }
}

constexpr int kNoteAreas = 4;
constexpr int kNotesPerArea = 2500;

std::vector<korv::SearchItem> NoteRows(const std::vector<korv::NoteSearchHit>& hits) {
    std::vector<korv::SearchItem> rows;
    // Here the note id and the snippet are set, unlike in the file rows; the place shown is the
    // same for every note.
    for (const korv::NoteSearchHit& hit : hits)
        rows.push_back(
            korv::SearchItem{hit.title, hit.path, L"Arbeit \u203A Notizen", hit.areaId, hit.noteId, hit.snippet});
    return rows;
}

// Opens the dialog and answers the first typed character; the seconds from
// `t0` to that answer.
double FirstAnswer(korv::CSearchDlg& dialog, std::chrono::steady_clock::time_point t0) {
    // Stays -1 if the dialog never runs the handler, so a negative time in the report means there
    // was no answer.
    double answered = -1;
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [&](HWND window) {
        SetDlgItemTextW(window, korv::kSearchQueryId, L"r");
        UpdateWindow(GetDlgItem(window, korv::kSearchListId));
        // Taken after the list has been painted and before the dialog is closed. As t0 comes from
        // the caller, the work done before the dialog is included.
        answered = korvbench::SecondsSince(t0);
        SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
    };
    fw::DialogSeam seam(handlers);
    dialog.Run();
    return answered;
}

void RunOpen() {
    const korvtest::TempDir temp;
    const std::wstring& base = temp.Path();
    const std::wstring desktop = base + L"\\Desktop";
    const std::wstring notes = base + L"\\Notes";
    korv::Config config;
    bool ok = MakeItems(base, desktop, config);
    std::vector<std::pair<std::wstring, std::wstring>> areas;
    for (int a = 0; a < kNoteAreas && ok; ++a) {
        // Each area is an id with its folder; the same pairs later go to NoteIndex and to
        // KeepNotes, so both ways read the same notes.
        areas.emplace_back(L"notes-" + std::to_wstring(a), notes + L"\\notes-" + std::to_wstring(a));
        ok = korvbench::WriteNoteFiles(areas.back().second, kNotesPerArea, 0);
    }
    if (!ok) {
        std::printf("cannot make the files\n");
        return;
    }
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // Answers -1 for every path, which keeps the shell's icon look-ups out of this comparison.
    fw::SystemIconIndexSeam icons([](const std::wstring&) { return -1; });

    // As it was: the notes read cold and the rows built before the dialog.
    {
        const auto t0 = std::chrono::steady_clock::now();
        // Declared before the dialog because the search callback refers to it. Both end with this
        // block, so the second way starts without them.
        korv::NoteIndex index;
        for (const auto& [id, folder] : areas)
            index.IndexFolder(id, folder);
        const double notesRead = korvbench::SecondsSince(t0);
        std::vector<korv::SearchItem> rows = korv::BuildSearchRows(config, {desktop});
        // The clock runs on from t0, so the time for the notes is subtracted to get the rows
        // alone.
        const double rowsBuilt = korvbench::SecondsSince(t0) - notesRead;
        korv::CSearchDlg dialog(std::move(rows), {}, nullptr,
                                [&](const std::wstring& q) { return NoteRows(index.Search(q, 300)); });
        const double first = FirstAnswer(dialog, t0);
        std::printf(
            "as it was: first typed character answered %.0f ms after the command (notes read %.0f ms, "
            "rows built %.0f ms, on the UI thread)\n",
            first * 1000, notesRead * 1000, rowsBuilt * 1000);
    }

    // As it is: the dialog opens on what is ready, at the first search of a
    // session, with the notes still being read since the start.
    korv::SearchSources sources;
    // Called before the clock starts, as at the start of a session; the same call after t0 is the
    // one that belongs to the search command.
    sources.KeepNotes(notes, areas);
    const auto t0 = std::chrono::steady_clock::now();
    sources.KeepNotes(notes, areas);
    // The snapshot is taken within the measured time, before the dialog opens, so its cost is part
    // of the first answer.
    sources.RebuildRows(korv::TakeSearchSnapshot(config, {desktop}));
    // Rows() may still be empty at this point, which is why the loop below tests it; the dialog is
    // built with whatever is there.
    korv::CSearchDlg dialog(sources.Rows(), {}, nullptr,
                            [&](const std::wstring& q) { return NoteRows(sources.SearchNotes(q, 300)); });
    // Attached once the dialog exists and before it runs, so that what becomes ready later can
    // join it.
    sources.Attach(&dialog);
    const double first = FirstAnswer(dialog, t0);
    double rowsJoined = -1;
    // Keeps handling messages while the sources work, for at most 120 seconds after t0. The dialog
    // has closed by now, but its object is still attached.
    for (MSG msg; sources.Busy() && korvbench::SecondsSince(t0) < 120;) {
        if (rowsJoined < 0 && sources.Rows()) rowsJoined = korvbench::SecondsSince(t0);
        // Waits for a message but no longer than 20 ms, so Rows() and Busy() are looked at again
        // even when the queue is quiet. This also limits how exact rowsJoined is.
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0)
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
    }
    // The sources may finish between the check in the loop and the test of Busy(), so the rows are
    // looked for once more.
    if (rowsJoined < 0 && sources.Rows()) rowsJoined = korvbench::SecondsSince(t0);
    const double ready = korvbench::SecondsSince(t0);
    // Detached while the dialog object still exists, so the sources do not keep a pointer to it.
    sources.Attach(nullptr);
    std::printf(
        "as it is: first typed character answered %.0f ms after the command (goal 100 ms); rows ready "
        "after %.0f ms, every note after %.0f ms, in the background\n",
        first * 1000, rowsJoined * 1000, ready * 1000);
    const auto t1 = std::chrono::steady_clock::now();
    // Repeats the steps of the command with sources that have already done their work, timed from
    // t1, to show what a later search in the same session costs.
    sources.KeepNotes(notes, areas);
    sources.RebuildRows(korv::TakeSearchSnapshot(config, {desktop}));
    korv::CSearchDlg again(sources.Rows(), {}, nullptr,
                           [&](const std::wstring& q) { return NoteRows(sources.SearchNotes(q, 300)); });
    std::printf("the next search: first typed character answered %.0f ms after the command\n",
                FirstAnswer(again, t1) * 1000);
    // Called while the temporary folder and the configuration still exist, as both were declared
    // earlier and outlive the sources.
    sources.Stop();
}

}  // namespace

// Three names, so that the quick dialog run can be started without the two that first have to make
// thousands of files.
static korvbench::Register dialogReg(L"search-dialog", &RunDialog);
static korvbench::Register rowsReg(L"search-rows", &RunRows);
static korvbench::Register openReg(L"search-open", &RunOpen);
