// "Getting started": six topics with a short text each; some offer "Try it",
// which closes the dialog and lets the main window show the topic. A second
// button replays the first-run tips.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <string>

namespace korv {

constexpr int kHelpDialog = IDD_HELP;
constexpr int kHelpTopicListId = 1550;
constexpr int kHelpTextId = 1551;
constexpr int kHelpTryId = 1552;
constexpr int kHelpTipsId = 1553;

class CHelpDlg : public fw::Dialog {
public:
    explicit CHelpDlg(HWND parent);

    // IDOK with the result key "hub", "settings", "peek" or "intro";
    // IDCANCEL with an empty key.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::wstring& ResultKey() const { return m_result; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ShowTopic();
    void TryIt();

    HWND m_parent;
    std::wstring m_result;
};

}  // namespace korv
