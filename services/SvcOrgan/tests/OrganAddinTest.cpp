// The organisation add-in through the web-service core against a scripted loopback server: the
// requests every service sends, and what the getters make of the replies.
#include <functional>
#include <stdexcept>
#include <typeinfo>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "SvcOrgan/OrganServices.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OwnProcess.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

constexpr const char* kServicePath = "/qx/webservice/sys/orgService";
const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:ns1=\"http://orgService.webservice.platform/\"><SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string ServerFault(const std::string& text)
{
    return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + text +
                    "</faultstring></SOAP-ENV:Fault>");
}

class OrganAddinTest : public AddinTestKit::AddinFixture {
protected:
    OrganAddinTest() : AddinFixture(L"svcorgan-test") {}

    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }

    // Runs `key` against `body` (the reply Body's content), answered with status `head`.
    int RunWith(const wchar_t* key, const std::string& body, const char* head = kOk)
    {
        m_stub.Push({head, Envelope(body)});
        return Run(key);
    }

    TestKit::LoopbackHttpServer m_stub;
};

std::string G(const wchar_t* text) { return os::text::ToGbk(text); }

TEST_F(OrganAddinTest, TheAddinOffersItsThirteenKeysInOrderWithTheirInterfaces)
{
    const wchar_t* keys[] = {kServGetDept,
                             kServGetOrgByUsrID,
                             kServGetOrg,
                             kServGetSLBDDX,
                             kServGetSLUnitModel,
                             kServAddSLItemNode,
                             kServIsSLItemLock,
                             kServLockSLItem,
                             kServUnLockSLItem,
                             kServUpdateSLItemInfo,
                             kServUpdateSLItemSort,
                             kServDeleteSLItem,
                             kServIsSLNodeHasUnitProj};
    for (const wchar_t* key : keys) ASSERT_NE(Serv(key), nullptr) << os::text::ToUtf8(key);
    In<IWSInBatchGetDeptMsg>(kServGetDept);
    Out<IWSOutBatchGetDeptMsg>(kServGetDept);
    In<IWSInGetOrgByUsrID>(kServGetOrgByUsrID);
    Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID);
    In<IWSInBatchGetOrgMsg>(kServGetOrg);
    Out<IWSOutBatchGetOrgMsg>(kServGetOrg);
    In<IWSInGetSLBDDX>(kServGetSLBDDX);
    Out<IWSOutGetSLBDDX>(kServGetSLBDDX);
    In<IWSInGetSLUnitModel>(kServGetSLUnitModel);
    Out<IWSOutGetSLUnitModel>(kServGetSLUnitModel);
    In<IWSInAddSLItemNode>(kServAddSLItemNode);
    Out<IWSOutAddSLItemNode>(kServAddSLItemNode);
    In<IWSInIsSLItemLock>(kServIsSLItemLock);
    Out<IWSOutIsSLItemLock>(kServIsSLItemLock);
    In<IWSInLockSLItem>(kServLockSLItem);
    Out<IWSOutLockSLItem>(kServLockSLItem);
    In<IWSInUnLockSLItem>(kServUnLockSLItem);
    Out<IWSOutUnLockSLItem>(kServUnLockSLItem);
    In<IWSInUpdateSLItemInfo>(kServUpdateSLItemInfo);
    Out<IWSOutUpdateSLItemInfo>(kServUpdateSLItemInfo);
    In<IWSInUpdateSLItemSort>(kServUpdateSLItemSort);
    Out<IWSOutUpdateSLItemSort>(kServUpdateSLItemSort);
    In<IWSInDeleteSLItem>(kServDeleteSLItem);
    Out<IWSOutDeleteSLItem>(kServDeleteSLItem);
    In<IWSInIsSLNodeHasUnitProj>(kServIsSLNodeHasUnitProj);
    Out<IWSOutIsSLNodeHasUnitProj>(kServIsSLNodeHasUnitProj);
    // The plain services' inputs and outputs answer their key, the others "".
    EXPECT_EQ(Serv(kServGetOrg)->GetInput()->GetName(), CString(kServGetOrg));
    EXPECT_EQ(Serv(kServGetOrgByUsrID)->GetOutput()->GetName(), CString(kServGetOrgByUsrID));
    EXPECT_EQ(Serv(kServGetSLBDDX)->GetInput()->GetName(), CString(L""));
    EXPECT_EQ(Serv(kServLockSLItem)->GetOutput()->GetName(), CString(L""));
}

