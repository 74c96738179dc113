// Snippet insertion end to end: another program's edit window receives the
// expanded snippet by pasting or typing, the caret mark is honoured, the
// user's clipboard comes back, protected snippets carry the privacy marks,
// and the variables dialog is answered through the dialog seam. Key events
// go to the system and are recorded on their way.
#include "snippets/SnippetInsertion.h"

#include "SnippetTestSupport.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/UniqueHandle.h"
#include "fw/WindowText.h"
#include "snippets/HtmlHelpers.h"
#include "snippets/SnippetClipboard.h"
#include "snippets/SnippetVarsDlg.h"
#include "support/MessagePump.h"
#include "support/Waits.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using snippettest::PollUntil;
using snippettest::RecordingPlatform;
using snippettest::TargetProgram;

const std::string kUserBytes("\x01\x00\x02", 3);

korv::Snippet MakeSnippet(const std::wstring& text, bool isProtected = false, const std::wstring& format = L"text") {
    korv::Snippet s;
    s.title = L"t";
    s.text = text;
    s.isProtected = isProtected;
    s.format = format;
    return s;
}

using korvtest::Click;

bool HasPrivacyMarks(HWND owner) {
    for (UINT f : {korv::ExcludeFromMonitorFormat(), korv::ClipboardHistoryFormat(), korv::CloudClipboardFormat()}) {
        if (snippettest::ClipboardBytes(owner, f) != std::string(4, '\0')) return false;
    }
    return true;
}

bool NoPrivacyMarks() {
    return !IsClipboardFormatAvailable(korv::ExcludeFromMonitorFormat()) &&
           !IsClipboardFormatAvailable(korv::ClipboardHistoryFormat()) &&
           !IsClipboardFormatAvailable(korv::CloudClipboardFormat());
}

class Insertion : public ::testing::Test {
protected:
    void SetUp() override {
        korv::CancelClipboardJob();
        ASSERT_TRUE(owner.Create());
        ASSERT_TRUE(target.Start());
        ASSERT_TRUE(target.Activate());
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
    }
    void TearDown() override { korv::CancelClipboardJob(); }

    bool UserClipboardIsBack(const std::wstring& text = L"Nutzertext") {
        return snippettest::ClipboardText(owner.Hwnd()) == text &&
               snippettest::ClipboardBytes(owner.Hwnd(), snippettest::PrivateFormat()) == kUserBytes;
    }
    bool JobDone() {
        return PollUntil([] { return !korv::PendingClipboardJob().pending; });
    }
    int Insert(const std::wstring& mode, const korv::Snippet& s, uint32_t clear = 0, uint32_t erase = 0) {
        return korv::InsertSnippet(owner.Hwnd(), target.Window(), mode, s, clear, erase);
    }

    snippettest::OwnerWindow owner;
    TargetProgram target;
};

TEST_F(Insertion, TypingPutsTheTextThereWithTheCaretAndLeavesTheClipboard) {
    const DWORD before = GetClipboardSequenceNumber();
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"type", MakeSnippet(L"Hallo \u00c4rger \U0001F600\n\tZeile {cursor}zwei")),
              korv::kInsertInserted);
    EXPECT_EQ(platform.Record().TypedText(), L"Hallo \u00c4rger \U0001F600\n\tZeile zwei");
    EXPECT_TRUE(target.WaitForText(L"Hallo \u00c4rger \U0001F600\r\n\tZeile zwei"));
    EXPECT_TRUE(target.WaitForCaret(23)) << target.Selection().first;
    EXPECT_EQ(platform.Record().Presses(VK_LEFT), 4);
    EXPECT_EQ(GetClipboardSequenceNumber(), before);
    EXPECT_TRUE(UserClipboardIsBack());
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
}

TEST_F(Insertion, PastingPutsTheTextThereAndTheUsersClipboardComesBack) {
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Zeile eins\nZeile {cursor}zwei")), korv::kInsertInserted);
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Zeile eins\r\nZeile zwei"));
    EXPECT_TRUE(NoPrivacyMarks());
    const korv::ClipboardJobState job = korv::PendingClipboardJob();
    EXPECT_TRUE(job.pending);
    EXPECT_TRUE(job.restore);
    EXPECT_EQ(job.delayMs, korv::kPasteRestoreDelayMs);
    EXPECT_TRUE(target.WaitForText(L"Zeile eins\r\nZeile zwei"));
    EXPECT_TRUE(target.WaitForCaret(18)) << target.Selection().first;
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack());
    EXPECT_EQ(platform.Record().Presses(VK_CONTROL), 1);
    EXPECT_EQ(platform.Record().Presses('V'), 1);
    // The caret moves only after the target had time to paste.
    EXPECT_NE(std::find(platform.Record().pauses.begin(), platform.Record().pauses.end(), 150u),
              platform.Record().pauses.end());
}

