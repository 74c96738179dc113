// The Content page of a text-snippets area: the snippet titles on the left,
// the fields of the selected snippet on the right with a live preview, the
// list operations, placeholders and HTML tags for the text, import and export
// of snippet files, the click action and the clipboard clearing delay. The
// page works on its own list; only Apply writes the record.
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/Snippet.h"
#include "dialogs/area/AreaPage.h"
#include "fw/Controls.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kSnippetCfgDialog = IDD_SNIPPET_CFG;
constexpr int kSnippetCfgListLabelId = 1457;
constexpr int kSnippetCfgTextId = 1458;
constexpr int kSnippetCfgListId = 1900;
constexpr int kSnippetCfgNewId = 1901;
constexpr int kSnippetCfgDuplicateId = 1902;
constexpr int kSnippetCfgDeleteId = 1903;
constexpr int kSnippetCfgUpId = 1904;
constexpr int kSnippetCfgDownId = 1905;
constexpr int kSnippetCfgTitleId = 1906;
constexpr int kSnippetCfgGroupId = 1907;
constexpr int kSnippetCfgShortcutId = 1908;
constexpr int kSnippetCfgFavoriteId = 1909;
constexpr int kSnippetCfgProtectedId = 1910;
constexpr int kSnippetCfgTextLabelId = 1911;
constexpr int kSnippetCfgPlaceholderId = 1912;
constexpr int kSnippetCfgPreviewLabelId = 1913;
constexpr int kSnippetCfgPreviewId = 1914;
constexpr int kSnippetCfgModeLabelId = 1915;
constexpr int kSnippetCfgModeId = 1916;
constexpr int kSnippetCfgTitleLabelId = 1917;
constexpr int kSnippetCfgGroupLabelId = 1918;
constexpr int kSnippetCfgShortcutLabelId = 1919;
constexpr int kSnippetCfgFileId = 1920;
constexpr int kSnippetCfgClearLabelId = 1921;
constexpr int kSnippetCfgClearId = 1922;
constexpr int kSnippetCfgHtmlId = 1923;
constexpr int kSnippetCfgBoldId = 1924;
constexpr int kSnippetCfgItalicId = 1925;
constexpr int kSnippetCfgUnderlineId = 1926;
constexpr int kSnippetCfgKeywordsLabelId = 1927;
constexpr int kSnippetCfgKeywordsId = 1928;

constexpr int kSnippetFieldChars = 200;

// Commands of the file menu.
constexpr UINT kSnippetFileImport = 1;
constexpr UINT kSnippetFileExportAll = 2;
constexpr UINT kSnippetFileExportGroup = 3;
// Command ids of the duplicate question's task dialog.
constexpr int kSnippetImportReplace = 101;
constexpr int kSnippetImportSkip = 102;
constexpr int kSnippetImportKeepBoth = 103;

// The placeholder menu's entries; command n inserts entry n - 1.
extern const wchar_t* const kSnippetPlaceholders[13];

class CSnippetCfgDlg : public CAreaPage {
public:
    explicit CSnippetCfgDlg(AreaCfg& record);

    // Validates the working list and writes it, the click action and the
    // clearing delay into the record; false after a message, with the
    // snippet concerned selected and the record unchanged.
    bool Apply();

    const std::vector<Snippet>& Snippets() const { return m_snippets; }
    int CurrentIndex() const { return m_current; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    bool HasCurrent() const { return m_current >= 0 && static_cast<size_t>(m_current) < m_snippets.size(); }
    Snippet& Current() { return m_snippets[static_cast<size_t>(m_current)]; }
    static std::wstring RowText(const Snippet& snippet);

    void FillSnippetList();
    void SelectSnippet(int index);
    void ShowCurrentSnippet();
    // groupFromList: the group is the chosen entry of the group list when
    // there is one (its edit field does not hold it yet).
    void StoreEditorFields(bool groupFromList = false);
    void UpdateTagButtons();
    void UpdatePreview();

    void OnFieldChange();
    void OnGroupSelChange();
    void OnHtmlToggle();
    void OnSelectSnippet(const NMLISTVIEW& change);
    void OnNewSnippet();
    void OnDuplicateSnippet();
    void OnDeleteSnippet();
    void MoveSnippet(int step);
    // The focus to the text, its selection kept.
    void FocusText();
    void WrapSelectionInTag(const wchar_t* open, const wchar_t* close);
    void OnPlaceholderMenu();
    void OnFileMenu();
    void ImportSnippets();
    void ExportSnippets(bool groupOnly);
    // Where the duplicate question leads: a merge mode, or -1 to import nothing.
    int AskImportMode(int found, int duplicates);

    HWND Owner() const;
    POINT BelowButton(int id) const;

    AreaCfg& m_record;
    bool m_filling = false;
    int m_current = -1;
    std::vector<Snippet> m_snippets;
    fw::ListView m_list;
    fw::ComboBox m_groups;
    fw::ComboBox m_modes;
    fw::EditBox m_text;
};

}  // namespace korv
