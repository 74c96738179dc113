// Files for the host's own tools, written into the build folder for the check
// that runs after this program (notes_host_check.py): note pages that html5lib
// parses, archives that unzip, zipinfo and Python's zipfile read.
#include "core/FileUtil.h"
#include "core/LocalZone.h"
#include "notes/store/NoteExport.h"
#include "notes/store/ZipWriter.h"
#include "support/HostPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using korv::Note;

namespace {

// Fixed offset, no summer time: the host check adds 90 minutes to UTC.
constexpr int kZoneBias = -90;

// The build folder is a path of the host, so it is translated into one that this program can open
// under Wine.
std::wstring OutputFolder() {
    return korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/notes_host_check");
}

// Pages of an earlier run would otherwise stay beside the new ones when the tables get shorter.
// The function returns void because ASSERT_TRUE needs that, and a failed assertion leaves just
// this function.
void ClearFolder(const std::wstring& folder) {
    std::vector<korv::ListedFile> files;
    korv::ListFiles(folder, files);
    for (const auto& f : files)
        DeleteFileW(f.path.c_str());
    ASSERT_TRUE(korv::EnsureDirectory(folder));
}

// Script and filter-evasion vectors as they appear in the literature on
// cross-site scripting, in every place a note puts text into its page.
const wchar_t* const kVectors[] = {
    L"<script>alert('XSS')</script>",
    L"<SCRIPT SRC=http://xss.example/xss.js></SCRIPT>",
    L"javascript:/*--></title></style></textarea></script></xmp><svg/onload='+/\"/+/onmouseover=1/+/[*/[]/+alert(1)//"
    L"'>",
    L"<IMG SRC=\"javascript:alert('XSS');\">",
    L"<IMG SRC=javascript:alert('XSS')>",
    L"<IMG SRC=JaVaScRiPt:alert('XSS')>",
    L"<IMG SRC=`javascript:alert(\"RSnake says, 'XSS'\")`>",
    L"<a onmouseover=\"alert(document.cookie)\">xxs link</a>",
    L"<IMG \"\"\"><SCRIPT>alert(\"XSS\")</SCRIPT>\"\\>",
    L"<IMG SRC=# onmouseover=\"alert('xxs')\">",
    L"<IMG SRC=/ onerror=\"alert(String.fromCharCode(88,83,83))\"></img>",
    L"<img src=x "
    L"onerror=\"&#0000106&#0000097&#0000118&#0000097&#0000115&#0000099&#0000114&#0000105&#0000112&#0000116&#0000058&#"
    L"0000097&#0000108&#0000101&#0000114&#0000116&#0000040&#0000039&#0000088&#0000083&#0000083&#0000039&#0000041\">",
    L"<IMG "
    L"SRC=&#106;&#97;&#118;&#97;&#115;&#99;&#114;&#105;&#112;&#116;&#58;&#97;&#108;&#101;&#114;&#116;&#40;&#39;&#88;&#"
    L"83;&#83;&#39;&#41;>",
    L"<IMG "
    L"SRC=&#x6A&#x61&#x76&#x61&#x73&#x63&#x72&#x69&#x70&#x74&#x3A&#x61&#x6C&#x65&#x72&#x74&#x28&#x27&#x58&#x53&#x53&#"
    L"x27&#x29>",
    L"<IMG SRC=\"jav\tascript:alert('XSS');\">",
    L"<IMG SRC=\"jav&#x09;ascript:alert('XSS');\">",
    L"<IMG SRC=\"jav&#x0A;ascript:alert('XSS');\">",
    L"<IMG SRC=\" &#14;  javascript:alert('XSS');\">",
    L"<SCRIPT/XSS SRC=\"http://xss.example/xss.js\"></SCRIPT>",
    L"<BODY onload!#$%&()*~+-_.,:;?@[/|\\]^`=alert(\"XSS\")>",
    L"<<SCRIPT>alert(\"XSS\");//<</SCRIPT>",
    L"<SCRIPT SRC=http://xss.example/xss.js?< B >",
    L"<IMG SRC=\"`<javascript:alert>`('XSS')\"",
    L"</TITLE><SCRIPT>alert(\"XSS\");</SCRIPT>",
    L"<INPUT TYPE=\"IMAGE\" SRC=\"javascript:alert('XSS');\">",
    L"<BODY BACKGROUND=\"javascript:alert('XSS')\">",
    L"<svg/onload=alert('XSS')>",
    L"<BGSOUND SRC=\"javascript:alert('XSS');\">",
    L"<LINK REL=\"stylesheet\" HREF=\"javascript:alert('XSS');\">",
    L"<STYLE>@import'http://xss.example/xss.css';</STYLE>",
    L"<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;url=javascript:alert('XSS');\">",
    L"<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;url=data:text/html base64,PHNjcmlwdD5hbGVydCgnWFNTJyk8L3NjcmlwdD4K\">",
    L"<IFRAME SRC=\"javascript:alert('XSS');\"></IFRAME>",
    L"<TABLE BACKGROUND=\"javascript:alert('XSS')\">",
    L"<DIV STYLE=\"background-image: url(javascript:alert('XSS'))\">",
    L"<DIV STYLE=\"width: expression(alert('XSS'));\">",
    L"<!--[if gte IE 4]><SCRIPT>alert('XSS');</SCRIPT><![endif]-->",
    L"<BASE HREF=\"javascript:alert('XSS');//\">",
    L"<OBJECT TYPE=\"text/x-scriptlet\" DATA=\"http://xss.example/scriptlet.html\"></OBJECT>",
    L"<EMBED SRC=\"data:image/svg+xml;base64,PHN2ZyB4bWxuczpzdmc9Imh0dH "
    L"A6Ly93d3cudzMub3JnLzIwMDAvc3ZnIiB4bWxucz0iaHR0cDovL3d3dy53My5vcmcv\" type=\"image/svg+xml\" "
    L"AllowScriptAccess=\"always\"></EMBED>",
    L"<SCRIPT a=\">\" SRC=\"httx://xss.example/xss.js\"></SCRIPT>",
    L"\"><script>alert(1)</script>",
    L"'\"><img src=x onerror=alert(1)>",
    L"\" onmouseover=\"alert(1)",
    L"<a href=\"javascript&colon;alert(1)\">x</a>",
    L"<math><mi xlink:href=\"data:x,<script>alert(1)</script>\">",
    L"<x onclick=alert(1)>click",
    L"&lt;script&gt;alert(1)&lt;/script&gt;",
    L"\u00bcscript\u00bealert(\u00a2XSS\u00a2)\u00bc/script\u00be",
    L"<scr\x01ipt>alert(1)</scr\x01ipt>",
    L"<img src=\"x\" style=\"x:expression(alert(1))\">",
};

// Link targets that must never become a script or data address.
const wchar_t* const kTargets[] = {
    L"javascript:alert(1%29",
    L"JAVASCRIPT:alert(1%29",
    L"  javascript:alert(1%29",
    L"java\tscript:alert(1%29",
    L"java%0Ascript:alert(1%29",
    L"&#106;avascript:alert(1%29",
    L"javascript&colon;alert(1%29",
    L"data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==",
    L"DATA:text/html,<script>alert(1%29</script>",
    L"vbscript:msgbox(1%29",
    L"http://x\" onmouseover=\"alert(1%29",
    L"https://x'onmouseover='alert(1%29",
    L"mailto:a@b\"><script>alert(1%29</script>",
    L"www.x\"><script>alert(1%29</script>",
    L"C:\\x\" onclick=\"alert(1%29",
    L"%USERPROFILE%\\\"><script>alert(1%29</script>",
    L"\\\\srv\\share\\<img src=x onerror=alert(1%29>",
    L"[label]\\\"><svg onload=alert(1%29>",
    L"\x01javascript:alert(1%29",
    L"\u200bjavascript:alert(1%29",
};

// Puts v into each construct the exporter treats differently: plain text, headings, list and task
// items, quote, inline code, emphasis, link label, link target, bare address and, last, a fenced
// block. Each piece ends in a newline so that the next marker stands at the start of its line,
// where block rules look for it. The fenced block comes at the end and is closed again, so text
// that a caller appends is read as ordinary Markdown.
std::wstring BodyWith(const std::wstring& v) {
    std::wstring body;
    for (const std::wstring& line :
         {v, L"# " + v, L"###### " + v, L"- " + v, L"- [x] " + v, L"  1. " + v, L"> " + v, L"`" + v + L"`",
          L"**" + v + L"**", L"*" + v + L"*", L"_" + v + L"_", L"~~" + v + L"~~", L"[" + v + L"](http://ok.example)",
          L"[" + v + L"](" + v + L")", L"[x](" + v + L")", L"http://a.example/" + v, L"see https://" + v})
        body += line + L"\n";
    return body + L"```\n" + v + L"\n```\n";
}

bool WritePage(const std::wstring& path, const Note& note, bool print) {
    return korv::WriteFileAtomic(path, korv::ExportNote(note, korv::kExportHtml, print));
}

// What the host check must find again for one archive entry. The data holds the exact UTF-8 bytes
// handed to the ZipWriter, so size and checksum are those of the uncompressed content, and time is
// in seconds since 1970 UTC.
struct ManifestLine {
    std::wstring name;
    std::string data;
    int64_t time;
};

// An archive as the notes backup writes it: area folders, names from titles
// made unique, each note's Markdown form, the note's modified time.
void WriteArchive(const std::wstring& folder, int count) {
    // Area names from several scripts make the folder part of the entry names non-ASCII, which the
    // reading tools have to decode correctly.
    const std::wstring areas[] = {L"Bereich \u00c4-\u00f6 \u00fc", L"\u65e5\u672c\u8a9e", L"Caf\u00e9 & Co",
                                  L"\u0417\u0430\u043c\u0435\u0442\u043a\u0438"};
    // The titles include characters that Windows forbids in file names, the reserved device name
    // con, a character outside the Basic Multilingual Plane and an empty title, so the names
    // depend on what ExportFileBaseName makes of them.
    const std::wstring titles[] = {
        L"Notiz \u00df", L"\u2713 Aufgabe: heute?", L"\U0001F600 Spa\u00df", L"Plan", L"con", L""};
    std::vector<ManifestLine> manifest;
    // Holds lower-cased full entry names, because names that differ just in case would collide
    // when unpacked on Windows.
    std::set<std::wstring> taken;
    korv::ZipWriter zip;
    const std::wstring path = folder + L"\\notes-" + std::to_wstring(count) + L".zip";
    ASSERT_TRUE(zip.Open(path));
    for (int i = 0; i < count; ++i) {
        Note note;
        note.title = titles[i % std::size(titles)];
        // The run of x grows from 0 to 96 characters and starts over, so the entries differ in
        // size, and the line number keeps their contents distinct.
        note.body = L"Zeile " + std::to_wstring(i) + L"\n\u00e4\u00f6\u00fc \u20ac " + std::wstring(i % 97, L'x');
        note.tags = {L"t" + std::to_wstring(i % 7)};
        note.created = 1600000000 + i;
        // Odd and even seconds, winter and summer, and one before 1980.
        note.modified = i == 3 ? 100000000 : 1700000000 + static_cast<int64_t>(i) * 7919;
        const std::wstring area = areas[i % std::size(areas)];
        const std::wstring base = korv::ExportFileBaseName(korv::NoteDisplayTitle(note, 80), L"Notiz");
        std::wstring name = area + L"/" + base + L".md";
        // Areas repeat after 4 entries and titles after 6, so entry 12 has the area and title of
        // entry 0. The first keeps the plain name, the second gets " (2)", and counting goes on
        // until a name is free. The name must be complete before it is added to the set below.
        for (int n = 2; taken.count(korv::ToLower(name)); ++n)
            name = area + L"/" + base + L" (" + std::to_wstring(n) + L").md";
        taken.insert(korv::ToLower(name));
        const std::string data = korv::WideToUtf8(korv::ExportNote(note, korv::kExportMarkdown, false));
        // The times start at 1700000000 and step by the odd number 7919, so even and odd seconds
        // alternate; this matters because a ZIP's DOS time counts in steps of two seconds. Ten
        // thousand steps span about two and a half years. Entry 3 lies in 1973, before the first
        // year that DOS time can express.
        ASSERT_TRUE(zip.AddEntry(name, data, note.modified)) << i;
        manifest.push_back({name, data, note.modified});
    }
    // Finish has to succeed before the manifest is written, so a manifest is not left beside an
    // archive that failed to close.
    ASSERT_TRUE(zip.Finish());
    // The first line carries the zone offset, which lets the reader turn the UTC seconds of the
    // manifest into the archive's local times.
    std::wstring text = L"#bias\t" + std::to_wstring(kZoneBias) + L"\n";
    // One line per entry, in archive order: name, size in bytes, checksum and time, separated by
    // tabs.
    for (const ManifestLine& m : manifest) {
        char crc[16];
        // Eight hex digits with leading zeros keep the column at a fixed width; with the
        // terminating zero they need 9 of the 16 characters.
        std::snprintf(crc, sizeof crc, "%08x", korv::Crc32(m.data));
        text += m.name + L"\t" + std::to_wstring(m.data.size()) + L"\t" + korv::Utf8ToWide(crc) + L"\t" +
                std::to_wstring(m.time) + L"\n";
    }
    // The archive and its manifest share the count in their names, which is how the two are
    // paired.
    ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\notes-" + std::to_wstring(count) + L".tsv", text));
}

}  // namespace

