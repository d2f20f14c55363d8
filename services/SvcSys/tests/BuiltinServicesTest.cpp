// The core's built-in services: their requests on the wire against a scripted stub, and their
// answers from PlatformServer through the core, beside the user and installation add-ins.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "AddinTestKit/AddinFixture.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/SoapFault.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServiceCore/BuiltinServices.h"
#include "SvcAZ/AZServices.h"
#include "SvcUser/SignInServices.h"
#include "TestKit/LoopbackHttp.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

// Every request case is expected at this one path, whichever service key it runs.
constexpr const char* kPath = "/qx/webservice/sys/platformService";

// ---- requests ----

class BuiltinRequestTest : public AddinTestKit::AddinFixture {
public:
    BuiltinRequestTest() : AddinFixture(L"servicecoresys-scripted") {}

protected:
    // The base fixture is set up first, then the client is pointed at the stub, so the calls of
    // these tests reach no real server.
    void SetUp() override
    {
        AddinFixture::SetUp();
        PointAt(m_stub.BaseUrl());
    }
    // A plain member, so each test gets a new stub; the server tests below share one relay for the
    // whole suite instead.
    TestKit::LoopbackHttpServer m_stub;
};

TEST_F(BuiltinRequestTest, EveryServiceSendsItsElementsInOrderUnderItsNamespace)
{
    // Each case gives a service key, a lambda that fills that service's input, and the exact
    // operation element expected on the wire. An empty lambda stands for a call whose input is
    // left as it is, and the operation element must still be sent.
    const std::vector<AddinTestKit::RequestCase> cases = {
        {kServCompareVersion, [] { In<IWSIn_compareVersion>(kServCompareVersion)->SetVersion(L"8.1.2"); },
         "<ns1:compareVersion><version>8.1.2</version></ns1:compareVersion>"},
        {kServDownLoad,
         [] {
             auto* in = In<IWSInDownLoadNotify>(kServDownLoad);
             // The three texts and the number cover the encoding edges: a non-ASCII text, a plain
             // one, an empty one that must still appear as `<text3/>` rather than be dropped, and
             // a negative number.
             in->SetText1(L"甲");
             in->SetText2(L"b");
             in->SetText3(L"");
             in->SetNumber(-3);
         },
         "<ns1:downLoad><text1>甲</text1><text2>b</text2><text3/><number>-3</number></ns1:downLoad>"},
        {kServGetServUrl,
         [] {
             // A list goes out as one `serverNames` element per name, in the order given and
             // without a wrapping element.
             In<IWSInGetServUrl>(kServGetServUrl)->SetServerNames({L"management", L"extract", L"mongodb"});
         },
         "<ns1:getServUrl><serverNames>management</serverNames><serverNames>extract</serverNames>"
         "<serverNames>mongodb</serverNames></ns1:getServUrl>"},
        {kServGetErrInfo, [] {}, "<ns1:getErrInfo></ns1:getErrInfo>"},
        // The password digest of the record stays in the client.
        {kServStartPlanTaskTimeSyn,
         [] {
             auto* in = In<IWSInStartPlanTaskTimeSyn>(kServStartPlanTaskTimeSyn);
             // Of this record only the 7 is expected on the wire, as planId; the 1001 and the user
             // name are left out along with the digest.
             in->SetTimeSynInfo(PlanTimeSynRecord{7, 1001, L"admin", L"0123456789abcdef"});
             in->SetExtractUrl(L"http://h/data");
         },
         "<ns1:startPlanTaskTimeSyn><planId>7</planId><extractUrl>http://h/data</extractUrl>"
         "</ns1:startPlanTaskTimeSyn>"},
        {kServGetConsumItemCount,
         [] {
             // The project attributes are set but have no element in the expected request. The
             // profession list further down uses the same interface under another key and expects
             // no `type`, so the type 1 set here must not show up there.
             auto* in = In<IWSInConsum>(kServGetConsumItemCount);
             in->SetPpids({2, 5});
             in->SetType(1);
             in->SetProjAttrs({L"成本"});
         },
         "<ns1:getConsumItemCount><ppids>2</ppids><ppids>5</ppids><type>1</type></ns1:getConsumItemCount>"},
        {kServGetAttachItemCount, [] { In<IWSInAttach>(kServGetAttachItemCount)->SetPpids({2}); },
         "<ns1:getAttachItemCount><ppids>2</ppids></ns1:getAttachItemCount>"},
        {kServGetConsumProfList, [] { In<IWSInConsum>(kServGetConsumProfList)->SetPpids({2}); },
         "<ns1:getConsumProfList><ppids>2</ppids></ns1:getConsumProfList>"},
        {kServGetAttachProfList, [] {}, "<ns1:getAttachProfList></ns1:getAttachProfList>"},
        {kServGetConsumSubItem,
         [] {
             auto* in = In<IWSInConsumSub>(kServGetConsumSubItem);
             in->SetUserId(1);
             in->SetItem(L"给排水");
             // A type set to 0 is still sent as `<type>0</type>`; it is not treated as unset,
             // unlike in the profession list, where the setter is never called and the element is
             // absent.
             in->SetType(0);
         },
         "<ns1:getConsumSubItem><userId>1</userId><item>给排水</item><type>0</type></ns1:getConsumSubItem>"},
        {kServGetAttachSubItem,
         [] {
             auto* in = In<IWSInAttachSub>(kServGetAttachSubItem);
             in->SetUserId(1);
             in->SetItem(L"电气");
             in->SetThird(4);
         },
         "<ns1:getAttachSubItem><userId>1</userId><item>电气</item><third>4</third></ns1:getAttachSubItem>"},
    };
    ExpectRequests(m_stub, "http://platformService.webservice.platform/", kPath, cases);
}