// ---- requests ----

std::vector<AddinTestKit::RequestCase> Cases()
{
    return {
        {kServGetDept, [] {}, "<ns1:getDeptInfo></ns1:getDeptInfo>"},
        // The user id travels in GBK and always goes out, also empty.
        {kServGetOrgByUsrID,
         [] {
             dynamic_cast<IWSInGetOrgByUsrID*>(GetServiceCore()->GetWebServ(kServGetOrgByUsrID)->GetInput())
                 ->SetUserId(L"张工");
         },
         "<ns1:getOrganizationByUserid><userId>" + G(L"张工") + "</userId></ns1:getOrganizationByUserid>"},
        // A decimal id goes as its digits, the empty text as an empty element.
        {kServGetOrgByUsrID,
         [] {
             dynamic_cast<IWSInGetOrgByUsrID*>(GetServiceCore()->GetWebServ(kServGetOrgByUsrID)->GetInput())
                 ->SetUserId(L"1234");
         },
         "<ns1:getOrganizationByUserid><userId>1234</userId></ns1:getOrganizationByUserid>"},
        {kServGetOrgByUsrID,
         [] {
             dynamic_cast<IWSInGetOrgByUsrID*>(GetServiceCore()->GetWebServ(kServGetOrgByUsrID)->GetInput())
                 ->SetUserId(L"");
         },
         "<ns1:getOrganizationByUserid><userId></userId></ns1:getOrganizationByUserid>"},
        {kServGetOrg, [] {}, "<ns1:getOrganInfo></ns1:getOrganInfo>"},
        {kServGetSLBDDX,
         [] {
             dynamic_cast<IWSInGetSLBDDX*>(GetServiceCore()->GetWebServ(kServGetSLBDDX)->GetInput())->SetDeptIdList({});
         },
         "<ns1:getSLBDDXInfo></ns1:getSLBDDXInfo>"},
        {kServGetSLBDDX,
         [] {
             dynamic_cast<IWSInGetSLBDDX*>(GetServiceCore()->GetWebServ(kServGetSLBDDX)->GetInput())
                 ->SetDeptIdList({3, 15});
         },
         "<ns1:getSLBDDXInfo><deptIdList>3</deptIdList><deptIdList>15</deptIdList></ns1:getSLBDDXInfo>"},
        {kServGetSLBDDX,
         [] {
             auto* in = dynamic_cast<IWSInGetSLBDDX*>(GetServiceCore()->GetWebServ(kServGetSLBDDX)->GetInput());
             in->SetDeptIdList({9, 9});
             in->SetDeptIdList({3, 4});  // the second list replaces the first
         },
         "<ns1:getSLBDDXInfo><deptIdList>3</deptIdList><deptIdList>4</deptIdList></ns1:getSLBDDXInfo>"},
        {kServGetSLUnitModel,
         [] {
             dynamic_cast<IWSInGetSLUnitModel*>(GetServiceCore()->GetWebServ(kServGetSLUnitModel)->GetInput())
                 ->SetDeptIdList({5});
         },
         "<ns1:getSLUnitModelList><deptIdList>5</deptIdList></ns1:getSLUnitModelList>"},
        // The texts go as UTF-8, the empty project type as an empty element.
        {kServAddSLItemNode,
         [] {
             SLItemNodeParam p;
             p.nParID = -1;
             p.nDeptID = 3;
             p.nNodeType = 1;
             p.strNodeCode = L"BD-01";
             p.strNodeName = L"一标段";
             dynamic_cast<IWSInAddSLItemNode*>(GetServiceCore()->GetWebServ(kServAddSLItemNode)->GetInput())
                 ->SetParams(&p);
         },
         "<ns1:addSLItemNode><parId>-1</parId><deptId>3</deptId><addNodeType>1</addNodeType><addNodeCode>BD-01"
         "</addNodeCode><addNodeName>一标段</addNodeName><sProjType></sProjType></ns1:addSLItemNode>"},
        {kServIsSLItemLock,
         [] {
             dynamic_cast<IWSInIsSLItemLock*>(GetServiceCore()->GetWebServ(kServIsSLItemLock)->GetInput())
                 ->SetDeptId(3);
         },
         "<ns1:isSLItemLock><deptId>3</deptId></ns1:isSLItemLock>"},
        // Asked again for another department: that id alone.
        {kServIsSLItemLock,
         [] {
             dynamic_cast<IWSInIsSLItemLock*>(GetServiceCore()->GetWebServ(kServIsSLItemLock)->GetInput())
                 ->SetDeptId(5);
         },
         "<ns1:isSLItemLock><deptId>5</deptId></ns1:isSLItemLock>"},
        {kServLockSLItem,
         [] {
             dynamic_cast<IWSInLockSLItem*>(GetServiceCore()->GetWebServ(kServLockSLItem)->GetInput())->SetDeptId(4);
         },
         "<ns1:lockSLItem><deptId>4</deptId></ns1:lockSLItem>"},
        {kServUnLockSLItem,
         [] {
             dynamic_cast<IWSInUnLockSLItem*>(GetServiceCore()->GetWebServ(kServUnLockSLItem)->GetInput())
                 ->SetDeptId(4);
         },
         "<ns1:unLockSLItem><deptId>4</deptId></ns1:unLockSLItem>"},
        {kServUpdateSLItemInfo,
         [] {
             dynamic_cast<IWSInUpdateSLItemInfo*>(GetServiceCore()->GetWebServ(kServUpdateSLItemInfo)->GetInput())
                 ->SetParams(7, L"DX-2", L"二号楼");
         },
         "<ns1:updateSLItemInfo><nodeId>7</nodeId><nodeCode>DX-2</nodeCode><nodeName>二号楼</nodeName>"
         "</ns1:updateSLItemInfo>"},
        {kServUpdateSLItemSort,
         [] {
             auto* in =
                 dynamic_cast<IWSInUpdateSLItemSort*>(GetServiceCore()->GetWebServ(kServUpdateSLItemSort)->GetInput());
             in->SetNodeSortList({{1, 1}});
             in->SetNodeSortList({{7, 2}, {8, 1}});
         },
         "<ns1:updateSLItemSort><nodeSortList><NNodeID>7</NNodeID><NNodeSort>2</NNodeSort></nodeSortList>"
         "<nodeSortList><NNodeID>8</NNodeID><NNodeSort>1</NNodeSort></nodeSortList></ns1:updateSLItemSort>"},
        {kServDeleteSLItem,
         [] {
             dynamic_cast<IWSInDeleteSLItem*>(GetServiceCore()->GetWebServ(kServDeleteSLItem)->GetInput())
                 ->SetNodeId(9);
         },
         "<ns1:deleteSLItem><nodeId>9</nodeId></ns1:deleteSLItem>"},
        {kServIsSLNodeHasUnitProj,
         [] {
             dynamic_cast<IWSInIsSLNodeHasUnitProj*>(GetServiceCore()->GetWebServ(kServIsSLNodeHasUnitProj)->GetInput())
                 ->SetNodeId(10);
         },
         "<ns1:isSLNodeHasUnitProj><nodeId>10</nodeId></ns1:isSLNodeHasUnitProj>"},
    };
}

