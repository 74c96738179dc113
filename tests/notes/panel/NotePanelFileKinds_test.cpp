// Note files that other editors wrote, each opened in the real panel, typed
// into and saved: UTF-16 after its byte-order mark, UTF-8 with a stray byte
// or a NUL, and the ANSI code page. The saved note holds the whole text, the
// first save keeps the file's bytes as a version, and that version gives the
// text back. Imported files are read the same way.
#include "notes/panel/NotePanelFixture.h"
#include "notes/store/NoteFiles.h"
#include "notes/store/NoteHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using korv::CNotePanel;
using korv::Note;
using korvtest::ReadBytes;
using korvtest::ReadText;
using korvtest::WriteBytes;

constexpr wchar_t kForeign[] = L"cccccccccccc";

std::string Utf16(const std::wstring& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : text) {
        const char high = static_cast<char>((c >> 8) & 0xFF);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

struct FileKind {
    const char* name;
    std::string bytes;
    std::wstring title;
    std::wstring body;  // as the note holds it
};

std::vector<FileKind> FileKinds() {
    return {
        {"UTF-16 LE as a shell's redirection writes it", Utf16(L"Einkauf\r\nMilch, K\u00e4se, \u20ac 5\r\n", false),
         L"", L"Einkauf\nMilch, K\u00e4se, \u20ac 5\n"},
        {"UTF-16 BE", Utf16(L"---\r\ntitle: Gr\u00fc\u00dfe\r\n---\r\nvon \U0001F600 hier", true), L"Gr\u00fc\u00dfe",
         L"von \U0001F600 hier"},
        {"UTF-8 with one byte of the code page",
         "---\ntitle: Gr\xc3\xbc\xc3\x9f"
         "e\n---\nGr\xc3\xbc\xc3\x9f"
         "e aus K\xf6ln",
         L"Gr\u00fc\u00dfe", L"Gr\u00fc\u00dfe aus K\u00f6ln"},
        {"UTF-8 with a NUL", std::string("line one\0line two", 17), L"", L"line one\u2400line two"},
        {"the code page", "---\ntitle: K\xe4se\n---\nK\xe4se und Br\xf6tchen, 5 \x80", L"K\u00e4se",
         L"K\u00e4se und Br\u00f6tchen, 5 \u20ac"},
    };
}

class NotePanelFileKinds : public korvtest::NotePanelFixture {
protected:
    korv::NoteCodePageSeam cp1252{1252};
};

}  // namespace

TEST_F(NotePanelFileKinds, AForeignNoteFileKeepsItsWholeTextAndItsBytesAsAVersion) {
    for (const FileKind& kind : FileKinds()) {
        SCOPED_TRACE(kind.name);
        const korvtest::TempDir area;
        const std::wstring path = area / (std::wstring(kForeign) + L".md");
        ASSERT_TRUE(WriteBytes(path, kind.bytes));
        CNotePanel p;
        ASSERT_TRUE(p.Create(host, 4002, area.Path(), {}));
        ASSERT_EQ(p.OpenNoteRecord().id, kForeign);
        EXPECT_EQ(p.GetEditorText(), kind.body);
        korvtest::TypeInto(p.Field(CNotePanel::kEditorId), L"X");
        EXPECT_EQ(p.GetEditorText(), L"X" + kind.body);
        ASSERT_TRUE(p.FlushSave());

        const Note saved = korv::NoteFrontMatter::Read(ReadText(path), kForeign, 0);
        EXPECT_EQ(saved.title, kind.title);
        EXPECT_EQ(saved.body, L"X" + kind.body);
        // The newest version holds the file as the other editor wrote it,
        // and reads back as the text it was.
        const std::vector<korv::NoteVersion> versions = p.History().List(saved);
        ASSERT_FALSE(versions.empty());
        EXPECT_EQ(ReadBytes(versions.front().path), kind.bytes);
        std::wstring text;
        ASSERT_TRUE(p.ReadVersionText(kForeign, versions.front().timestamp, text));
        EXPECT_EQ(text, kind.body);
        p.Destroy();
    }
}

TEST_F(NotePanelFileKinds, ImportReadsFilesAsNoteFilesAreRead) {
    ASSERT_TRUE(Create());
    std::vector<std::wstring> paths;
    const std::vector<FileKind> kinds = FileKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        paths.push_back(dir / (L"import" + std::to_wstring(i) + L".txt"));
        ASSERT_TRUE(WriteBytes(paths.back(), kinds[i].bytes));
    }
    panel.ImportPaths(paths);
    const std::vector<Note> notes = panel.Store().List(false);
    for (const FileKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto found = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.body == kind.body; });
        EXPECT_NE(found, notes.end());
    }
}
