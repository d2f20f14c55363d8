// How the getters read the replies: scripted replies, no server.
#include <algorithm>
#include <cmath>

#include "AddinTestKit/AddinRegistry.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ScriptedFixture.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

class DispatchReplyRulesTest : public ScriptedFixture {
protected:
    void SetUp() override
    {
        ScriptedFixture::SetUp();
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

    // Run's result, then the lock getter's result and what it handed out.
    struct Lock {
        int run = 0, got = 0;
        bool success = false;
        CString user = L"untouched", time = L"untouched";
    };
    Lock LockWith(const std::string& inner)
    {
        Answer("lockDispatch", inner);
        Lock lock;
        lock.run = Run(kServLockDispatch);
        if (lock.run == 1)
            lock.got = Out<IWSOut_LockDispatch>(kServLockDispatch)->GetResult(lock.success, lock.user, lock.time);
        return lock;
    }

    std::string m_logBefore;
};

TEST_F(DispatchReplyRulesTest, TheLockAnswerReadsItsFlagHolderAndLocalTime)
{
    struct Case {
        const char* inner;
        int run, got;
        bool success;
        const wchar_t* user;
        const wchar_t* time;
    };
    const Case cases[] = {
        {"<return><BIsSuccess>1</BIsSuccess></return>", 1, 1, true, L"", L""},
        {"<return><strUserName>admin</strUserName><dateLockTime>2015-03-02T08:30:00Z</dateLockTime>"
         "<BIsSuccess>false</BIsSuccess></return>",
         1, 1, false, L"admin", L"2015-03-02 16:30:00"},
        {"<return><BIsSuccess>0</BIsSuccess><dateLockTime>2015-03-02T08:30:00+08:00</dateLockTime></return>", 1, 1,
         false, L"", L"2015-03-02 08:30:00"},
        // Without a zone the time is local already.
        {"<return><BIsSuccess>0</BIsSuccess><dateLockTime>2015-03-02T08:30:00</dateLockTime></return>", 1, 1, false,
         L"", L"2015-03-02 08:30:00"},
        // A reply without its record hands out nothing.
        {"", 1, 0, false, L"untouched", L"untouched"},
        // An empty record: the required flag is read leniently, as false.
        {"<return/>", 1, 1, false, L"", L""},
        // A flag that is no boolean fails the whole reply.
        {"<return><BIsSuccess>yes</BIsSuccess></return>", 0, 0, false, L"untouched", L"untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        const Lock lock = LockWith(c.inner);
        EXPECT_EQ(lock.run, c.run);
        EXPECT_EQ(lock.got, c.got);
        EXPECT_EQ(lock.success, c.success);
        EXPECT_EQ(lock.user, c.user);
        EXPECT_EQ(lock.time, c.time);
    }
}

// Bills keep their order and show their time as local text; a time the calendar cannot show
// (before 1970) is "Invalid DateTime".
TEST_F(DispatchReplyRulesTest, TheTreeReadsReorderedAndExtraChildrenSkipsNilsAndTextsTheTimes)
{
    Answer("getDispatchTreeInfo",
           "<return><teamList><id>5</id><name>钢筋班组</name><dispatchlistorder>1</dispatchlistorder><extra>x</extra>"
           "</teamList><teamList xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
           "<dispBillList><usrname>admin</usrname><teamid>5</teamid><id>9</id><name>派工单001</name>"
           "<dispatchtime>1970-01-01T00:00:00Z</dispatchtime><reporthead>头</reporthead></dispBillList>"
           "<project><name>1号楼</name><id>3</id><reportdesc>说明</reportdesc></project><unknown><a/></unknown>"
           "<dispBillList><id>10</id><dispatchtime>1969-12-31T23:59:59Z</dispatchtime></dispBillList>"
           "<dispBillList><id>11</id></dispBillList>"
           "<dispBillList><id>12</id><dispatchtime>2024-05-01T01:02:03Z</dispatchtime></dispBillList>"
           "<dispBillList><id>13</id><dispatchtime>3001-01-01T00:00:00Z</dispatchtime></dispBillList>"
           "</return>");
    ASSERT_EQ(Run(kServGetDispatchTreeInfo), 1);
    auto* out = Out<IWSOut_GetDispatchTreeInfo>(kServGetDispatchTreeInfo);
    StDispNode project{0, L"", L"kept", L""};
    ASSERT_EQ(out->GetProjectInfo(project), 1);
    EXPECT_EQ(project.id, 3);
    EXPECT_EQ(project.name, L"1号楼");
    EXPECT_EQ(project.reportHead, L"kept");
    EXPECT_EQ(project.reportDesc, L"说明");
    std::vector<StDispNode> teams;
    ASSERT_EQ(out->GetTeamList(teams), 1);
    ASSERT_EQ(out->GetTeamList(teams), 1);  // appends
    ASSERT_EQ(teams.size(), 2u);
    EXPECT_EQ(teams[1].id, 5);
    EXPECT_EQ(teams[1].name, L"钢筋班组");
    EXPECT_EQ(teams[1].reportHead, L"");
    std::vector<StDispBillNode> bills;
    ASSERT_EQ(out->GetDispBillList(bills), 1);
    ASSERT_EQ(bills.size(), 5u);
    EXPECT_EQ(bills[0].id, 9);
    EXPECT_EQ(bills[0].teamId, 5);
    EXPECT_EQ(bills[0].name, L"派工单001");
    EXPECT_EQ(bills[0].userName, L"admin");
    EXPECT_EQ(bills[0].reportHead, L"头");
    const std::pair<int, const wchar_t*> times[] = {{9, L"1970-01-01 08:00:00"},
                                                    {10, L"Invalid DateTime"},
                                                    {11, L""},
                                                    {12, L"2024-05-01 09:02:03"},
                                                    {13, L"Invalid DateTime"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bills[i].id, times[i].first);
        EXPECT_EQ(bills[i].dispatchTime, times[i].second) << bills[i].id;
    }
}

TEST_F(DispatchReplyRulesTest, ATreeWithoutProjectIdOrNameGivesNoProject)
{
    for (const char* inner : {"", "<return/>", "<return><project><id>3</id></project></return>",
                              "<return><project><name>x</name></project></return>"}) {
        SCOPED_TRACE(inner);
        Answer("getDispatchTreeInfo", inner);
        ASSERT_EQ(Run(kServGetDispatchTreeInfo), 1);
        auto* out = Out<IWSOut_GetDispatchTreeInfo>(kServGetDispatchTreeInfo);
        StDispNode project{7, L"old", L"", L""};
        EXPECT_EQ(out->GetProjectInfo(project), 0);
        EXPECT_EQ(project.id, 7);
        std::vector<StDispNode> teams;
        EXPECT_EQ(out->GetTeamList(teams), std::string(inner).empty() ? 0 : 1);
        EXPECT_TRUE(teams.empty());
    }
}

// A project without teams or bills: the project and two empty lists; a team reads the same with or
// without its order and parent.
TEST_F(DispatchReplyRulesTest, AnEmptyTreeAndTeamsWithAndWithoutTheirOrderAndParent)
{
    Answer("getDispatchTreeInfo", "<return><project><id>3</id><name>1号楼</name></project></return>");
    ASSERT_EQ(Run(kServGetDispatchTreeInfo), 1);
    auto* out = Out<IWSOut_GetDispatchTreeInfo>(kServGetDispatchTreeInfo);
    StDispNode project;
    EXPECT_EQ(out->GetProjectInfo(project), 1);
    EXPECT_EQ(project.id, 3);
    std::vector<StDispNode> teams;
    std::vector<StDispBillNode> bills;
    EXPECT_EQ(out->GetTeamList(teams), 1);
    EXPECT_EQ(out->GetDispBillList(bills), 1);
    EXPECT_TRUE(teams.empty());
    EXPECT_TRUE(bills.empty());

    std::vector<StDispNode> seen;
    for (const char* team : {"<teamList><id>5</id><name>钢筋班组</name><reporthead>头</reporthead></teamList>",
                             "<teamList><ppid>3</ppid><id>5</id><dispatchlistorder>2</dispatchlistorder><name>钢筋班组"
                             "</name><reporthead>头</reporthead></teamList>"}) {
        Answer("getDispatchTreeInfo",
               std::string("<return><project><id>3</id><name>1号楼</name></project>") + team + "</return>");
        ASSERT_EQ(Run(kServGetDispatchTreeInfo), 1);
        ASSERT_EQ(Out<IWSOut_GetDispatchTreeInfo>(kServGetDispatchTreeInfo)->GetTeamList(seen), 1);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, seen[1].id);
    EXPECT_EQ(seen[0].name, seen[1].name);
    EXPECT_EQ(seen[0].reportHead, seen[1].reportHead);
    EXPECT_EQ(seen[0].reportDesc, seen[1].reportDesc);
}

// Replies in other forms read alike: a SOAP 1.2 envelope; a Body with a second element of the
// service's own after the response (read and dropped). A second element of another name fails the
// call.
TEST_F(DispatchReplyRulesTest, RepliesInASoap12EnvelopeOrWithASecondBodyElement)
{
    const std::string response =
        AddinTestKit::StubHttpServer::Response(kServiceNs, "sendLiveMsg", "<return>true</return>");
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                 "<env:Body>" +
                     response + "</env:Body></env:Envelope>"});
    ASSERT_EQ(Run(kServSendLiveMsg), 1);
    bool alive = false;
    EXPECT_EQ(Out<IWSOut_SendLiveMsg>(kServSendLiveMsg)->GetResult(alive), 1);
    EXPECT_TRUE(alive);

