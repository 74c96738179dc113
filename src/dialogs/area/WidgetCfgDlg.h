// The Content page of clock, web page, disks, stopwatch and countdown areas
// (and of any kind without a page of its own): the one group of controls of
// the area's kind, stored into the record on OK.
#pragma once

#include "core/config/AreaCfg.h"
#include "dialogs/area/AreaPage.h"
#include "dialogs/area/InputHint.h"
#include "res/Resource.h"

namespace korv {

constexpr int kWidgetPageDialog = IDD_WIDGET_CFG;
constexpr int kClock24Id = 1401;
constexpr int kClockSecondsId = 1402;
constexpr int kClockDateId = 1403;
constexpr int kHtmlLabelId = 1404;
constexpr int kHtmlUrlId = 1405;
constexpr int kHtmlBrowseId = 1406;
constexpr int kHtmlRefreshLabelId = 1407;
constexpr int kHtmlRefreshId = 1408;
constexpr int kDiskThroughputId = 1409;
constexpr int kDiskCapacityId = 1410;
constexpr int kStopwatchFractionId = 1432;
constexpr int kCdMessageLabelId = 1429;
constexpr int kCdMessageId = 1430;
constexpr int kCdSoundId = 1431;

class CWidgetCfgDlg : public CAreaPage {
public:
    CWidgetCfgDlg(AreaCfg& record, bool embedded);

    // False while the address is wrong (the focus goes to the field).
    bool Apply();
    const InputHint& Hint() const { return m_hint; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ShowGroupOfKind();
    void OnAddressChange();
    void OnBrowseHtml();

    AreaCfg& m_record;
    const bool m_embedded;
    bool m_initialised = false;
    InputHint m_hint;
};

}  // namespace korv
