#include "widgets/feeds/EventLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Urls = std::vector<std::wstring>;

}  // namespace

TEST(EventLink, AddressesLoseTheirQuotesBracketsAndTrailingPunctuation) {
    struct Case {
        const wchar_t* text;
        Urls urls;
    };
    const Case cases[] = {
        {L"Join: <https://meet.example/abc>.", {L"https://meet.example/abc"}},
        {L"see \"http://a.example/x\" or 'https://b.example/y'", {L"http://a.example/x", L"https://b.example/y"}},
        {L"(https://a.example/p?q=1).", {L"https://a.example/p?q=1"}},
        {L"https://a.example/end!?;:,]}", {L"https://a.example/end"}},
        {L"HTTPS://Example.ORG/Path", {L"HTTPS://Example.ORG/Path"}},
        {L"a\u00A0https://a.example/x\u00A0b`https://b.example/`", {L"https://a.example/x", L"https://b.example/"}},
        {L"httpx://no http:/ no https:// nor https://) but http://ok.example", {L"http://ok.example"}},
        {L"nothing here", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ExtractHttpUrls(c.text), c.urls) << c.text;

    std::wstring many;
    for (int i = 0; i < 60; ++i)
        many += L"https://h" + std::to_wstring(i) + L".example ";
    const Urls found = korv::ExtractHttpUrls(many);
    ASSERT_EQ(found.size(), korv::kMaxExtractedUrls);
    EXPECT_EQ(found.back(), L"https://h49.example");
}

TEST(EventLink, MeetingHostsAndTheirSubdomainsOnly) {
    struct Case {
        const wchar_t* address;
        bool meeting;
    };
    const Case cases[] = {
        {L"https://zoom.us/j/123", true},
        {L"https://us02web.zoom.us/j/123?pwd=x", true},
        {L"HTTPS://MEET.GOOGLE.COM/abc-defg-hij", true},
        {L"https://teams.microsoft.com/l/meetup-join/1", true},
        {L"https://acme.webex.com/meet/x", true},
        {L"https://user:secret@meet.google.com:443/abc", true},
        {L"https://meet.google.com#frag", true},
        {L"https://evil.example@zoom.us/j/1", true},
        // Look-alikes: the same letters without the dot, or a meeting host
        // anywhere but at the end of the host.
        {L"https://notzoom.us/j/1", false},
        {L"https://zoom.us.evil.example/j/1", false},
        {L"https://zoom.us@evil.example/j/1", false},
        {L"https://evil.example/?next=zoom.us", false},
        {L"https://evil.example/zoom.us", false},
        {L"https://microsoft.com/teams", false},
        {L"zoom.us/j/1", false},
        {L"https://", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::IsMeetingHost(c.address), c.meeting) << c.address;
}

TEST(EventLink, ChoiceOfTheLink) {
    struct Case {
        const wchar_t* url;
        const wchar_t* location;
        const wchar_t* description;
        const wchar_t* link;
    };
    const Case cases[] = {
        // A meeting address wins wherever it is: location, then description, then URL.
        {L"https://intranet.example/e/1", L"Room 4", L"Dial in: https://acme.zoom.us/j/9 or https://meet.google.com/x",
         L"https://acme.zoom.us/j/9"},
        {L"https://meet.google.com/from-url", L"https://teams.live.com/meet/loc", L"https://zoom.us/j/desc",
         L"https://teams.live.com/meet/loc"},
        {L"https://meet.google.com/from-url", L"Room 4", L"Agenda: https://docs.example/a",
         L"https://meet.google.com/from-url"},
        // Without one, the URL property, then a location that is one address.
        {L"<https://intranet.example/e/1>", L"https://room.example/4", L"", L"https://intranet.example/e/1"},
        {L"", L"  https://room.example/4  ", L"", L"https://room.example/4"},
        {L"", L"Room 4, see https://room.example/4", L"", L""},
        {L"", L"https://room.example/4.", L"", L""},
        {L"", L"https://a.example https://b.example", L"", L""},
        // Other addresses in the description are never the link.
        {L"", L"Room 4", L"Slides: https://docs.example/s", L""},
        {L"not an address", L"", L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::ChooseEventLink(c.url, c.location, c.description), c.link) << c.url << " | " << c.location;
}
