// Texts the panel keeps beside the notes and gives back, in the real panel:
// the recovery file of a locked note is put back into it with its key or its
// password, after the user confirms; a note the store refuses for its length
// says why once and lets the user leave, its edits kept in a recovery file.
#include "core/Texts.h"
#include "dialogs/notes/NotePasswordDlg.h"
#include "fw/WindowText.h"
#include "notes/panel/NotePanelFixture.h"
#include "notes/store/NoteCipher.h"
#include "notes/store/NoteRecovery.h"
#include "support/DialogDriver.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korv::CNotePanel;
using korv::Note;
using korv::NoteCipher;
using korvtest::MakeNote;
using korvtest::ReadBytes;
using korvtest::StoreNote;

constexpr const wchar_t* kAlpha = korvtest::kAlphaId;
constexpr const wchar_t* kBeta = korvtest::kBetaId;
// The recovery menu's item that puts the kept text back.
constexpr UINT kPutBack = 3;

class NotePanelKeptTexts : public korvtest::NotePanelFixture {
protected:
    // Alpha locked with the key, its edits kept at an earlier end as the
    // widget keeps them: encrypted with the same key.
    void StoreLockedAlphaWithKeptEdits(const std::shared_ptr<NoteCipher>& key, const wchar_t* lock) {
        ASSERT_TRUE(key);
        Note n = MakeNote(kAlpha, L"Alpha", L"", 2000);
        n.lock = lock;
        ASSERT_TRUE(key->Encrypt(L"plain secret", n.body));
        StoreNote(folder, n);
        Note kept = n;
        kept.title = L"Alpha kept";
        kept.tags = {L"found"};
        ASSERT_TRUE(key->Encrypt(L"kept edits", kept.body));
        keptPath = folder + L"\\" + kAlpha + L".unsaved.txt";
        ASSERT_TRUE(korv::WriteFileAtomic(keptPath, korv::NoteRecoveryText(kept)));
    }
    // The stored body of Alpha opened with the key.
    std::wstring StoredPlain(const NoteCipher& key) {
        std::wstring plain;
        EXPECT_EQ(key.Decrypt(panel.Store().Get(kAlpha)->body, plain), NoteCipher::kOpened);
        return plain;
    }
    // Each password dialog gets the next password (none: Cancel); message
    // boxes are recorded and answered Yes.
    fw::DialogSeam::Handlers Typing(std::vector<std::wstring> passwords) {
        fw::DialogSeam::Handlers h;
        h.modal = [this, passwords](HWND dialog) {
            const size_t i = passwordDialogs++;
            if (i >= passwords.size()) {
                korvtest::Click(dialog, IDCANCEL);
                return;
            }
            korvtest::Type(dialog, korv::kNotePasswordId, passwords[i]);
            korvtest::Click(dialog, IDOK);
        };
        h.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back({text, type});
            return IDYES;
        };
        return h;
    }

    std::wstring keptPath;
    size_t passwordDialogs = 0;
    korvtest::UiLanguage english{L"en"};
};

}  // namespace

TEST_F(NotePanelKeptTexts, TheKeptTextOfANoteLockedForTheAccountGoesBackIntoItOnceConfirmed) {
    const std::shared_ptr<NoteCipher> key = NoteCipher::ForWindowsAccount();
    StoreLockedAlphaWithKeptEdits(key, L"dpapi");
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, kAlpha);
    ASSERT_FALSE(panel.ShownLocked());
    ASSERT_EQ(panel.RecoveryFiles(), std::vector<std::wstring>{keptPath});

    // No leaves the note as it is.
    boxAnswer = IDNO;
    Answer(kPutBack);
    panel.RunButton(korv::kButtonRecovery);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].front(), L"3 Put into the note");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Put the kept text into the note? It replaces the note's present text.");
    EXPECT_EQ(panel.GetEditorText(), L"plain secret");
    EXPECT_EQ(StoredPlain(*key), L"plain secret");

    boxAnswer = IDYES;
    Answer(kPutBack);
    panel.RunButton(korv::kButtonRecovery);
    EXPECT_EQ(panel.GetEditorText(), L"kept edits");
    EXPECT_FALSE(panel.Dirty());
    const Note stored = *panel.Store().Get(kAlpha);
    EXPECT_EQ(stored.lock, L"dpapi");
    EXPECT_EQ(stored.title, L"Alpha kept");
    EXPECT_EQ(stored.tags, std::vector<std::wstring>{L"found"});
    EXPECT_EQ(StoredPlain(*key), L"kept edits");
    EXPECT_EQ(stored.body.find(L"kept edits"), std::wstring::npos);
}

