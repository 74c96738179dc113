// Asks for the values of a snippet's input placeholders before it is inserted:
// one labelled row per variable (an edit field, a multi-line field or a
// drop-down list of choices), built at run time. The dialog puts itself in
// front, since insertion mostly starts while another program has the
// foreground. Cancel leaves the answers empty.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"
#include "snippets/SnippetTemplate.h"

#include <map>
#include <string>
#include <vector>

namespace korv {

constexpr int kSnippetVarsDialog = IDD_SNIPPET_VARS;
constexpr int kSnippetVarsHintId = 1460;
// The input of variable i has id kSnippetVarInputFirstId + i; labels have none.
constexpr int kSnippetVarInputFirstId = 2000;

class CSnippetVarsDlg : public fw::Dialog {
public:
    CSnippetVarsDlg(std::vector<SnippetVariable> variables, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }
    // SnippetVariableKey of each name to the text entered, without carriage returns.
    const std::map<std::wstring, std::wstring>& Answers() const { return m_answers; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void AddRows(int& y);
    void PlaceButtons(int& y);

    std::map<std::wstring, std::wstring> m_answers;
    std::vector<SnippetVariable> m_variables;
    HWND m_owner;
};

}  // namespace korv