    const std::string ns = std::string(" xmlns:ns1=\"") + kServiceNs + "\"";
    m_stub.PushSoap(response + "<ns1:stray" + ns + "/>");
    EXPECT_EQ(Run(kServSendLiveMsg), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
    for (const std::string& second :
         {"<ns1:dispatchItemInfo" + ns + "><planq>1</planq></ns1:dispatchItemInfo>", "<ns1:sendLiveMsg" + ns + "/>"}) {
        SCOPED_TRACE(second);
        m_stub.PushSoap(response + second);
        EXPECT_EQ(Run(kServSendLiveMsg), 1);
    }

    // Items in document order; no item at all is an empty list and a success.
    Answer("getTeamDispatchItems",
           "<return><projqddimkey>k1</projqddimkey></return><return><projqddimkey>k2"
           "</projqddimkey></return><return><projqddimkey>k3</projqddimkey></return>");
    ASSERT_EQ(Run(kServGetTeamDispItems), 1);
    std::vector<StDispItem> items;
    EXPECT_EQ(Out<IWSOut_GetTeamDispItems>(kServGetTeamDispItems)->GetResult(items), 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].qdDimKey, L"k1");
    EXPECT_EQ(items[2].qdDimKey, L"k3");
    Answer("getTeamDispatchItems", "");
    ASSERT_EQ(Run(kServGetTeamDispItems), 1);
    items.clear();
    EXPECT_EQ(Out<IWSOut_GetTeamDispItems>(kServGetTeamDispItems)->GetResult(items), 1);
    EXPECT_TRUE(items.empty());
}