TEST_F(Insertion, CopyingWithoutTargetOrInCopyModeSendsNoKeys) {
    struct Case {
        const wchar_t* mode;
        bool withTarget;
    };
    for (const Case& c : {Case{L"copy", true}, Case{L"type", false}, Case{L"paste", false}}) {
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        RecordingPlatform platform(true);
        const int r = korv::InsertSnippet(owner.Hwnd(), c.withTarget ? target.Window() : nullptr, c.mode,
                                          MakeSnippet(L"a\nb {cursor}c"), 5, 3);
        EXPECT_EQ(r, korv::kInsertCopied);
        EXPECT_EQ(platform.Record().Events(), 0u);
        EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"a\r\nb c"));
        EXPECT_FALSE(korv::PendingClipboardJob().pending) << "no clear timer for a snippet that is not protected";
    }
    // A target that is no longer a window.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    RecordingPlatform platform(true);
    EXPECT_EQ(korv::InsertSnippet(owner.Hwnd(), gone, L"type", MakeSnippet(L"x"), 0, 0), korv::kInsertCopied);
    EXPECT_EQ(platform.Record().Events(), 0u);
    EXPECT_TRUE(target.Text().empty());
}

TEST_F(Insertion, AProtectedPasteIsMarkedPrivateAndArmsNoClearTimer) {
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Geheim 123", true), 30), korv::kInsertInserted);
    EXPECT_TRUE(HasPrivacyMarks(owner.Hwnd()));
    EXPECT_TRUE(korv::PendingClipboardJob().restore);
    EXPECT_TRUE(target.WaitForText(L"Geheim 123"));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack());
    EXPECT_TRUE(NoPrivacyMarks());
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
}

TEST_F(Insertion, AProtectedCopyIsClearedAfterItsTime) {
    EXPECT_EQ(Insert(L"copy", MakeSnippet(L"Geheim", true), 1), korv::kInsertCopied);
    EXPECT_TRUE(HasPrivacyMarks(owner.Hwnd()));
    const korv::ClipboardJobState job = korv::PendingClipboardJob();
    EXPECT_TRUE(job.pending);
    EXPECT_FALSE(job.restore);
    EXPECT_EQ(job.delayMs, 1000u);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(snippettest::ClipboardFormatCount(), 0);
    // Clear time 0: no clear timer.
    EXPECT_EQ(Insert(L"copy", MakeSnippet(L"Geheim", true), 0), korv::kInsertCopied);
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    EXPECT_TRUE(HasPrivacyMarks(owner.Hwnd()));
}

TEST_F(Insertion, ClipboardChangedByTheUserIsNeverOverwritten) {
    EXPECT_EQ(Insert(L"copy", MakeSnippet(L"Geheim", true), 1), korv::kInsertCopied);
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"neu kopiert", kUserBytes));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack(L"neu kopiert"));
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Text")), korv::kInsertInserted);
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"noch neuer", kUserBytes));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack(L"noch neuer"));
}

TEST_F(Insertion, AnHtmlSnippetPastesAsTextAndHtmlAndNeverMovesTheCaret) {
    RecordingPlatform platform(true);
    const korv::Snippet s = MakeSnippet(L"<b>Fett</b> & {cursor}<script>x()</script>\nzwei", false, L"html");
    EXPECT_EQ(Insert(L"paste", s), korv::kInsertInserted);
    EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Fett & \r\nzwei"));
    const auto payload = snippettest::ClipboardBytes(owner.Hwnd(), korv::HtmlClipboardFormat());
    ASSERT_TRUE(payload);
    EXPECT_EQ(*payload, korv::HtmlClipboardPayload(L"<b>Fett</b> &amp; <br>zwei") + std::string(1, '\0'));
    EXPECT_TRUE(target.WaitForText(L"Fett & \r\nzwei"));
    EXPECT_EQ(platform.Record().Presses(VK_LEFT), 0);
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack());
    EXPECT_FALSE(IsClipboardFormatAvailable(korv::HtmlClipboardFormat()));
    // Typed, an HTML snippet is its plain text.
    target.SetText(L"");
    EXPECT_EQ(Insert(L"type", s), korv::kInsertInserted);
    EXPECT_TRUE(target.WaitForText(L"Fett & \r\nzwei"));
}

