// "new-entry-find": the new-entry dialog's find page over a snapshot of 5,000
// index entries, timed per typed character (CFindEntryPage::Refill: the word
// match, the rows deleted and inserted, the count line); the goal is 16 ms
// per character. Beside it the same with the repaint of the rows in view,
// whose icons come from a seam (the shell is not what is measured).
#include "Bench.h"

#include "core/FileUtil.h"
#include "dialogs/main/FindEntryPage.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/DialogSeam.h"
#include "fw/ShellIcon.h"
#include "fw/Win32.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills a snapshot with made-up entries, opens the real dialog on it through seams and types a
// query into it from the handler that gets the dialog's window. Each keystroke gives two samples,
// the refill alone and the refill with its repaint, and the samples are sorted for the median and
// the slowest. The seams must exist before the dialog runs and stay until it has closed.
constexpr int kEntries = 5000;

const wchar_t* const kMakers[] = {L"Microsoft", L"Adobe", L"Mozilla",  L"Corel",   L"Steam",
                                  L"Ubisoft",   L"Zoom",  L"VideoLAN", L"Notepad", L"Oracle"};
const wchar_t* const kProducts[] = {L"Word",   L"Excel",  L"Reader",  L"Firefox", L"Player",
                                    L"Editor", L"Studio", L"Manager", L"Viewer",  L"Setup"};

std::shared_ptr<const korv::EntryList> Snapshot() {
    auto entries = std::make_shared<korv::EntryList>();
    entries->reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        korv::FoundEntry e;
        // Maker and product step at different rates, so 100 pairs occur and each comes 50 times;
        // entry 3012 is "Adobe"'s neighbour "Mozilla Excel 3012".
        e.name = std::wstring(kMakers[i % 10]) + L" " + kProducts[(i / 10) % 10] + L" " + std::to_wstring(i);
        e.isLinkFile = true;
        // Every third entry, 1,667 of the 5,000, is not alwaysCopy and comes from the desktop.
        e.alwaysCopy = i % 3 != 0;
        e.source = e.alwaysCopy ? L"Startmenü" : L"Desktop";
        e.path = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\" + std::wstring(kMakers[i % 10]) +
                 L"\\" + e.name + L".lnk";
        // In lower case like the query typed below.
        e.searchText = korv::ToLower(e.name);
        entries->push_back(std::move(e));
    }
    return entries;
}

void RunFind() {
    const std::shared_ptr<const korv::EntryList> snapshot = Snapshot();
    const std::wstring typed = L"microsoft word 30";
    // The 17 characters are typed one by one and then deleted one by one down to an empty field.
    // That makes 34 queries a round and 102 keystrokes in three rounds, and each round starts from
    // the unfiltered list.
    std::vector<std::wstring> queries;
    for (size_t n = 1; n <= typed.size(); ++n)
        queries.push_back(typed.substr(0, n));
    for (size_t n = typed.size(); n-- > 0;)
        queries.push_back(typed.substr(0, n));

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    korv::EntrySnapshotSeam source([&snapshot] { return snapshot; });
    fw::SystemIconIndexSeam icons([](const std::wstring&) { return 0; });
    std::vector<double> perKey;
    std::vector<double> withPaint;
    fw::DialogSeam::Handlers handlers;
    handlers.modal = [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, korv::kFindListId);
        // Paints what opening the dialog left invalid, so that it is not charged to the first
        // keystroke.
        UpdateWindow(list);
        for (int round = 0; round < 3; ++round) {
            for (const std::wstring& q : queries) {
                // Setting the text sends its message directly, so the refill that the change sets
                // off is over when the call returns.
                const double refill =
                    korvbench::TimeOnce([&] { SetDlgItemTextW(dialog, korv::kFindQueryId, q.c_str()); });
                // UpdateWindow paints the invalid part at once instead of leaving it to the
                // message loop.
                const double painted = korvbench::TimeOnce([&] { UpdateWindow(list); });
                perKey.push_back(refill);
                withPaint.push_back(refill + painted);
            }
        }
    };
    fw::DialogSeam seam(handlers);
    const double opened = korvbench::TimeOnce([] {
        korv::CNewEntryDlg dialog(L"C:\\korvbench-links-unused", nullptr, L"");
        dialog.Run();
    });
    // No samples means that the handler never got a dialog.
    if (perKey.empty()) {
        std::printf("the new-entry dialog did not open\n");
        return;
    }
    // Each list is sorted by itself. With 102 samples the median is index 51, the upper of the two
    // middle ones.
    std::sort(perKey.begin(), perKey.end());
    std::sort(withPaint.begin(), withPaint.end());
    std::printf("CNewEntryDlg over %d entries: opened, searched and closed in %.0f ms\n", kEntries, opened * 1000.0);
    std::printf(
        "CFindEntryPage::Refill per typed character (%zu keystrokes): median %.1f ms, slowest %.1f ms "
        "(goal: 16 ms)\n",
        perKey.size(), perKey[perKey.size() / 2] * 1000.0, perKey.back() * 1000.0);
    std::printf(
        "CFindEntryPage per typed character with the repaint of the rows in view: median %.1f ms, slowest %.1f ms\n",
        withPaint[withPaint.size() / 2] * 1000.0, withPaint.back() * 1000.0);
}

}  // namespace

static korvbench::Register findReg(L"new-entry-find", &RunFind);
