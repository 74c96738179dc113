// The Content page of running-windows areas: the windows of this desktop or
// of all desktops.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "res/Resource.h"

namespace korv {

constexpr int kWinPageDialog = IDD_WIN_CFG;
constexpr int kWinThisDesktopId = 1850;
constexpr int kWinAllDesktopsId = 1851;
constexpr int kWinNoteId = 1852;

class CWinCfgDlg : public CAreaPage {
public:
    explicit CWinCfgDlg(AreaCfg& record);

    bool Apply();

protected:
    bool OnInitDialog() override;

private:
    AreaCfg& m_record;
};

}  // namespace korv
