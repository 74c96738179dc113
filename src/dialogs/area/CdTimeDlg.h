// The quick dialog a countdown area opens to set its duration or end time.
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Dialog.h"
#include "res/Resource.h"

namespace korv {

constexpr int kCdTimeDialog = IDD_CD_TIME;

class CCdTimeDlg : public fw::Dialog {
public:
    CCdTimeDlg(AreaCfg& record, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    AreaCfg& m_record;
    HWND m_owner;
    bool m_initialised = false;
};

// True on OK; the record then holds the new cdMode, cdSeconds and cdTarget.
bool RunCountdownTimeDlg(AreaCfg& record, HWND owner);

}  // namespace korv
