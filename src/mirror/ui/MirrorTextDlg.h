// All pairs of a mirror area as one text, a pair per line ("source =>
// target", a leading "#" turns the pair off). The dialog shows the text,
// refuses a bad line on OK with its number and hands out the parsed pairs;
// carrying per-pair settings over is its caller's work.
#pragma once

#include "fw/Dialog.h"
#include "mirror/model/MirrorPair.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace korv {

constexpr int kMirrorTextDialog = IDD_MIRROR_TEXT;
constexpr int kMirrorTextHintId = 1820;
constexpr int kMirrorTextEditId = 1821;

class CMirrorTextDlg : public fw::Dialog {
public:
    CMirrorTextDlg(std::wstring pairsText, HWND parent);

    INT_PTR Run() { return DoModal(m_parent); }
    // Valid only after the dialog ended with IDOK.
    const std::vector<MirrorPair>& ParsedPairs() const { return m_parsedPairs; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::wstring m_pairsText;
    HWND m_parent;
    std::vector<MirrorPair> m_parsedPairs;
};

}  // namespace korv