TEST_F(OrganAddinTest, EveryServiceSendsItsElementsInWireOrderAndCodePages)
{
    TKVX_TOOLBOX::SetWebCookies({{"KVXSESSIONID", "abc", "127.0.0.1", "/"}});
    const std::string start = AddinTestKit::RequestEnvelopeStart("http://orgService.webservice.platform/");
    for (const AddinTestKit::RequestCase& c : Cases()) {
        SCOPED_TRACE(os::text::ToUtf8(c.key));
        c.fill();
        RunWith(c.key, "");
        const std::string request = m_stub.LastRequest();
        EXPECT_EQ(BodyOf(request), start + c.body + AddinTestKit::kRequestEnvelopeEnd);
        const std::string head = HeadOf(request);
        AddinTestKit::ExpectSoapRequestHead(head, kServicePath);
        EXPECT_NE(head.find("\r\nCookie: KVXSESSIONID=abc"), std::string::npos) << head;
    }
    EXPECT_EQ(m_stub.RequestCount(), Cases().size());
}

// Before the sign-in a call carries no cookie; each later Run of one object carries the session's
// cookie to the address the settings hold at that moment.
TEST_F(OrganAddinTest, EachRunTakesTheCookieAndTheAddressOfItsMoment)
{
    // A fresh service object, whose context no earlier call set a cookie on.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        RunWith(kServGetOrg, "<ns1:getOrganInfoResponse/>");
        EXPECT_EQ(HeadOf(m_stub.LastRequest()).find("Cookie:"), std::string::npos) << m_stub.LastRequest();
    });
    TKVX_TOOLBOX::SetWebCookies({{"KVXSESSIONID", "abc", "127.0.0.1", "/"}});
    RunWith(kServGetOrg, "<ns1:getOrganInfoResponse/>");
    EXPECT_NE(HeadOf(m_stub.LastRequest()).find("\r\nCookie: KVXSESSIONID=abc"), std::string::npos);
    TestKit::LoopbackHttpServer second;
    second.Push({kOk, Envelope("<ns1:getOrganInfoResponse/>")});
    PointAt(second.BaseUrl());
    ASSERT_EQ(Run(kServGetOrg), 1);
    ASSERT_EQ(second.RequestCount(), 1u);
    AddinTestKit::ExpectSoapRequestHead(HeadOf(second.LastRequest()), kServicePath);
    EXPECT_NE(HeadOf(second.LastRequest()).find("\r\nCookie: KVXSESSIONID=abc"), std::string::npos);
    EXPECT_EQ(m_stub.RequestCount(), 1u);
}

