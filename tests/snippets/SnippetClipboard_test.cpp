// The clipboard of snippet insertion: the user's formats saved and put back,
// the snippet placed with its HTML and privacy marks, and the HTML block read
// back by its offsets with Python on the host, as another program reads it.
#include "snippets/SnippetClipboard.h"

#include "SnippetTestSupport.h"
#include "core/FileUtil.h"
#include "core/Json.h"
#include "core/Log.h"
#include "snippets/HtmlHelpers.h"
#include "support/HostProcess.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Each test gets its own owner window, whose handle goes into the clipboard calls as the window
// that opens the clipboard. ASSERT in SetUp keeps a test body from running without that window.
class SnippetClipboard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(owner.Create()); }
    snippettest::OwnerWindow owner;
};

// Tells only whether a format is in the list; the bytes kept for it have to be checked separately.
bool Saved(const std::vector<korv::SavedClipboardFormat>& list, UINT format) {
    return std::any_of(list.begin(), list.end(), [format](const auto& f) { return f.format == format; });
}

TEST_F(SnippetClipboard, MemoryFormatsAreSavedAndPutBackHandlesAreLeftOut) {
    // The explicit length is needed because the data begins with a zero byte: without it the
    // string would end there and be empty. Three escaped bytes and the eight of " private" make
    // 11.
    const std::string bytes("\x00\xff\x10 private", 11);
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext \u00e4", bytes));
    // No EmptyClipboard here, so the bitmap joins the text and the private bytes instead of
    // replacing them.
    ASSERT_TRUE(OpenClipboard(owner.Hwnd()));
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, nullptr);
    // CF_BITMAP holds a GDI handle rather than a block of memory, so there are no bytes to copy.
    // Once the call succeeds the system owns the bitmap, and the test must not delete it.
    ASSERT_TRUE(SetClipboardData(CF_BITMAP, bitmap));
    CloseClipboard();

    const std::optional<std::vector<korv::SavedClipboardFormat>> taken = korv::SaveClipboardFormats(owner.Hwnd());
    ASSERT_TRUE(taken);
    const std::vector<korv::SavedClipboardFormat>& saved = *taken;
    EXPECT_TRUE(Saved(saved, CF_UNICODETEXT));
    EXPECT_TRUE(Saved(saved, snippettest::PrivateFormat()));
    EXPECT_FALSE(Saved(saved, CF_BITMAP));
    for (const auto& f : saved)
        EXPECT_FALSE(f.bytes.empty());

    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"Baustein", false, nullptr));
    // Proves that the user's text is really gone, so the check after the restore cannot pass on
    // leftovers.
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Baustein"));
    korv::RestoreClipboardFormats(owner.Hwnd(), saved);
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Nutzertext \u00e4"));
    const auto back = snippettest::ClipboardBytes(owner.Hwnd(), snippettest::PrivateFormat());
    ASSERT_TRUE(back);
    // Only the first 11 bytes are compared, since a global memory block may be larger than the
    // size asked for.
    EXPECT_EQ(back->substr(0, bytes.size()), bytes);

    // An empty list leaves an empty clipboard.
    korv::RestoreClipboardFormats(owner.Hwnd(), {});
    EXPECT_EQ(snippettest::ClipboardFormatCount(), 0);
    const auto none = korv::SaveClipboardFormats(owner.Hwnd());
    // An empty clipboard gives a list without entries, while a failed save gives no list at all;
    // callers have to tell the two apart.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

// A clipboard that another program holds is no empty clipboard: the save
// fails after its tries, so that nobody "restores" it to empty.
TEST_F(SnippetClipboard, ASaveThatCannotOpenTheClipboardFailsAfterItsTries) {
    int opens = 0;
    korv::SnippetPlatform shut;
    shut.openClipboard = [&](HWND) {
        ++opens;
        return false;
    };
    snippettest::RecordingPlatform recording(false);
    korv::SnippetPlatformSeam seam(shut);
    EXPECT_FALSE(korv::SaveClipboardFormats(owner.Hwnd()));
    EXPECT_EQ(opens, korv::kClipboardOpenTries);
    // Pauses lie between tries, with none after the last: five tries would make four pauses.
    EXPECT_EQ(recording.Record().pauses,
              std::vector<DWORD>(korv::kClipboardOpenTries - 1, korv::kClipboardRetryPauseMs));

    // Free at the third try: saved.
    opens = 0;
    korv::SnippetPlatform late;
    // The first two calls stop at the count and never reach the system; the third opens the real
    // clipboard.
    late.openClipboard = [&](HWND w) { return ++opens >= 3 && OpenClipboard(w); };
    korv::SnippetPlatformSeam lateSeam(late);
    EXPECT_TRUE(korv::SaveClipboardFormats(owner.Hwnd()));
    EXPECT_EQ(opens, 3);
}