TEST_F(Insertion, TheDialogAsksCancelInsertsNothingOkFillsTheAnswers) {
    korv::SetUiLanguage(L"de");
    bool inFront = false;
    std::wstring caption;
    fw::DialogSeam::Handlers cancel;
    cancel.modal = [&](HWND dialog) {
        caption = fw::WindowText(dialog);
        Click(dialog, IDCANCEL);
    };
    const DWORD before = GetClipboardSequenceNumber();
    {
        fw::DialogSeam seam(cancel);
        RecordingPlatform platform(true);
        EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Hallo {?Name}")), korv::kInsertCancelled);
        EXPECT_EQ(platform.Record().Events(), 0u);
    }
    EXPECT_EQ(caption, korv::Tr(349));
    EXPECT_EQ(GetClipboardSequenceNumber(), before);
    EXPECT_TRUE(target.Text().empty());
    EXPECT_FALSE(korv::PendingClipboardJob().pending);

    fw::DialogSeam::Handlers answer;
    answer.modal = [&](HWND dialog) {
        // The dialog came to the front over the other program.
        inFront = GetForegroundWindow() == dialog && (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
        SetWindowTextW(GetDlgItem(dialog, korv::kSnippetVarInputFirstId), L"Eva");
        Click(dialog, IDOK);
    };
    fw::DialogSeam seam(answer);
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"type", MakeSnippet(L"Hallo {?Name=Welt}, {?name} aus {zwischenablage}!")),
              korv::kInsertInserted);
    EXPECT_TRUE(inFront);
    EXPECT_TRUE(target.WaitForText(L"Hallo Eva, Eva aus Nutzertext!"));
}

TEST_F(Insertion, TheClipboardIsReadOnlyForTextsWithABrace) {
    int opened = 0;
    korv::SnippetPlatform counting;
    counting.openClipboard = [&](HWND owner) {
        ++opened;
        return OpenClipboard(owner) != FALSE;
    };
    korv::SnippetPlatformSeam seam(counting);
    EXPECT_EQ(Insert(L"type", MakeSnippet(L"ohne Klammer")), korv::kInsertInserted);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Insert(L"type", MakeSnippet(L" {zwischenablage}")), korv::kInsertInserted);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(target.WaitForText(L"ohne Klammer Nutzertext"));
}

// Erase counts, caret presses and pauses, recorded without sending.
TEST_F(Insertion, EraseCountsAndCaretPresses) {
    struct Case {
        const wchar_t* mode;
        const wchar_t* text;
        uint32_t erase;
        int backspaces;
        int lefts;
        bool erasePause;
        bool caretPause;
    };
    const Case cases[] = {
        {L"type", L"x", 250, 200, 0, true, false},
        {L"type", L"x", 0, 0, 0, false, false},
        {L"type", L"x", 3, 3, 0, true, false},
        {L"type", L"ab{cursor}", 0, 0, 0, false, false},
        {L"type", L"x{cursor}a\r\nb", 1, 1, 3, true, false},
        {L"paste", L"ab{cursor}", 2, 2, 0, true, false},
        {L"paste", L"{cursor}ab", 0, 0, 2, false, true},
    };
    const HWND fake = target.Window();
    for (const Case& c : cases) {
        RecordingPlatform platform(false, [fake] { return fake; });
        EXPECT_EQ(Insert(c.mode, MakeSnippet(c.text), 0, c.erase), korv::kInsertInserted);
        const snippettest::KeyRecord& r = platform.Record();
        EXPECT_EQ(r.Presses(VK_BACK), c.backspaces);
        EXPECT_EQ(r.Presses(VK_LEFT), c.lefts);
        EXPECT_EQ(std::count(r.pauses.begin(), r.pauses.end(), 30u), c.erasePause ? 1 : 0);
        EXPECT_EQ(std::count(r.pauses.begin(), r.pauses.end(), 150u), c.caretPause ? 1 : 0);
        EXPECT_EQ(r.pauses.front(), 40u);
        korv::CancelClipboardJob();
    }
}

