// The address checks as the three pages use them (web page: files allowed;
// agenda: files and calendar addresses; news: web addresses only), on real
// temporary files, and the message texts with their line numbers.
#include "dialogs/area/AddressCheck.h"

#include "core/Texts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::AddressCheck;
using korv::AddressRules;
using korv::ValidateAddress;

constexpr AddressRules kWebPage{true, false};
constexpr AddressRules kAgenda{true, true};
constexpr AddressRules kNews{false, false};

// 0: valid; otherwise the message id.
struct Case {
    std::wstring text;
    int webPage;
    int agenda;
    int news;
};

// The ok flag has to be read first: a valid result still carries message 545, as the list cases
// below show, so the message alone does not tell success from failure.
int Outcome(const AddressCheck& c) { return c.ok ? 0 : c.message; }

class AddressChecks : public ::testing::Test {
protected:
    // Sets the language anew for each test because the last one switches to German, and creates
    // the file that the path cases need to find.
    void SetUp() override {
        korv::SetUiLanguage(L"en");
        ASSERT_TRUE(korvtest::WriteBytes(existing, "BEGIN:VCALENDAR\r\n"));
    }

    void Expect(const std::vector<Case>& cases) const {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(Outcome(ValidateAddress(c.text, kWebPage)), c.webPage) << "web page";
            EXPECT_EQ(Outcome(ValidateAddress(c.text, kAgenda)), c.agenda) << "agenda";
            EXPECT_EQ(Outcome(ValidateAddress(c.text, kNews)), c.news) << "news";
            // A single address has no line to report, so line stays 0 for failures too.
            EXPECT_EQ(ValidateAddress(c.text, kWebPage).line, 0);
        }
    }

    korvtest::TempDir dir;
    // Built from dir, so it must be declared after it: members are initialized in the order of
    // their declaration.
    const std::wstring existing = dir / L"kalender.ics";
};

TEST_F(AddressChecks, SchemesHostsAndBlanks) {
    Expect({
        {L"", 0, 0, 0},
        {L"   ", 0, 0, 0},
        {L"https://example.org/feed", 0, 0, 0},
        {L"  http://example.org  ", 0, 0, 0},
        {L"HTTPS://Example.org", 0, 0, 0},
        {L"https://exa mple.org", 548, 548, 548},
        {L"https://example.org/a\tb", 548, 548, 548},
        {L"https://", 547, 547, 547},
        {L"https:///pfad", 547, 547, 547},
        {L"https://?q=1", 547, 547, 547},
        {L"http://#anker", 547, 547, 547},
        {L"ftp://example.org/datei", 546, 546, 545},
        {L"webcal://example.org/k.ics", 546, 0, 545},
        {L"WEBCALS://example.org/k.ics", 546, 0, 545},
        {L"webcal://", 546, 547, 545},
        {L"example.org", 546, 546, 545},
        {L"ht-tp://example.org", 546, 546, 545},
    });
}

TEST_F(AddressChecks, FilesAndFileAddresses) {
    const std::wstring missing = dir / L"fehlt.ics";
    Expect({
        {L"file://", 549, 549, 545},
        {L"file:///C:/nirgends/k.ics", 0, 0, 545},
        {L"FILE://x", 0, 0, 545},
        {existing, 0, 0, 545},
        {L"  " + existing + L"  ", 0, 0, 545},
        {dir.Path(), 0, 0, 545},
        {missing, 549, 549, 545},
        {L"Q:kalender.ics", 549, 549, 545},
        {L"kalender-fehlt.ics", 546, 546, 545},
    });
}

TEST_F(AddressChecks, NetworkAndDevicePathsFailWithoutALookup) {
    // Never probed: "\\?\" before an existing file still fails, so no
    // existence test ran on it.
    Expect({
        {L"\\\\server-das-es-nicht-gibt\\freigabe\\k.ics", 549, 549, 545},
        {L"\\\\serv", 549, 549, 545},
        {L"//server/freigabe/k.ics", 549, 549, 545},
        {L"\\\\.\\C:\\kalender.ics", 549, 549, 545},
        {L"\\\\?\\" + existing, 549, 549, 545},
    });
    // The file:// form stays valid: it is not probed.
    EXPECT_TRUE(ValidateAddress(L"file://\\\\server\\k.ics", kAgenda).ok);
}

TEST_F(AddressChecks, ListsReportTheFirstFailingLineCountingBlankLines) {
    struct ListCase {
        std::wstring text;
        AddressRules rules;
        bool ok;
        int message;
        int line;
    };
    const ListCase cases[] = {
        {L"", kNews, true, 545, 0},
        {L"https://a.org\r\nhttps://b.org\r\n", kNews, true, 545, 0},
        {L"https://a.org\r\n\r\nftp://b.org", kNews, false, 545, 3},
        {L"https://a.org\rhttps://b c.org", kNews, false, 548, 2},
        {L"https://a.org\n\nhttps://", kNews, false, 547, 3},
        {L"\n\r\n\rhttps://", kAgenda, false, 547, 4},
        {L"webcal://k.org/a.ics\r\n" + existing + L"\r\nfile://", kAgenda, false, 549, 3},
        {L"https://a.org\r\nnichts\r\nftp://x", kWebPage, false, 546, 2},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.text);
        const AddressCheck r = korv::ValidateAddressList(c.text, c.rules);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.line, c.line);
    }
}

TEST_F(AddressChecks, ErrorTextsWithAndWithoutTheLineNumber) {
    // A valid result gives no text, even when the line number is asked for.
    EXPECT_EQ(korv::AddressErrorText(AddressCheck{}, true), L"");
    const AddressCheck spaces{false, 548, 4};
    EXPECT_EQ(korv::AddressErrorText(spaces, false), L"The address must not contain spaces.");
    EXPECT_EQ(korv::AddressErrorText(spaces, true), L"Line 4: The address must not contain spaces.");
    EXPECT_EQ(korv::AddressErrorText(AddressCheck{false, 545, 0}, true), korv::Tr(545)) << "no line to name";
    // The language is changed between calls to show that both the "Zeile" prefix and the message
    // follow the current setting.
    korv::SetUiLanguage(L"de");
    EXPECT_EQ(korv::AddressErrorText(AddressCheck{false, 546, 2}, true), std::wstring(L"Zeile 2: ") + korv::Tr(546));
}

}  // namespace