// ---- against the server ----

class BuiltinServerTest : public AddinTestKit::AddinFixture {
public:
    BuiltinServerTest() : AddinFixture(L"servicecoresys-server") {}

    // One server process serves the whole suite, so rows a test writes to its store stay visible
    // to the tests after it. The client version given here is the one the version test compares
    // against. The relay needs the server's port and is therefore made only once the server is up.
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--client-version", "8.2.10"};
        s_server = std::make_unique<ServerTestKit::ServerProcess>(options);
        if (s_server->Ok()) s_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
    }
    // The relay goes before the server whose port it was given. Both are released here rather than
    // left to the destruction of statics at program exit.
    static void TearDownTestSuite()
    {
        s_relay.reset();
        s_server.reset();
    }

protected:
    void SetUp() override
    {
        AddinFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running. This check must come before
        // the relay is used, because the relay is null when the server did not start; the message
        // copes with a null server as well.
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : std::string("no server"));
        PointAt(s_relay->BaseUrl());
    }

    // The result is one text: columns joined by "|", each row closed by ";", and a NULL or empty
    // column as nothing. A single row holding one NULL is therefore just ";".
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }

    // The fault text of the last failed call to this test's server.
    static std::string LastFaultText() { return AddinTestKit::FaultLog::LastFaultText(s_relay->BaseUrl()); }

    // Returns the service's result and the version text it hands out. A failed call gives -1,
    // which is neither of the two expected results, and the text starts as "untouched" so that a
    // getter which writes nothing is noticed.
    static std::pair<int, CString> Compare(const wchar_t* version)
    {
        In<IWSIn_compareVersion>(kServCompareVersion)->SetVersion(version);
        CString text = L"untouched";
        if (Run(kServCompareVersion) != 1) return {-1, text};
        return {Out<IWSOut_compareVersion>(kServCompareVersion)->GetResult(&text), text};
    }

    // Fetches the installation add-in's own list for comparison. The records belong to the caller,
    // who passes them to Free. A failed call also gives an empty list, so callers assert that it
    // is not empty before they compare.
    static std::vector<ConsumItemRecord*> ConsumList(const std::vector<int>& ids)
    {
        auto* in = In<IWSInConsum>(kServGetConsumItemList);
        in->SetPpids(ids);
        std::vector<ConsumItemRecord*> items;
        if (Run(kServGetConsumItemList) == 1) Out<IWSOutConsumItem>(kServGetConsumItemList)->GetResult(items);
        return items;
    }
    static std::vector<AttachItemRecord*> AttachList(const std::vector<int>& ids)
    {
        In<IWSInAttach>(kServGetAttachItemList)->SetPpids(ids);
        std::vector<AttachItemRecord*> items;
        if (Run(kServGetAttachItemList) == 1) Out<IWSOutAttachItem>(kServGetAttachItemList)->GetResult(items);
        return items;
    }
    // Deletes the records a getter made and empties the list, so that no dangling pointer is left
    // in it.
    template <class R>
    static void Free(std::vector<R*>& items)
    {
        for (R* r : items) delete r;
        items.clear();
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
    static std::unique_ptr<TestKit::LoopbackHttpServer> s_relay;
};

