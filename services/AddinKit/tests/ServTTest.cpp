// A service object of the kit over the one-operation test service, driven directly against a
// loopback stub: the call's shape, both endpoint rules, the refused address and the list readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AddinKit/AddinMng.h"
#include "AddinKit/EndPointRules.h"
#include "AddinKit/ReplyLists.h"
#include "AddinKit/ServT.h"
#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/SoapText.h"
#include "KitService.h"
#include "KitSoapKitServiceSoapBindingProxy.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using namespace kit_test;

class AddinKitTest : public AddinTestKit::AddinFixture {
protected:
    AddinKitTest() : AddinFixture(L"addinkit-test") {}

    void SetUp() override
    {
        AddinFixture::SetUp();
        m_fresh.SetURLSuffix(L"qx/webservice/sys/kitService");
        m_cached.SetURLSuffix(L"qx/webservice/sys/kitService");
        os::ReadFile(LogFile(), m_logBefore);
    }

    static CString LogFile() { return GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile; }
    // What the calls of this test wrote to LogSoap.log.
    std::string NewLog()
    {
        std::string log;
        os::ReadFile(LogFile(), log);
        return log.substr(std::min(log.size(), m_logBefore.size()));
    }

    CFreshMng m_fresh;
    CCachedMng m_cached;
    TestKit::LoopbackHttpServer m_stub;
    std::string m_logBefore;
};

TEST_F(AddinKitTest, ACallPostsToBaseAndSuffixWithTheEmptyActionAndReadsTheListSkippingNils)
{
    PointAt(m_stub.BaseUrl());
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse><return><item><name>甲</name></item><item xsi:nil=\"true\"/>"
                            "<item><name>乙</name></item></return></ns1:listItemsResponse>")});
    FreshServ serv;
    serv.In().SetFilter(L"全部");
    ASSERT_EQ(serv.Run(), 1);
    EXPECT_EQ(serv.Out().Names(), (std::vector<CString>{L"甲", L"乙"}));
    ASSERT_EQ(m_stub.RequestCount(), 1u);
    const std::string request = m_stub.LastRequest();
    AddinTestKit::ExpectSoapRequestHead(HeadOf(request), "/qx/webservice/sys/kitService");
    EXPECT_EQ(BodyOf(request), AddinTestKit::RequestEnvelopeStart("http://kitService.webservice.platform/") +
                                   "<ns1:listItems><filter>全部</filter></ns1:listItems>" +
                                   AddinTestKit::kRequestEnvelopeEnd);
    EXPECT_TRUE(m_boxes.empty());

    // A reply without the wrapper is an empty list, not a failure.
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    ASSERT_EQ(serv.Run(), 1);
    EXPECT_TRUE(serv.Out().Names().empty());
}

TEST_F(AddinKitTest, AFailedCallLeavesNoEarlierReplyAndIsReportedUnderItsLabel)
{
    PointAt(m_stub.BaseUrl());
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse><return><item><name>甲</name></item></return>"
                            "</ns1:listItemsResponse>")});
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
                 Reply("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>服务器忙</faultstring>"
                       "</SOAP-ENV:Fault>")});
    CachedServ serv;
    ASSERT_EQ(serv.Run(), 1);
    ASSERT_EQ(serv.Out().Names().size(), 1u);
    EXPECT_EQ(serv.Run(), 0);
    EXPECT_TRUE(serv.Out().Names().empty());
    const std::string log = NewLog();
    EXPECT_NE(log.find("Function:listItems\r\nFaultCode:soap-env:server\r\nFaultStr:" + os::text::ToGbk(L"服务器忙")),
              std::string::npos)
        << log;
}

