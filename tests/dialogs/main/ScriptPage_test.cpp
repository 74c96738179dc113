// The script page of the new-entry dialog in both modes, with fake
// interpreters on a search path of the test's own: the languages offered,
// the sample and when it is replaced, Tab in the editor, when Add is allowed,
// the pickers, and new and edited scripts read back from their files.
#include "dialogs/main/ScriptPage.h"

#include "ScriptTestSupport.h"
#include "core/FileUtil.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "dialogs/main/FindEntryPage.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/DialogSeam.h"
#include "support/DialogDriver.h"
#include "support/LogScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using korv::CNewEntryDlg;
using korv::CScriptPage;
using korv::ScriptFile;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::Type;

constexpr int kScriptPage = 2;

// Reads the list through the control itself, so the result is what a user would see, in the order
// shown.
std::vector<std::wstring> ComboTexts(HWND dialog, int id) {
    std::vector<std::wstring> texts;
    const fw::ComboBox combo(dialog, id);
    for (int i = 0; i < combo.Count(); ++i)
        texts.push_back(combo.ItemText(i));
    return texts;
}

// CB_SETCURSEL changes the selection without notifying the parent. The CBN_SELCHANGE is therefore
// sent by hand; without it the page would never learn of the new language and would leave the
// sample alone.
void ChooseLanguage(HWND dialog, int index) {
    SendDlgItemMessageW(dialog, korv::kScriptLanguageId, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(korv::kScriptLanguageId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, korv::kScriptLanguageId)));
}

// Returns -1 when the text is missing. Look out when passing that on to ChooseLanguage:
// CB_SETCURSEL takes -1 as "no selection".
int IndexOf(const std::vector<std::wstring>& texts, const std::wstring& text) {
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == text) return static_cast<int>(i);
    return -1;
}

// The display names of the rows that can run here, in table order.
std::vector<std::wstring> AvailableHere() {
    // Asks the same availability function for each row instead of listing names, because programs
    // in the system folders differ between machines.
    std::vector<std::wstring> names;
    for (const korv::ScriptLanguage& row : korv::ScriptLanguages())
        if (korv::IsLanguageAvailable(row)) names.push_back(row.displayName);
    return names;
}

// The table's sample is converted to CR LF, the line ends an edit control uses, so that it can be
// compared with the editor's text directly. The id must be in the table, as the pointer is used
// unchecked.
std::wstring Sample(const wchar_t* id) { return korv::ConvertToCrLf(korv::FindScriptLanguage(id)->sample); }

