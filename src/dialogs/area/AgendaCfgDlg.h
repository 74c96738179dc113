// The Content page of agenda areas: calendar addresses or .ics files, one per
// line, checked while typed, and the refresh interval.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "dialogs/area/InputHint.h"
#include "res/Resource.h"

namespace korv {

constexpr int kAgendaPageDialog = IDD_AGENDA_CFG;
constexpr int kAgendaSourcesLabelId = 1451;
constexpr int kAgendaSourcesId = 1452;
constexpr int kAgendaAddFileId = 1453;
constexpr int kAgendaMinutesLabelId = 1454;
constexpr int kAgendaMinutesId = 1455;
constexpr int kAgendaNoteId = 1456;

class CAgendaCfgDlg : public CAreaPage {
public:
    explicit CAgendaCfgDlg(AreaCfg& record);

    // False while a line is wrong (the focus goes to the field).
    bool Apply();
    const InputHint& Hint() const { return m_hint; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    void OnSourcesChange();
    void OnAddFile();

    AreaCfg& m_record;
    InputHint m_hint;
};

}  // namespace korv