// Replies at the edges of their form, each read by its getter.
TEST_F(OrganAddinTest, RepliesAtTheEdgesOfTheirForm)
{
    // No "return": empty lists, no record, false, no text; the call succeeds.
    ASSERT_EQ(RunWith(kServGetOrg, "<ns1:getOrganInfoResponse/>"), 1);
    std::vector<OrgRecord*> organisations;
    Out<IWSOutBatchGetOrgMsg>(kServGetOrg)->GetResult(organisations);
    EXPECT_TRUE(organisations.empty());
    ASSERT_EQ(RunWith(kServGetSLBDDX, "<ns1:getSLBDDXInfoResponse/>"), 1);
    std::vector<SLBDDXNode> items(2);
    Out<IWSOutGetSLBDDX>(kServGetSLBDDX)->GetResult(items);
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(RunWith(kServLockSLItem, "<ns1:lockSLItemResponse/>"), 1);
    EXPECT_FALSE(Out<IWSOutLockSLItem>(kServLockSLItem)->GetResult());
    ASSERT_EQ(RunWith(kServDeleteSLItem, "<ns1:deleteSLItemResponse/>"), 1);
    CString answer = L"old";
    Out<IWSOutDeleteSLItem>(kServDeleteSLItem)->GetResult(answer);
    EXPECT_EQ(answer, CString(L""));

    // Records among undeclared elements: every record, in document order; a node without its parent.
    ASSERT_EQ(RunWith(kServGetSLBDDX,
                      "<ns1:getSLBDDXInfoResponse><return><NNodeID>1</NNodeID><NParID>-1</NParID></return>"
                      "<note><return><NNodeID>99</NNodeID></return></note><return><NNodeID>2</NNodeID>"
                      "<sProjType>土建</sProjType></return><extra/><return><NNodeID>3</NNodeID></return>"
                      "</ns1:getSLBDDXInfoResponse>"),
              1);
    Out<IWSOutGetSLBDDX>(kServGetSLBDDX)->GetResult(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].nParID, -1);
    EXPECT_EQ(items[1].nNodeID, 2);
    EXPECT_EQ(items[1].nParID, 0);
    EXPECT_EQ(items[1].strProjType, CString(L""));
    EXPECT_EQ(items[2].nNodeID, 3);

    // The department's dates are its texts; its time members are read and left aside.
    ASSERT_EQ(RunWith(kServGetDept,
                      "<ns1:getDeptInfoResponse><return><deptId>3</deptId><enddate>2015-06-01T08:00:00Z</enddate>"
                      "<enddateStr>2015-06-01</enddateStr><startdate>2014-01-01T00:00:00Z</startdate></return>"
                      "</ns1:getDeptInfoResponse>"),
              1);
    std::vector<DeptRecord*> departments;
    Out<IWSOutBatchGetDeptMsg>(kServGetDept)->GetResult(departments);
    ASSERT_EQ(departments.size(), 1u);
    EXPECT_EQ(departments[0]->strEndDate, CString(L"2015-06-01"));
    EXPECT_EQ(departments[0]->strStartDate, CString(L""));
    delete departments[0];
    // A bare date where a time is due fails the call.
    EXPECT_EQ(RunWith(kServGetDept,
                      "<ns1:getDeptInfoResponse><return><enddate>2015-06-01</enddate></return>"
                      "</ns1:getDeptInfoResponse>"),
              0);

    // A SOAP 1.2 envelope is read as a 1.1 one; its fault fails the call.
    const auto soap12 = [](const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
               "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
               "xmlns:ns1=\"http://orgService.webservice.platform/\"><env:Body>" +
               body + "</env:Body></env:Envelope>";
    };
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 soap12("<ns1:lockSLItemResponse><return>true</return></ns1:lockSLItemResponse>")});
    ASSERT_EQ(Run(kServLockSLItem), 1);
    EXPECT_TRUE(Out<IWSOutLockSLItem>(kServLockSLItem)->GetResult());
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 soap12("<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason>"
                        "<env:Text xml:lang=\"en\">busy</env:Text></env:Reason></env:Fault>")});
    EXPECT_EQ(Run(kServAddSLItemNode), 0);
    EXPECT_EQ(Out<IWSOutAddSLItemNode>(kServAddSLItemNode)->GetMessage(), CString(L""));
}

