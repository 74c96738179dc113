/*
 * Checks how the target of a link is sorted into web, mail, local path or not openable, how local
 * paths are written into notes and read back, and how links are found in running text. Paths under
 * the profile or on a labelled drive are stored in a form that does not depend on the machine, and
 * the tests follow them in both directions. Most of them use a made-up context, so that drives and
 * user names of the computer play no part. Further tests cover text captured into a note, file
 * types that can be run, and network paths.
 */
#include "notes/store/NoteLinks.h"

#include "notes/store/CapturedNote.h"
#include "support/EnvScope.h"

#include <gtest/gtest.h>

using korv::LinkTarget;

namespace {

// C: is a fixed drive, E: a removable one labelled "STICK".
korv::PortableContext TestContext() {
    korv::PortableContext ctx;
    ctx.userProfile = L"C:\\Users\\anna";
    // An empty string means that the drive has no label to use, and its letter then stays in the
    // link.
    ctx.removableLabel = [](wchar_t letter) { return letter == L'E' ? std::wstring(L"STICK") : std::wstring(); };
    // The reverse of the function above. The two have to agree, or a link written for "STICK"
    // could not be resolved again.
    ctx.driveOfLabel = [](const std::wstring& label) {
        return label == L"STICK" ? std::wstring(L"E:") : std::wstring();
    };
    return ctx;
}

}  // namespace

// Classifying looks at the text alone: placeholders such as %USERPROFILE% and [STICK] come back
// unresolved, and no file has to exist.
TEST(NoteLinks, Classify) {
    struct Case {
        const wchar_t* text;
        int kind;
        const wchar_t* target;
    };
    const Case cases[] = {
        {L"  HTTPS://example.org\t", LinkTarget::kWeb, L"HTTPS://example.org"},
        {L"http://", LinkTarget::kWeb, L"http://"},
        {L"www.example.org", LinkTarget::kWeb, L"https://www.example.org"},
        {L"WWW.x", LinkTarget::kWeb, L"https://WWW.x"},
        {L"mailto:a@b.c", LinkTarget::kMail, L"mailto:a@b.c"},
        {L"mailto:", LinkTarget::kNotOpenable, L""},
        {L"ftp://host", LinkTarget::kNotOpenable, L""},
        {L"file:///C:/x", LinkTarget::kNotOpenable, L""},
        {L"javascript:alert(1%29", LinkTarget::kNotOpenable, L""},
        {L"a+b.c-d:x", LinkTarget::kNotOpenable, L""},
        {L"www.", LinkTarget::kLocalPath, L"www."},
        {L"ab", LinkTarget::kLocalPath, L"ab"},
        {L"C:\\Temp\\a(1%29.txt", LinkTarget::kLocalPath, L"C:\\Temp\\a(1).txt"},
        {L"\\\\srv\\share", LinkTarget::kLocalPath, L"\\\\srv\\share"},
        {L"%USERPROFILE%\\x", LinkTarget::kLocalPath, L"%USERPROFILE%\\x"},
        {L"[STICK]\\x", LinkTarget::kLocalPath, L"[STICK]\\x"},
        {L"a b:c", LinkTarget::kLocalPath, L"a b:c"},
        {L" \t ", LinkTarget::kNotOpenable, L""},
        {L"", LinkTarget::kNotOpenable, L""},
    };
    for (const Case& c : cases) {
        // The kind and the target are compared separately so that a failure shows which of the two
        // is wrong.
        const LinkTarget t = korv::ClassifyLinkTarget(c.text);
        EXPECT_EQ(t.kind, c.kind) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(t.target, c.target) << testing::PrintToString(std::wstring(c.text));
    }
}

// Each pair writes a link for a path and then resolves the target of that link, which has to give
// the same path again.
TEST(NoteLinks, ResolveAndMakeAgree) {
    const korv::PortableContext ctx = TestContext();
    // Only the closing parenthesis is encoded, as it would end the target; the opening one can
    // stay.
    EXPECT_EQ(korv::MarkdownLinkForPath(L"C:\\Temp\\a(1).txt", ctx), L"[a(1).txt](C:\\Temp\\a(1%29.txt)");
    EXPECT_EQ(korv::ResolveLinkTarget(L"C:\\Temp\\a(1%29.txt", ctx), L"C:\\Temp\\a(1).txt");
    EXPECT_EQ(korv::MarkdownLinkForPath(L"C:\\Users\\anna\\Doc\\n.md", ctx), L"[n.md](%USERPROFILE%\\Doc\\n.md)");
    EXPECT_EQ(korv::ResolveLinkTarget(L"%USERPROFILE%\\Doc\\n.md", ctx), L"C:\\Users\\anna\\Doc\\n.md");
    // The label takes the place of the letter, so the link still works when the stick is given
    // another letter.
    EXPECT_EQ(korv::MarkdownLinkForPath(L"E:\\Fotos\\b.jpg", ctx), L"[b.jpg]([STICK]\\Fotos\\b.jpg)");
    EXPECT_EQ(korv::ResolveLinkTarget(L"[STICK]\\Fotos\\b.jpg", ctx), L"E:\\Fotos\\b.jpg");
    // The %29 is decoded in a plain relative name too, not only in paths with a drive.
    EXPECT_EQ(korv::ResolveLinkTarget(L"a%29b", ctx), L"a)b");
    EXPECT_EQ(korv::ResolveLinkTarget(L" \t\t ", ctx), L"");
}

