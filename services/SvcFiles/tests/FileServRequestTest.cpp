// SvcFiles against a scripted stub: the request of every operation byte for byte, the answers it
// reads (derived download records by xsi:type, scattered lists, SOAP 1.2 faults, gzip), and what
// Run makes of each failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/StubHttpServer.h"
#include "CommonKit/SoapFault.h"
#include "FileServTestText.h"
#include "FileSvcSoapFileSCAServiceImplServiceSoapBindingProxy.h"
#include "SvcFiles/FileServGrp.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/OpenStdin.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using namespace File_Serv;

// The namespace does double duty: scripted answers are built with it, and each expected request
// envelope declares it.
constexpr const char* kNs = "http://fileservice.webservice.platform/";
// Starts with a slash while the stub's base address ends with one, so code that joins the two by
// hand has to drop one of them.
constexpr const char* kPath = "/enterprise/webservice/qvsca/fileService";

// Every test follows one pattern: queue an answer on the stub, run a service taken from the group,
// then look at the request the stub received, the service's output or the lines added to the SOAP
// log. The answer has to be queued before Run, because the call is made and answered inside it.
class FileServRequestTest : public AddinTestKit::AddinFixture {
protected:
    FileServRequestTest() : AddinTestKit::AddinFixture(L"svcfiles") {}

    void SetUp() override
    {
        AddinFixture::SetUp();
        // Read after the base class has set up, so whatever that step logs counts as old text and
        // stays out of NewLog.
        os::ReadFile(LogFile(), m_logBefore);
    }

    CString Base() const { return W(m_stub.BaseUrl()); }
    void Answer(const std::string& op, const std::string& inner = "")
    {
        m_stub.PushSoap(AddinTestKit::StubHttpServer::Response(kNs, op, inner));
    }
    static CString LogFile() { return GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile; }
    // Returns what the log gained since SetUp by cutting off as many bytes as it held then: 500
    // bytes before and 620 now give the last 120. This relies on the log only being appended to.
    // The min keeps substr from throwing should the log have become shorter; the result is then
    // empty.
    std::string NewLog() const
    {
        std::string log;
        os::ReadFile(LogFile(), log);
        return log.substr(std::min(log.size(), m_logBefore.size()));
    }
    // A key no other test uses, so each case has fresh service objects.
    static CString Key(const char* what)
    {
        // One counter serves all names and all tests of the process, so Key("up") followed by
        // Key("url") gives up#1 and url#2. It is a plain int, so keys are to be made on the test's
        // own thread.
        static int n = 0;
        return CString::Formatted(L"%hs#%d", what, ++n);
    }

    // GoogleTest builds a new fixture for each test, so queued answers and recorded requests do
    // not carry over from one test to the next.
    AddinTestKit::StubHttpServer m_stub;
    std::string m_logBefore;
};

// The password goes out as the text given here: the expected requests contain 0f1e2d unchanged.
StFileServUser User() { return {L"estimator", L"0f1e2d", 1001}; }

// Each field has a value of its own, so two elements swapped in the request would show up in the
// comparison. The uploader's name is not set here; SetInfo takes it from the user.
StProjUploadInfo Upload()
{
    StProjUploadInfo p;
    p.deptId = 3;
    p.proxyId = 7;
    p.fileSize = 120000;
    p.status = 9;
    p.createDate = 1709258584;  // 2024-03-01 02:03:04 UTC
    p.description = L"说明";
    p.guid = L"G-1";
    p.md5 = L"0123abcd";
    p.oriFileName = L"办公楼.kvx";
    // The angle brackets are there to prove escaping: the request must carry them as &lt; and
    // &gt;.
    p.projMemo = L"<备注>";
    p.projName = L"办公楼";
    p.projType = L"土建预算";
    p.uuid = L"u-1";
    p.projVersion = L"V2";
    return p;
}