// A reply that carried a SOAP header: the next request of the object goes out without one.
TEST_F(OrganAddinTest, AReplysHeaderGoesWithTheReply)
{
    m_stub.Push({kOk,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                 "xmlns:ns1=\"http://orgService.webservice.platform/\"><SOAP-ENV:Header><x>1</x></SOAP-ENV:Header>"
                 "<SOAP-ENV:Body><ns1:getOrganInfoResponse/></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    ASSERT_EQ(Run(kServGetOrg), 1);
    RunWith(kServGetOrg, "<ns1:getOrganInfoResponse/>");
    EXPECT_EQ(BodyOf(m_stub.LastRequest()).find("Header"), std::string::npos) << m_stub.LastRequest();
}

// Setting an empty sort list sends no entries.
TEST_F(OrganAddinTest, AnEmptySortListSendsNoEntries)
{
    In<IWSInUpdateSLItemSort>(kServUpdateSLItemSort)->SetNodeSortList({{1, 1}});
    In<IWSInUpdateSLItemSort>(kServUpdateSLItemSort)->SetNodeSortList({});
    RunWith(kServUpdateSLItemSort, "");
    EXPECT_NE(BodyOf(m_stub.LastRequest()).find("<SOAP-ENV:Body><ns1:updateSLItemSort></ns1:updateSLItemSort>"),
              std::string::npos);
}

// ---- replies ----

TEST_F(OrganAddinTest, OrganisationsReplaceTheCallersRecordsAndSkipNilEntries)
{
    ASSERT_EQ(RunWith(kServGetOrg,
                      "<ns1:getOrganInfoResponse><return><orgid>1</orgid><orgname>演示建设集团有限公司</orgname>"
                      "<parentid>0</parentid></return><return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:nil=\"true\"/><return><orgid>2</orgid><orgname>华东分公司</orgname><parentid>1</parentid>"
                      "</return></ns1:getOrganInfoResponse>"),
              1);
    std::vector<OrgRecord*> list{new OrgRecord, nullptr};
    EXPECT_EQ(Out<IWSOutBatchGetOrgMsg>(kServGetOrg)->GetResult(list), 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->strOrgName, CString(L"演示建设集团有限公司"));
    EXPECT_EQ(list[1]->nOrgID, 2);
    EXPECT_EQ(list[1]->nParentID, 1);
    for (OrgRecord* r : list) delete r;
}

TEST_F(OrganAddinTest, DepartmentsTakeTheirDateTextsAsAnsi)
{
    ASSERT_EQ(RunWith(kServGetDept,
                      "<ns1:getDeptInfoResponse><return><deptId>3</deptId><deptname>工程部</deptname>"
                      "<deptparId>2</deptparId><local>1</local><manager>王经理</manager>"
                      "<remarks>备注</remarks><startdateStr>" +
                          G(L"2024年1月1日") + "</startdateStr></return></ns1:getDeptInfoResponse>"),
              1);
    std::vector<DeptRecord*> list;
    Out<IWSOutBatchGetDeptMsg>(kServGetDept)->GetResult(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->strDeptName, CString(L"工程部"));
    EXPECT_EQ(list[0]->nParentID, 2);
    EXPECT_EQ(list[0]->strManager, CString(L"王经理"));
    EXPECT_EQ(list[0]->strStartDate, CString(L"2024年1月1日"));
    EXPECT_EQ(list[0]->strEndDate, CString(L""));
    delete list[0];
}

TEST_F(OrganAddinTest, AUsersDepartmentWithoutANameKeepsTheCallersNameAndFlag)
{
    ASSERT_EQ(RunWith(kServGetOrgByUsrID,
                      "<ns1:getOrganizationByUseridResponse><return><deptId>3</deptId><deptname>工程部</deptname>"
                      "<deptparId>2</deptparId></return><return><deptId>4</deptId><deptparId>2</deptparId></return>"
                      "</ns1:getOrganizationByUseridResponse>"),
              1);
    auto* out = Out<IWSOutGetOrgByUsrID>(kServGetOrgByUsrID);
    ASSERT_EQ(out->GetCount(), 2);
    UserDeptRecord first{0, L"旧", 0, true};
    out->GetItem(&first, 0);
    EXPECT_EQ(first.strDeptName, L"工程部");
    EXPECT_FALSE(first.bHasPlan);
    UserDeptRecord second{0, L"旧", 0, true};
    out->GetItem(&second, 1);
    EXPECT_EQ(second.nDeptID, 4);
    EXPECT_EQ(second.nParentID, 2);
    EXPECT_EQ(second.strDeptName, L"旧");
    EXPECT_TRUE(second.bHasPlan);
    EXPECT_THROW(out->GetItem(&second, 2), std::out_of_range);
}

TEST_F(OrganAddinTest, ItemsAndUnitModelsReplaceTheCallersLists)
{
    ASSERT_EQ(RunWith(kServGetSLBDDX,
                      "<ns1:getSLBDDXInfoResponse><return><NDeptID>3</NDeptID><NNodeID>11</NNodeID>"
                      "<NNodeSort>2</NNodeSort><NNodeType>1</NNodeType><NParID>-1</NParID>"
                      "<SNodeCode>BD1</SNodeCode><SProjType>土建</SProjType></return>"
                      "</ns1:getSLBDDXInfoResponse>"),
              1);
    std::vector<SLBDDXNode> items(3);
    Out<IWSOutGetSLBDDX>(kServGetSLBDDX)->GetResult(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].nNodeID, 11);
    EXPECT_EQ(items[0].nParID, -1);
    EXPECT_EQ(items[0].nNodeSort, 2);
    EXPECT_EQ(items[0].strNodeName, CString(L""));
    EXPECT_EQ(items[0].strProjType, CString(L"土建"));

    ASSERT_EQ(RunWith(kServGetSLUnitModel,
                      "<ns1:getSLUnitModelListResponse><return><hasPlan>true</hasPlan>"
                      "<NDeptID>3</NDeptID><NProxyID>6</NProxyID><NUnitID>12</NUnitID>"
                      "<SModelCode>SLYS</SModelCode></return></ns1:getSLUnitModelListResponse>"),
              1);
    std::vector<SLUnitModel> models(2);
    Out<IWSOutGetSLUnitModel>(kServGetSLUnitModel)->GetResult(models);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].nProxyID, 6);
    EXPECT_EQ(models[0].nUnitID, 12);
    EXPECT_EQ(models[0].strModelCode, CString(L"SLYS"));
    EXPECT_TRUE(models[0].bHasPlan);
    EXPECT_FALSE(models[0].bHasVedivov);
}

