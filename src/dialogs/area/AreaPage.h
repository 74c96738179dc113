// The Content page of the area dialog: a child dialog chosen by the area's
// kind that edits the dialog's copy of the record, and the function that
// writes the page's working state into the record when OK is pressed (false
// keeps the dialog open on the page).
#pragma once

#include "core/config/AreaCfg.h"
#include "fw/Dialog.h"
#include "mirror/engine/PairOverlap.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korv {

// The base of every page: its own OK and Cancel buttons are hidden, and Enter
// and Escape inside it act as OK and Cancel of the area dialog.
class CAreaPage : public fw::Dialog {
public:
    using fw::Dialog::Dialog;

protected:
    // Pages that override it call it first.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};

struct ContentPage {
    // Created by the area dialog as its child; none for kinds without a page.
    std::unique_ptr<fw::Dialog> page;
    std::function<bool()> apply;
};

// A page of the class with its Apply as the apply function.
template <class Page, class... Args>
ContentPage MakeContentPage(Args&&... args) {
    auto page = std::make_unique<Page>(std::forward<Args>(args)...);
    Page* p = page.get();
    return {std::move(page), [p] { return p->Apply(); }};
}

// The page for the record's kind. kindFolder is the folder the kind keeps its
// files in: a notes area's notes folder, a mirror area's state folder (where
// its engine keeps the pairs' files); empty for the other kinds.
using ContentPageFactory = std::function<ContentPage(AreaCfg& record, const std::wstring& kindFolder)>;

// The page of each kind, in the order the kinds are tested; "items" has none.
ContentPage CreateContentPage(AreaCfg& record, const std::wstring& kindFolder);

// The page of each kind, each defined beside its page class.
ContentPage CreateAgendaPage(AreaCfg& record);
ContentPage CreateSnippetsPage(AreaCfg& record);
ContentPage CreateSystemPage(AreaCfg& record);
ContentPage CreateNotesPage(AreaCfg& record, const std::wstring& notesFolder);
ContentPage CreateWindowsPage(AreaCfg& record);
// `elsewhere`: the pairs of the other mirror areas (MirrorPairsOfOtherAreas).
ContentPage CreateMirrorPage(AreaCfg& record, const std::wstring& stateFolder, std::vector<PairReach> elsewhere = {});
ContentPage CreateNewsPage(AreaCfg& record);
// Clock, web page, disks, stopwatch, countdown, virtual desktops and any
// other kind.
ContentPage CreateWidgetPage(AreaCfg& record);

}  // namespace korv