// Keys as the dialog's own loop hands them on: the dialog manager first.
void PressInDialog(HWND dialog, HWND control, UINT vk) {
    // The messages are posted, not sent, so that they pass through the loop below. An lParam of 1
    // is a repeat count of one; in 0xC0000001 the two top bits add "was down" and "is being
    // released".
    PostMessageW(control, WM_KEYDOWN, vk, 1);
    PostMessageW(control, WM_KEYUP, vk, 0xC0000001);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // IsDialogMessageW has already dispatched what it handles, so such a message must not be
        // dispatched a second time. This call is also where Tab would normally move the focus.
        if (IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class ScriptPageTest : public testing::Test {
protected:
    void SetUp() override {
        // The expected labels, such as "Script name:", are the English ones, so the language must
        // not depend on the machine.
        korv::SetUiLanguage(L"en");
        ASSERT_TRUE(korv::EnsureDirectory(links));
        ASSERT_TRUE(korv::EnsureDirectory(bin));
    }

    // Opens the dialog with `act` in place of its modal loop and returns the dialog's result. The
    // seams are locals, so they last exactly as long as this call. The lambda runs while the
    // window exists; controls cannot be read after Run has returned.
    INT_PTR Run(CNewEntryDlg& dialog, const std::function<void(HWND, CScriptPage&)>& act) {
        // The dialog gets an empty entry list, so nothing from the machine's real entries gets in.
        korv::EntrySnapshotSeam source([] { return std::make_shared<const korv::EntryList>(); });
        fw::DialogSeam::Handlers handlers;
        handlers.modal = [&](HWND hwnd) {
            // A new entry has several pages and the script page must be selected first. In edit
            // mode the script page is at index 0.
            if (!dialog.EditMode()) dialog.SelectPage(kScriptPage);
            auto* page = dynamic_cast<CScriptPage*>(dialog.Page(dialog.EditMode() ? 0 : kScriptPage));
            // An ASSERT returns from this lambda alone. On a failure `act` is skipped, but Run
            // still returns to the test.
            ASSERT_NE(page, nullptr);
            act(hwnd, *page);
        };
        // The handlers read pickedFiles and pickedFolder at the time of the call, so a test can
        // change the answer between two clicks. The recorded options are overwritten each time and
        // show the last call.
        handlers.openFile = [this](HWND, const fw::FileDialogOptions& options) {
            openOptions = options;
            return pickedFiles;
        };
        handlers.folder = [this](HWND, const std::wstring& title, const std::wstring& folder) {
            folderAsked = {title, folder};
            return pickedFolder;
        };
        handlers.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        fw::DialogSeam seam(handlers);
        return dialog.Run();
    }

    // Must stay the first member: links, bin, the search path and the SystemRoot value below are
    // built from it in order of declaration.
    korvtest::TempDir dir;
    const std::wstring links = dir / L"Links";
    const std::wstring bin = dir / L"bin";
    scripttest::SearchPathScope path{{bin}};
    // Points to a folder that is not there, so the C# compiler at its fixed path under the system
    // root is not found and a machine that has it offers the same list.
    korvtest::EnvScope systemRoot{L"SystemRoot", dir / L"KeinWindows"};
    std::optional<fw::FileDialogOptions> openOptions;
    std::vector<std::wstring> pickedFiles;
    std::optional<std::pair<std::wstring, std::wstring>> folderAsked;
    // An empty optional stands for a cancelled folder picker, as an empty pickedFiles does for the
    // file picker.
    std::optional<std::wstring> pickedFolder;
    std::vector<std::wstring> boxes;
};

TEST_F(ScriptPageTest, OnlyLanguagesThatCanRunHereAreOfferedAndPythonComesFirstWhenThere) {
    // Guards the first half: if Python could be found here, batch would not be the preselected
    // language and the checks below would mean nothing.
    ASSERT_FALSE(korv::IsLanguageAvailable(*korv::FindScriptLanguage(L"python")));
    {
        CNewEntryDlg dialog(links, nullptr, L"");
        Run(dialog, [&](HWND hwnd, CScriptPage& page) {
            EXPECT_EQ(ComboTexts(hwnd, korv::kScriptLanguageId), AvailableHere());
            EXPECT_EQ(page.Languages().size(), AvailableHere().size());
            // Without Python the first row is selected. Batch is first in the table and needs no
            // interpreter, so there is always something to select.
            EXPECT_EQ(fw::ComboBox(hwnd, korv::kScriptLanguageId).Selected(), 0);
            EXPECT_EQ(ComboTexts(hwnd, korv::kScriptLanguageId)[0], L"Batch / DOS (cmd)");
            EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"batch"));
            EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptNameLabelId), L"Script name:");
            EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSampleId), L"Hello world");
        });
    }
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\python.exe"));
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\node.exe"));
    // A new dialog is opened because the fake programs were added after the first one had filled
    // its list.
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        const std::vector<std::wstring> offered = ComboTexts(hwnd, korv::kScriptLanguageId);
        EXPECT_EQ(offered, AvailableHere());
        EXPECT_NE(IndexOf(offered, L"JavaScript (Node.js)"), -1);
        // Python is selected by its place in the offered list, which is not its place in the
        // table: rows that cannot run here are left out, so the index has to be looked up.
        EXPECT_EQ(fw::ComboBox(hwnd, korv::kScriptLanguageId).Selected(), IndexOf(offered, L"Python"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"python"));
    });
}