TEST_F(FileServRequestTest, EveryOperationSendsItsElementsInOrderEmptyRatherThanAbsent)
{
    struct Case {
        const char* name;
        // Takes the base address as an argument, so the lambdas need no capture of the fixture.
        std::function<int(const CString& base)> run;  // fills and runs a fresh service
        std::string body;                             // the request element
    };
    // Shared by the two operations that send credentials. uploadComplete puts it after its record,
    // deleteProxyProject before the proxy id.
    const std::string user =
        "<userInfo><enterpriseId>1001</enterpriseId><password>0f1e2d</password><username>estimator</username></"
        "userInfo>";
    const Case cases[] = {
        {"uploadComplete",
         [](const CString& base) {
             auto* s = Grp().GetUpCompleteServ(Key("up"));
             // The user ends up in two places of the request: in userInfo, and as uploadusrname
             // inside the upload record.
             s->GetInput()->SetInfo(User(), Upload());
             return s->Run(base);
         },
         "<ns1:uploadComplete><uploadProInfo><createdate>2024-03-01T02:03:04Z</createdate><deptId>3</deptId>"
         "<description>说明</description><fileSize>120000</fileSize><guid>G-1</guid><md5>0123abcd</md5>"
         "<orifilename>办公楼.kvx</orifilename><projVersion>V2</projVersion><projmemo>&lt;备注&gt;</projmemo>"
         "<projname>办公楼</projname><projtype>土建预算</projtype><proxyId>7</proxyId><status>9</status>"
         "<uploadusrname>estimator</uploadusrname><uuid>u-1</uuid></uploadProInfo>" +
             user + "</ns1:uploadComplete>"},
        {"uploadComplete never set: every element, empty or 0",
         [](const CString& base) { return Grp().GetUpCompleteServ(Key("up"))->Run(base); },
         "<ns1:uploadComplete><uploadProInfo><createdate>1970-01-01T00:00:00Z</createdate><deptId>0</deptId>"
         "<description/><fileSize>0</fileSize><guid/><md5/><orifilename/>"
         "<projVersion/><projmemo/><projname/><projtype/><proxyId>0</proxyId>"
         "<status>0</status><uploadusrname/><uuid/></uploadProInfo><userInfo><enterpriseId>0</enterpriseId>"
         "<password/><username/></userInfo></ns1:uploadComplete>"},
        {"getFileServerUrl", [](const CString& base) { return Grp().GetFileUrlServ(Key("url"))->Run(base); },
         "<ns1:getFileServerUrl></ns1:getFileServerUrl>"},
        {"getProjDLInfo never set", [](const CString& base) { return Grp().GetProjDLServ(Key("dl"))->Run(base); },
         "<ns1:getProjDLInfo><projId>0</projId></ns1:getProjDLInfo>"},
        {"getProj3DDLInfo",
         [](const CString& base) {
             auto* s = Grp().GetSLProj3DServ(Key("sl"));
             s->GetInput()->SetPPID(12);
             return s->Run(base);
         },
         "<ns1:getProj3DDLInfo><ppid>12</ppid></ns1:getProj3DDLInfo>"},
        {"getUnitProj3DDLInfo never set",
         [](const CString& base) { return Grp().GetZJProj3DServ(Key("zj"))->Run(base); },
         "<ns1:getUnitProj3DDLInfo><unitProjKey/></ns1:getUnitProj3DDLInfo>"},
        {"downloadlist, one text left unset",
         [](const CString& base) {
             auto* s = Grp().GetNotifyDLServ(Key("nt"));
             // The project id is text in this operation, unlike the number getProjDLInfo sends.
             // The status is skipped on purpose and must still appear as an empty element between
             // the user name and the enterprise id.
             s->GetInput()->SetProjId(L"15");
             s->GetInput()->SetUserName(L"估价员");
             s->GetInput()->SetEnterpriseId(L"1001");
             return s->Run(base);
         },
         "<ns1:downloadlist><projId>15</projId><username>估价员</username><status/><enterpriseId>1001</enterpriseId>"
         "</ns1:downloadlist>"},
        {"deleteProxyProject",
         [](const CString& base) {
             auto* s = Grp().GetDelProxyProjServ(Key("del"));
             s->GetInput()->SetInfo(User(), 7);
             return s->Run(base);
         },
         "<ns1:deleteProxyProject>" + user + "<proxyId>7</proxyId></ns1:deleteProxyProject>"},
        {"getStdLibDLInfo",
         [](const CString& base) {
             auto* s = Grp().GetStdLibFileInfoServ(Key("std"));
             // No MD5 is set, so the request has to end with an empty md5 element.
             s->GetInput()->SetLibName(L"清单库");
             s->GetInput()->SetLibType(L"QD");
             s->GetInput()->SetProfession(L"土建");
             return s->Run(base);
         },
         "<ns1:getStdLibDLInfo><libName>清单库</libName><libType>QD</libType><profession>土建</profession><md5/>"
         "</ns1:getStdLibDLInfo>"},
        {"getZJStdLibDLInfo",
         [](const CString& base) {
             auto* s = Grp().GetZjStdLibFileInfoServ(Key("zjlib"));
             s->GetInput()->SetLibGuid(L"LIB-1");
             // The setters are called in a different order from the elements: the library type is
             // set before the small version but is sent after it. The order on the wire belongs to
             // the message, not to the caller.
             s->GetInput()->SetBigVersion(2);
             s->GetInput()->SetLibType(L"DE");
             s->GetInput()->SetSmallVersion(L"20240601");
             return s->Run(base);
         },
         "<ns1:getZJStdLibDLInfo><libGuid>LIB-1</libGuid><bigVersion>2</bigVersion><smallVersion>20240601</"
         "smallVersion>"
         "<libType>DE</libType></ns1:getZJStdLibDLInfo>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same empty answer serves every operation, since only the request is examined here;
        // the result of Run is dropped on the next line.
        m_stub.PushSoap("<ns1:anyResponse xmlns:ns1=\"http://fileservice.webservice.platform/\"/>");
        c.run(Base());
        const std::string request = m_stub.LastRequest();
        AddinTestKit::ExpectSoapRequestHead(HeadOf(request), kPath);
        // Compares the whole body as one string, so a missing, additional or reordered element
        // fails the case, and so does an empty element that is left out.
        EXPECT_EQ(BodyOf(request),
                  AddinTestKit::RequestEnvelopeStart(kNs) + c.body + AddinTestKit::kRequestEnvelopeEnd);
    }
}

TEST_F(FileServRequestTest, GettersHandOutOneObjectPerKeyAndAreSafeOnFirstUseFromManyThreads)
{
    EXPECT_EQ(GetFileServGrp(), &Grp());
    EXPECT_EQ(Grp().GetUpCompleteServ(L"task#1"), Grp().GetUpCompleteServ(L"task#1"));
    // Keys are compared with regard to case: task#1 and Task#1 are two services.
    EXPECT_NE(Grp().GetUpCompleteServ(L"task#1"), Grp().GetUpCompleteServ(L"Task#1"));
    // The same key under two getters gives two objects, so each kind of service has its own set of
    // keys. The casts are needed because the two interface pointers are of unrelated types and
    // could not be compared directly.
    EXPECT_NE(static_cast<void*>(Grp().GetProjDLServ(L"task#1")), static_cast<void*>(Grp().GetSLProj3DServ(L"task#1")));
    // Sized before the threads start, so each thread writes only its own slot and the vector never
    // reallocates under them.
    std::vector<IUpCompleteServ*> got(8);
    std::vector<std::thread> threads;
    // Eight threads ask for two keys, four for race#0 and four for race#1, so first creation and
    // lookup of the same key can overlap. The index is captured by value because the loop goes on
    // changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&got, i] { got[i] = Grp().GetUpCompleteServ(CString::Formatted(L"race#%d", i % 2)); });
    // All threads must have ended before the slots are read below.
    for (auto& t : threads) t.join();
    // Slots 0 and 1 stand for the two keys; slot 5, for instance, must equal slot 1.
    for (int i = 2; i < 8; ++i) EXPECT_EQ(got[i], got[i % 2]);
    EXPECT_NE(got[0], got[1]);
}

TEST_F(FileServRequestTest, TheEndpointIsTheBaseWithOneSlashThenTheKeysPath)
{
    const std::string withSlash = m_stub.BaseUrl();
    // The stub's address ends with a slash, so cutting its last character gives the form without
    // one. Both forms must lead to the same request line.
    for (const std::string& base : {withSlash.substr(0, withSlash.size() - 1), withSlash}) {
        SCOPED_TRACE(base);
        Answer("getFileServerUrl", "<return>http://data</return>");
        auto* s = Grp().GetFileUrlServ(Key("url"));
        ASSERT_EQ(s->Run(W(base)), 1);
        EXPECT_EQ(s->GetOutput()->GetUrl(), L"http://data");
        // rfind from position 0 tests for a prefix. A doubled slash between the base and the path
        // would break the match.
        EXPECT_EQ(HeadOf(m_stub.LastRequest()).rfind(std::string("POST ") + kPath + " HTTP/1.1\r\n", 0), 0u);
    }
    // An empty base is not refused: "/" and the path is no address, and the call fails as a client
    // fault without a byte to standard output or a wait on standard input.
    const size_t requests = m_stub.Requests().size();
    // The call runs under a helper that reports whether it waited on standard input and what it
    // wrote to standard output. The 0 is the result of a client fault.
    const TestKit::StdioUse stdio =
        TestKit::RunWithOpenStdin([&] { EXPECT_EQ(Grp().GetFileUrlServ(Key("url"))->Run(L""), 0); });
    EXPECT_FALSE(stdio.waitedOnStdin);
    EXPECT_EQ(stdio.written, "");
    // The count was taken after the two calls above, so an unchanged number means this one never
    // reached the stub.
    EXPECT_EQ(m_stub.Requests().size(), requests);
    EXPECT_NE(NewLog().find("EndPoint:/enterprise/webservice/qvsca/fileService\r\nFunction:getFileServerUrl\r\n"
                            "FaultCode:soap-env:client\r\nFaultStr:no host in the endpoint address"),
              std::string::npos)
        << NewLog();
}

TEST_F(FileServRequestTest, DownloadInfosAreReadByTheirTypeWithScatteredListsAndStrayElements)
{
    // Declared downLoadInfo, sent as the derived cost-library record: the base members still read.
    Answer("getProjDLInfo",
           "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"ns1:zjLibDownloadInfo\">"
           "<urlList>http://a/1</urlList><p2pServerURL>127.0.0.1:9000</p2pServerURL><unknown><x>1</x></unknown>"
           "<urlList>http://a/2</urlList><blockInfo>&lt;QVFileBlockInfo/&gt;</blockInfo><canFindLib>true</canFindLib>"
           "<blockInfo>second</blockInfo><incremental>false</incremental><urlList>http://a/3</urlList></return>");
    // This one service is run twice, so the second answer also shows what becomes of the first
    // one's values.
    auto* dl = Grp().GetProjDLServ(Key("dl"));
    ASSERT_EQ(dl->Run(Base()), 1);
    // Filled beforehand so that the checks prove the getter overwrites all three, rather than
    // leaving them alone or appending to the list.
    CString block = L"stale", peer = L"stale";
    std::vector<CString> urls{L"stale"};
    dl->GetOutput()->GetDLInfo(block, peer, urls);
    // The answer holds two blockInfo elements, and the first one counts. Its escaped brackets
    // arrive as plain characters.
    EXPECT_EQ(block, L"<QVFileBlockInfo/>");
    EXPECT_EQ(peer, L"127.0.0.1:9000");
    // The three addresses are separated by other elements in the answer, yet they are gathered
    // into one list in the order they were sent.
    EXPECT_EQ(urls, (std::vector<CString>{L"http://a/1", L"http://a/2", L"http://a/3"}));

    // No return: everything emptied.
    Answer("getProjDLInfo");
    // An answer without a record is still a success. A caller that sees 1 must be prepared for
    // empty texts and an empty list.
    ASSERT_EQ(dl->Run(Base()), 1);
    dl->GetOutput()->GetDLInfo(block, peer, urls);
    EXPECT_TRUE(block.IsEmpty() && peer.IsEmpty() && urls.empty());

    // A failed call leaves nothing of the last answer readable.
    Answer("getProj3DDLInfo", "<return><blockInfo>b</blockInfo><urlList>u</urlList></return>");
    auto* sl = Grp().GetSLProj3DServ(Key("sl"));
    ASSERT_EQ(sl->Run(Base()), 1);
    m_stub.PushFault("SOAP-ENV:Server", "文件不存在");
    // The first Run stored a block and a URL in this service; the fault must clear them, or a
    // caller ignoring the -1 would download the previous file.
    EXPECT_EQ(sl->Run(Base()), -1);
    sl->GetOutput()->GetDLInfo(block, peer, urls);
    EXPECT_TRUE(block.IsEmpty() && urls.empty());

    // A compressed answer of the cost library, its return declared as that type.
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(
                     AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(
                         kNs, "getZJStdLibDLInfo",
                         "<return><blockInfo>t</blockInfo><incremental>0</incremental><urlList>http://l/1</urlList>"
                         "<canFindLib>1</canFindLib><compress>true</compress><same>false</same><smallVersion>20240601</"
                         "smallVersion>"
                         "</return>")))});
    auto* zj = Grp().GetZjStdLibFileInfoServ(Key("zjlib"));
    ASSERT_EQ(zj->Run(Base()), 1);
    StZJLibDLInfo info;
    zj->GetOutput()->GetZJLibDLInfo(info);
    // The answer spells its booleans both ways XML Schema allows: 1 for canFindLib, true for
    // compress and false for same.
    EXPECT_TRUE(info.canFindLib);
    EXPECT_TRUE(info.compress);
    EXPECT_FALSE(info.same);
    EXPECT_EQ(info.smallVersion, L"20240601");
    EXPECT_EQ(info.blockInfo, L"t");
    EXPECT_EQ(info.urls, std::vector<CString>{L"http://l/1"});

    // A boolean with a capital letter fails the call as a type error.
    Answer("getZJStdLibDLInfo", "<return><canFindLib>True</canFindLib></return>");
    EXPECT_EQ(zj->Run(Base()), 0);
}

