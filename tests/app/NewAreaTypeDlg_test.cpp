// The new-area-type dialog from its template, answered through the dialog seam.
#include "dialogs/main/NewAreaTypeDlg.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using korv::KindDisplayName;

TEST(KindDisplayName, EveryKindHasItsTextAndUnknownKindsReadAsFiles) {
    korv::SetUiLanguage(L"en");
    struct Case {
        const wchar_t* kind;
        int text;
    };
    // Keys are matched with their exact case: L"clock" gives text 58, but L"Clock" falls back to
    // text 1, as do the empty key and an unknown one.
    for (const Case& c : {Case{L"items", 1}, Case{L"clock", 58}, Case{L"disks", 73}, Case{L"rss", 84},
                          Case{L"agenda", 159}, Case{L"stopwatch", 103}, Case{L"countdown", 104}, Case{L"mirror", 135},
                          Case{L"html", 59}, Case{L"unsorted", 292}, Case{L"recent", 333}, Case{L"notes", 342},
                          Case{L"snippets", 344}, Case{L"windows", 415}, Case{L"desktops", 920}, Case{L"sysinfo", 418},
                          Case{L"", 1}, Case{L"Clock", 1}, Case{L"weather", 1}})
        EXPECT_EQ(KindDisplayName(c.kind), korv::Tr(c.text)) << static_cast<const void*>(c.kind);
    // The language setting outlives the test, so German is set again for the tests that follow.
    korv::SetUiLanguage(L"de");
}

// Runs the dialog with `act` as the user; its result and chosen kind.
std::pair<INT_PTR, std::wstring> RunDialog(const std::function<void(HWND)>& act) {
    fw::DialogSeam::Handlers answer;
    answer.modal = act;
    // The seam must be in place before Run, which blocks until the dialog closes. It hands the
    // dialog's window to `act`, and `act` has to press a button to end it.
    fw::DialogSeam seam(answer);
    korv::CNewAreaTypeDlg dialog(nullptr);
    const INT_PTR result = dialog.Run();
    return {result, dialog.Kind()};
}

using korvtest::Click;

using korvtest::TextOf;

TEST(NewAreaTypeDlg, ShowsEveryKindAndEachButtonChoosesItsKind) {
    korv::SetUiLanguage(L"de");
    for (int i = 0; i < korv::kKindCount; ++i) {
        // Button ids run consecutively in the order of KindKey, so button i belongs to kind i.
        const int id = korv::kKindButtonFirstId + i;
        std::wstring caption;
        std::wstring title;
        std::wstring cancel;
        const auto [result, kind] = RunDialog([&](HWND dialog) {
            // The texts are copied out while the dialog is open, because its controls are gone
            // once Run returns.
            caption = TextOf(GetDlgItem(dialog, id));
            title = TextOf(dialog);
            cancel = TextOf(GetDlgItem(dialog, IDCANCEL));
            Click(dialog, id);
        });
        EXPECT_EQ(result, IDOK) << i;
        EXPECT_EQ(kind, korv::KindKey(i));
        EXPECT_EQ(caption, KindDisplayName(korv::KindKey(i)));
        EXPECT_EQ(title, korv::Tr(182));
        EXPECT_EQ(cancel, korv::Tr(12));
    }
    // The loop takes both sides from KindKey and would pass with the kinds in another order. This
    // pins one index to a literal key.
    EXPECT_EQ(std::wstring(korv::KindKey(15)), L"sysinfo");
}

TEST(NewAreaTypeDlg, CancelChoosesNothing) {
    std::wstring question;
    const auto [result, kind] = RunDialog([&](HWND dialog) {
        question = TextOf(GetDlgItem(dialog, korv::kNewAreaTypeTitleId));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Kind stays empty on cancel, so a caller can tell that no kind was chosen from the result or
    // from the key.
    EXPECT_TRUE(kind.empty());
    EXPECT_EQ(question, korv::Tr(1360));
}

}  // namespace
