// A news area of the running program whose feeds a local HTTP server serves:
// the first load, F5 after the server changed a feed, one feed failing, then
// all of them, as the area's load results and the log tell.
#include "AreaShellFixture.h"

#include "app/MainWnd.h"
#include "area/AreaWnd.h"
#include "core/config/FeedCfg.h"
#include "support/MessagePump.h"
#include "widgets/feeds/LocalServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::Area;
using apptest::AreaShell;
using apptest::kWaitMs;
using apptest::LogHasPrefix;
using korvtest::PumpUntil;

std::string Feed(const std::string& tag, int count) {
    std::string doc = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + tag + "</title>";
    for (int i = 0; i < count; ++i)
        doc += "<item><title>" + tag + " " + std::to_string(i) + "</title><link>http://n.example/" + tag + "/" +
               std::to_string(i) + "</link></item>";
    return doc + "</channel></rss>";
}

TEST_F(AreaShell, ANewsAreaLoadsItsFeedsFromTheServerAndKeepsThemWhenTheyFail) {
    const feedtest::LocalServer& server = feedtest::LocalServer::Get();
    ASSERT_TRUE(server.PutFile(L"news-a.xml", Feed("a", 3)));
    ASSERT_TRUE(server.PutFile(L"news-b.xml", Feed("b", 2)));
    korv::AreaCfg news = Area(L"n", 60, 60, 320, 400, L"rss");
    news.url = server.Url(L"/www/news-a.xml") + L"\n" + server.Url(L"/www/news-b.xml");
    news.feeds = korv::MergeFeedList(news.url, {});
    korv::CMainWnd& w = Start({news}, [](korv::Config& cfg) { cfg.logLevel = L"debug"; });
    CAreaWnd* area = w.FindAreaWnd(L"n");
    ASSERT_NE(area, nullptr);
    auto logged = [this](const std::wstring& prefix) {
        return PumpUntil([&] { return LogHasPrefix(Log(), prefix); }, kWaitMs);
    };
    EXPECT_TRUE(logged(L"Feed geladen: 2 Feed(s), 5 Einträge"));

    ASSERT_TRUE(server.PutFile(L"news-a.xml", Feed("a", 4)));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(logged(L"Feed geladen: 2 Feed(s), 6 Einträge"));

    ASSERT_TRUE(server.PutFile(L"news-b.xml", "<html>no feed</html>"));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(logged(L"Feed teilweise nicht ladbar: "));
    EXPECT_TRUE(logged(L"Feed geladen: 1 Feed(s), 4 Einträge"));

    ASSERT_TRUE(server.PutFile(L"news-a.xml", "<html>no feed</html>"));
    SendMessageW(area->Hwnd(), WM_KEYDOWN, VK_F5, 0);
    EXPECT_TRUE(logged(L"Feed nicht ladbar: "));
}

}  // namespace
