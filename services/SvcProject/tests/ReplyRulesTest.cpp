// How the getters read answers that a server may give but ours does not: scripted replies in
// place of the server's (the relay answers them), one table of cases.
#include <functional>

#include "ProjectFixture.h"
#include "TestKit/OwnProcess.h"

using namespace NORQ_WSNS;

namespace {

const char* const kOk = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
const char* const kFailed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";

std::string Envelope(const std::string& body, const char* env = "http://schemas.xmlsoap.org/soap/envelope/")
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env +
           "\" xmlns:ns1=\"http://projectService.webservice.platform/\"><SOAP-ENV:Body>" + body +
           "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

template <class I>
I* Output(const wchar_t* key)
{
    return dynamic_cast<I*>(GetServiceCore()->GetWebServ(key)->GetOutput());
}

struct ReplyCase {
    const char* name;
    const wchar_t* key;
    std::string body;                   // the Body's content
    int run;                            // what Run gives
    std::function<std::string()> read;  // what the getter makes of it, as text
    std::string expected;
};

std::string N(long long v) { return std::to_string(v); }

std::vector<ReplyCase> ReplyCases()
{
    auto guid = [] { return N(Output<IWSOutJudgeGuidExist>(kServJudgeGuidExist)->GetResult()); };
    auto zj = [] { return N(Output<IWSOutJudgeZjProjExist>(kServJudgeZjProjExist)->GetResult()); };
    auto areas = [] {
        std::vector<StZJProjArea> list;
        Output<IWSOutZJProjAreaInfo>(kServGetZJProjAreaInfo)->GetResult(list);
        std::string text;
        for (const auto& a : list) text += N(a.unitProjId) + "=" + std::to_string(a.area) + ";";
        return text;
    };
    auto del = [] {
        CString ids = L"old";
        const int r = Output<IWSOutBatchDelProj>(kServDelProj)->GetResult(ids);
        return N(r) + ":" + os::text::ToUtf8(ids);
    };
    auto history = [] {
        std::vector<StProjInfo*> list;
        Output<IWSOutGetHistoryProjList>(kServGetHistoryProject)->GetResult(list);
        std::string text;
        for (StProjInfo* p : list) {
            text += N(p->projId) + "," + N(p->zjCount) + "," + os::text::ToUtf8(p->processStatus) + ";";
            delete p;
        }
        return text;
    };
    auto page = [] {
        auto* out = Output<IWSOutAppCProjInfo>(kServAppCProjInfo);
        std::string text = N(out->GetPageCount()) + "/" + N(out->GetProjCount()) + ":";
        for (int i = 0; i < out->GetProjCount(); ++i) {
            StProjInfo p;
            out->GetProjInfo(p, static_cast<unsigned>(i));
            text += N(p.projId) + "," + os::text::ToUtf8(p.createDate) + ";";
        }
        return text;
    };
    auto upload = [] {
        CString words = L"old";
        const int r = Output<IWSOutJudgeSLProjExist>(kServJudgeSLProjExist)->GetResult(words);
        return N(r) + ":" + os::text::ToUtf8(words);
    };
    auto names = [] {
        std::vector<StProjAttrNickName*> list;
        Output<IWS_OutGetProjAttrNickNames>(kServGetProjAttrNickNames)->GetResult(list);
        std::string text;
        for (auto* n : list) {
            text += os::text::ToUtf8(n->projAttr) + "=" + os::text::ToUtf8(n->nickName) + ";";
            delete n;
        }
        return text;
    };
    // A list of states as text: id, first text, second text.
    auto states = [](const std::vector<StProjStateInfo>& list) {
        std::string text;
        for (const auto& s : list)
            text += N(s.projId) + "," + os::text::ToUtf8(s.firstText) + "," + os::text::ToUtf8(s.secondText) + ";";
        return text;
    };
    auto status = [states] {
        std::vector<StProjStateInfo> list;
        Output<IWSOutGetProjStatus>(kServGetProjStatus)->GetResult(list);
        return states(list);
    };
    // What a getter that appends answers, and how many records the list then holds (two were there).
    auto appended = [](auto* out) {
        std::vector<StProjInfo*> list{new StProjInfo, new StProjInfo};
        const bool r = out->GetResult(list);
        std::string text = N(r) + ":" + N(static_cast<long long>(list.size()));
        for (StProjInfo* p : list) delete p;
        return text;
    };
    auto historyAppended = [appended] { return appended(Output<IWSOutGetHistoryProjList>(kServGetHistoryProject)); };
    auto latestAppended = [appended] { return appended(Output<IWSOutGetLastestProjInfo>(kServGetLastestProjInfo)); };
    auto uploaded = [] { return N(Output<IWSOutIsULProjectExist>(kServIsULProjectExist)->GetResult()); };
    auto renamed = [] { return N(Output<IWSOutUpdateProjSerial>(kServUpdateProjSerial)->GetResult()); };
    auto extracted = [states] {
        std::vector<StProjStateInfo> list;
        Output<IWSOutGetExtractStatus>(kServGetExtractStatus)->GetResult(list);
        return states(list);
    };
    auto none = [] { return std::string(); };
    // The cost files' times, creation then upload.
    auto costTimes = [] {
        std::vector<StZjInfo*> list;
        int pages = 0;
        Output<IWSOutGetZjInfo>(kServGetZjInfo)->GetResult(list, pages);
        std::string text;
        for (StZjInfo* f : list) {
            text += os::text::ToUtf8(f->createTime) + "|" + os::text::ToUtf8(f->uploadTime) + ";";
            delete f;
        }
        return text;
    };
    return {
        {"guid true", kServJudgeGuidExist, "<ns1:isGuidExistResponse><return>true</return></ns1:isGuidExistResponse>",
         1, guid, "1"},
        {"guid True", kServJudgeGuidExist, "<ns1:isGuidExistResponse><return>True</return></ns1:isGuidExistResponse>",
         1, guid, "0"},
        {"guid true and a blank", kServJudgeGuidExist,
         "<ns1:isGuidExistResponse><return>true </return></ns1:isGuidExistResponse>", 1, guid, "0"},
        {"guid 1", kServJudgeGuidExist, "<ns1:isGuidExistResponse><return>1</return></ns1:isGuidExistResponse>", 1,
         guid, "0"},
        {"zj 12", kServJudgeZjProjExist, "<ns1:isZjOfDeptResponse><return>12</return></ns1:isZjOfDeptResponse>", 1, zj,
         "12"},
        {"zj 3abc", kServJudgeZjProjExist, "<ns1:isZjOfDeptResponse><return>3abc</return></ns1:isZjOfDeptResponse>", 1,
         zj, "3"},
        {"zj abc", kServJudgeZjProjExist, "<ns1:isZjOfDeptResponse><return>abc</return></ns1:isZjOfDeptResponse>", 1,
         zj, "0"},
        {"zj absent", kServJudgeZjProjExist, "<ns1:isZjOfDeptResponse/>", 1, zj, "0"},
        {"area long", kServGetZJProjAreaInfo,
         "<ns1:getZJProjAreaInfoResponse><return><NUnitProjID>8589934593</NUnitProjID><projArea>12.5</projArea></"
         "return>"
         "<return><NUnitProjID>7</NUnitProjID><projArea></projArea></return><return><NUnitProjID>8</NUnitProjID></"
         "return>"
         "</ns1:getZJProjAreaInfoResponse>",
         1, areas, "8589934593=12.500000;7=0.000000;8=0.000000;"},
        // An area is the decimal number the text begins with: no hexadecimal, no infinity.
        {"area decimal", kServGetZJProjAreaInfo,
         "<ns1:getZJProjAreaInfoResponse><return><NUnitProjID>1</NUnitProjID><projArea>0x10</projArea></return>"
         "<return><NUnitProjID>2</NUnitProjID><projArea>inf</projArea></return>"
         "<return><NUnitProjID>3</NUnitProjID><projArea> 3.5m2</projArea></return></ns1:getZJProjAreaInfoResponse>",
         1, areas, "1=0.000000;2=0.000000;3=3.500000;"},
        {"operateStatus 1", kServDelProj,
         "<ns1:batDelProResponse><return><ids>7#</ids><operateStatus>1</operateStatus></return></"
         "ns1:batDelProResponse>",
         1, del, "1:7#"},
        {"operateStatus yes", kServDelProj,
         "<ns1:batDelProResponse><return><ids>7#</ids><operateStatus>yes</operateStatus></return></"
         "ns1:batDelProResponse>",
         0, none, ""},
        {"delete no return", kServDelProj, "<ns1:batDelProResponse/>", 1, del, "0:"},
        {"history extra element", kServGetHistoryProject,
         "<ns1:getHistoryProjectResponse><return><projId>1</projId><zjCount>4</zjCount></return><extra>x</extra>"
         "<return><projId>2</projId><processStatus>处理中</processStatus><projId>9</projId></return></"
         "ns1:getHistoryProjectResponse>",
         1, history, "1,4,;2,0,处理中;"},
        {"history of a version with its id and an undeclared member", kServGetHistoryProject,
         "<ns1:getHistoryProjectResponse><return><colour>红</colour><projId>7</projId></return>"
         "</ns1:getHistoryProjectResponse>",
         1, history, "7,0,;"},
        {"history empty", kServGetHistoryProject, "<ns1:getHistoryProjectResponse/>", 1, historyAppended, "1:2"},
        {"latest appended", kServGetLastestProjInfo,
         "<ns1:getLastestProjInfoResponse><return><projId>8</projId></return></ns1:getLastestProjInfoResponse>", 1,
         latestAppended, "1:3"},
        {"uploaded no return", kServIsULProjectExist, "<ns1:isULProjectExistResponse/>", 1, uploaded, "0"},
        {"uploaded true", kServIsULProjectExist,
         "<ns1:isULProjectExistResponse><return>true</return></ns1:isULProjectExistResponse>", 1, uploaded, "1"},
        {"renamed no return", kServUpdateProjSerial, "<ns1:updateProjectSerialNameResponse/>", 1, renamed, "0"},
        {"renamed true", kServUpdateProjSerial,
         "<ns1:updateProjectSerialNameResponse><return>true</return></ns1:updateProjectSerialNameResponse>", 1, renamed,
         "1"},
        {"extracted without a result", kServGetExtractStatus,
         "<ns1:getProjectExtractStatusResponse><return><projMd5>ab</projMd5><proxyProjId>3</proxyProjId></return>"
         "</ns1:getProjectExtractStatusResponse>",
         1, extracted, "3,ab,;"},
        {"page with zone", kServAppCProjInfo,
         "<ns1:getProInfoOfUserDeptResponse><return><pageCount>3</pageCount><proList><projId>5</projId>"
         "<createdate>2015-03-01T08:00:00+08:00</createdate></proList><other/><proList><projId>6</projId></proList>"
         "</return></ns1:getProInfoOfUserDeptResponse>",
         1, page, "3/2:5,2015-03-01 08:00:00;6,;"},
        // Every part of a cost file's time at its full width, the year in four digits also before the
        // year 1000.
        {"cost file times", kServGetZjInfo,
         "<ns1:getZjInfoResponse><return><pageCount>1</pageCount><zjList><createdate>2019-03-04T05:06:07+08:00"
         "</createdate><uploaddate>0999-06-01T00:00:00Z</uploaddate></zjList><zjList><uploaddate>0999-12-31T"
         "16:00:00Z</uploaddate></zjList></return></ns1:getZjInfoResponse>",
         1, costTimes, "2019-03-04 05:06:07|0999-06-01 08:00:00;|1000-01-01 00:00:00;"},
        {"page absent", kServAppCProjInfo, "<ns1:getProInfoOfUserDeptResponse/>", 1, page, "0/0:"},
        {"upload no return", kServJudgeSLProjExist, "<ns1:isProUploadResponse/>", 1, upload, "0:NETERR"},
        {"upload no isUpload", kServJudgeSLProjExist,
         "<ns1:isProUploadResponse><return><notUploadWords>no</notUploadWords></return></ns1:isProUploadResponse>", 1,
         upload, "0:no"},
        {"names empty", kServGetProjAttrNickNames, "<ns1:getProjAttrNickNamesResponse/>", 1, names, "SLMD=模型;"},
        {"status absent texts", kServGetProjStatus,
         "<ns1:getProjectStatusResponse><return><projId>4</projId><projId>5</projId></return></"
         "ns1:getProjectStatusResponse>",
         1, status, "4,,;"},
        {"wrong element", kServGetProjStatus, "<ns1:somethingElse/>", 0, none, ""},
    };
}

class ReplyRulesTest : public ProjectFixture {};

TEST_F(ReplyRulesTest, GettersReadTheAnswersAsTheirRulesSay)
{
    for (const ReplyCase& c : ReplyCases()) {
        SCOPED_TRACE(c.name);
        s_relay->Push({kOk, Envelope(c.body)});
        ASSERT_EQ(Run(c.key), c.run);
        if (c.run == 1) {
            EXPECT_EQ(c.read(), c.expected);
        }
    }
}

TEST_F(ReplyRulesTest, FaultsReachTheFaultRulesWithTheirCodeAndText)
{
    struct FaultCase {
        const char* name;
        const char* env;
        std::string fault;
        std::string logged;
    } cases[] = {
        {"server", "http://schemas.xmlsoap.org/soap/envelope/",
         "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>服务器出错</faultstring></SOAP-ENV:Fault>",
         "FaultCode:soap-env:server\r\nFaultStr:服务器出错"},
        // A client fault's text is GBK on the wire, also where its bytes would read as UTF-8.
        {"client", "http://schemas.xmlsoap.org/soap/envelope/",
         "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>" + Gbk(L"住宅学校医院") +
             "</faultstring></SOAP-ENV:Fault>",
         "FaultCode:soap-env:client\r\nFaultStr:住宅学校医院"},
        {"soap 1.2 receiver", "http://www.w3.org/2003/05/soap-envelope",
         "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
         "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">broken</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>",
         "FaultCode:soap-env:receiver\r\nFaultStr:\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s_relay->Push({kFailed, Envelope(c.fault, c.env)});
        EXPECT_EQ(Run(kServGetProjStatus), 0);
        const std::string record = LastFaultRecord();
        EXPECT_NE(record.find("Function:GetProjStatus"), std::string::npos) << record;
        EXPECT_NE(record.find(c.logged), std::string::npos) << record;
    }
}

// The processing services report under their operation's name (GetProjStatus under its key, above).
TEST_F(ReplyRulesTest, AnUnreachableServerIsAClientFaultWithTheSystemsMessage)
{
    // A port that was free a moment ago: nothing listens there.
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort()) + "/";
    ASSERT_TRUE(
        os::WritePrivateProfileString(L"wsurl", L"endpoint", CString(closed), GetWaypoints()->GetUrlSettingFile()));
    const struct {
        const wchar_t* key;
        const char* label;
    } services[] = {{kServGetCurOperateInfo, "getCurOperateInfo"}, {kServGetExtractStatus, "getProjectExtractStatus"}};
    for (const auto& c : services) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Run(c.key), 0);
        std::string bytes;
        os::ReadFile(GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile, bytes);
        const std::string log = os::text::ToUtf8(os::text::FromGbk(bytes));
        const size_t at = log.rfind("EndPoint:" + closed);
        ASSERT_NE(at, std::string::npos);
        EXPECT_NE(log.find(std::string("Function:") + c.label + "\r\nFaultCode:soap-env:client\r\nFaultStr:", at),
                  std::string::npos)
            << log.substr(at);
    }
}