TEST_F(FileServRequestTest, TheStandardLibraryAnswerIsHandedOutOnceAndTheInputsGoWithIt)
{
    auto* std = Grp().GetStdLibFileInfoServ(Key("std"));
    std->GetInput()->SetLibName(L"清单库");
    std->GetInput()->SetMd5(L"abc");
    Answer("getStdLibDLInfo",
           "<return><blockInfo>b</blockInfo><urlList>u1</urlList><urlList>u2</urlList><same>true</same></return>");
    // The first answer is deliberately not fetched, so the second Run meets a service that still
    // holds it.
    ASSERT_EQ(std->Run(Base()), 1);
    Answer("getStdLibDLInfo", "<return><urlList>u3</urlList><same>true</same></return>");
    ASSERT_EQ(std->Run(Base()), 1);
    CString block, peer;
    std::vector<CString> urls;
    bool same = false;
    // Fetching is what empties the service: it copies the values out and then clears the held
    // answer and the inputs. The checks after the next Run depend on this call.
    std->GetOutput()->GetLibDLInfo(block, peer, urls, same);
    // The second answer's list only; a text it lacked keeps the first answer's.
    EXPECT_EQ(urls, std::vector<CString>{L"u3"});
    // The second answer had no blockInfo, so this text is left from the first. The list behaves
    // differently: u1 and u2 are gone.
    EXPECT_EQ(block, L"b");
    EXPECT_TRUE(same);
    Answer("getStdLibDLInfo");
    ASSERT_EQ(std->Run(Base()), 1);
    // The name and the MD5 set at the start are missing from this request, so inputs must be set
    // again after each fetch.
    EXPECT_NE(BodyOf(m_stub.LastRequest()).find("<libName/><libType/><profession/><md5/>"), std::string::npos);
    std->GetOutput()->GetLibDLInfo(block, peer, urls, same);
    // The last answer brought no record, so the getter hands out the cleared state and overwrites
    // the b and the true from the previous fetch.
    EXPECT_TRUE(block.IsEmpty());
    EXPECT_FALSE(same);
}

