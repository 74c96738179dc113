/*
 * Sorts program entries into kinds by a keyword table and matches texts against search words.
 * ClassifyEntry lower-cases the name and the folder part of the path, then walks the table from
 * the top until a step hits. Searching has two halves: SearchWords turns a query into lower-case
 * words, and ContainsAllWords looks them up in a text that must already be in lower case.
 * MatchesAllWords joins both halves for a text in its original case. No state is kept between
 * calls.
 */
#include "dialogs/main/EntryMatch.h"

#include "core/FileUtil.h"

#include <cwctype>
#include <initializer_list>

namespace korv {

namespace {

// Part hits anywhere in the text. Word needs the keyword to stand free, so "base" does not hit
// "database".
enum class Test { Part, Word };
enum class Text { Name, Folder };

// Keywords must be written in lower case: they are compared with lower-cased text and are not
// converted themselves. The folder keywords start with a backslash, which ties them to the start
// of a folder name: "\games" hits "d:\games\x" but not "d:\mygames".
struct ClassStep {
    Text text;
    Test test;
    std::initializer_list<const wchar_t*> keywords;
    int result;
};

// The first step with a hit decides; the order matters (an uninstaller of a
// game is no game).
const ClassStep kClassSteps[] = {
    {Text::Name,
     Test::Part,
     {L"deinstall", L"uninstall", L"readme", L"lies mich", L"release notes", L"website", L"webseite", L"handbuch",
      L"lizenz", L"licence", L"license", L"dokumentation", L"documentation"},
     kEntryNone},
    {Text::Name, Test::Word, {L"hilfe", L"help", L"manual", L"updater"}, kEntryNone},
    {Text::Name,
     Test::Part,
     {L"steam", L"epic games", L"gog galaxy", L"battle.net", L"ubisoft connect", L"uplay", L"minecraft", L"riot client",
      L"league of legends", L"valorant", L"solitaire", L"minesweeper", L"mahjong", L"rockstar games", L"playnite",
      L"xbox"},
     kEntryGame},
    {Text::Name, Test::Word, {L"ea app", L"origin", L"itch"}, kEntryGame},
    {Text::Folder, Test::Part, {L"\\spiele", L"\\games", L"\\gaming"}, kEntryGame},
    {Text::Name,
     Test::Part,
     {L"task-manager",
      L"taskmanager",
      L"task manager",
      L"terminal",
      L"eingabeaufforderung",
      L"command prompt",
      L"powershell",
      L"einstellungen",
      L"systemsteuerung",
      L"control panel",
      L"geräte-manager",
      L"device manager",
      L"ressourcenmonitor",
      L"resource monitor",
      L"ereignisanzeige",
      L"event viewer",
      L"computerverwaltung",
      L"computer management",
      L"registrierungs-editor",
      L"registry editor",
      L"systeminformation",
      L"system information",
      L"datenträger",
      L"defragment",
      L"windows-sicherheit",
      L"windows security",
      L"msconfig",
      L"systemkonfiguration",
      L"überwachung",
      L"performance monitor",
      L"task-planung",
      L"task scheduler",
      L"remotedesktop",
      L"remote desktop"},
     kEntryWindowsTool},
    {Text::Name, Test::Word, {L"settings", L"dienste", L"services", L"disk"}, kEntryWindowsTool},
    {Text::Name,
     Test::Part,
     {L"powerpoint", L"outlook", L"onenote", L"microsoft 365", L"office", L"wordpad", L"rechner", L"calculator",
      L"thunderbird", L"acrobat", L"adobe reader", L"foxit", L"sumatra", L"notepad", L"kalender", L"calendar"},
     kEntryOffice},
    {Text::Name,
     Test::Word,
     {L"word", L"excel", L"access", L"publisher", L"visio", L"project", L"writer", L"calc", L"impress", L"base",
      L"draw", L"math", L"wps", L"editor", L"teams", L"onedrive", L"mail"},
     kEntryOffice},
    {Text::Folder, Test::Part, {L"\\libreoffice", L"\\microsoft office", L"\\openoffice"}, kEntryOffice},
    {Text::Folder,
     Test::Part,
     {L"\\windows-verwaltungsprogramme", L"\\windows administrative tools", L"\\verwaltung", L"\\administrative tools",
      L"\\windows-tools", L"\\windows tools", L"\\windows system", L"\\windows-system", L"\\windows powershell",
      L"\\system tools"},
     kEntryWindowsTool},
};

// Blanks, hyphens, dots and underscores count as word boundaries, so "help" stands free in
// "help-center".
bool IsWordChar(wchar_t c) { return std::iswalnum(c) != 0; }

// The keyword where neither neighbour is a letter or digit.
bool ContainsWord(const std::wstring& text, const std::wstring& word) {
    // A hit inside a longer word does not end the search. For "word" in "wordpad word", the hit at
    // 0 is followed by "p" and fails; the next one at 8 runs to the end of the text and succeeds.
    for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + 1)) {
        const bool freeBefore = at == 0 || !IsWordChar(text[at - 1]);
        const size_t after = at + word.size();
        const bool freeAfter = after >= text.size() || !IsWordChar(text[after]);
        if (freeBefore && freeAfter) return true;
    }
    return false;
}

bool StepHits(const ClassStep& step, const std::wstring& text) {
    for (const wchar_t* keyword : step.keywords) {
        if (step.test == Test::Part ? text.find(keyword) != std::wstring::npos : ContainsWord(text, keyword))
            return true;
    }
    return false;
}

}  // namespace

// Folder steps stand between name steps, so the place can outweigh the name: "Editor" in
// "c:\games" becomes a game before the office keyword "editor" is reached.
int ClassifyEntry(const std::wstring& name, const std::wstring& path) {
    const std::wstring n = ToLower(name);
    // The last path component is cut off so that a file's own name cannot trigger a folder step.
    // Without a backslash the folder text is empty and no folder keyword hits it.
    const size_t slash = path.rfind(L'\\');
    const std::wstring d = slash == std::wstring::npos ? std::wstring() : ToLower(path.substr(0, slash));
    for (const ClassStep& step : kClassSteps)
        if (StepHits(step, step.text == Text::Name ? n : d)) return step.result;
    return kEntryNone;
}

std::vector<std::wstring> SearchWords(const std::wstring& text) {
    std::vector<std::wstring> words;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of(L" \t", start);
        const size_t stop = end == std::wstring::npos ? text.size() : end;
        // Blanks in a row give stop == start and thus no empty word. An empty word would be found
        // in every text.
        if (stop > start) words.push_back(ToLower(text.substr(start, stop - start)));
        start = stop + 1;
    }
    return words;
}

// An empty word list yields true, which is how an empty search field comes to show the whole
// index.
bool ContainsAllWords(const std::wstring& text, const std::vector<std::wstring>& words) {
    for (const std::wstring& word : words)
        if (text.find(word) == std::wstring::npos) return false;
    return true;
}

bool MatchesAllWords(const std::wstring& text, const std::wstring& query) {
    const std::vector<std::wstring> words = SearchWords(query);
    if (words.empty()) return true;
    return ContainsAllWords(ToLower(text), words);
}

}  // namespace korv