// Another program holds the clipboard when the job comes due, longer than the
// job's first look: it tries again until it can open it and puts every
// format back; a copy made meanwhile ends its tries and stays.
TEST_F(SnippetClipboard, TheRestoreTriesAgainWhileAnotherProgramHoldsTheClipboard) {
    // The job is reached through free functions and outlives a test's objects, so one left pending
    // would mix its state with the job scheduled below.
    korv::CancelClipboardJob();
    const std::string bytes("\x01\x02 user", 7);
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", bytes));
    const auto before = snippettest::ClipboardSnapshot(owner.Hwnd());
    ASSERT_TRUE(before);
    std::optional<std::vector<korv::SavedClipboardFormat>> saved = korv::SaveClipboardFormats(owner.Hwnd());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"Baustein", false, nullptr));
    int opens = 0;
    // Has to stay below kClipboardJobTries, because the job opens once per try and gives up after
    // that many.
    const int busyOpens = korv::kClipboardOpenTries * 2;
    korv::SnippetPlatform held;
    held.openClipboard = [&](HWND w) { return ++opens > busyOpens && OpenClipboard(w); };
    {
        // The seam must live while messages are pumped, since the job opens the clipboard only
        // then, not when it is scheduled.
        korv::SnippetPlatformSeam seam(held);
        korv::ScheduleClipboardRestore(owner.Hwnd(), std::move(*saved), true, 10, 0);
        // The flag also drops when the job gives up, so the count and the snapshot below have to
        // show that it succeeded.
        ASSERT_TRUE(korvtest::PumpUntil([] { return !korv::PendingClipboardJob().pending; }));
    }
    EXPECT_EQ(opens, busyOpens + 1);
    EXPECT_EQ(snippettest::ClipboardSnapshot(owner.Hwnd()), before);

    // Busy for good: the user copies something meanwhile, and that stays.
    saved = korv::SaveClipboardFormats(owner.Hwnd());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"Baustein", false, nullptr));
    korv::SnippetPlatform shut;
    shut.openClipboard = [](HWND) { return false; };
    korv::SnippetPlatformSeam seam(shut);
    korv::ScheduleClipboardRestore(owner.Hwnd(), std::move(*saved), true, 10, 0);
    // Two failed tries show that the job is already retrying when the new copy arrives.
    ASSERT_TRUE(korvtest::PumpUntil([] { return korv::PendingClipboardJob().failedTries >= 2; }));
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"neu", bytes));
    // The clipboard stays shut to the job until the test ends, so the flag cannot drop through a
    // restore.
    ASSERT_TRUE(korvtest::PumpUntil([] { return !korv::PendingClipboardJob().pending; }));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"neu"));
}

// Held for longer than the job waits: it gives up, says so in the log and
// leaves the clipboard alone.
TEST_F(SnippetClipboard, TheJobGivesUpAfterItsTriesAndLogsIt) {
    korv::CancelClipboardJob();
    korvtest::TempDir dir;
    korv::Log::Init(dir / L"app.log", korv::Log::kInfo, 1 << 20);
    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"Baustein", false, nullptr));
    int opens = 0;
    korv::SnippetPlatform shut;
    shut.openClipboard = [&](HWND) {
        ++opens;
        return false;
    };
    {
        korv::SnippetPlatformSeam seam(shut);
        // The list is empty on purpose: a restore would empty the clipboard, so the snippet text
        // still being there shows that the job never touched it.
        korv::ScheduleClipboardRestore(owner.Hwnd(), {}, true, 10, 0);
        ASSERT_TRUE(korvtest::PumpUntil([] { return !korv::PendingClipboardJob().pending; }));
    }
    EXPECT_EQ(opens, korv::kClipboardJobTries);
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Baustein"));
    std::wstring log;
    ASSERT_TRUE(korv::ReadUtf8File(dir / L"app.log", log));
    EXPECT_NE(log.find(L"Zwischenablage nicht wiederhergestellt"), std::wstring::npos);
    // Takes the log off the file in the temporary directory before that directory object is
    // destroyed.
    korv::Log::Init(L"", korv::Log::kInfo, 0x100000);
}