TEST_F(Insertion, ATargetThatNeverComesToTheFrontGetsTheTextOnTheClipboard) {
    const HWND elsewhere = owner.Hwnd();
    for (const wchar_t* mode : {L"paste", L"type"}) {
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        int asked = 0;
        korv::SnippetPlatform p;
        p.foreground = [elsewhere] { return elsewhere; };
        p.setForeground = [&](HWND) {
            ++asked;
            return true;
        };
        RecordingPlatform platform(false, [elsewhere] { return elsewhere; });
        korv::SnippetPlatformSeam seam(p);
        EXPECT_EQ(Insert(mode, MakeSnippet(L"Text"), 0, 2), korv::kInsertCopied);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(platform.Record().Events(), 0u);
        EXPECT_EQ(snippettest::ClipboardText(owner.Hwnd()), std::wstring(L"Text"));
        EXPECT_FALSE(korv::PendingClipboardJob().pending);
    }
}

// Copying into a clipboard that another thread holds is reported; a paste
// into the target is typed instead, and the clipboard stays as it was.
TEST_F(Insertion, ABusyClipboardIsReportedOrTypedAround) {
    fw::UniqueHandle opened(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    fw::UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder([&] {
        OpenClipboard(nullptr);
        SetEvent(opened.Get());
        WaitForSingleObject(release.Get(), korvtest::kWaitLimitMs);
        CloseClipboard();
    });
    WaitForSingleObject(opened.Get(), korvtest::kWaitLimitMs);
    const DWORD before = GetClipboardSequenceNumber();
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"copy", MakeSnippet(L"Text")), korv::kInsertNoClipboard);
    EXPECT_EQ(platform.Record().Events(), 0u);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Text")), korv::kInsertInserted);
    EXPECT_EQ(platform.Record().TypedText(), L"Text");
    EXPECT_EQ(platform.Record().Presses('V'), 0);
    EXPECT_TRUE(target.WaitForText(L"Text"));
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    SetEvent(release.Get());
    holder.join();
    EXPECT_EQ(GetClipboardSequenceNumber(), before);
    EXPECT_TRUE(UserClipboardIsBack());
}

// Another program holds the clipboard for the first opens and then lets go.
// Held for a moment: the save's next try takes it and the paste goes as
// usual. Held through all the save's tries: the snippet is typed and never
// goes through the clipboard, whose restore would put back nothing in place
// of what the other program held.
TEST_F(Insertion, AClipboardThatCouldNotBeSavedIsNeverPastedThrough) {
    struct Case {
        int busyOpens;
        int ctrlV;
    };
    for (const Case& c : {Case{1, 1}, Case{korv::kClipboardOpenTries, 0}}) {
        target.SetText(L"");
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        int opens = 0;
        korv::SnippetPlatform busyAtFirst;
        busyAtFirst.openClipboard = [&](HWND w) { return ++opens > c.busyOpens && OpenClipboard(w); };
        RecordingPlatform platform(true);
        korv::SnippetPlatformSeam seam(busyAtFirst);
        EXPECT_EQ(Insert(L"paste", MakeSnippet(L"Eingefuegt")), korv::kInsertInserted) << c.busyOpens;
        EXPECT_EQ(platform.Record().Presses('V'), c.ctrlV) << c.busyOpens;
        EXPECT_TRUE(target.WaitForText(L"Eingefuegt")) << c.busyOpens;
        EXPECT_TRUE(JobDone());
        EXPECT_TRUE(UserClipboardIsBack()) << c.busyOpens;
    }
}

