// Asks which kind of area to create after the user has drawn a new area's
// frame on the desktop; also the display text of each area kind and the kind
// buttons, shared with the hub.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <string>

namespace korv {

constexpr int kNewAreaTypeDialog = IDD_NEW_AREA_TYPE;
constexpr int kNewAreaTypeTitleId = 1461;
constexpr int kKindHeadingFirstId = 1462;  // 1462 files, 1463 displays, 1464 tools
constexpr int kKindHeadingLastId = 1464;
constexpr int kKindButtonFirstId = 1470;  // + index into KindKeys()
constexpr int kKindButtonLastId = 1485;
constexpr int kKindCount = kKindButtonLastId - kKindButtonFirstId + 1;

// The kind keys in button order: key i belongs to button kKindButtonFirstId + i.
const wchar_t* KindKey(int index);
// The display text of a kind key, compared exactly; unknown keys (and the
// empty one) read as files and folders.
std::wstring KindDisplayName(const std::wstring& kind);
// The key of a kind button's id; empty for any other id.
std::wstring KindOfButton(int id);
// The group labels and every kind button that the dialog has, captioned.
void CaptionKindButtons(HWND dialog);

class CNewAreaTypeDlg : public fw::Dialog {
public:
    explicit CNewAreaTypeDlg(HWND parent);

    // IDOK with Kind() set, or IDCANCEL.
    INT_PTR Run() { return DoModal(m_parent); }
    const std::wstring& Kind() const { return m_kind; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;

private:
    HWND m_parent;
    std::wstring m_kind;
};

}  // namespace korv