// An HTTP status that comes without a SOAP fault (a missing path, a gateway whose server is gone) is no
// fault: it reaches the fault rules with neither code nor text, which tell the user the server cannot
// be reached, and the log names none.
TEST_F(AddinKitTest, AnHttpStatusWithoutAFaultReachesTheRulesWithNeitherCodeNorText)
{
    PointAt(m_stub.BaseUrl());
    const TestKit::LoopbackHttpServer::Reply replies[] = {
        {"HTTP/1.1 404 Not Found\r\n", ""},
        {"HTTP/1.1 502 Bad Gateway\r\nContent-Type: text/html\r\n", "<html><body>Bad Gateway</body></html>"},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.head);
        m_boxes.clear();
        m_stub.Push(reply);
        CachedServ serv;
        EXPECT_EQ(serv.Run(), 0);
        EXPECT_EQ(m_boxes, (std::vector<CString>{L"无法连接服务器!"}));
    }
    const std::string log = NewLog();
    EXPECT_NE(log.find("Function:listItems\r\nFaultCode:\r\nFaultStr:\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("detected"), std::string::npos) << log;
}

TEST_F(AddinKitTest, TheFreshRuleReadsTheSettingsForEveryCallTheCachedOneKeepsTheLastAddress)
{
    TestKit::LoopbackHttpServer second;
    for (int i = 0; i < 3; ++i) m_stub.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    second.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    FreshServ fresh;
    CachedServ cached;

    PointAt(m_stub.BaseUrl());
    ASSERT_EQ(fresh.Run(), 1);
    ASSERT_EQ(cached.Run(), 1);
    // The address is gone from the settings: the cached rule still has it, the fresh one has the
    // suffix alone, which reaches no server.
    PointAt("");
    EXPECT_EQ(cached.Run(), 1);
    EXPECT_EQ(fresh.Run(), 0);
    EXPECT_EQ(m_stub.RequestCount(), 3u);
    // A new address takes effect at the next call.
    PointAt(second.BaseUrl());
    EXPECT_EQ(fresh.Run(), 1);
    EXPECT_EQ(second.RequestCount(), 1u);
}

// The settings value and the suffix are joined as they stand: a value ending in a slash and a
// suffix without one make one slash; a suffix never set leaves the settings value alone.
TEST_F(AddinKitTest, TheEndpointIsTheSettingsValueFollowedByTheSuffixAsTheyStand)
{
    PointAt(m_stub.BaseUrl());
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    FreshServ joined;
    ASSERT_EQ(joined.Run(), 1);
    EXPECT_EQ(m_stub.LastRequest().rfind("POST /qx/webservice/sys/kitService HTTP/1.1\r\n", 0), 0u);
    PointAt(m_stub.BaseUrl() + "whole/path");
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    BareServ bare;
    ASSERT_EQ(bare.Run(), 1);
    EXPECT_EQ(m_stub.LastRequest().rfind("POST /whole/path HTTP/1.1\r\n", 0), 0u) << m_stub.LastRequest();
}

// An address over the limit fails the call as a client fault before anything is sent: a base
// address too long for the fresh rule, a suffix too long under either rule, one byte too many.
TEST_F(AddinKitTest, AnAddressOverTheLimitIsRefusedAndNothingIsSent)
{
    const std::string longPath(3000, 'a');
    const std::string base = m_stub.BaseUrl();
    const CString fill(std::string(AddinKit::kMaxEndPointBytes - base.size(), 'b'));
    struct Case {
        const char* name;
        std::string base;
        CString suffix;
        bool cached;
    };
    const Case cases[] = {
        {"long base, fresh rule", base + longPath + "/", L"qx/kit", false},
        {"long suffix, fresh rule", base, CString(longPath), false},
        {"long suffix, cached rule", base, CString(longPath), true},
        {"one byte over, fresh rule", base, fill + L"c", false},
        {"one byte over, cached rule", base, fill + L"c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        PointAt(c.base);
        m_fresh.SetURLSuffix(c.suffix);
        m_cached.SetURLSuffix(c.suffix);
        FreshServ fresh;
        CachedServ cached;
        EXPECT_EQ(c.cached ? cached.Run() : fresh.Run(), 0);
        EXPECT_EQ(m_stub.RequestCount(), 0u);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0], L"服务调用失败, 请重试!");
    }
    EXPECT_NE(NewLog().find("Function:listItems\r\nFaultCode:soap-env:client\r\n"), std::string::npos);

    // Exactly at the limit the call goes out, to the whole path.
    m_fresh.SetURLSuffix(fill);
    m_stub.Push({kOk, Reply("<ns1:listItemsResponse/>")});
    FreshServ fresh;
    EXPECT_EQ(fresh.Run(), 1);
    ASSERT_EQ(m_stub.RequestCount(), 1u);
    const std::string path = "/" + os::text::ToUtf8(fill);
    EXPECT_EQ(m_stub.LastRequest().rfind("POST " + path + " HTTP/1.1\r\n", 0), 0u);
}

TEST(AddinKitMng, EachManagerKeepsItsOwnSuffix)
{
    CFreshMng fresh;
    CCachedMng cached;
    fresh.SetURLSuffix(L"a/b");
    cached.SetURLSuffix(L"c");
    EXPECT_EQ(CFreshMng::GetURLSuffix(), L"a/b");
    EXPECT_EQ(CCachedMng::GetURLSuffix(), L"c");
    fresh.SetURLSuffix(L"");
    cached.SetURLSuffix(L"");
}

}  // namespace
