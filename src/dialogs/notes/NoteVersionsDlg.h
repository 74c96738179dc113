// Lists the saved versions of a note with their times and sizes, previews the
// chosen one and hands back which one to restore. The caller restores it.
#pragma once

#include "fw/Dialog.h"
#include "notes/store/NoteHistory.h"
#include "res/Resource.h"

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int kNoteVersionListId = 2330;
constexpr int kNoteVersionPreviewId = 2331;
constexpr int kNoteVersionHintId = 2332;

// Fills the text of the version saved at that time; false when it could not
// be read or opened (the text is shown anyway).
using NoteVersionReader = std::function<bool(int64_t time, std::wstring& text)>;

// "1023 B", "1.0 KB".
std::wstring VersionSizeText(uint64_t bytes);

class CNoteVersionsDlg : public fw::Dialog {
public:
    CNoteVersionsDlg(std::vector<NoteVersion> versions, NoteVersionReader read, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }

    // The chosen version's time; 0 until one is chosen.
    int64_t time = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void OnItemChanged(const NMLISTVIEW& change);
    void OnDblClk();

    std::vector<NoteVersion> m_versions;
    NoteVersionReader m_read;
    HWND m_owner;
};

}  // namespace korv