TEST_F(SnippetClipboard, TheSnippetWithItsHtmlAndPrivacyMarks) {
    const std::wstring html = L"<b>Fett</b>";
    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"Fett", true, &html));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Fett"));
    // The block on the clipboard is the payload and exactly one closing zero byte.
    EXPECT_EQ(snippettest::ClipboardBytes(owner.Hwnd(), korv::HtmlClipboardFormat()),
              korv::HtmlClipboardPayload(html) + std::string(1, '\0'));
    for (UINT f : {korv::ExcludeFromMonitorFormat(), korv::ClipboardHistoryFormat(), korv::CloudClipboardFormat()})
        EXPECT_EQ(snippettest::ClipboardBytes(owner.Hwnd(), f), std::string(4, '\0'));

    // Placing a second snippet without HTML or marks must also remove those of the first.
    ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"", false, nullptr));
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring());
    EXPECT_FALSE(IsClipboardFormatAvailable(korv::HtmlClipboardFormat()));
    EXPECT_FALSE(IsClipboardFormatAvailable(korv::ExcludeFromMonitorFormat()));
}

// Another program finds the fragment and the whole document by the offsets in
// the header alone.
TEST_F(SnippetClipboard, HtmlBlocksReadBackByTheirOffsetsOnTheHost) {
    korvtest::TempDir dir;
    const std::wstring fragments[] = {L"", L"<b>Fett</b> &amp; <i>kursiv</i>", L"Gr\u00fc\u00dfe \u20ac",
                                      L"\U0001F600<br>zwei\r\nZeilen", std::wstring(5000, L'x')};
    std::wstring list;
    for (size_t i = 0; i < std::size(fragments); ++i) {
        ASSERT_TRUE(korv::SetSnippetClipboard(owner.Hwnd(), L"t", false, &fragments[i]));
        const auto block = snippettest::ClipboardBytes(owner.Hwnd(), korv::HtmlClipboardFormat());
        ASSERT_TRUE(block);
        const std::wstring path = dir / (L"block" + std::to_wstring(i) + L".bin");
        ASSERT_TRUE(korvtest::WriteBytes(path, *block));
        // One path per line in the order of the fragments, so that answer i belongs to fragment i.
        list += korv::Utf8ToWide(korvtest::HostPathOf(path)) + L"\n";
    }
    ASSERT_TRUE(korv::WriteFileAtomic(dir / L"blocks.txt", list));
    const std::wstring answers = dir / L"answers.json";
    ASSERT_TRUE(korvtest::StartHostPython(std::string(KORV_TESTS_DIR) + "/snippets/cf_html_offsets.py",
                                          {korvtest::HostPathOf(dir / L"blocks.txt"), korvtest::HostPathOf(answers)}));
    // Starting the script does not wait for its result, so the answers file is the sign that it
    // has run.
    ASSERT_TRUE(korvtest::WaitForFile(answers, korvtest::kWaitLimitMs));
    std::wstring text;
    ASSERT_TRUE(korv::ReadUtf8File(answers, text));
    korv::JsonValue json;
    ASSERT_TRUE(korv::JsonParse(text, json));
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(json.Elements().size(), std::size(fragments));
    for (size_t i = 0; i < std::size(fragments); ++i) {
        const korv::JsonValue& a = json.Elements()[i];
        EXPECT_EQ(a.GetString(L"version", L""), L"Version:0.9") << i;
        EXPECT_TRUE(a.GetBool(L"endsWithZero", false)) << i;
        // The default is "?" because the first fragment is empty: with an empty default, a missing
        // answer would pass as a match.
        EXPECT_EQ(a.GetString(L"fragment", L"?"), fragments[i]) << i;
        EXPECT_EQ(a.GetString(L"beforeFragment", L""), L"<html><body>\r\n<!--StartFragment-->") << i;
        EXPECT_EQ(a.GetString(L"afterFragment", L""), L"<!--EndFragment-->\r\n</body></html>") << i;
        const std::wstring html = a.GetString(L"html", L"");
        EXPECT_EQ(html,
                  L"<html><body>\r\n<!--StartFragment-->" + fragments[i] + L"<!--EndFragment-->\r\n</body></html>")
            << i;
        // The header keeps its length however large its numbers get: EndHTML is 173 for the empty
        // fragment and 5173 for the 5000 letters, yet the HTML starts at 105 in both.
        EXPECT_EQ(a.GetInt(L"StartHTML", 0), 105) << i;
        EXPECT_EQ(a.GetInt(L"headerLength", 0), 105) << i;
        // For the empty fragment, 105 header bytes and 68 of HTML put EndHTML at 173; the zero
        // byte makes the length 174.
        EXPECT_EQ(a.GetInt(L"EndHTML", 0) + 1, a.GetInt(L"length", 0))
            << "the block ends with one zero byte after EndHTML";
    }
}

}  // namespace
