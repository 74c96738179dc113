// The search over the items of every area, the desktop's entries and the
// notes, as the user types. Files are opened here; notes are handed back to
// the caller as note-open requests, read after the dialog has ended. It opens
// on the rows that are ready; rows and notes that come later join it.
#pragma once

#include "dialogs/main/SearchItem.h"
#include "dialogs/main/SearchResults.h"
#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

constexpr int kSearchDialog = IDD_SEARCH;
constexpr int kSearchQueryLabelId = 1590;
constexpr int kSearchQueryId = 1591;
constexpr int kSearchListId = 1592;
constexpr int kSearchCountId = 1593;
constexpr int kSearchShowAreaId = 1594;
constexpr int kSearchOpenFolderId = 1595;

using SearchShowArea = std::function<void(const std::wstring& areaId)>;

class CSearchDlg : public fw::Dialog {
public:
    // Shell icons looked up for one drawing of the list; the rows beyond wait
    // for the next round, so a keystroke's repaint stays short.
    static constexpr int kIconsPerPass = 6;
    static constexpr UINT kMsgMoreIcons = WM_APP + 1;

    CSearchDlg(std::vector<SearchItem> items, SearchShowArea showArea, HWND parent, SearchMoreResults moreResults);
    CSearchDlg(std::shared_ptr<const SearchRowSet> rows, SearchShowArea showArea, HWND parent,
               SearchMoreResults moreResults);

    // IDOK after Open, else IDCANCEL.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::vector<NoteOpenRequest>& NoteOpenRequests() const { return m_noteRequests; }
    const SearchResults& Results() const { return m_results; }

    // The search of the query edit's text; runs on every change of it.
    void Search();
    // Rows that came after the dialog opened: the query runs again over them.
    void JoinRows(std::shared_ptr<const SearchRowSet> rows);
    // What the more-results function gives has changed: the query runs again,
    // and the list is refilled only when what it shows differs.
    void MoreResultsChanged();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // The list, the count line and the buttons for the last search.
    void ShowResults();
    void FillList();
    // The rows that the list shows, by what they show.
    std::vector<std::wstring> ShownKeys() const;
    // What rows 0 up to `rows` show: texts and icon source.
    std::vector<std::wstring> ShownLooks(size_t rows) const;
    void UpdateButtons() const;
    void OnShowArea() const;
    void OnOpenFolder() const;
    INT_PTR OnNotify(const NMHDR& header);
    // The first selected row when it is a shown row, else -1.
    int FirstSelectedRow() const;
    int IconOfRow(size_t row);
    // The texts and icon of a row that the list draws.
    void FillRowInfo(LVITEMW& item);

    HWND m_parent;
    SearchResults m_results;
    SearchShowArea m_showArea;
    SearchMoreResults m_moreResults;
    std::wstring m_query;
    std::vector<NoteOpenRequest> m_noteRequests;
    // The shell's icon per item, looked up when a row is first drawn:
    // kIconUnknown until then.
    std::vector<int> m_itemIcons;
    std::vector<int> m_noteIcons;
    int m_iconBudget = kIconsPerPass;
    bool m_moreIconsPosted = false;
    // What the rows from the top to a page beyond show, as of the last
    // refill: a refill that shows the same there draws nothing again.
    std::vector<std::wstring> m_topRows;
    // While the list is refilled its selection changes say nothing yet.
    bool m_refilling = false;
    fw::ListView m_list;
};

}  // namespace korv