std::unique_ptr<ServerTestKit::ServerProcess> BuiltinServerTest::s_server;
std::unique_ptr<TestKit::LoopbackHttpServer> BuiltinServerTest::s_relay;

// The client checks its version before it signs in.
TEST_F(BuiltinServerTest, CompareVersionAnswersWithoutASession)
{
    // 1 means older than the server's 8.2.10, 0 means not older. Parts compare as numbers: 8.2.9
    // is older since 9 < 10, and 8.10 is newer since 10 > 2, though as text both would sort the
    // other way. The shorter 8.2 counts as older, and a fourth part, 0 or 1, does not make 8.2.10
    // older. An empty version passes, while one without numbers counts as older.
    const struct {
        const wchar_t* version;
        int result;
    } cases[] = {
        {L"8.2.9", 1}, {L"8.2.10", 0},   {L"8.2.10.0", 0}, {L"8.2", 1}, {L"8.10", 0},
        {L"9", 0},     {L"8.2.10.1", 0}, {L"7.99.99", 1},  {L"", 0},    {L"x.y", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.version));
        const auto [result, text] = Compare(c.version);
        EXPECT_EQ(result, c.result);
        // The server's version comes back in every case, also when the client is not older.
        EXPECT_EQ(text, L"8.2.10");
    }
}

TEST_F(BuiltinServerTest, EveryOtherServiceNeedsASession)
{
    const wchar_t* keys[] = {
        kServDownLoad,           kServGetServUrl,         kServGetErrInfo,        kServStartPlanTaskTimeSyn,
        kServGetConsumItemCount, kServGetAttachItemCount, kServGetConsumProfList, kServGetAttachProfList,
        kServGetConsumSubItem,   kServGetAttachSubItem};
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(os::text::ToUtf8(key));
        // No setter is called and nobody signs in here: the refusal must come whatever the input
        // holds. It arrives as a fault, so Run gives 0 and the reason is read from the fault log.
        EXPECT_EQ(Run(key), 0);
        EXPECT_EQ(LastFaultText(), "请重新登录.");
    }
}

