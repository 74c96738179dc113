// The program-entry index at the scale of a crowded Start menu.
// "entry-scan": ScanEntryRoots over a Start menu of 5,000 real shortcuts in
// 50 folders (down to four levels) and a desktop of 200 entries, a quarter
// of whose names the Start menu has too.
// "entry-match": MatchesAllWords of one query over 5,000 entries, for
// queries of one, two and three words that hit many, few or none.
#include "Bench.h"
#include "support/TempDir.h"
#include "BenchNotes.h"

#include "core/FileUtil.h"
#include "dialogs/main/EntryMatch.h"
#include "dialogs/main/EntryScan.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "fw/Win32.h"

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times the program-entry scan on real shortcut files and the word matching on names held in
// memory. For the scan, MakePlaces writes one shortcut through COM, copies it under thousands of
// names into two folder trees and hands back the roots to scan. Both benches draw their names from
// ProgramName, which depends on the index alone, so every run works on the same data.
constexpr int kShortcuts = 5000;
constexpr int kFolders = 50;
constexpr int kDesktopEntries = 200;
constexpr int kEntries = 5000;

const wchar_t* const kWords[] = {L"Microsoft", L"Word",  L"Excel", L"Studio", L"Editor", L"Player",  L"Manager",
                                 L"Tools",     L"Cloud", L"Photo", L"Viewer", L"Update", L"Setup",   L"Center",
                                 L"Pro",       L"Lite",  L"Game",  L"Music",  L"Notes",  L"Terminal"};

// The second word moves on by one every 20 names: 0 gives "Microsoft Tools 0" and 21 gives "Word
// Cloud 21". Word pairs come round again, but the number at the end keeps every name distinct.
std::wstring ProgramName(int i) {
    return std::wstring(kWords[i % 20]) + L" " + kWords[(i / 20 + 7) % 20] + L" " + std::to_wstring(i);
}

// COM must already be initialized on the calling thread; RunScan sees to that.
bool SaveShortcut(const std::wstring& path, const std::wstring& target) {
    fw::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return false;
    link->SetPath(target.c_str());
    fw::ComPtr<IPersistFile> file;
    return SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) &&
           SUCCEEDED(file->Save(path.c_str(), TRUE));
}

// Folder i sits i % 4 levels below the Start menu's root.
std::wstring StartMenuFolder(const std::wstring& root, int i) {
    // The loop body runs i % 4 + 1 times: folder 4 is the single level "Gruppe 4-0", while folder
    // 7 ends at "Gruppe 7-3", four levels down. The index in each name keeps the branches apart.
    std::wstring folder = root;
    for (int level = 0; level <= i % 4; ++level)
        folder += L"\\Gruppe " + std::to_wstring(i) + L"-" + std::to_wstring(level);
    return folder;
}

bool MakePlaces(const std::wstring& base, std::vector<korv::EntryRoot>& roots) {
    const std::wstring desktop = base + L"\\Desktop";
    const std::wstring programs = base + L"\\Programs";
    // Lies beside the two roots and not inside them, so the scan does not meet it.
    const std::wstring model = base + L"\\model.lnk";
    if (!korv::EnsureDirectory(desktop) || !korv::EnsureDirectory(programs)) return false;
    if (!SaveShortcut(model, L"C:\\Windows\\notepad.exe")) return false;
    for (int f = 0; f < kFolders; ++f) {
        const std::wstring folder = StartMenuFolder(programs, f);
        if (!korv::EnsureDirectory(folder)) return false;
        // Starting at f and stepping by 50 gives each index to exactly one folder, 100 per folder:
        // folder 3 gets 3, 53 and so on up to 4953.
        for (int i = f; i < kShortcuts; i += kFolders)
            if (!CopyFileW(model.c_str(), (folder + L"\\" + ProgramName(i) + L".lnk").c_str(), FALSE)) return false;
    }
    for (int i = 0; i < kDesktopEntries; ++i) {
        // Every fourth desktop shortcut has a Start-menu name.
        const std::wstring name = i % 4 == 0 ? ProgramName(i * 7) : L"Desktop " + std::to_wstring(i);
        // The 50 shared names use indices up to 196 * 7 = 1372, well below 5000, so each has a
        // twin in the Start menu tree.
        if (!CopyFileW(model.c_str(), (desktop + L"\\" + name + L".lnk").c_str(), FALSE)) return false;
    }
    // Set only once every file exists; after a failure the list stays as the caller passed it.
    roots = {{desktop, L"Desktop", false, false, false}, {programs, L"Startmenü", true, true, true}};
    return true;
}

void RunScan() {
    // Declared first so that COM is ready before the first shortcut is made and is released last.
    fw::ComScope com;
    const korvtest::TempDir temp;
    const std::wstring& base = temp.Path();
    std::vector<korv::EntryRoot> roots;
    bool ok = !base.empty();
    const double made = korvbench::TimeOnce([&] { ok = ok && MakePlaces(base, roots); });
    std::printf("%d shortcuts in %d folders and %d desktop entries made in %.1f s\n", kShortcuts, kFolders,
                kDesktopEntries, made);
    if (ok) {
        size_t found = 0;
        // Only the scan is timed. The rate below divides by the 5,200 entries made, not by the
        // smaller number left after de-duplication.
        const double best = korvbench::BestSeconds(3, [&] { found = korv::ScanEntryRoots(roots, 6).size(); });
        std::printf("ScanEntryRoots %zu entries after de-duplication: %.0f entries/s (%.1f ms, best of 3)\n", found,
                    (kShortcuts + kDesktopEntries) / best, best * 1000.0);
    } else {
        std::printf("cannot make the places\n");
    }
}

void RunMatch() {
    std::vector<std::wstring> names;
    names.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        names.push_back(ProgramName(i));
    // The queries differ in word count, letter case and hits; "zzz" occurs in no name, so it
    // measures a pure miss.
    const wchar_t* const queries[] = {L"word", L"STUDIO pro", L"micro word 12", L"zzz", L"e", L""};
    for (const wchar_t* query : queries) {
        size_t hits = 0;
        const double best = korvbench::BestSeconds(20, [&] {
            // Reset in every round, or the count would add up over all 20.
            hits = 0;
            for (const std::wstring& name : names)
                hits += korv::MatchesAllWords(name, query) ? 1 : 0;
        });
        std::printf(
            "MatchesAllWords \"%ls\" over %d entries: %.2f ms per query (%.0f entries/s, best of 20; %zu hits)\n",
            query, kEntries, best * 1000.0, kEntries / best, hits);
    }
}

}  // namespace

static korvbench::Register scanReg(L"entry-scan", &RunScan);
static korvbench::Register matchReg(L"entry-match", &RunMatch);