// A service object's first call before any sign-in sends no cookie; after it, the first cookie of
// the shared list alone goes.
TEST_F(ReplyRulesTest, OnlyTheFirstSharedCookieGoesAndNoneBeforeTheSignIn)
{
    // Fresh service objects, whose contexts no earlier reply set a cookie on.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        Run(kServGetCurOperateInfo);
        EXPECT_EQ(HeadOf(LastRequest()).find("Cookie:"), std::string::npos) << LastRequest();

        ASSERT_TRUE(SignInAdmin());
        std::vector<TKVX_TOOLBOX::StWebCookie> cookies = TKVX_TOOLBOX::GetWebCookies();
        ASSERT_EQ(cookies.size(), 1u);
        TKVX_TOOLBOX::StWebCookie second = cookies.front();
        second.strName = "SECOND";
        second.strValue = "two";
        cookies.push_back(second);
        TKVX_TOOLBOX::SetWebCookies(cookies);
        Run(kServGetProjStatus);
        const std::string head = HeadOf(LastRequest());
        EXPECT_NE(head.find("Cookie: " + cookies.front().strName + "=" + cookies.front().strValue), std::string::npos)
            << head;
        EXPECT_EQ(head.find("SECOND"), std::string::npos) << head;
    });
}

TEST_F(ReplyRulesTest, CookiesThatRepliesSetGoBackBesideTheSessionCookie)
{
    // A load balancer in front of the server pins the client to one node with a cookie of its own,
    // set on the first answer it routes after the sign-in.
    TestKit::LoopbackHttpServer balancer(s_server->Port());
    PointAt(balancer.BaseUrl());
    ASSERT_TRUE(SignInAdmin());
    balancer.AddRelayHeader("Set-Cookie: LBROUTE=node7; Path=/");
    const auto session = TKVX_TOOLBOX::GetWebCookies();
    ASSERT_FALSE(session.empty());

    ASSERT_EQ(Run(kServGetCurOperateInfo), 1) << LastFaultRecord() << balancer.LastRequest();
    ASSERT_EQ(Run(kServGetCurOperateInfo), 1) << LastFaultRecord() << balancer.LastRequest();
    const std::string head = HeadOf(balancer.LastRequest());
    EXPECT_NE(head.find("LBROUTE=node7"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nCookie: " + session.front().strName + "=" + session.front().strValue), std::string::npos)
        << head;
}

}  // namespace