// The label is the last part of the path, adjusted where that part is missing or would break the
// link.
TEST(NoteLinks, LinkLabels) {
    const korv::PortableContext ctx = TestContext();
    // After the closing backslash there is no name, so the label is the whole path without it; the
    // target keeps it.
    EXPECT_EQ(korv::MarkdownLinkForPath(L"D:\\Data\\", ctx), L"[D:\\Data](D:\\Data\\)");
    // Brackets are left out of the label, where "]" could end it early, but stay in the target,
    // which has to name the real file.
    EXPECT_EQ(korv::MarkdownLinkForPath(L"D:\\x[1].md", ctx), L"[x1.md](D:\\x[1].md)");
    EXPECT_EQ(korv::MarkdownLinkForPath(L"", ctx), L"[Link]()");
    EXPECT_EQ(korv::MarkdownLinkForPath(L"D:/a b/c d.txt", ctx), L"[c d.txt](D:/a b/c d.txt)");
}

// The calls without a context take the profile folder from the environment, which is set to a
// made-up one for this test.
TEST(NoteLinks, ProfilePathsFromTheEnvironment) {
    korvtest::EnvScope profile(L"USERPROFILE", L"Q:\\Profiles\\Berta");
    // The comparison ignores case, so the lower-case path is still recognised. Resolving it below
    // gives the spelling of the variable.
    EXPECT_EQ(korv::MarkdownLinkForPath(L"q:\\profiles\\berta\\Docs\\plan (v2).txt"),
              L"[plan (v2).txt](%USERPROFILE%\\Docs\\plan (v2%29.txt)");
    // "Bertram" begins with "Berta", but the match has to end at a separator; otherwise this would
    // become "%USERPROFILE%m\\x.txt".
    EXPECT_EQ(korv::MarkdownLinkForPath(L"Q:\\Profiles\\Bertram\\x.txt"), L"[x.txt](Q:\\Profiles\\Bertram\\x.txt)");
    EXPECT_EQ(korv::ResolveLinkTarget(L"%USERPROFILE%\\Docs\\plan (v2%29.txt"),
              L"Q:\\Profiles\\Berta\\Docs\\plan (v2).txt");
}

TEST(NoteLinks, RunnableFileTypes) {
    // Only the extension of the last part decides: a folder called "x.exe" does not make the file
    // in it runnable.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"Setup.EXE", true},    {L"a.tar.lnk", true}, {L"C:\\x\\run.ps1", true}, {L"D:/y/App.Application", true},
        {L"pkg.msix", true},     {L"readme", false},   {L"a.exe.txt", false},     {L"C:\\x.exe\\file", false},
        {L"C:\\dir.d\\", false}, {L".exe", true},      {L"a.ex", false},          {L"", false},
    };
    for (const auto& [path, runnable] : cases)
        EXPECT_EQ(korv::IsRunnableFileType(path), runnable) << testing::PrintToString(std::wstring(path));
}

// Finds bracketed links and bare addresses in one pass from left to right, with the end of each
// span lying just behind its last character.
TEST(NoteLinks, FindLinksInText) {
    using korv::LinkSpan;
    const auto web = [](const wchar_t* t) { return LinkTarget{LinkTarget::kWeb, t}; };
    struct Case {
        // A string rather than a pointer, since some rows are put together at run time with the
        // character above.
        std::wstring text;
        std::vector<LinkSpan> spans;
    };
    // U+1F600 is two UTF-16 units: positions count units.
    const std::wstring smile = L"\U0001F600";
    const Case cases[] = {
        {L"see www.example.org, then", {{4, 19, web(L"https://www.example.org")}}},
        {L"xhttp://a.b/c", {}},
        {L"[a](b) http://h.de/x.", {{0, 6, {LinkTarget::kLocalPath, L"b"}}, {7, 20, web(L"http://h.de/x")}}},
        {L"www.", {}},
        {L"www.a", {{0, 5, web(L"https://www.a")}}},
        {L"(HTTPS://X.org/p) and WwW.q.r!?", {{1, 16, web(L"HTTPS://X.org/p")}, {22, 29, web(L"https://WwW.q.r")}}},
        {smile + L"[f](C:\\a%29b) " + smile + L" https://z.io",
         {{2, 15, {LinkTarget::kLocalPath, L"C:\\a)b"}}, {19, 31, web(L"https://z.io")}}},
        {smile + L"www.glued.de", {}},
        {L"[x](ftp://h) [y](mailto:a@b)",
         {{0, 12, {LinkTarget::kNotOpenable, L""}}, {13, 28, {LinkTarget::kMail, L"mailto:a@b"}}}},
        {L"[ab", {}},
        {L"[a] b](c", {}},
        {L"[]x](y)", {{0, 7, {LinkTarget::kLocalPath, L"y"}}}},
        {L"a\n[b](\nc)", {{2, 9, {LinkTarget::kLocalPath, L"\nc"}}}},
        {L"http://\thttps://x", {{0, 7, web(L"http://")}, {8, 17, web(L"https://x")}}},
    };
    for (const Case& c : cases) {
        const std::vector<LinkSpan> got = korv::FindLinksInText(c.text);
        // This has to end the test on a mismatch, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(got.size(), c.spans.size()) << testing::PrintToString(c.text);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.spans[i].start) << testing::PrintToString(c.text) << " #" << i;
            EXPECT_EQ(got[i].end, c.spans[i].end) << testing::PrintToString(c.text) << " #" << i;
            EXPECT_EQ(got[i].link, c.spans[i].link) << testing::PrintToString(c.text) << " #" << i;
        }
    }
}