TEST_F(OrganAddinTest, AddingKeepsTheLastFaultTextAcrossALaterSuccess)
{
    ASSERT_EQ(RunWith(kServAddSLItemNode, "", kFailed), 0);  // a 500 without a fault: no text
    m_stub.Push({kFailed, ServerFault("同级节点名称重复")});
    EXPECT_EQ(Run(kServAddSLItemNode), 0);
    auto* out = Out<IWSOutAddSLItemNode>(kServAddSLItemNode);
    EXPECT_EQ(out->GetMessage(), CString(L"同级节点名称重复"));
    SLItemNodeResult result{0, L"旧"};
    ASSERT_EQ(RunWith(kServAddSLItemNode,
                      "<ns1:addSLItemNodeResponse><return><NNodeID>41</NNodeID></return>"
                      "</ns1:addSLItemNodeResponse>"),
              1);
    EXPECT_TRUE(out->GetResult(&result));
    EXPECT_EQ(result.nNodeID, 41);
    EXPECT_EQ(result.strTipInfo, CString(L""));
    EXPECT_EQ(out->GetMessage(), CString(L"同级节点名称重复"));
    ASSERT_EQ(RunWith(kServAddSLItemNode, "<ns1:addSLItemNodeResponse/>"), 1);
    result.nNodeID = 5;
    EXPECT_FALSE(out->GetResult(&result));
    EXPECT_EQ(result.nNodeID, 5);
}