TEST_F(FileServRequestTest, TheBookedVersionIsReadWithItsAnsiFieldsAndDefaults)
{
    // This one field travels as GBK bytes inside an answer whose other texts are UTF-8. Reading it
    // as UTF-8 would garble the date checked below.
    const std::string gbkDate = os::text::ToGbk(L"2024年3月1日");
    Answer("uploadComplete",
           "<return><createdate>2024-03-01T00:00:00Z</createdate><createdateStr>" + gbkDate +
               "</createdateStr><guid>G-1</guid><md5>abc</md5><projId>42</projId><projname>办公楼</projname>"
               "<projsize>120000</projsize><proxyId>7</proxyId><status>1</status><uploadusrname>估价员</uploadusrname>"
               "</return>");
    auto* s = Grp().GetUpCompleteServ(Key("up"));
    ASSERT_EQ(s->Run(Base()), 1);
    // The caller owns the returned record and has to delete it, hence the unique_ptr.
    std::unique_ptr<StFileProjInfo> info(s->GetOutput()->GetResult());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->projId, 42);
    EXPECT_EQ(info->proxyId, 7);
    EXPECT_EQ(info->projSize, 120000);
    EXPECT_EQ(info->status, 1);
    // The answer carries neither of these two numbers, and their defaults differ: a missing
    // department is -1, a missing count is 0.
    EXPECT_EQ(info->deptId, -1);
    EXPECT_EQ(info->zjCount, 0);
    EXPECT_EQ(info->createDateStr, L"2024年3月1日");
    EXPECT_EQ(info->guid, L"G-1");
    EXPECT_EQ(info->projName, L"办公楼");
    EXPECT_EQ(info->uploadUserName, L"估价员");
    Answer("uploadComplete");
    ASSERT_EQ(s->Run(Base()), 1);
    // Run gave 1, yet there is no record. Success alone does not promise a result, so the pointer
    // has to be tested before use.
    EXPECT_EQ(s->GetOutput()->GetResult(), nullptr);
}