TEST_F(ScriptPageTest, TheSampleIsReplacedOnlyWhileTheEditorStillHoldsThePreviousSample) {
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\python.exe"));
    ASSERT_TRUE(scripttest::MakeFakeProgram(bin + L"\\node.exe"));
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        const std::vector<std::wstring> offered = ComboTexts(hwnd, korv::kScriptLanguageId);
        // The dialog opened with the Python sample, and nobody has changed it, so the change of
        // language may replace it.
        ChooseLanguage(hwnd, IndexOf(offered, L"JavaScript (Node.js)"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"node"));
        Type(hwnd, korv::kScriptSourceId, L"console.log(42)");
        ChooseLanguage(hwnd, IndexOf(offered, L"Python"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"console.log(42)") << "own code stays";
        // Emptying the editor loses nothing of the user's, so the next choice of a language fills
        // it again.
        Type(hwnd, korv::kScriptSourceId, L"");
        ChooseLanguage(hwnd, IndexOf(offered, L"Batch / DOS (cmd)"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"batch")) << "an empty editor takes it";

        // The button puts the sample in whatever the editor holds, undoably.
        Type(hwnd, korv::kScriptSourceId, L"dir");
        // The editor holds "dir", so choosing Python changes the language alone. The click that
        // follows then has to take the sample of the language now selected.
        ChooseLanguage(hwnd, IndexOf(offered, L"Python"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"dir");
        Click(hwnd, korv::kScriptSampleId);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"python"));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, korv::kScriptSourceId));
        // Undo works here only if the button puts its text in as an edit. Setting the whole window
        // text would clear the undo buffer and lose the user's code.
        SendDlgItemMessageW(hwnd, korv::kScriptSourceId, EM_UNDO, 0, 0);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"dir");
        // With the single undo level of an edit control, a second undo reverses the first, so the
        // Python sample is back. Choosing Node.js then replaces it, which shows that the page
        // remembers a sample put in by the button just like one put in by a change of language.
        SendDlgItemMessageW(hwnd, korv::kScriptSourceId, EM_UNDO, 0, 0);
        ChooseLanguage(hwnd, IndexOf(offered, L"JavaScript (Node.js)"));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), Sample(L"node")) << "the button's sample counts as the last";
    });
}

TEST_F(ScriptPageTest, TabInTheEditorTypesFourBlanksUndoablyAndKeepsTheFocus) {
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        HWND editor = GetDlgItem(hwnd, korv::kScriptSourceId);
        SetWindowTextW(editor, L"ab");
        SetFocus(editor);
        // Selects the "b" of "ab". Tab has to replace it with four blanks, which gives "a" and
        // four blanks, five characters in total.
        SendMessageW(editor, EM_SETSEL, 1, 2);
        // The key goes through the dialog manager, because that is what would take the Tab away
        // from the editor. Sending WM_KEYDOWN straight to the control would miss the case.
        PressInDialog(hwnd, editor, VK_TAB);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"a    ") << "the selection replaced";
        EXPECT_EQ(GetFocus(), editor);
        EXPECT_TRUE(SendMessageW(editor, EM_CANUNDO, 0, 0));
        SendMessageW(editor, EM_UNDO, 0, 0);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"ab");

        // Elsewhere Tab still moves on.
        HWND name = GetDlgItem(hwnd, korv::kScriptNameId);
        SetFocus(name);
        PressInDialog(hwnd, name, VK_TAB);
        // The name field must lose the focus and stay empty, so the special handling of Tab
        // belongs to the source editor and not to the whole page.
        EXPECT_NE(GetFocus(), name);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptNameId), L"");
    });
}

TEST_F(ScriptPageTest, AddNeedsANameAndAnIconThatIsEmptyOrAnExistingIcoFile) {
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"gut.ico", "icon"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"GROSS.ICO", "icon"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"bild.png", "png"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L".ico", "icon"));
    ASSERT_TRUE(korv::EnsureDirectory(dir / L"ordner.ico"));
    struct Case {
        std::wstring name;
        std::wstring icon;
        bool enabled;
    };
    // A name of blanks counts as empty. Blanks around the icon path are ignored, and the extension
    // is compared without regard to case, as GROSS.ICO shows. A good icon does not make up for a
    // missing name.
    const Case cases[] = {
        {L"Sichern", L"", true},
        {L"", L"", false},
        {L"   ", L"", false},
        {L"Sichern", dir / L"gut.ico", true},
        {L"Sichern", L"  " + dir / L"gut.ico" + L"  ", true},
        {L"Sichern", dir / L"GROSS.ICO", true},
        {L"Sichern", dir / L"fehlt.ico", false},
        {L"Sichern", dir / L"bild.png", false},
        {L"Sichern", L".ico", false},
        {L"Sichern", dir / L"ordner.ico", true},
        {L"", dir / L"gut.ico", false},
    };
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        // One dialog serves all cases, so the state of Add has to follow each change in both
        // directions, from enabled to disabled and back.
        for (const Case& c : cases) {
            Type(hwnd, korv::kScriptNameId, c.name);
            Type(hwnd, korv::kScriptIconId, c.icon);
            EXPECT_EQ(Enabled(hwnd, IDOK), c.enabled) << korv::WideToUtf8(c.name + L" | " + c.icon);
        }
        // Name and icon are set to valid values again first, since the last case left the name
        // empty. Otherwise Add would be disabled for another reason than the folder.
        Type(hwnd, korv::kScriptNameId, L"Sichern");
        Type(hwnd, korv::kScriptIconId, L"");
        Type(hwnd, korv::kScriptDirId, dir / L"gibt es nicht");
        EXPECT_TRUE(Enabled(hwnd, IDOK)) << "a missing start folder does not block Add";
    });
    EXPECT_TRUE(korv::IsUsableScriptIcon(L""));
    EXPECT_FALSE(korv::IsUsableScriptIcon(dir / L"fehlt.ico"));
}

