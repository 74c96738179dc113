// The Content page of notes areas: toolbar, trash, version history, auto-lock
// and the editor's font, spacing, margin and zoom, with the notes folder shown.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "res/Resource.h"

#include <string>

namespace korv {

constexpr int kNotePageDialog = IDD_NOTE_CFG;
constexpr int kNoteFolderId = 2400;
constexpr int kNoteToolbarId = 2401;
constexpr int kNoteTrashDaysId = 2403;
constexpr int kNoteHistoryCountId = 2405;
constexpr int kNoteHistoryMinutesId = 2407;
constexpr int kNoteAutoLockId = 2409;
constexpr int kNoteFontFaceLabelId = 2410;
constexpr int kNoteFontFaceId = 2411;
constexpr int kNoteFontPtId = 2413;
constexpr int kNoteLineSpacingId = 2415;
constexpr int kNoteMarginId = 2417;
constexpr int kNoteZoomId = 2419;

class CNoteCfgDlg : public CAreaPage {
public:
    CNoteCfgDlg(AreaCfg& record, std::wstring notesFolder);

    bool Apply();

protected:
    bool OnInitDialog() override;

private:
    AreaCfg& m_record;
    const std::wstring m_notesFolder;
};

}  // namespace korv