TEST_F(BuiltinServerTest, TheSignedInCallerGetsTheServersAnswers)
{
    ASSERT_TRUE(SignInAdmin());

    // A download notice is kept with the session's user.
    auto* down = In<IWSInDownLoadNotify>(kServDownLoad);
    down->SetText1(L"安装包");
    down->SetText2(L"v2");
    down->SetText3(L"");
    down->SetNumber(3);
    ASSERT_EQ(Run(kServDownLoad), 1);
    // The user name was never set on the input, so it comes from the session. The comparison
    // covers the whole table, so it holds only while no other test stores a notice; the empty
    // third text shows as "||".
    EXPECT_EQ(Query("SELECT user_name, text1, text2, text3, number FROM client_download"), "admin|安装包|v2||3;");

    // The addresses of the extraction service's routine; unknown kinds are left out.
    In<IWSInGetServUrl>(kServGetServUrl)->SetServerNames({L"management", L"extract", L"mongodb", L"other"});
    ASSERT_EQ(Run(kServGetServUrl), 1);
    std::map<CString, CString> urls;
    EXPECT_TRUE(Out<IWSOutGetServUrl>(kServGetServUrl)->GetResult(urls));
    // The expected addresses start with the relay's address, the one the client itself uses. The
    // names are appended directly, so the base must end in a slash. The kind "extract" maps to
    // "data", not to its own name.
    const CString base(s_relay->BaseUrl());
    EXPECT_EQ(urls, (std::map<CString, CString>{{L"management", base + L"management"},
                                                {L"extract", base + L"data"},
                                                {L"mongodb", base + L"mongodb"}}));

    // The processing-error table of the demo data.
    ASSERT_EQ(Run(kServGetErrInfo), 1);
    std::map<CString, ErrInfoRecord> errors;
    EXPECT_TRUE(Out<IWSOutGetErrInfo>(kServGetErrInfo)->GetResult(errors));
    // The ";" matches the row end of the query text. The sizes agree only while the caller's
    // enterprise has no reported failures of its own in the store, since the same look-up returns
    // those too.
    EXPECT_EQ(std::to_string(errors.size()) + ";", Query("SELECT COUNT(*) FROM processing_error"));
    // Must be fatal: the `[]` below would otherwise insert an empty record for a missing key and
    // hide the real failure.
    ASSERT_EQ(errors.count(L"1001"), 1u);
    EXPECT_EQ(errors[L"1001"].strTitle, L"工程文件无法打开");
    EXPECT_EQ(errors[L"1001"].strAdvice, L"请用原软件重新保存后再上传。");

    // A plan of the caller's enterprise starts and is noted; another does not.
    const std::string plan = Query(
        "SELECT MIN(p.id) FROM plan p JOIN enterprise e ON e.id = p.enterprise_id "
        "WHERE e.code = '1001'");
    // MIN over no rows gives one NULL, hence ";". That has to stop the test here, because stoi
    // would throw on it; for a text such as "12;" it reads 12 and ignores the rest.
    ASSERT_NE(plan, ";");
    const int planId = std::stoi(plan);
    const struct {
        int plan;
        bool result;
    } plans[] = {{planId, true}, {987654, false}};
    for (const auto& p : plans) {
        auto* in = In<IWSInStartPlanTaskTimeSyn>(kServStartPlanTaskTimeSyn);
        in->SetTimeSynInfo(PlanTimeSynRecord{p.plan, 1001, L"admin", L"digest"});
        in->SetExtractUrl(L"http://x/data");
        // Run gives 1 for both plans: a refused plan is an ordinary answer of false, not a fault.
        ASSERT_EQ(Run(kServStartPlanTaskTimeSyn), 1);
        EXPECT_EQ(Out<IWSOutStartPlanTaskTimeSyn>(kServStartPlanTaskTimeSyn)->GetResult(), p.result);
    }
    // Exactly one row is expected, which also shows that the refused plan left nothing behind.
    EXPECT_EQ(Query("SELECT plan_id, extract_url FROM plan_time_sync"), std::to_string(planId) + "|http://x/data;");
}

// The counts, professions and sub-items agree with the installation add-in's own lists.
// A processing failure without a code reaches the server as the digest of its texts, with them: the
// error look-up knows it for the enterprise that reported it, and only for that one.
TEST_F(BuiltinServerTest, ReportedFailuresWithoutACodeAreKnownToTheirEnterprise)
{
    ASSERT_TRUE(SignInAdmin());
    // Both rows carry user 1 and differ in their enterprise, so a look-up that filtered by user
    // instead of enterprise would return "bbbb" too and fail the test.
    ASSERT_TRUE(ServerTestKit::ExecStore(
        s_server->DbPath(),
        "INSERT INTO extract_error (user_id, enterprise_id, code, name, info, rectime) VALUES "
        "(1, (SELECT id FROM enterprise WHERE code = '1001'), 'aaaa', '分块失败', '内存不足', 1), "
        "(1, (SELECT id FROM enterprise WHERE code = '1002'), 'bbbb', '别家的', '不给看', 1)"));
    ASSERT_EQ(Run(kServGetErrInfo), 1);
    std::map<CString, ErrInfoRecord> errors;
    EXPECT_TRUE(Out<IWSOutGetErrInfo>(kServGetErrInfo)->GetResult(errors));
    // The store is shared by the suite, and leftover rows would upset the count of errors in the
    // test above. Deleting before the checks on the map means that a failure there cannot leave
    // them behind.
    ServerTestKit::ExecStore(s_server->DbPath(), "DELETE FROM extract_error");
    ASSERT_EQ(errors.count(L"aaaa"), 1u);
    // The reported name comes back as the title and the info as the description.
    EXPECT_EQ(errors[L"aaaa"].strTitle, L"分块失败");
    EXPECT_EQ(errors[L"aaaa"].strDescription, L"内存不足");
    EXPECT_EQ(errors.count(L"bbbb"), 0u);
    // Reported failures are added to the general error table's entries and do not replace them.
    EXPECT_EQ(errors.count(L"1001"), 1u);
}