TEST_F(FileServRequestTest, FailuresNeverReturnOneAndTheTwoKnownFaultsAreMatchedExactly)
{
    struct Case {
        const char* name;
        std::string code, text;
        int result;  // of the services with a lasting context
        int posts;   // sign-out notices
    };
    // The fault code and the text are judged differently. Capitals in the code make no difference,
    // but one trailing blank in the text turns 101 into -1. The code has to fit as well: the
    // wrong-account text under ns1:Other gives 0.
    const Case cases[] = {
        {"wrong account", "SOAP-ENV:Server", "用户名或密码错误", 101, 0},
        {"unknown proxy project, code in capitals", "SOAP-ENV:SERVER", "指定代理工程不存在", 102, 0},
        {"trailing blank: an unrecognised server fault", "SOAP-ENV:Server", "用户名或密码错误 ", -1, 0},
        {"the second text with a trailing blank", "SOAP-ENV:Server", "指定代理工程不存在 ", -1, 0},
        {"other server fault", "SOAP-ENV:Server", "文件不存在", -1, 0},
        {"permission denied", "SOAP-ENV:Server", "Permission denied", 2, 0},
        {"signed in elsewhere", "SOAP-ENV:Server", "账号在别处登录,被迫下线.", 5, 1},
        {"client fault", "SOAP-ENV:Client", "bad request", 0, 0},
        {"another code", "ns1:Other", "用户名或密码错误", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for every case because the notices add up over the loop. The check below
        // therefore sees only what the upload service's call posted, not what the cost library
        // call of an earlier case may have added.
        const size_t posts = m_posts.size();
        m_stub.PushFault(c.code, c.text);
        auto* s = Grp().GetUpCompleteServ(Key("up"));
        EXPECT_EQ(s->Run(Base()), c.result);
        EXPECT_EQ(s->GetOutput()->GetResult(), nullptr);
        EXPECT_EQ(m_posts.size(), posts + c.posts);
        // The cost library service answers 0 to every failure.
        m_stub.PushFault(c.code, c.text);
        // The fault is queued a second time because the first was used up by the upload service.
        // Even the texts rated 101, 102 or 5 there give 0 here.
        EXPECT_EQ(Grp().GetZjStdLibFileInfoServ(Key("zjlib"))->Run(Base()), 0);
    }
    // The log is written in GBK, so the expected text is converted before the search. It also
    // shows the fault code in lower case, whatever case the server used.
    EXPECT_NE(NewLog().find(os::text::ToGbk(
                  L"Function:uploadComplete\r\nFaultCode:soap-env:server\r\nFaultStr:用户名或密码错误\r\n")),
              std::string::npos);
    // SOAP 1.2: neither Server nor Client, so the text does not count.
    m_stub.Push(
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>"
         "<env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"zh\">"
         "用户名或密码错误</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"});
    // The wrong-account text would be 101 under a Server code; under Receiver the result is 0. The
    // log line records the code with the soap-env prefix and an empty fault text.
    EXPECT_EQ(Grp().GetDelProxyProjServ(Key("del"))->Run(Base()), 0);
    EXPECT_NE(NewLog().find("Function:deleteProxyProject\r\nFaultCode:soap-env:receiver\r\nFaultStr:\r\n"),
              std::string::npos);
    // Nobody listening: a failure, whatever the rules rate it.
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort());
    // The port was picked because nothing listens on it. Only "not 1" is required, as the exact
    // value depends on how the connection error is rated.
    EXPECT_NE(Grp().GetNotifyDLServ(Key("nt"))->Run(W(down)), 1);
}