TEST(CapturedNote, CleansTextAndAddsSource) {
    korv::Note note;
    // Filled in beforehand to show that a successful call starts from an empty note and does not
    // keep old fields.
    note.id = L"old";
    ASSERT_TRUE(
        korv::NoteFromCapturedText(L"\r\n \t\r\n  Hello\r\nWorld  \r\n", L" Editor\t- a.txt \r\n", L"Eingang", note));
    // Blank lines at both ends go, but the indentation of the first line with text stays. The
    // source is reduced to one line, its tab becoming a blank, and follows as a quote after an
    // empty line.
    EXPECT_EQ(note.body, L"  Hello\nWorld\n\n> Quelle: Editor - a.txt");
    EXPECT_EQ(note.title, L"");
    EXPECT_EQ(note.id, L"");
    EXPECT_EQ(note.tags, std::vector<std::wstring>{L"Eingang"});

    // A single carriage return counts as a line end. An empty source adds no quote, and an empty
    // tag adds no entry.
    ASSERT_TRUE(korv::NoteFromCapturedText(L"a\rb", L"", L"", note));
    EXPECT_EQ(note.body, L"a\nb");
    EXPECT_TRUE(note.tags.empty());
    ASSERT_TRUE(korv::NoteFromCapturedText(L"x", L" \t\r\n ", L"Inbox", note));
    EXPECT_EQ(note.body, L"x");

    // Text without any content is refused, and the note passed in must then keep what it held.
    korv::Note kept;
    kept.body = L"kept";
    for (const wchar_t* blank : {L"", L" ", L"\r\n\t \n", L"\n\n   "})
        EXPECT_FALSE(korv::NoteFromCapturedText(blank, L"src", L"t", kept)) << testing::PrintToString(blank);
    EXPECT_EQ(kept.body, L"kept");
}

TEST(CapturedNote, LinkListOfPaths) {
    EXPECT_EQ(korv::MarkdownLinkList({}), L"");
    // A single path gives a plain link that can stand within a sentence; only from two on does
    // each get a bullet, with no line feed after the last.
    EXPECT_EQ(korv::MarkdownLinkList({L"Q:\\a.txt"}), L"[a.txt](Q:\\a.txt)");
    EXPECT_EQ(korv::MarkdownLinkList({L"Q:\\a.txt", L"Q:\\b (1).txt", L"Q:\\dir\\"}),
              L"- [a.txt](Q:\\a.txt)\n- [b (1).txt](Q:\\b (1%29.txt)\n- [Q:\\dir](Q:\\dir\\)");
}

// The type is what follows the last dot in the last part of the path, compared without regard to
// case. So "a.exe.txt" is a text file, ".exe" counts although nothing stands before the dot, and
// "exe" without a dot does not.
TEST(NoteLinks, RunnableFileTypesByTheLastExtension) {
    const struct {
        const wchar_t* path;
        bool runnable;
    } cases[] = {
        {L"Setup.EXE", true},
        {L"a.tar.lnk", true},
        {L"C:\\x\\run me.bat", true},
        {L"s.Ps1", true},
        {L"tool.application", true},
        {L"pkg.msix", true},
        {L"d:/scripts/x.vbs", true},
        {L"readme", false},
        {L"a.exe.txt", false},
        {L"C:\\x.exe\\file", false},
        {L"C:\\x.exe\\", false},
        {L"exe", false},
        {L".exe", true},
        {L"a.exe ", false},
        {L"a.ex", false},
        {L"a.html", false},
        {L"", false},
        {L"note.md", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::IsRunnableFileType(c.path), c.runnable) << c.path;
}

// Two leading slashes of either kind are enough to decide, so the answer does not wait for a host
// that cannot be reached. One slash is not enough, and the empty and one-character paths check
// that short input is handled.
TEST(NoteLinks, UncPathsCountAsNetworkPathsWithoutAProbe) {
    const struct {
        const wchar_t* path;
        bool network;
    } cases[] = {
        {L"\\\\unreachable-host\\share\\a.txt", true},
        {L"//unreachable-host/share/a.txt", true},
        {L"\\\\?\\UNC\\host\\share", true},
        {L"C:\\Windows", false},
        {L"relative\\a.txt", false},
        {L"\\single\\a.txt", false},
        {L"", false},
        {L"C", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::IsNetworkPath(c.path), c.network) << c.path;
}