TEST_F(DispatchReplyRulesTest, ItemListsAppendSkipNilsAndReadAbsentValuesAsZero)
{
    Answer("getTeamDispatchItems",
           "<return><projqddimkey>k1</projqddimkey><planq>INF</planq><adjustq>1.5</adjustq></return>"
           "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
           "<return><planq>2</planq></return>");
    ASSERT_EQ(Run(kServGetTeamDispItems), 1);
    std::vector<StDispItem> items{{L"earlier", 1, 1}};
    EXPECT_EQ(Out<IWSOut_GetTeamDispItems>(kServGetTeamDispItems)->GetResult(items), 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].qdDimKey, L"k1");
    EXPECT_TRUE(std::isinf(items[1].planQty));
    EXPECT_EQ(items[1].adjustQty, 1.5);
    EXPECT_EQ(items[2].qdDimKey, L"");
    EXPECT_EQ(items[2].planQty, 2);
    EXPECT_EQ(items[2].adjustQty, 0);

    // No list at all: still 1, nothing appended.
    for (const wchar_t* key : {kServGetProjDispItems, kServGetWorkOrdersItems}) {
        Answer(key == kServGetProjDispItems ? "getProjDispatchItems" : "getWorkOrdersItems", "");
        ASSERT_EQ(Run(key), 1);
        std::vector<StDispItem> none;
        EXPECT_EQ(dynamic_cast<IWSOut_DispItems*>(Serv(key)->GetOutput())->GetResult(none), 1);
        EXPECT_TRUE(none.empty());
    }

    Answer("getDispatchedQDInfo",
           "<return><planq>3</planq><dispTeamId>5</dispTeamId><dispBillId>9</dispBillId><adjustq>1</adjustq></return>"
           "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/><return/>");
    ASSERT_EQ(Run(kServGetDispatchedQDInfo), 1);
    std::vector<StDispQDInfo> infos;
    EXPECT_EQ(Out<IWSOut_GetDispatchedQDInfo>(kServGetDispatchedQDInfo)->GetResult(infos), 1);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].dispBillId, 9);
    EXPECT_EQ(infos[0].dispTeamId, 5);
    EXPECT_EQ(infos[0].planQty, 3);
    EXPECT_EQ(infos[0].adjustQty, 1);
    EXPECT_EQ(infos[1].dispBillId, 0);
}

