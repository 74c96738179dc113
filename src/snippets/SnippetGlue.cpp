/*
 * Flattens the snippets of the areas into lists of entries and leads both ways of choosing one,
 * picker and typed shortcut, to InsertSnippet. For expansion, the position in m_expansion is the
 * link: InstallHook hands the shortcuts over in that order, and OnExpand uses the index of a match
 * to find the entry again. The picker builds a fresh list on each call and does not touch
 * m_expansion.
 */
#include "snippets/SnippetGlue.h"

#include "core/FileUtil.h"
#include "core/Log.h"
#include "snippets/ExpansionMessage.h"
#include "snippets/PasteTarget.h"
#include "snippets/SnippetInsertion.h"
#include "snippets/SnippetPopup.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kSnippetsKind[] = L"snippets";

}  // namespace

std::vector<SnippetEntry> CollectSnippetEntries(const std::vector<AreaCfg>& areas, bool shortcutsOnly) {
    std::vector<SnippetEntry> entries;
    for (const AreaCfg& area : areas) {
        if (area.kind != kSnippetsKind) continue;
        const std::wstring mode = area.snippetMode == L"type" ? L"type" : L"paste";
        // Clamped before the cast: -1 would otherwise become 4294967295 seconds.
        const uint32_t clearSeconds = static_cast<uint32_t>(std::max(0, area.snippetClearSec));
        for (Snippet& s : ParseSnippetText(area.snippetText)) {
            if (shortcutsOnly && s.shortcut.empty()) continue;
            entries.push_back({std::move(s), mode, clearSeconds});
        }
    }
    return entries;
}

std::vector<std::wstring> SplitExcludedPrograms(const std::wstring& text) {
    std::vector<std::wstring> programs;
    for (const std::wstring& line : SplitAt(text, L'\n')) {
        // A line of nothing but CR and spaces ends here, so the search for the start below does
        // find a character. "  a.exe \r" gives stop 6 and start 2, hence 5 characters: "a.exe".
        const size_t stop = line.find_last_not_of(L"\r ");
        if (stop == std::wstring::npos) continue;
        const size_t start = line.find_first_not_of(L' ');
        programs.push_back(line.substr(start, stop + 1 - start));
    }
    return programs;
}

SnippetGlue::SnippetGlue(ExpanderSystem system) : m_expander(std::make_unique<SnippetExpander>(std::move(system))) {}

void SnippetGlue::ShowPicker(HWND owner, const Config& config, bool otherDialogOpen) {
    if (m_pickerOpen || otherDialogOpen) return;
    const std::vector<SnippetEntry> entries = CollectSnippetEntries(config.areas, false);
    // Taken before the popup runs, because the popup itself can change which window has the
    // foreground.
    const HWND target = GetPasteTarget();
    POINT cursor{};
    GetCursorPos(&cursor);

    std::vector<Snippet> snippets;
    snippets.reserve(entries.size());
    // Copied in the same order, so the index the popup returns also fits `entries`, which still
    // holds the mode and the clear time.
    for (const SnippetEntry& e : entries)
        snippets.push_back(e.snippet);
    // Set while Run is busy, so a hotkey that arrives meanwhile returns at the top of ShowPicker.
    m_pickerOpen = true;
    CSnippetPopup popup(std::move(snippets), cursor, owner);
    const INT_PTR result = popup.Run();
    m_pickerOpen = false;

    const int32_t chosen = popup.ChosenIndex();
    if (result != IDOK || chosen < 0 || static_cast<size_t>(chosen) >= entries.size()) return;
    const SnippetEntry& e = entries[static_cast<size_t>(chosen)];
    // Nothing was typed for a picked snippet, so there are 0 characters to erase.
    InsertSnippet(owner, target, e.mode, e.snippet, e.clearSeconds, 0);
}

void SnippetGlue::InstallHook(HWND owner, UINT message, const Config& config) {
    if (!owner) return;
    std::vector<SnippetEntry> expansion;
    if (config.snippetExpand) expansion = CollectSnippetEntries(config.areas, true);
    // Expansion is switched off or no snippet has a shortcut. With the list emptied, a match still
    // on its way fails the index check in OnExpand.
    if (expansion.empty()) {
        m_expansion.clear();
        m_excluded.clear();
        m_expander->Stop();
        return;
    }
    std::vector<std::wstring> excluded = SplitExcludedPrograms(config.snippetExpandExclude);
    // Every save of the configuration comes here: an unchanged list keeps the
    // hook as it is, so that a match on its way stays current.
    if (m_expander->IsRunning() && expansion == m_expansion && excluded == m_excluded) return;
    m_expansion = std::move(expansion);
    m_excluded = std::move(excluded);
    // One shortcut for each entry, with none skipped or reordered, or the index of a match would
    // point at another snippet.
    std::vector<std::wstring> shortcuts;
    shortcuts.reserve(m_expansion.size());
    for (const SnippetEntry& e : m_expansion)
        shortcuts.push_back(e.snippet.shortcut);
    m_expander->SetExcludedPrograms(m_excluded);
    m_expander->SetShortcuts(shortcuts);
    // The lists are set before the start, so the hook does not begin with old ones. After a failed
    // start IsRunning stays false, so the next InstallHook tries again even with an unchanged
    // list.
    if (!m_expander->IsRunning() && !m_expander->Start(owner, message))
        Log::Write(Log::kWarn, L"Textbaustein-Kuerzel: Tastaturhook nicht installierbar");
}

int SnippetGlue::OnExpand(HWND owner, LPARAM token) {
    return HandleSnippetExpansion(*m_expander, token, [&](const SnippetMatch& match, const InsertGuard& guard) {
        if (match.index < 0 || static_cast<size_t>(match.index) >= m_expansion.size()) return kInsertCancelled;
        // A copy: the list may be rebuilt while a variables dialog runs.
        const SnippetEntry entry = m_expansion[static_cast<size_t>(match.index)];
        // The match length becomes the number of characters to erase, so it has to fit this entry:
        // a shortcut of 4 units erases 4. The end key is not counted, since the hook swallowed it.
        if (static_cast<size_t>(match.length) != entry.snippet.shortcut.size()) return kInsertCancelled;
        // The window it was typed into, never whichever has the foreground by now.
        return InsertSnippet(owner, match.window, entry.mode, entry.snippet, entry.clearSeconds,
                             static_cast<uint32_t>(match.length), guard);
    });
}

void SnippetGlue::Stop() { m_expander->Stop(); }

}  // namespace korv