TEST_F(NotePanelKeptTexts, TheKeptTextOfAPasswordNoteAsksForThePasswordAndOpensTheNoteWithIt) {
    const std::shared_ptr<NoteCipher> key = NoteCipher::FromPassword(L"geheim1");
    StoreLockedAlphaWithKeptEdits(key, L"pw");
    ASSERT_TRUE(Create());
    ASSERT_TRUE(panel.ShownLocked());

    {
        // A wrong password says so and changes nothing.
        fw::DialogSeam wrong(Typing({L"falsch1"}));
        Answer(kPutBack);
        panel.RunButton(korv::kButtonRecovery);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, korv::Tr(1346));
        EXPECT_TRUE(panel.ShownLocked());
        EXPECT_EQ(StoredPlain(*key), L"plain secret");
    }
    boxes.clear();
    passwordDialogs = 0;
    fw::DialogSeam right(Typing({L"geheim1"}));
    Answer(kPutBack);
    panel.RunButton(korv::kButtonRecovery);
    EXPECT_EQ(passwordDialogs, 1u) << "one password opens the kept text and the note";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(480));
    EXPECT_FALSE(panel.ShownLocked());
    EXPECT_TRUE(panel.IsUnlocked(kAlpha));
    EXPECT_EQ(panel.GetEditorText(), L"kept edits");
    EXPECT_EQ(panel.Store().Get(kAlpha)->lock, L"pw");
    EXPECT_EQ(StoredPlain(*key), L"kept edits");
}

// The reader cut the note's body, so the store refuses every save of it.
TEST_F(NotePanelKeptTexts, ANoteTooLongToSaveSaysWhyOnceAndLetsTheUserLeaveWithTheEditsKept) {
    const wchar_t big[] = L"cccccccccccc";
    std::string body;
    while (body.size() <= korv::kNoteBodyMax)
        body += "a line of the long note\n";
    const std::string whole = "---\ntitle: Big\nmodified: 3000\n---\n" + body;
    ASSERT_TRUE(korvtest::WriteBytes(NotePath(big), whole));
    ASSERT_TRUE(Create());
    ASSERT_EQ(panel.OpenNoteRecord().id, big);
    korvtest::TypeInto(panel.Field(CNotePanel::kTitleId), L"X");
    EXPECT_FALSE(panel.FlushSave());
    EXPECT_FALSE(panel.FlushSave());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, korv::Tr(481));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));

    panel.SelectNote(kBeta, false);
    ASSERT_EQ(panel.OpenNoteRecord().id, kBeta);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadBytes(NotePath(big)), whole);
    const std::vector<std::wstring> kept = korv::NoteRecoveryFiles(folder, big);
    ASSERT_EQ(kept.size(), 1u);
    Note keptNote;
    ASSERT_TRUE(korv::ParseNoteRecoveryText(korvtest::ReadText(kept[0]), keptNote));
    EXPECT_EQ(keptNote.title, L"XBig");
    EXPECT_EQ(keptNote.body, korv::Utf8ToWide(body.substr(0, korv::kNoteBodyMax)));

    // Back on it, it shows as stored, with its kept edits beside it.
    panel.SelectNote(big, false);
    ASSERT_EQ(panel.OpenNoteRecord().id, big);
    EXPECT_EQ(fw::WindowText(panel.Field(CNotePanel::kTitleId)), L"Big");
    EXPECT_EQ(panel.RecoveryFiles(), kept);
    EXPECT_FALSE(panel.Dirty());
    // The other ways out let it go too.
    korvtest::TypeInto(panel.Field(CNotePanel::kTitleId), L"Y");
    panel.OpenNote(kAlpha, L"");
    EXPECT_EQ(panel.OpenNoteRecord().id, kAlpha);
    EXPECT_EQ(korv::NoteRecoveryFiles(folder, big).size(), 2u);
    EXPECT_EQ(boxes.size(), 2u) << "told again for the note opened again";
}