TEST(HostCheckFiles, PagesAndArchives) {
    const std::wstring pages = OutputFolder() + L"\\pages";
    const std::wstring archives = OutputFolder() + L"\\zip";
    // The parent folder is prepared first, then the two folders inside it.
    ClearFolder(OutputFolder());
    ClearFolder(pages);
    ClearFolder(archives);

    int page = 0;
    // The counter is raised before it is used, so pages are named from 1.html on and the variable
    // ends as the number of pages.
    auto pageName = [&] { return pages + L"\\" + std::to_wstring(++page) + L".html"; };
    // Each vector yields two pages: one with it in title, tags and body, and one without a title,
    // where the page title has to come from the body and is escaped on another route.
    for (const wchar_t* vector : kVectors) {
        Note note;
        note.title = vector;
        note.tags = {vector, L"<b>tag</b>"};
        note.body = BodyWith(vector);
        ASSERT_TRUE(WritePage(pageName(), note, page % 2 == 0));
        // Without a title the first body line is the page's title.
        note.title.clear();
        ASSERT_TRUE(WritePage(pageName(), note, false));
    }
    // The targets write their closing parenthesis as %29, since a plain one would end the Markdown
    // link there and cut the target short. The two lines added here also pair the target with an
    // ordinary label and with one that holds formatting.
    for (const wchar_t* target : kTargets) {
        Note note;
        note.title = L"Ziel";
        note.body = BodyWith(target) + L"[label](" + target + L")\n[**b** _i_](" + target + L")\n";
        ASSERT_TRUE(WritePage(pageName(), note, true));
    }

    // Windows defines UTC as local time plus bias, so -90 puts local time 90 minutes ahead:
    // 1700000000 is 22:13:20 UTC and 23:43:20 here. The zeroed structure has no switch dates and
    // hence no summer time. The object must stay alive while the archives are written, so that
    // their times do not depend on the machine's zone.
    korv::LocalZoneSeam zone([] {
        TIME_ZONE_INFORMATION z{};
        z.Bias = kZoneBias;
        return z;
    }());
    // The smallest count gives an archive with a single entry, which has neither the repeated
    // names nor the early date of the larger ones.
    for (const int count : {1, 1000, 10000})
        WriteArchive(archives, count);
    // Written last, after the pages and archives. It holds the page count, two per vector and one
    // per target, against which the host check can compare the folder.
    ASSERT_TRUE(korv::WriteFileAtomic(OutputFolder() + L"\\done.txt", std::to_wstring(page)));
}
