// The new-entry dialog's page that finds programs, documents, folders and
// Start-menu or apps-folder entries in the program-entry index by words and
// turns the chosen rows into items: a desktop shortcut as itself, anything
// else as a shortcut or copy of its own in the target folder.
#pragma once

#include "dialogs/main/EntryIndex.h"
#include "dialogs/main/NewEntryPage.h"
#include "fw/Controls.h"
#include "fw/Seam.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {

constexpr int kFindLabelId = 1597;
constexpr int kFindQueryId = 1598;
constexpr int kFindListId = 1599;
constexpr int kFindCountId = 1600;
constexpr int kFindOwnShortcutId = 1601;
constexpr size_t kMaxFindRows = 500;

// Where the page takes its snapshot of the index from; the program's index
// when no seam is in scope.
using EntrySnapshotSource = std::function<std::shared_ptr<const EntryList>()>;
using EntrySnapshotSeam = fw::Seam<EntrySnapshotSource, struct EntrySnapshotTag>;

class CFindEntryPage : public INewEntryPage {
public:
    std::wstring Title() const override;
    std::vector<int> ControlIds() const override;
    void InitControls(CNewEntryDlg& dialog) override;
    void OnShow(CNewEntryDlg& dialog) override;
    bool OnCommand(CNewEntryDlg& dialog, int id, int code) override;
    bool OnNotify(CNewEntryDlg& dialog, const NMHDR& header, LRESULT& result) override;
    bool CanCreate(CNewEntryDlg& dialog) override;
    bool Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) override;

    // The rows for the words of the search field; the count line tells all matches.
    void Refill(CNewEntryDlg& dialog);
    // The snapshot indexes of the rows shown, in row order.
    const std::vector<size_t>& Rows() const { return m_rows; }

private:
    // The row's small system icon, looked up on its first drawing only.
    int IconOfRow(int row);
    // The texts and icon of a row that the list draws.
    void FillRowInfo(LVITEMW& item);

    fw::ListView m_list;
    std::shared_ptr<const EntryList> m_snapshot;
    // Per snapshot entry: kIconNotLookedUp, -1 for none, or the image index.
    std::vector<int> m_icons;
    std::vector<size_t> m_rows;
};

}  // namespace korv
