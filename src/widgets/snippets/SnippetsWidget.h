// The widget of a snippets area: its snippets as a scrolling list of rows
// and sections, a search box (4003) and a keyword box (4004) above it. A
// click inserts a snippet into the program that had the foreground, which
// keeps it (the click does not activate the area outside the search row);
// the row shows "Copied" or "Inserted" until timer 93. The snippets live only
// in the record's `snippetText`; rows are rebuilt at every paint.
#pragma once

#include "areahost/SearchEdit.h"
#include "fw/Controls.h"
#include "widgets/Widget.h"
#include "widgets/snippets/SnippetList.h"

#include <string>
#include <vector>

namespace korv {

class SnippetsWidget final : public Widget {
public:
    explicit SnippetsWidget(WidgetHost& host) : m_host(host) {}
    ~SnippetsWidget() override;

    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    void OnLayout(const RECT& body) override;
    bool OnTimer(UINT_PTR id) override;
    bool OnAreaMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnMouse(UINT msg, POINT client, UINT keys) override;
    bool OnWheel(int delta, POINT client) override;
    void OnMouseLeave() override;
    bool KeepsForeground(UINT hitTest, POINT client) const override;
    bool WantsHandCursor(POINT client) override;
    void FillMenuFacts(WidgetMenuFacts& facts, POINT client) override;
    bool OnMenuCommand(UINT id) override;
    bool OnControl(int id, int code) override;
    void AppendHints(std::vector<WidgetHint>& hints) const override;
    void OnSettingsApplied(const AreaCfg& edited) override;
    void OnLanguageChanged() override;

    void PaintSnippets(HDC dc, const RECT& body, COLORREF text, COLORREF background, COLORREF accent);
    void BuildSnippetList();
    void LayoutSnippetControls(const RECT& body, bool show);
    int SnippetItemHitTest(POINT client) const;
    void InsertSnippetItem(int snippet);
    void SnippetItemCommand(int snippet, UINT command);
    void ToggleSnippetGroup(const std::wstring& key);
    void OnSnippetSearchChange();
    void OnSnippetKeywordChange();
    // False for another kind of area and for a full one.
    bool AddSnippetFromText(const std::wstring& title, const std::wstring& text);

    // What the tests read.
    const std::vector<SnippetListRow>& Rows() const { return m_list.rows; }
    const std::vector<RECT>& RowRects() const { return m_rowRects; }
    const std::wstring& SearchText() const { return m_search; }
    const std::wstring& KeywordFilter() const { return m_keywordFilter; }
    int ScrollOffset() const { return m_scroll; }
    int MaxScroll() const { return m_maxScroll; }
    int HoverRow() const { return m_hover; }
    int PressedRow() const { return m_pressed; }
    int FeedbackSnippet() const { return m_feedback; }
    bool FeedbackInserted() const { return m_feedbackInserted; }
    RECT SearchRowRect() const { return m_searchRow; }
    HWND SearchEditWindow() const { return m_edit.Hwnd(); }
    HWND KeywordBoxWindow() const { return m_keywordBox.Hwnd(); }

private:
    void Press(POINT client);
    void Release(POINT client);
    void ClearSearch();
    void DestroyControls();
    void PlaceControl(HWND control, const RECT& r, bool show);

    WidgetHost& m_host;
    SnippetList m_list;
    std::vector<RECT> m_rowRects;
    std::wstring m_search;
    std::wstring m_keywordFilter;
    std::vector<std::wstring> m_loadedKeywords;
    RECT m_searchRow{};
    int m_scroll = 0;
    int m_maxScroll = 0;
    int m_hover = -1;
    int m_pressed = -1;
    HWND m_pasteTarget = nullptr;
    int m_feedback = -1;
    bool m_feedbackInserted = false;
    // The snippet of the row the context menu opened on.
    int m_menuSnippet = -1;
    CSearchEdit m_edit;
    fw::ComboBox m_keywordBox;
};

}  // namespace korv