TEST_F(ScriptPageTest, ThePickersFillTheIconAndTheStartFolder) {
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"gut.ico", "icon"));
    pickedFiles = {dir / L"gut.ico"};
    pickedFolder = dir / L"Arbeit";
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        // Something is already in the field, so the pick has to replace the text, not append to
        // it.
        Type(hwnd, korv::kScriptDirId, L"  C:\\Start  ");
        Click(hwnd, korv::kScriptIconBrowseId);
        Click(hwnd, korv::kScriptDirBrowseId);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptIconId), dir / L"gut.ico");
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptDirId), dir / L"Arbeit");
        // Both pickers now answer as if the user had cancelled, and the two fields must keep what
        // the first round put there.
        pickedFiles.clear();
        pickedFolder.reset();
        Click(hwnd, korv::kScriptIconBrowseId);
        Click(hwnd, korv::kScriptDirBrowseId);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptIconId), dir / L"gut.ico") << "cancelled: unchanged";
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptDirId), dir / L"Arbeit");
    });
    ASSERT_TRUE(openOptions);
    EXPECT_EQ(openOptions->filter, L"Icons (*.ico)|*.ico||");
    EXPECT_EQ(openOptions->defaultExtension, L"ico");
    // The icon field was filled at the second click, yet the picker opens with no file name
    // preset.
    EXPECT_EQ(openOptions->fileName, L"");
    EXPECT_TRUE(openOptions->fileMustExist && openOptions->pathMustExist);
    ASSERT_TRUE(folderAsked);
    EXPECT_EQ(folderAsked->first, L"Choose the start folder of the script");
    // folderAsked holds the second call. The field then contained the folder picked first, so this
    // shows that the picker starts from the field's current text.
    EXPECT_EQ(folderAsked->second, dir / L"Arbeit");
}

TEST_F(ScriptPageTest, ANewScriptIsWrittenUnderASafeFreeNameAndReadsBack) {
    korvtest::LogScope log;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"gut.ico", "icon"));
    // Each call opens a dialog of its own and fills the page the same way, so two calls differ in
    // the name alone. A result other than IDOK gives an empty list, which fails the comparison
    // below.
    auto create = [&](const std::wstring& name) {
        CNewEntryDlg dialog(links, nullptr, L"");
        const INT_PTR result = Run(dialog, [&](HWND hwnd, CScriptPage&) {
            Type(hwnd, korv::kScriptNameId, name);
            Type(hwnd, korv::kScriptIconId, dir / L"gut.ico");
            Type(hwnd, korv::kScriptDirId, L" " + dir / L"Arbeit" + L" ");
            Type(hwnd, korv::kScriptSourceId, L"  echo eins\r\necho zwei\r\n");
            Click(hwnd, IDOK);
        });
        return result == IDOK ? dialog.CreatedPaths() : std::vector<std::wstring>{};
    };
    const std::vector<std::wstring> first = create(L"  Backup: heute  ");
    // The outer blanks are cut off and the colon, not allowed in a file name, becomes an
    // underscore: "  Backup: heute  " turns into "Backup_ heute".
    ASSERT_EQ(first, std::vector<std::wstring>{links + L"\\Backup_ heute.korvscript"});
    ScriptFile read;
    ASSERT_TRUE(korv::ReadScriptFile(first[0], read));
    EXPECT_EQ(read.language, L"batch");
    EXPECT_EQ(read.icon, dir / L"gut.ico");
    EXPECT_EQ(read.dir, dir / L"Arbeit");
    // Unlike the other fields the source is not trimmed: the leading blanks and the last line end
    // stay. Just the line ends change, from CR LF in the editor to LF in the body read back.
    EXPECT_EQ(read.body, L"  echo eins\necho zwei\n") << "the source as typed";
    EXPECT_EQ(log.Count(L"Script angelegt: " + first[0]), 1);
    // The same name leads to the file that already exists, so " (2)" is added and the first script
    // is not overwritten.
    EXPECT_EQ(create(L"Backup: heute"), std::vector<std::wstring>{links + L"\\Backup_ heute (2).korvscript"});
}