// The guard of a typed shortcut says no before the first key, after two
// Backspaces, or before the variables dialog: nothing more is sent, no
// dialog opens, and the paste's clipboard is back at once.
TEST_F(Insertion, TheGuardStopsTheInsertionAndTheClipboardIsBack) {
    struct Case {
        const char* name;
        const wchar_t* mode;
        const wchar_t* text;
        int yes;  // chunks the guard lets go
        bool mayAsk;
        int asked;
        int backspaces;
    };
    const Case cases[] = {
        {"typing, no at once", L"type", L"Text", 0, true, 1, 0},
        {"pasting, no at once", L"paste", L"Text", 0, true, 1, 0},
        {"typing, no after two Backspaces", L"type", L"Text", 2, true, 3, 2},
        {"pasting, no after two Backspaces", L"paste", L"Text", 2, true, 3, 2},
        {"no dialog", L"paste", L"Hallo {?Name}", 5, false, 0, 0},
    };
    int dialogs = 0;
    fw::DialogSeam::Handlers counting;
    counting.modal = [&](HWND dialog) {
        ++dialogs;
        Click(dialog, IDCANCEL);
    };
    fw::DialogSeam dialogSeam(counting);
    for (const Case& c : cases) {
        target.SetText(L"");
        RecordingPlatform platform(true);
        int asked = 0;
        korv::InsertGuard guard;
        guard.mayAsk = [&] { return c.mayAsk; };
        guard.mayGoOn = [&] { return ++asked <= c.yes; };
        EXPECT_EQ(korv::InsertSnippet(owner.Hwnd(), target.Window(), c.mode, MakeSnippet(c.text), 0, 3, guard),
                  korv::kInsertStopped)
            << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(platform.Record().Presses(VK_BACK), c.backspaces) << c.name;
        EXPECT_EQ(platform.Record().Presses('V'), 0) << c.name;
        EXPECT_TRUE(platform.Record().TypedText().empty()) << c.name;
        EXPECT_FALSE(korv::PendingClipboardJob().pending) << c.name;
        EXPECT_TRUE(UserClipboardIsBack()) << c.name;
    }
    EXPECT_EQ(dialogs, 0);
}

// A second paste gives up before its Ctrl+V while the first one's clipboard
// job waits: the user's clipboard comes back, not the first snippet.
TEST_F(Insertion, AGivenUpPasteAfterAnotherBringsBackTheUsersClipboard) {
    const bool quietly = false;
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"eins")), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins", quietly));
    ASSERT_TRUE(korv::PendingClipboardJob().pending);
    korv::InsertGuard no;
    no.mayGoOn = [] { return false; };
    EXPECT_EQ(korv::InsertSnippet(owner.Hwnd(), target.Window(), L"paste", MakeSnippet(L"zwei"), 0, 0, no),
              korv::kInsertStopped);
    EXPECT_FALSE(korv::PendingClipboardJob().pending);
    EXPECT_TRUE(UserClipboardIsBack());
}

// "{zwischenablage}" reads a clipboard that another program holds for a
// moment, as the paste's own save does.
TEST_F(Insertion, TheClipboardPlaceholderWaitsForABusyClipboard) {
    int opens = 0;
    korv::SnippetPlatform busyAtFirst;
    busyAtFirst.openClipboard = [&](HWND w) { return ++opens > 2 && OpenClipboard(w); };
    RecordingPlatform platform(true);
    korv::SnippetPlatformSeam seam(busyAtFirst);
    EXPECT_EQ(Insert(L"type", MakeSnippet(L"aus {zwischenablage}")), korv::kInsertInserted);
    EXPECT_EQ(opens, 3);
    EXPECT_TRUE(target.WaitForText(L"aus Nutzertext"));
}

// A window switch during the erase or while a long text is typed must not
// send the rest to the other window: every Backspace and every four typed
// keys look at the foreground first.
TEST_F(Insertion, TypingStopsWhenTheTargetLosesTheForeground) {
    const HWND tgt = target.Window();
    const HWND other = owner.Hwnd();
    struct Case {
        const wchar_t* mode;
        uint32_t erase;
        int backspaces;
        std::wstring typed;
    };
    // The first chunk goes out (one Backspace, or four typed keys); then another window is in front.
    const Case cases[] = {{L"type", 5, 1, L""}, {L"paste", 5, 1, L""}, {L"type", 0, 0, std::wstring(4, L'g')}};
    for (const Case& c : cases) {
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        int calls = 0;
        RecordingPlatform platform(
            false, [&] { return calls >= 1 ? other : tgt; },
            [&](const INPUT*, UINT count) {
                ++calls;
                return count;
            });
        EXPECT_EQ(Insert(c.mode, MakeSnippet(std::wstring(500, L'g')), 0, c.erase), korv::kInsertStopped);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(platform.Record().Presses(VK_BACK), c.backspaces);
        EXPECT_EQ(platform.Record().Presses('V'), 0);
        EXPECT_EQ(platform.Record().TypedText(), c.typed);
        // Pasting: Ctrl+V never went out, so the user's clipboard is back at once.
        EXPECT_FALSE(korv::PendingClipboardJob().pending);
        EXPECT_TRUE(UserClipboardIsBack());
    }
}

