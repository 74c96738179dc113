// The Content page of system-information areas: which measurements, the
// display style, the update interval, the network unit and the thresholds.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "res/Resource.h"

namespace korv {

constexpr int kSysPageDialog = IDD_SYS_CFG;
constexpr int kSysCpuId = 1830;
constexpr int kSysRamId = 1831;
constexpr int kSysNetId = 1832;
constexpr int kSysBatteryId = 1833;
constexpr int kSysStyleLabelId = 1834;
constexpr int kSysStyleId = 1835;
constexpr int kSysIntervalLabelId = 1836;
constexpr int kSysIntervalId = 1837;
constexpr int kSysUnitLabelId = 1838;
constexpr int kSysUnitId = 1839;
constexpr int kSysThresholdLabelId = 1840;
constexpr int kSysWarnId = 1841;
constexpr int kSysCritId = 1842;
constexpr int kSysGpuId = 1843;
constexpr int kSysTempId = 1844;

class CSysCfgDlg : public CAreaPage {
public:
    explicit CSysCfgDlg(AreaCfg& record);

    bool Apply();

protected:
    bool OnInitDialog() override;

private:
    AreaCfg& m_record;
};

}  // namespace korv