TEST_F(ScriptPageTest, EditModeLoadsTheScriptFixesItsNameAndWritesItBack) {
    korvtest::LogScope log;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"gut.ico", "icon"));
    const std::wstring script = links + L"\\Aufräumen.korvscript";
    // Its language cannot run here; it is offered all the same.
    ASSERT_TRUE(korv::WriteScriptFile(script, {L"ruby", dir / L"gut.ico", L"C:\\Arbeit", L"puts 1\nputs 2\n"}));
    ASSERT_FALSE(korv::IsLanguageAvailable(*korv::FindScriptLanguage(L"ruby")));
    CNewEntryDlg dialog(links, nullptr, script);
    const INT_PTR result = Run(dialog, [&](HWND hwnd, CScriptPage&) {
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptNameId), L"Aufräumen");
        // The name is the file's name. Locking it keeps the save on the same path, which the check
        // of CreatedPaths below relies on.
        EXPECT_FALSE(Enabled(hwnd, korv::kScriptNameId));
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptIconId), dir / L"gut.ico");
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptDirId), L"C:\\Arbeit");
        // The body stored with LF arrives in the editor with CR LF, since an edit control would
        // not break lines at a lone LF.
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"puts 1\r\nputs 2\r\n");
        const std::vector<std::wstring> offered = ComboTexts(hwnd, korv::kScriptLanguageId);
        const std::wstring ruby = korv::FindScriptLanguage(L"ruby")->displayName;
        EXPECT_EQ(fw::ComboBox(hwnd, korv::kScriptLanguageId).Selected(), IndexOf(offered, ruby));
        std::vector<std::wstring> expected = AvailableHere();
        // One more than can run here: ruby has been added for this script. Without it the dialog
        // would have to select another language, and saving would change the script's.
        EXPECT_EQ(offered.size(), expected.size() + 1);
        EXPECT_TRUE(Enabled(hwnd, IDOK));
        Type(hwnd, korv::kScriptSourceId, L"puts 3");
        Click(hwnd, IDOK);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.CreatedPaths(), std::vector<std::wstring>{script});
    ScriptFile read;
    ASSERT_TRUE(korv::ReadScriptFile(script, read));
    EXPECT_EQ(read.language, L"ruby");
    EXPECT_EQ(read.icon, dir / L"gut.ico");
    EXPECT_EQ(read.dir, L"C:\\Arbeit");
    // No line end is added to a body that has none.
    EXPECT_EQ(read.body, L"puts 3");
    std::vector<korv::ListedFile> files;
    ASSERT_TRUE(korv::ListFiles(links, files));
    EXPECT_EQ(files.size(), 1u) << "replaced, not written beside it";
}

TEST_F(ScriptPageTest, AnUnknownLanguageIdLeavesTheDefaultWhichIsThenSaved) {
    const std::wstring script = links + L"\\Alt.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(script, {L"cobol", L"", L"", L"DISPLAY 'x'"}));
    CNewEntryDlg dialog(links, nullptr, script);
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        EXPECT_EQ(ComboTexts(hwnd, korv::kScriptLanguageId), AvailableHere());
        // "cobol" has no row, so there is nothing to add to the list. The first language stays
        // selected, here batch, because the fixture provides no Python.
        EXPECT_EQ(fw::ComboBox(hwnd, korv::kScriptLanguageId).Selected(), 0);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"DISPLAY 'x'") << "no sample over a loaded script";
        // OK is clicked with nothing changed. The id written is that of the selected row, so
        // saving replaces "cobol" for good.
        Click(hwnd, IDOK);
    });
    ScriptFile read;
    ASSERT_TRUE(korv::ReadScriptFile(script, read));
    EXPECT_EQ(read.language, L"batch");
}

TEST_F(ScriptPageTest, AnUnreadableScriptOpensEmptyWithAddDisabled) {
    // The path is given, so the dialog is in edit mode, but no file is there to load. The name
    // stays empty, and without a name Add is not allowed.
    CNewEntryDlg dialog(links, nullptr, links + L"\\fehlt.korvscript");
    Run(dialog, [&](HWND hwnd, CScriptPage&) {
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptNameId), L"");
        EXPECT_EQ(ItemTextOf(hwnd, korv::kScriptSourceId), L"");
        EXPECT_FALSE(Enabled(hwnd, IDOK));
    });
}

}  // namespace
