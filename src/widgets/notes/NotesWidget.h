// The widget of a notes area: it moves the area's old note text into its
// note folder once, builds the note panel's options from the area's keys,
// installs the panel's callbacks as forwarders to the area's, and creates the
// panel over the body. Stopping saves the open note; a save that fails then
// leaves the edits in a recovery file beside the notes (without a question
// or a message at the end of the program or of the session).
#pragma once

#include "notes/panel/NotePanel.h"
#include "widgets/Widget.h"

#include <string>

namespace korv {

class NotesWidget final : public Widget {
public:
    explicit NotesWidget(WidgetHost& host) : m_host(host) {}
    ~NotesWidget() override;

    void Start() override;
    void Stop() override;
    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    void OnLayout(const RECT& body) override;
    void OnSettingsApplied(const AreaCfg& edited) override;
    void OnLanguageChanged() override { m_panel.ApplyLanguage(); }
    void Flush() override;
    void SaveForSessionEnd() override;
    bool ShowsNotes() const override { return m_panel.Hwnd() != nullptr; }
    void ShowNote(const std::wstring& noteId, const std::wstring& search) override;
    bool AddNote(const Note& note) override { return m_panel.Hwnd() && m_panel.AddNote(note); }
    bool RestoreNote(const std::wstring& noteId) override { return m_panel.Hwnd() && m_panel.RestoreFromTrash(noteId); }

    CNotePanel& Panel() { return m_panel; }
    // The area's handler of the panel's state changes.
    void OnPanelStateChanged();

private:
    std::wstring Folder() const;
    bool Ending() const;
    // Saves the open note, asking only when `mayAsk`; what fails goes into a
    // recovery file.
    void SaveOrKeep(bool mayAsk);
    void SaveRecovery(bool quiet);

    WidgetHost& m_host;
    CNotePanel m_panel;
};

}  // namespace korv