// Each answer of the cost library service replaces the list it holds; a text element present but empty
// is read as the empty text it is, an absent one leaves the held text; the record's members are read
// also with a prefix.
TEST_F(FileServRequestTest, EachCostLibraryAnswerReplacesItsList)
{
    const struct {
        const char* what;
        std::string answer;  // the content of "return"
        std::vector<CString> urls;
        // Expected to be t1 in all three steps although only the first answer contains it, because
        // an absent element leaves the held text.
        const wchar_t* blockInfo;
        const wchar_t* smallVersion;
    } steps[] = {
        {"two URLs, members with a prefix",
         "<ns1:blockInfo>t1</ns1:blockInfo><urlList>u1</urlList><ns1:urlList>u2</ns1:urlList>"
         "<smallVersion>v1</smallVersion>",
         {L"u1", L"u2"},
         L"t1",
         L"v1"},
        {"one URL, an empty version", "<urlList>u3</urlList><smallVersion/>", {L"u3"}, L"t1", L""},
        {"no URL", "<canFindLib>true</canFindLib>", {}, L"t1", L""},
    };
    // One service for all steps, since each expectation builds on the answers before it. The steps
    // cannot be reordered or run singly.
    auto* zj = Grp().GetZjStdLibFileInfoServ(Key("zjlib"));
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        Answer("getZJStdLibDLInfo", "<return>" + s.answer + "</return>");
        ASSERT_EQ(zj->Run(Base()), 1);
        // A new record for each step, so a text that survives, such as t1, can only have come from
        // the service.
        StZJLibDLInfo info;
        zj->GetOutput()->GetZJLibDLInfo(info);
        EXPECT_EQ(info.urls, s.urls);
        EXPECT_EQ(info.blockInfo, s.blockInfo);
        // The empty element of the second step replaces v1 with an empty text, and the third step,
        // which has no such element, keeps that empty text rather than v1.
        EXPECT_EQ(info.smallVersion, s.smallVersion);
    }
}