TEST_F(BuiltinServerTest, ItemSummariesAgreeWithTheInstallationLists)
{
    ASSERT_TRUE(SignInAdmin());
    const std::vector<int> ids = {2};

    std::vector<ConsumItemRecord*> consum = ConsumList(ids);
    ASSERT_FALSE(consum.empty());
    auto* count = In<IWSInConsum>(kServGetConsumItemCount);
    count->SetPpids(ids);
    count->SetType(0);
    ASSERT_EQ(Run(kServGetConsumItemCount), 1);
    EXPECT_EQ(Out<IWSOutConsumCount>(kServGetConsumItemCount)->GetResult(), static_cast<int>(consum.size()));

    // Builds the professions in order of first appearance, without repeats: A, B, A gives A, B.
    // The service's list is compared as a vector, so its order must match as well.
    std::vector<CString> expectedProfs;
    for (const ConsumItemRecord* r : consum)
        if (std::find(expectedProfs.begin(), expectedProfs.end(), r->strProf) == expectedProfs.end())
            expectedProfs.push_back(r->strProf);
    auto* profIn = In<IWSInConsum>(kServGetConsumProfList);
    profIn->SetPpids(ids);
    profIn->SetType(0);
    ASSERT_EQ(Run(kServGetConsumProfList), 1);
    std::vector<CString> profs;
    EXPECT_TRUE(Out<IWSOutConsumProf>(kServGetConsumProfList)->GetResult(profs));
    EXPECT_EQ(profs, expectedProfs);

    // This input is given no project ids, so the test checks only that there are items and that
    // all have the requested profession, not how many there are.
    auto* sub = In<IWSInConsumSub>(kServGetConsumSubItem);
    sub->SetUserId(1);
    sub->SetItem(expectedProfs.front());
    sub->SetType(0);
    ASSERT_EQ(Run(kServGetConsumSubItem), 1);
    std::vector<ConsumItemRecord*> subItems;
    EXPECT_TRUE(Out<IWSOutConsumSub>(kServGetConsumSubItem)->GetResult(subItems));
    ASSERT_FALSE(subItems.empty());
    for (const ConsumItemRecord* r : subItems) EXPECT_EQ(r->strProf, expectedProfs.front());
    Free(subItems);
    Free(consum);

    std::vector<AttachItemRecord*> attach = AttachList(ids);
    ASSERT_FALSE(attach.empty());
    In<IWSInAttach>(kServGetAttachItemCount)->SetPpids(ids);
    ASSERT_EQ(Run(kServGetAttachItemCount), 1);
    EXPECT_EQ(Out<IWSOutAttachCount>(kServGetAttachItemCount)->GetResult(), static_cast<int>(attach.size()));
    In<IWSInAttach>(kServGetAttachProfList)->SetPpids(ids);
    ASSERT_EQ(Run(kServGetAttachProfList), 1);
    std::vector<CString> attachProfs;
    Out<IWSOutAttachProf>(kServGetAttachProfList)->GetResult(attachProfs);
    ASSERT_FALSE(attachProfs.empty());
    // For attachments only the absence of repeats is checked: the set of the names must be as
    // large as the list. Their order is left open, unlike for the consumption professions.
    EXPECT_EQ(std::set<CString>(attachProfs.begin(), attachProfs.end()).size(), attachProfs.size());
    auto* attachSub = In<IWSInAttachSub>(kServGetAttachSubItem);
    attachSub->SetUserId(1);
    attachSub->SetItem(attachProfs.front());
    attachSub->SetThird(0);
    ASSERT_EQ(Run(kServGetAttachSubItem), 1);
    std::vector<AttachItemRecord*> attachSubItems;
    Out<IWSOutAttachSub>(kServGetAttachSubItem)->GetResult(attachSubItems);
    ASSERT_FALSE(attachSubItems.empty());
    for (const AttachItemRecord* r : attachSubItems) EXPECT_EQ(r->strProf, attachProfs.front());
    Free(attachSubItems);
    Free(attach);

    // Ids of no installation model count nothing.
    In<IWSInAttach>(kServGetAttachItemCount)->SetPpids({987654});
    ASSERT_EQ(Run(kServGetAttachItemCount), 1);
    EXPECT_EQ(Out<IWSOutAttachCount>(kServGetAttachItemCount)->GetResult(), 0);
}

}  // namespace