TEST_F(OrganAddinTest, RenameReadsTrueInAnyCaseAndDeleteHandsOnTheAnswer)
{
    struct Case {
        std::string reply;
        bool expected;
    } cases[] = {{"<return>TrUe</return>", true},
                 {"<return>true</return>", true},
                 {"<return>节点不存在</return>", false},
                 {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_EQ(RunWith(kServUpdateSLItemInfo,
                          "<ns1:updateSLItemInfoResponse>" + c.reply + "</ns1:updateSLItemInfoResponse>"),
                  1);
        EXPECT_EQ(Out<IWSOutUpdateSLItemInfo>(kServUpdateSLItemInfo)->GetResult(), c.expected);
    }
    ASSERT_EQ(RunWith(kServDeleteSLItem,
                      "<ns1:deleteSLItemResponse><return>该节点下存在单位工程</return>"
                      "</ns1:deleteSLItemResponse>"),
              1);
    CString answer = L"old";
    Out<IWSOutDeleteSLItem>(kServDeleteSLItem)->GetResult(answer);
    EXPECT_EQ(answer, CString(L"该节点下存在单位工程"));
}

TEST_F(OrganAddinTest, LockStateNamesTheHolderOnlyWhenLocked)
{
    struct Case {
        std::string reply;
        bool locked;
        const wchar_t* holder;
    } cases[] = {{"<return><BLock>true</BLock><SLockUser>张工</SLockUser></return>", true, L"张工"},
                 {"<return><BLock>false</BLock><SLockUser>张工</SLockUser></return>", false, L""},
                 {"<return><BLock>true</BLock></return>", true, L""},
                 {"", false, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        ASSERT_EQ(RunWith(kServIsSLItemLock, "<ns1:isSLItemLockResponse>" + c.reply + "</ns1:isSLItemLockResponse>"),
                  1);
        bool locked = !c.locked;
        CString holder = L"x";
        Out<IWSOutIsSLItemLock>(kServIsSLItemLock)->GetResult(&locked, &holder);
        EXPECT_EQ(locked, c.locked);
        EXPECT_EQ(holder, CString(c.holder));
    }
}

// A refused lock reads false through the output, though the call itself succeeded.
TEST_F(OrganAddinTest, LockAndUnlockAnswerTheServersVerdict)
{
    ASSERT_EQ(RunWith(kServLockSLItem, "<ns1:lockSLItemResponse><return>false</return></ns1:lockSLItemResponse>"), 1);
    EXPECT_FALSE(Out<IWSOutLockSLItem>(kServLockSLItem)->GetResult());
    ASSERT_EQ(RunWith(kServLockSLItem, "<ns1:lockSLItemResponse><return>true</return></ns1:lockSLItemResponse>"), 1);
    EXPECT_TRUE(Out<IWSOutLockSLItem>(kServLockSLItem)->GetResult());
    ASSERT_EQ(RunWith(kServUnLockSLItem, "<ns1:unLockSLItemResponse><return>true</return></ns1:unLockSLItemResponse>"),
              1);
    EXPECT_TRUE(Out<IWSOutUnLockSLItem>(kServUnLockSLItem)->GetResult());
    ASSERT_EQ(RunWith(kServIsSLNodeHasUnitProj,
                      "<ns1:isSLNodeHasUnitProjResponse><return>true</return></ns1:isSLNodeHasUnitProjResponse>"),
              1);
    EXPECT_TRUE(Out<IWSOutIsSLNodeHasUnitProj>(kServIsSLNodeHasUnitProj)->GetResult());
}

// A reply in another namespace is no answer of this service.
TEST_F(OrganAddinTest, AReplyOfAnotherNamespaceFails)
{
    m_stub.Push({kOk,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:ns1=\"urn:other\">"
                 "<SOAP-ENV:Body><ns1:lockSLItemResponse><return>true</return></ns1:lockSLItemResponse>"
                 "</SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    EXPECT_EQ(Run(kServLockSLItem), 0);
    EXPECT_FALSE(m_boxes.empty());
}

}  // namespace