// Fewer events taken than given stops the insertion and reports it.
TEST_F(Insertion, EventsTheSystemRefusesStopTheInsertion) {
    const HWND tgt = target.Window();
    struct Case {
        const wchar_t* mode;
        int refuseCall;  // 1-based call of SendInput that takes one event less
        bool jobPending;
    };
    // Refused: the first or second Backspace, the Ctrl+V, the caret move after the paste.
    for (const Case& c : {Case{L"type", 1, false}, Case{L"type", 2, false}, Case{L"paste", 1, false},
                          Case{L"paste", 3, false}, Case{L"paste", 4, true}}) {
        ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"Nutzertext", kUserBytes));
        int calls = 0;
        RecordingPlatform platform(
            false, [tgt] { return tgt; },
            [&](const INPUT*, UINT count) { return ++calls == c.refuseCall ? count - 1 : count; });
        EXPECT_EQ(Insert(c.mode, MakeSnippet(L"ab{cursor}c"), 0, 2), korv::kInsertStopped) << c.mode << c.refuseCall;
        EXPECT_EQ(calls, c.refuseCall) << "nothing is sent after the refusal";
        EXPECT_EQ(korv::PendingClipboardJob().pending, c.jobPending) << c.mode << c.refuseCall;
        if (c.jobPending) {
            ASSERT_TRUE(JobDone());
        }
        EXPECT_TRUE(UserClipboardIsBack()) << c.mode << c.refuseCall;
    }
}

// A second paste within the restore time keeps the user's clipboard as the
// one to come back, not the first snippet.
TEST_F(Insertion, TwoQuickPastesBringBackTheUsersClipboard) {
    // Waits without serving this thread's messages, so that no restore job runs meanwhile.
    const bool quietly = false;
    RecordingPlatform platform(true);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"eins ", true)), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins ", quietly));
    EXPECT_TRUE(korv::PendingClipboardJob().pending);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L"zwei")), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins zwei", quietly));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack());
    EXPECT_TRUE(NoPrivacyMarks()) << "the protected first snippet is gone from the clipboard";

    // The user copied in between: that copy is what comes back.
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L" drei")), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins zwei drei", quietly));
    ASSERT_TRUE(snippettest::PutUserClipboard(owner.Hwnd(), L"dazwischen", kUserBytes));
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L" vier")), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins zwei drei vier", quietly));
    ASSERT_TRUE(JobDone());
    EXPECT_TRUE(UserClipboardIsBack(L"dazwischen"));

    // A protected copy waits to be cleared; a paste meanwhile clears it as well.
    EXPECT_EQ(Insert(L"copy", MakeSnippet(L"Geheim", true), 60), korv::kInsertCopied);
    EXPECT_EQ(Insert(L"paste", MakeSnippet(L" f\u00fcnf")), korv::kInsertInserted);
    ASSERT_TRUE(target.WaitForText(L"eins zwei drei vier f\u00fcnf", quietly));
    const korv::ClipboardJobState job = korv::PendingClipboardJob();
    EXPECT_EQ(job.delayMs, korv::kPasteRestoreDelayMs);
    EXPECT_FALSE(job.restore);
    ASSERT_TRUE(JobDone());
    EXPECT_EQ(snippettest::ClipboardFormatCount(), 0);
}

TEST(ConvertToCrLf, LineFeedsBecomeCrLf) {
    EXPECT_EQ(korv::ConvertToCrLf(L"a\nb\r\nc\rd\n"), L"a\r\nb\r\ncd\r\n");
    EXPECT_EQ(korv::ConvertToCrLf(L""), L"");
}

TEST(CaretLeftPresses, CountsWhatStandsBehindTheCaretWithoutCarriageReturns) {
    EXPECT_EQ(korv::CaretLeftPresses(L"xa\r\nb", 1), 3);
    EXPECT_EQ(korv::CaretLeftPresses(L"abc", 3), 0);
    EXPECT_EQ(korv::CaretLeftPresses(L"abc", -1), 0);
    EXPECT_EQ(korv::CaretLeftPresses(L"abc", 0), 3);
    EXPECT_EQ(korv::CaretLeftPresses(L"abc", 7), 0);
}

}  // namespace
