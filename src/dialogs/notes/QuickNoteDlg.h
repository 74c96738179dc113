// Jots a note into a chosen notes area from anywhere. The caller's callback
// stores it; the dialog stays open while that fails.
#pragma once

#include "fw/Dialog.h"
#include "res/Resource.h"

#include <functional>
#include <string>
#include <vector>

namespace korv {

constexpr int kQuickNoteTextId = 2300;
constexpr int kQuickNoteAreaLabelId = 2301;
constexpr int kQuickNoteAreaId = 2302;
constexpr int kQuickNoteSourceId = 2303;
constexpr int kQuickNoteHintId = 2304;
// A longer source is cut to one character less and ends in "…".
constexpr size_t kQuickNoteSourceShown = 60;

struct QuickNoteArea {
    std::wstring id;
    std::wstring title;
};

// Stores the note: area id, the text as typed, whether to add the source.
using QuickNoteSave = std::function<bool(const std::wstring& areaId, const std::wstring& text, bool addSource)>;

// The check box caption for a source; empty without one.
std::wstring QuickNoteSourceCaption(const std::wstring& source);

class CQuickNoteDlg : public fw::Dialog {
public:
    CQuickNoteDlg(std::vector<QuickNoteArea> areas, std::wstring preselected, bool addSource, std::wstring source,
                  std::wstring text, QuickNoteSave save, HWND owner);

    INT_PTR Run() { return DoModal(m_owner); }
    bool PreTranslateMessage(MSG& msg) override;

    // Results: the area saved to, and the add-source flag to remember.
    std::wstring areaId;
    bool addSource;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<QuickNoteArea> m_areas;
    std::wstring m_preselected;
    std::wstring m_source;
    std::wstring m_text;
    QuickNoteSave m_save;
    HWND m_owner;
};

}  // namespace korv
