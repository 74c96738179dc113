// The snippet picker: a small topmost dialog at the mouse pointer that lists
// the snippets given to it, narrows the list as the user types and returns the
// chosen one. It closes as soon as it loses the activation. UI thread only.
#pragma once

#include "core/config/Snippet.h"
#include "fw/Controls.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

#include <cstdint>
#include <vector>

namespace korv {

constexpr int kSnippetPopupDialog = IDD_SNIPPET_POPUP;
constexpr int kSnippetPopupFilterId = 1930;
constexpr int kSnippetPopupListId = 1931;
constexpr int kSnippetPopupStatusId = 1932;
constexpr int kSnippetPopupFilterChars = 100;
constexpr int kSnippetPopupPageRows = 8;

class CSnippetPopup : public fw::Dialog {
public:
    CSnippetPopup(std::vector<Snippet> snippets, POINT position, HWND owner);
    ~CSnippetPopup() override;

    INT_PTR Run() { return DoModal(m_owner); }
    // The index into the snippets after IDOK; -1 until a snippet is taken.
    int32_t ChosenIndex() const { return m_chosen; }
    // The snippet index of each list row, in order.
    const std::vector<uint64_t>& Shown() const { return m_shown; }

    // Moves the list selection by that many rows, kept inside the list.
    void MoveSelection(int step);

    bool PreTranslateMessage(MSG& msg) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnFilterChange();
    void OnListDblClk();
    void OnActivate(WPARAM state);
    void PlaceAtPosition();

    int32_t m_chosen = -1;
    std::vector<Snippet> m_snippets;
    std::vector<uint64_t> m_shown;
    POINT m_position;
    fw::ListView m_list;
    bool m_closing = false;
    HWND m_owner;
};

}  // namespace korv
