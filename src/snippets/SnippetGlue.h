// The snippets of all snippets areas outside their own areas: the picker on
// the snippet hotkey, and text expansion, whose hook reports a typed shortcut
// that is then replaced by its snippet. The main window owns one and forwards
// to it; everything runs on the UI thread, the hook thread only posts.
#pragma once

#include "core/config/Config.h"
#include "core/config/Snippet.h"
#include "fw/Win32.h"
#include "snippets/SnippetExpander.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

// A snippet with the way its area inserts it outside the area.
struct SnippetEntry {
    Snippet snippet;
    std::wstring mode;  // "type" when the area's snippetMode is "type", else "paste"
    uint32_t clearSeconds = 0;
    bool operator==(const SnippetEntry&) const = default;
};

// The snippets of every snippets area, areas in list order (hidden ones too)
// and each area's snippets in order; with `shortcutsOnly` those with a shortcut.
std::vector<SnippetEntry> CollectSnippetEntries(const std::vector<AreaCfg>& areas, bool shortcutsOnly);
// One program per line; trailing CR and spaces, then leading spaces removed;
// empty lines dropped.
std::vector<std::wstring> SplitExcludedPrograms(const std::wstring& text);

class SnippetGlue {
public:
    explicit SnippetGlue(ExpanderSystem system = {});
    SnippetGlue(const SnippetGlue&) = delete;
    SnippetGlue& operator=(const SnippetGlue&) = delete;

    // Opens the picker over the foreground program and inserts the chosen
    // snippet there; nothing while a picker or `otherDialogOpen` is open.
    void ShowPicker(HWND owner, const Config& config, bool otherDialogOpen);
    // Rebuilds the expansion list and hands it to the hook, which is started
    // (posting `message` to the owner) or stopped; a running hook keeps its
    // thread, and its lists when nothing changed.
    void InstallHook(HWND owner, UINT message, const Config& config);
    // The hook's message (its token in lParam): the typed shortcut replaced by
    // its snippet when the match still holds; otherwise the end key comes back.
    // InsertSnippet's result, kInsertCancelled when nothing was inserted, -1
    // for a token the hook did not issue.
    int OnExpand(HWND owner, LPARAM token);
    void Stop();

    const std::vector<SnippetEntry>& ExpansionList() const { return m_expansion; }
    SnippetExpander& Expander() { return *m_expander; }
    bool PickerOpen() const { return m_pickerOpen; }

private:
    std::unique_ptr<SnippetExpander> m_expander;
    std::vector<SnippetEntry> m_expansion;
    std::vector<std::wstring> m_excluded;  // as last handed to the expander
    bool m_pickerOpen = false;
};

}  // namespace korv
