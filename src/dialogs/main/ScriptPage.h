// The new-entry dialog's page that writes a script file: name, icon, start
// folder, one of the languages that can run here and the source, with the
// language's "Hello world" sample. In edit mode it loads the dialog's script
// and writes it back under its own name.
#pragma once

#include "dialogs/main/NewEntryPage.h"
#include "dialogs/main/ScriptLanguages.h"
#include "fw/GdiObject.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kScriptNameLabelId = 1604;
constexpr int kScriptNameId = 1605;
constexpr int kScriptIconLabelId = 1606;
constexpr int kScriptIconId = 1607;
constexpr int kScriptIconBrowseId = 1608;
constexpr int kScriptDirLabelId = 1609;
constexpr int kScriptDirId = 1610;
constexpr int kScriptDirBrowseId = 1611;
constexpr int kScriptLanguageLabelId = 1612;
constexpr int kScriptLanguageId = 1613;
constexpr int kScriptSourceLabelId = 1614;
constexpr int kScriptSourceId = 1615;
constexpr int kScriptSampleId = 1616;
// What a typed Tab becomes in the source editor.
inline constexpr wchar_t kScriptTabText[] = L"    ";

// Empty, or an existing ".ico" file (the extension in any case).
bool IsUsableScriptIcon(const std::wstring& icon);

class CScriptPage : public INewEntryPage {
public:
    CScriptPage();
    ~CScriptPage() override;
    CScriptPage(const CScriptPage&) = delete;
    CScriptPage& operator=(const CScriptPage&) = delete;

    std::wstring Title() const override { return m_title; }
    std::vector<int> ControlIds() const override;
    void InitControls(CNewEntryDlg& dialog) override;
    void OnShow(CNewEntryDlg& dialog) override;
    bool OnCommand(CNewEntryDlg& dialog, int id, int code) override;
    bool CanCreate(CNewEntryDlg& dialog) override;
    bool Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) override;

    // The fields from the dialog's script file; all empty when it is unreadable.
    void LoadScript(CNewEntryDlg& dialog);
    // The selected language's sample with CR LF line ends; empty without a selection.
    std::wstring SampleText(CNewEntryDlg& dialog) const;
    // The sample into an editor that is empty or still holds the last sample.
    void ApplySample(CNewEntryDlg& dialog);
    // The rows offered, in the order of the language list.
    const std::vector<const ScriptLanguage*>& Languages() const { return m_languages; }

private:
    const ScriptLanguage* SelectedLanguage(CNewEntryDlg& dialog) const;
    void OnSampleButton(CNewEntryDlg& dialog);
    void OnChooseIcon(CNewEntryDlg& dialog);
    void OnChooseFolder(CNewEntryDlg& dialog);

    std::wstring m_title;
    std::vector<const ScriptLanguage*> m_languages;
    fw::GdiObject<HFONT> m_editorFont;
    std::wstring m_lastSample;
    HWND m_editor = nullptr;
};

}  // namespace korv