// A reply without its answer: the yes-or-no and result getters give 0 and leave the caller's values.
TEST_F(DispatchReplyRulesTest, RepliesWithoutAnswerLeaveTheCallersValues)
{
    struct Case {
        const wchar_t* key;
        const char* op;
    };
    const Case yesNo[] = {{kServUnlockDispatch, "unlockDispatch"},
                          {kServSendLiveMsg, "sendLiveMsg"},
                          {kServAdjustDispBill, "adjustWorkOrders"},
                          {kServDelDispBill, "delWorkOrders"},
                          {kServDelDispTeam, "delTeam"},
                          {kServSetDispProjRptInfo, "setProjReportInfo"},
                          {kServSetDispTeamRptInfo, "setTeamReportInfo"},
                          {kServSetDispBillRptInfo, "setWorkOrdersReportInfo"}};
    for (const Case& c : yesNo) {
        SCOPED_TRACE(c.op);
        auto* out = dynamic_cast<IWSOut_YesNo*>(Serv(c.key)->GetOutput());
        ASSERT_NE(out, nullptr);
        Answer(c.op, "");
        ASSERT_EQ(Run(c.key), 1);
        bool result = true;
        EXPECT_EQ(out->GetResult(result), 0);
        EXPECT_TRUE(result);
        Answer(c.op, "<return>false</return>");
        ASSERT_EQ(Run(c.key), 1);
        EXPECT_EQ(out->GetResult(result), 1);
        EXPECT_FALSE(result);
    }

    Answer("addTeams", "");
    ASSERT_EQ(Run(kServAddDispbTeam), 1);
    bool success = true;
    int id = 42;
    EXPECT_EQ(Out<IWSOut_AddTeam>(kServAddDispbTeam)->GetResult(success, id), 0);
    EXPECT_TRUE(success);
    EXPECT_EQ(id, 42);
    Answer("addTeams", "<return><nodeId>6</nodeId></return>");
    ASSERT_EQ(Run(kServAddDispbTeam), 1);
    EXPECT_EQ(Out<IWSOut_AddTeam>(kServAddDispbTeam)->GetResult(success, id), 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(id, 6);

    Answer("addWorkOrders", "");
    ASSERT_EQ(Run(kServAddWorkOrders), 1);
    CString name = L"kept";
    EXPECT_EQ(Out<IWSOut_AddWorkOrders>(kServAddWorkOrders)->GetResult(success, id, name), 0);
    EXPECT_EQ(name, L"kept");
    Answer("addWorkOrders", "<return><BIsSuccess>true</BIsSuccess><nodeName/><nodeId>7</nodeId></return>");
    ASSERT_EQ(Run(kServAddWorkOrders), 1);
    EXPECT_EQ(Out<IWSOut_AddWorkOrders>(kServAddWorkOrders)->GetResult(success, id, name), 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(name, L"");
}

TEST_F(DispatchReplyRulesTest, FaultsAreReportedUnderTheOperationsLabel)
{
    // A SOAP 1.2 fault, for the one service whose label is not its operation's name.
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
                 "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text "
                 "xml:lang=\"en\">Permission denied</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"});
    EXPECT_EQ(Run(kServAdjustDispBill), 0);
    m_stub.PushFault("SOAP-ENV:Server", "Permission denied");
    EXPECT_EQ(Run(kServDelDispTeam), 0);
    const std::string log = NewLog();
    EXPECT_NE(log.find("Function:updateWorkOrders\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Function:delTeam\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
              std::string::npos)
        << log;
    // The receiver fault tells the user; a refused right is left to the caller to tell.
    EXPECT_NE(log.find("Function:updateWorkOrders\r\nFaultCode:soap-env:receiver\r\n"), std::string::npos) << log;
    EXPECT_EQ(m_boxes.size(), 1u);
}

// A call goes to the settings' address followed by the add-in's suffix, both read anew for every call
// (after a longer address a shorter one leaves nothing of it); of the shared cookies only the first
// goes; a server fault's UTF-8 text reaches the fault log as it was.
TEST_F(DispatchReplyRulesTest, TheAddressTheCookieAndAServerFaultOfACall)
{
    // The core sets the add-in's suffix as it loads it: it is loaded before the suffix is changed.
    ASSERT_NE(Serv(kServSendLiveMsg), nullptr);
    NORQ_WSNS::IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcDispatch.dll");
    ASSERT_NE(addin, nullptr);
    ExpectAddressesAndTheFirstCookie(*addin, m_stub,
                                     {
                                         {"long/longer/longest/", L"", "/long/longer/longest/"},
                                         {"", L"", "/"},
                                         {"", L"x/y", "/x/y"},
                                         {"", L"qx/webservice/pm/dispService", kServicePath},
                                     },
                                     [&] {
                                         Answer("sendLiveMsg", "<return>true</return>");
                                         return Run(kServSendLiveMsg);
                                     });
    m_stub.PushFault("SOAP-ENV:Server", "派工单已被删除");
    EXPECT_EQ(Run(kServDelDispBill), 0);
    const std::string log = NewLog();
    // The log is written in the local code page.
    EXPECT_NE(log.find("Function:delWorkOrders\r\nFaultCode:soap-env:server\r\nFaultStr:" + Gbk(L"派工单已被删除")),
              std::string::npos)
        << log;
}

TEST_F(DispatchReplyRulesTest, ACompressedReplyIsRead)
{
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(AddinTestKit::StubHttpServer::Envelope(
                     AddinTestKit::StubHttpServer::Response(kServiceNs, "sendLiveMsg", "<return>true</return>")))});
    ASSERT_EQ(Run(kServSendLiveMsg), 1);
    bool alive = false;
    EXPECT_EQ(Out<IWSOut_SendLiveMsg>(kServSendLiveMsg)->GetResult(alive), 1);
    EXPECT_TRUE(alive);
    // Requests go uncompressed.
    EXPECT_EQ(HeadOf(m_stub.LastRequest()).find("Content-Encoding"), std::string::npos);
}

TEST_F(DispatchReplyRulesTest, ASilentServerFailsAfterTheReceiveTimeout)
{
    SetSetting(L"recvtimeout", L"1");
    m_stub.Push({"", "", true});
    EXPECT_EQ(Run(kServSendLiveMsg), 0);
    EXPECT_EQ(m_stub.RequestCount(), 1u);
    Answer("sendLiveMsg", "<return>true</return>");
    EXPECT_EQ(Run(kServSendLiveMsg), 1);
}

}  // namespace
