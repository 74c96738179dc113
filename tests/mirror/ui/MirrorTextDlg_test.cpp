// The pairs-as-text dialog from its template, the user played through the
// dialog seam: a round trip of 50 pairs, bad lines refused with their number
// while the dialog stays open, and Cancel keeping nothing.
#include "mirror/ui/MirrorTextDlg.h"

#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "mirror/engine/PairListText.h"
#include "support/DialogDriver.h"
#include "fw/DialogTestTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace korv {
namespace {

class MirrorTextDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvtest::EnsureGuiEnvironment();
        SetUiLanguage(L"en");
    }
    void TearDown() override { SetUiLanguage(L"de"); }

    // Runs the dialog over `text`; the user types each of `typed` and clicks
    // OK after each one, then Cancel when the dialog is still open.
    INT_PTR Run(CMirrorTextDlg& dialog, const std::vector<std::wstring>& typed) {
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [&](HWND hwnd) {
            shownText = korvtest::ItemTextOf(hwnd, kMirrorTextEditId);
            caption = korvtest::TextOf(hwnd);
            hint = korvtest::ItemTextOf(hwnd, kMirrorTextHintId);
            for (const std::wstring& t : typed) {
                if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) break;
                korvtest::Type(hwnd, kMirrorTextEditId, t);
                korvtest::Click(hwnd, IDOK);
                stillOpen.push_back(IsWindow(hwnd) && IsWindowVisible(hwnd));
                focusOnEdit.push_back(GetFocus() == GetDlgItem(hwnd, kMirrorTextEditId));
            }
        };
        handlers.messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back(text);
            boxTypes.push_back(type);
            return IDOK;
        };
        fw::DialogSeam seam(std::move(handlers));
        return dialog.Run();
    }

    std::wstring shownText;
    std::wstring caption;
    std::wstring hint;
    std::vector<std::wstring> boxes;
    std::vector<UINT> boxTypes;
    std::vector<bool> stillOpen;
    std::vector<bool> focusOnEdit;
};

TEST_F(MirrorTextDlgTest, FiftyPairsWithDisabledOnesMakeTheRoundTrip) {
    std::vector<MirrorPair> pairs;
    for (int i = 0; i < 50; ++i) {
        MirrorPair p;
        p.src = L"C:\\Data\\Project " + std::to_wstring(i);
        p.dst = L"E:\\Backup\\Project " + std::to_wstring(i);
        p.enabled = i % 7 != 0;
        pairs.push_back(p);
    }
    const std::wstring text = PairsToText(pairs);
    CMirrorTextDlg dialog(text, nullptr);
    EXPECT_EQ(Run(dialog, {text}), IDOK);
    EXPECT_EQ(shownText, text);
    EXPECT_EQ(caption, Tr(773));
    EXPECT_EQ(hint, Tr(774));
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(dialog.ParsedPairs().size(), 50u);
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(dialog.ParsedPairs()[i].src, pairs[i].src);
        EXPECT_EQ(dialog.ParsedPairs()[i].dst, pairs[i].dst);
        EXPECT_EQ(dialog.ParsedPairs()[i].enabled, pairs[i].enabled) << i;
    }
}

TEST_F(MirrorTextDlgTest, ABadLineIsRefusedWithItsNumberAndTheDialogStaysOpen) {
    std::wstring fiftyOne;
    for (int i = 0; i < 51; ++i)
        fiftyOne += L"C:\\S" + std::to_wstring(i) + L" => D:\\T" + std::to_wstring(i) + L"\r\n";
    struct Case {
        std::wstring text;
        int line;
    };
    const Case cases[] = {
        {L"C:\\A => D:\\A\r\n\r\nD:\\A => D:\\A\\B", 3},  // nested, after a blank line that still counts
        {L"C:\\A => D:\\A\r\n   \r\nC:\\B D:\\B", 3},     // no separator
        {L"C:\\A => ", 1},
        {fiftyOne, 51},
    };
    for (const Case& c : cases) {
        boxes.clear();
        stillOpen.clear();
        focusOnEdit.clear();
        CMirrorTextDlg dialog(L"", nullptr);
        // The bad text first, then an empty text, which is valid.
        EXPECT_EQ(Run(dialog, {c.text, L""}), IDOK) << c.line;
        ASSERT_EQ(boxes.size(), 1u) << c.line;
        EXPECT_EQ(boxes[0], fw::FormatText(Tr(158), {c.line}));
        EXPECT_TRUE(boxTypes[0] & MB_ICONWARNING);
        ASSERT_EQ(stillOpen.size(), 2u);
        EXPECT_TRUE(stillOpen[0]);
        EXPECT_TRUE(focusOnEdit[0]);
        EXPECT_TRUE(dialog.ParsedPairs().empty());
    }
}

TEST_F(MirrorTextDlgTest, CancelHandsOutNothing) {
    CMirrorTextDlg dialog(L"C:\\A => D:\\A", nullptr);
    EXPECT_EQ(Run(dialog, {}), IDCANCEL);
    EXPECT_TRUE(dialog.ParsedPairs().empty());
}

}  // namespace
}  // namespace korv