// What the engine makes of answers: a number with trailing text fails the call as a type error; the
// answers of the two operations that hand nothing out are taken whatever they hold.
TEST_F(FileServRequestTest, AnswersAreTakenOrRefusedByTheirTypes)
{
    const struct {
        const char* what;
        const char* op;
        // The key is made when the function is called, so each case gets its service only after
        // its answer has been queued.
        std::function<int()> run;
        std::string inner;
        int result;
    } cases[] = {
        {"a number with trailing text", "uploadComplete",
         [this] { return Grp().GetUpCompleteServ(Key("up"))->Run(Base()); }, "<return><projId>42x</projId></return>",
         0},
        {"the download notice's answer with content", "downloadlist",
         [this] { return Grp().GetNotifyDLServ(Key("nt"))->Run(Base()); },
         "<return>true</return><other><x>1</x></other>", 1},
        {"the proxy project removal's answer with content", "deleteProxyProject",
         [this] { return Grp().GetDelProxyProjServ(Key("del"))->Run(Base()); }, "<return>whatever</return>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.op, c.inner);
        // 42x gives 0 instead of being cut to 42, so no half-read record reaches the caller.
        EXPECT_EQ(c.run(), c.result);
    }
}

// The messages as the engine writes them from records with nothing set: an absent member writes no
// element, a required one its value (0 by default).
TEST_F(FileServRequestTest, MessagesWriteOnlyTheMembersThatArePresent)
{
    // Calls the generated proxy directly, because the services fill in every member and could
    // never show an absent one. The mode flag makes gSOAP treat char strings as UTF-8.
    FileSvcSoap::FileSCAServiceImplServiceSoapBindingProxy proxy(SOAP_C_UTFSTRING);
    const std::string endpoint = m_stub.BaseUrl() + std::string(kPath).substr(1);
    // The upload message only points to this record, and the lambdas below capture by reference,
    // so these objects have to live until the last call has been made.
    FileSvcSoap::ns1__uploadProInfo bare;
    FileSvcSoap::ns1__uploadComplete upload;
    upload.uploadProInfo = &bare;
    FileSvcSoap::ns1__deleteProxyProject remove;
    remove.proxyId = 7;
    FileSvcSoap::ns1__getProjDLInfo projDL;
    const struct {
        const char* what;
        std::function<void()> call;
        std::string body;
    } cases[] = {
        {"an upload record with every optional member absent",
         [&] {
             FileSvcSoap::ns1__uploadCompleteResponse rs;
             // The return code is not looked at, as the test is about the request. Of the fifteen
             // elements the service writes for an upload that was never set, just the required
             // fileSize remains here.
             proxy.uploadComplete(endpoint.c_str(), "", &upload, rs);
         },
         "<ns1:uploadComplete><uploadProInfo><fileSize>0</fileSize></uploadProInfo></ns1:uploadComplete>"},
        {"a removal without credentials",
         [&] {
             FileSvcSoap::ns1__deleteProxyProjectResponse rs;
             // The credentials were never attached, so userInfo is left out altogether rather than
             // sent empty.
             proxy.deleteProxyProject(endpoint.c_str(), "", &remove, rs);
         },
         "<ns1:deleteProxyProject><proxyId>7</proxyId></ns1:deleteProxyProject>"},
        {"the project id unset",
         [&] {
             FileSvcSoap::ns1__getProjDLInfoResponse rs;
             proxy.getProjDLInfo(endpoint.c_str(), "", &projDL, rs);
         },
         "<ns1:getProjDLInfo><projId>0</projId></ns1:getProjDLInfo>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_stub.PushSoap("<ns1:anyResponse xmlns:ns1=\"http://fileservice.webservice.platform/\"/>");
        // All three calls go through the same proxy, one after the other, so nothing of an earlier
        // message may show up in a later one.
        c.call();
        EXPECT_EQ(BodyOf(m_stub.LastRequest()),
                  AddinTestKit::RequestEnvelopeStart(kNs) + c.body + AddinTestKit::kRequestEnvelopeEnd);
    }
}

}  // namespace
