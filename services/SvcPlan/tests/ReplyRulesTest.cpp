// How the services read the replies: scripted replies, no server.
#include "PlanScripted.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "AddinTestKit/AddinRegistry.h"
#include "AddinTestKit/FaultLog.h"
#include "CommonKit/WebCookies.h"

using namespace PLAN_TASK_SERV;

namespace {

// Feeds scripted SOAP replies to the plan services through a stub HTTP server and checks what a
// caller then reads. A test usually queues a reply, runs the service by its key, where 1 means
// success and 0 failure, and reads the service's output through its interface. The output outlives
// a single call, so many checks rely on order: a good reply fills it first, and the next reply
// shows whether it is replaced, reset or kept. Expected local times assume a machine at UTC+8.
// Replies are used up by calls, so each one has to be queued before the call it is meant for.
class ReplyRulesTest : public PlanScripted {
protected:
    // Rec is the record type and O the output interface, which must belong to the service named by
    // key. The list starts with one default record, so a GetResult that appended would return one
    // entry too many and the size checks of the callers would fail.
    template <class Rec, class O>
    static std::vector<Rec> List(const wchar_t* key)
    {
        std::vector<Rec> list(1);  // replaced, not appended to
        EXPECT_TRUE(Out<O>(key)->GetResult(&list));
        return list;
    }
    // Reads the stored output without sending anything, so after a failed Run it shows what the
    // service still holds from the call before.
    static std::vector<StPlanInfo> Plans() { return List<StPlanInfo, IWSOutGetDeptPlans>(kServGetDeptPlans); }
};

// Three entries arrive and two records are expected: the nil one gives no record at all, while the
// sparse last one is kept and filled with defaults.
TEST_F(ReplyRulesTest, PlansReadInAnyChildOrderSkipNilEntriesAndDefaultWhatIsAbsent)
{
    // The planName nested in the unknown member extra must not be taken for the plan's own, so a
    // stranger has to be skipped together with its whole content.
    Answer("getDeptPlans",
           "<return><updateUsr>王工</updateUsr><planName>1号楼</planName><extra><planName>x</planName></extra>"
           "<createTime>2016-01-27T06:59:00Z</createTime><planId>5</planId><planStatus>2</planStatus>"
           "<updateTime>2016-01-28T14:30:00+08:00</updateTime><createUsr>admin</createUsr></return>"
           "<return xsi:nil=\"true\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"
           "<return><planId>6</planId><createTime>2016-02-01T00:00:00Z</createTime></return>");
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    const std::vector<StPlanInfo> plans = Plans();
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0].planId, 5);
    EXPECT_EQ(plans[0].planStatus, 2);
    EXPECT_EQ(plans[0].planName, L"1号楼");
    EXPECT_EQ(plans[0].createUsr, L"admin");
    // 06:59 UTC is 14:59 at UTC+8. The updateTime below already carries +08:00 and so keeps its
    // 14:30.
    EXPECT_EQ(plans[0].createTime, L"2016-01-27 14:59:00");
    EXPECT_EQ(plans[0].updateTime, L"2016-01-28 14:30:00");
    EXPECT_EQ(plans[0].updateUsr, L"王工");
    EXPECT_EQ(plans[1].planStatus, 0);
    EXPECT_EQ(plans[1].planName, L"");
    // This entry has no updateTime, and the plan then takes its createTime instead of an empty
    // text. The next check pins the value: midnight UTC becomes 08:00 local.
    EXPECT_EQ(plans[1].updateTime, plans[1].createTime);
    EXPECT_EQ(plans[1].createTime, L"2016-02-01 08:00:00");

    // A failed second call keeps the first list.
    m_stub.PushFault("SOAP-ENV:Server", "服务器出错");
    EXPECT_EQ(Run(kServGetDeptPlans), 0);
    EXPECT_EQ(Plans().size(), 2u);
}

TEST_F(ReplyRulesTest, TasksCarryTheRequestsPlanAndKeepTheLocalDayOfEachDate)
{
    // The reply entries name no plan. The planId 12 that both records show below can only come
    // from this request.
    In<IWSInGetDeptPlanTaskDetail>(kServGetDeptPlanTaskDetail)->SetPlanId(12);
    // detailId and parNodeId are put in as GBK bytes, while taskName goes in as the plain literal.
    // The reader therefore has to choose the code page member by member, and one decoding for the
    // whole reply would garble some of the texts.
    Answer("getDeptPlanTasksDetail",
           "<return><deptId>3</deptId><detailId>" + os::text::ToGbk(L"任务1") +
               "</detailId><itemOrder>4</itemOrder><nodeType>2</nodeType><parNodeId>" + os::text::ToGbk(L"根") +
               "</parNodeId><planBeginDate>2016-01-27T06:59:00Z</planBeginDate>"
               "<planEndDate>2016-01-27T16:30:00Z</planEndDate><factBeginDate>2016-01-26T16:00:00Z</factBeginDate>"
               "<taskName>基础</taskName></return><return/>");
    ASSERT_EQ(Run(kServGetDeptPlanTaskDetail), 1);
    const auto tasks = List<StTaskDetail, IWSOutGetDeptPlanTaskDetail>(kServGetDeptPlanTaskDetail);
    // The bare return element counts as an entry, unlike a nil one, so there are two tasks.
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].planId, 12);
    EXPECT_EQ(tasks[0].deptId, 3);
    EXPECT_EQ(tasks[0].itemOrder, 4);
    EXPECT_EQ(tasks[0].nodeType, 2);
    EXPECT_EQ(tasks[0].detailId, L"任务1");
    EXPECT_EQ(tasks[0].parNodeId, L"根");
    EXPECT_EQ(tasks[0].taskName, L"基础");
    // The time is turned into local time first and only then cut to its day. 06:59 UTC on the 27th
    // is 14:59 local, which stays the 27th.
    EXPECT_EQ(tasks[0].planBegin, COleDateTime(2016, 1, 27, 0, 0, 0));
    // 16:30 UTC on the 27th is 00:30 local on the 28th. Cutting off the time before the conversion
    // would give the wrong day.
    EXPECT_EQ(tasks[0].planEnd, COleDateTime(2016, 1, 28, 0, 0, 0));
    // 16:00 UTC on the 26th is exactly local midnight, which already belongs to the 27th.
    EXPECT_EQ(tasks[0].factBegin, COleDateTime(2016, 1, 27, 0, 0, 0));
    // The reply has no factEndDate. The first of January 2200 is the value that marks a date as
    // unset.
    EXPECT_EQ(tasks[0].factEnd, COleDateTime(2200, 1, 1, 0, 0, 0));
    // An empty entry: required numbers 0, texts empty, every date unset.
    EXPECT_EQ(tasks[1].planId, 12);
    EXPECT_EQ(tasks[1].itemOrder, 0);
    EXPECT_EQ(tasks[1].detailId, L"");
    EXPECT_EQ(tasks[1].planBegin, COleDateTime(2200, 1, 1, 0, 0, 0));
}

TEST_F(ReplyRulesTest, PairsComeInTheirTwoOrdersAndTimeDimensionsNeedComponentAndItem)
{
    // The two entries give their members in opposite order, so a reader that went by position
    // instead of by name would swap the ids of one of them.
    const std::string pairs =
        "<return><planId>7</planId><proxyProjId>40</proxyProjId></return>"
        "<return><proxyProjId>41</proxyProjId><planId>8</planId></return>";
    Answer("getPlanInfoByProxyId", pairs);
    ASSERT_EQ(Run(kServGetPlanIDByModel), 1);
    auto byProxy = List<StIdPair, IWSOutGetPlanIDByModel>(kServGetPlanIDByModel);
    // Two entries were sent, but this service hands out only the first, as proxy project and then
    // plan: (40, 7).
    ASSERT_EQ(byProxy.size(), 1u);
    EXPECT_EQ(byProxy[0].first, 40);
    EXPECT_EQ(byProxy[0].second, 7);
    Answer("getPlanInfoByProxyId", "");
    ASSERT_EQ(Run(kServGetPlanIDByModel), 1);
    // The inner parentheses are needed because the macro would otherwise split its argument at the
    // comma between the template arguments.
    EXPECT_TRUE((List<StIdPair, IWSOutGetPlanIDByModel>(kServGetPlanIDByModel).empty()));

    Answer("getPlanModelsByDeptId", pairs);
    ASSERT_EQ(Run(kServGetPlanModelsByDeptId), 1);
    auto byDept = List<StIdPair, IWSOutGetPlanModelsByDeptId>(kServGetPlanModelsByDeptId);
    // The same reply read by the other service gives every entry, with the pair the other way
    // round: plan first, then proxy project.
    ASSERT_EQ(byDept.size(), 2u);
    EXPECT_EQ(byDept[0].first, 7);
    EXPECT_EQ(byDept[0].second, 40);
    EXPECT_EQ(byDept[1].first, 8);
    EXPECT_EQ(byDept[1].second, 41);

    // Of these four entries the second has an empty calItemName and the third no compDimkey, so
    // both are dropped. The fourth stays although its time key is not recognised, because that key
    // is not required.
    Answer("getProxyProjTimeDim",
           "<return><calItemName>混凝土</calItemName><compDimkey>1&amp;2</compDimkey><floor>1</floor>"
           "<proxyProjId>40</proxyProjId><region>A</region><regionType>流水段</regionType><timeDimkey>K1</timeDimkey>"
           "</return><return><calItemName/><compDimkey>1&amp;3</compDimkey><timeDimkey>K2</timeDimkey></return>"
           "<return><calItemName>模板</calItemName><timeDimkey>K3</timeDimkey></return>"
           "<return><calItemName>钢筋</calItemName><compDimkey>1&amp;4</compDimkey><timeDimKey>K4</timeDimKey>"
           "</return>");
    ASSERT_EQ(Run(kServGetProxyProjTimeDim), 1);
    auto dims = List<StTimeDimInfo, IWSOutGetProxyProjTimeDim>(kServGetProxyProjTimeDim);
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[1].timeDimKey, L"");  // "timeDimKey" is the relation record's spelling, not this one's
    EXPECT_EQ(dims[1].calItemName, L"钢筋");
    EXPECT_EQ(dims[0].timeDimKey, L"K1");
    // The escaped ampersand is decoded, so the key reads 1&2.
    EXPECT_EQ(dims[0].compDimKey, L"1&2");
    EXPECT_EQ(dims[0].floor, L"1");
    EXPECT_EQ(dims[0].region, L"A");
    EXPECT_EQ(dims[0].regionType, L"流水段");
    EXPECT_EQ(dims[0].calItemName, L"混凝土");
    // No member of the reply feeds displayName, so it stays empty.
    EXPECT_EQ(dims[0].displayName, L"");

    // The second entry has only its id. It still makes a record, as these projects have no members
    // that must be present.
    Answer("getDeptAllProxyProj",
           "<return><modelCode>SLYS</modelCode><proxyProjId>1</proxyProjId><unitProjId>11</unitProjId>"
           "<unitProjName>1号楼</unitProjName></return><return><proxyProjId>3</proxyProjId></return>");
    ASSERT_EQ(Run(kServGetDeptAllProxyProj), 1);
    auto projs = List<StProxyProjInfo, IWSOutGetDeptAllProxyProj>(kServGetDeptAllProxyProj);
    ASSERT_EQ(projs.size(), 2u);
    EXPECT_EQ(projs[0].unitProjName, L"1号楼");
    EXPECT_EQ(projs[0].modelCode, L"SLYS");
    EXPECT_EQ(projs[0].unitProjId, 11);
    EXPECT_EQ(projs[1].proxyProjId, 3);
    EXPECT_EQ(projs[1].modelCode, L"");

    // Both spellings are present, and only timeDimKey may be read here. Names are matched with
    // their case, so the value "wrong" must not reach the record.
    Answer("getTaskRelationInfo",
           "<return><detailId>T1</detailId><id>R1</id><planId>7</planId><proxyProjId>40</proxyProjId>"
           "<timeDimKey>K1</timeDimKey><timeDimkey>wrong</timeDimkey></return>");
    ASSERT_EQ(Run(kServGetTaskRelationInfo), 1);
    auto links = List<StTaskRelation, IWSOutGetTaskRelationInfo>(kServGetTaskRelationInfo);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].id, L"R1");
    EXPECT_EQ(links[0].proxyProjId, 40);
    EXPECT_EQ(links[0].planId, 7);
    EXPECT_EQ(links[0].detailId, L"T1");
    EXPECT_EQ(links[0].timeDimKey, L"K1");
}

TEST_F(ReplyRulesTest, AMissingReturnMeansWhatEachServiceNeeds)
{
    // AddPlan: success, and its outputs are those of no plan, never those of the plan made before.
    Answer("addPlan",
           "<return><createTime>2016-01-27T06:59:00Z</createTime><failProxyProjIds>3</failProxyProjIds>"
           "<planId>5</planId><status>2</status></return>");
    ASSERT_EQ(Run(kServAddPlan), 1);
    // The start value -1 differs from anything the replies give, so a GetResult that left these
    // untouched would be noticed.
    int planId = -1, status = -1;
    CString created;
    std::vector<int> failed;
    Out<IWSOutAddPlan>(kServAddPlan)->GetResult(&planId, &created, &status, &failed);
    EXPECT_EQ(planId, 5);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(created, L"2016-01-27 14:59:00");
    EXPECT_EQ(failed, std::vector<int>{3});
    // The time 0 is the epoch in local time; a record without planId, status or createTime reads 0, 0, "".
    Answer("addPlan", "<return><createTime>1970-01-01T00:00:00Z</createTime><planId>6</planId></return>");
    ASSERT_EQ(Run(kServAddPlan), 1);
    Out<IWSOutAddPlan>(kServAddPlan)->GetResult(&planId, &created, &status, &failed);
    // Midnight UTC is 08:00 at UTC+8. Time 0 has to be told apart from a missing createTime, which
    // gives an empty text below.
    EXPECT_EQ(created, L"1970-01-01 08:00:00");
    EXPECT_EQ(status, 0);
    Answer("addPlan", "<return><failProxyProjIds>4</failProxyProjIds></return>");
    ASSERT_EQ(Run(kServAddPlan), 1);
    // The variables still hold the values of the call before, so planId has to go from 6 to 0 and
    // created from a date to an empty text.
    Out<IWSOutAddPlan>(kServAddPlan)->GetResult(&planId, &created, &status, &failed);
    EXPECT_EQ(planId, 0);
    EXPECT_EQ(created, L"");
    // The 3 of the first addPlan reply must not turn up again: the list is replaced on each call
    // and does not collect ids.
    EXPECT_EQ(failed, std::vector<int>{4});
    Answer("addPlan", "");
    ASSERT_EQ(Run(kServAddPlan), 1);
    Out<IWSOutAddPlan>(kServAddPlan)->GetResult(&planId, &created, &status, &failed);
    EXPECT_EQ(planId, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(created, L"");
    // The variable held 4 until this read, so an empty list shows that the outputs were reset and
    // not merely left alone.
    EXPECT_TRUE(failed.empty());

    // UpdatePlan: failure without a report; the earlier outputs stay.
    Answer("updatePlan", "<return><failProxyProjIds>4</failProxyProjIds><status>1</status></return>");
    // This good call puts status 1 and id 4 into the output, which gives the failing call after it
    // something to keep.
    ASSERT_EQ(Run(kServUpdatePlan), 1);
    Answer("updatePlan", "");
    EXPECT_EQ(Run(kServUpdatePlan), 0);
    // Read after a failed call on purpose. status was last 0 in this test, so the 1 comes from the
    // stored updatePlan output.
    Out<IWSOutUpdatePlan>(kServUpdatePlan)->GetResult(&status, &failed);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(failed, std::vector<int>{4});

    // CheckOut: a reply that says nothing of the check-out is no grant.
    Answer("checkOutDeptPlan", "");
    EXPECT_EQ(Run(kServCheckOutDeptPlan), 0);

    // DelPlan and SavePlanTasks read a missing flag as false.
    Answer("delPlan", "<return>true</return>");
    ASSERT_EQ(Run(kServDelPlan), 1);
    EXPECT_TRUE(Out<IWSOutDelPlan>(kServDelPlan)->GetResult());
    Answer("delPlan", "");
    ASSERT_EQ(Run(kServDelPlan), 1);
    // The call itself succeeded. Run only tells that a reply was read, and the server's answer is
    // in GetResult, so a caller has to check both.
    EXPECT_FALSE(Out<IWSOutDelPlan>(kServDelPlan)->GetResult());
    // The list services read a reply without return as an empty list.
    Answer("getDeptPlans", "<return><planId>5</planId></return>");
    // A list with one plan is stored first, since otherwise the empty list below could simply be
    // one that was never filled.
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    Answer("getDeptPlans", "");
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    EXPECT_TRUE(Plans().empty());
    Answer("getDeptPlanTasksDetail", "");
    ASSERT_EQ(Run(kServGetDeptPlanTaskDetail), 1);
    EXPECT_TRUE((List<StTaskDetail, IWSOutGetDeptPlanTaskDetail>(kServGetDeptPlanTaskDetail).empty()));
    // Set once, this input serves both savePlanTasks calls that follow.
    In<IWSInSavePlanTasks>(kServSavePlanTasks)->SetPlanModifyInfo(StPlanModifyInfo{});
    Answer("savePlanTasks", "<return>1</return>");
    ASSERT_EQ(Run(kServSavePlanTasks), 1);
    EXPECT_TRUE(Out<IWSOutSavePlanTasks>(kServSavePlanTasks)->GetResult());
    Answer("savePlanTasks", "");
    ASSERT_EQ(Run(kServSavePlanTasks), 1);
    EXPECT_FALSE(Out<IWSOutSavePlanTasks>(kServSavePlanTasks)->GetResult());
    // Covers the whole test, including the updatePlan and checkOutDeptPlan calls that gave 0:
    // neither of them raised a box.
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(ReplyRulesTest, ACheckOutKeepsTheHolderOfTheLastRefusal)
{
    // Fetched once and used after every Run below, which holds only because the service keeps the
    // same output object from call to call.
    auto* out = Out<IWSOutCheckOutDeptPlan>(kServCheckOutDeptPlan);
    Answer("checkOutDeptPlan",
           "<return><checkOutUsr>admin</checkOutUsr><status>false</status>"
           "<checkOutTime>2016-01-27T14:59:00+08:00</checkOutTime></return>");
    ASSERT_EQ(Run(kServCheckOutDeptPlan), 1);
    StCheckOutResult result;
    out->GetResult(&result);
    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.checkOutUsr, L"admin");
    EXPECT_EQ(result.checkOutTime, L"2016-01-27 14:59:00");
    // A grant also names a user, but only status is taken from it. The text 1 counts as true, just
    // as the word does.
    Answer("checkOutDeptPlan", "<return><checkOutUsr>other</checkOutUsr><status>1</status></return>");
    ASSERT_EQ(Run(kServCheckOutDeptPlan), 1);
    out->GetResult(&result);
    EXPECT_TRUE(result.status);
    // Still the user and time of the refusal before. "other" from the grant must not replace them.
    EXPECT_EQ(result.checkOutUsr, L"admin");
    EXPECT_EQ(result.checkOutTime, L"2016-01-27 14:59:00");
    // "yes", 2, -1 and TRUE are no booleans: the reply cannot be read and the call fails.
    for (const char* flag : {"yes", "2", "-1", "TRUE"}) {
        Answer("checkOutDeptPlan", std::string("<return><status>") + flag + "</status></return>");
        EXPECT_EQ(Run(kServCheckOutDeptPlan), 0) << flag;
    }
    // A time without a zone is local time.
    Answer("checkOutDeptPlan",
           "<return><checkOutUsr>b</checkOutUsr><status>false</status>"
           "<checkOutTime>2015-03-09T14:30:00</checkOutTime></return>");
    // status is false again because only a refusal updates the time. With a grant the 14:59 of the
    // first reply would still stand.
    ASSERT_EQ(Run(kServCheckOutDeptPlan), 1);
    out->GetResult(&result);
    EXPECT_EQ(result.checkOutTime, L"2015-03-09 14:30:00");
}

TEST_F(ReplyRulesTest, ADateTheWireCannotCarryIsRefusedWithNothingSent)
{
    StPlanModifyInfo info;
    info.planId = 12;
    StTaskDetail task;
    // 1960 lies before the epoch of 1970. One such date in a single task is enough to stop the
    // whole save.
    task.planBegin = COleDateTime(1960, 5, 1, 0, 0, 0);
    info.addDetails.push_back(task);
    In<IWSInSavePlanTasks>(kServSavePlanTasks)->SetPlanModifyInfo(info);
    EXPECT_EQ(Run(kServSavePlanTasks), 0);
    // The refusal comes before any traffic, so no reply is queued for this call.
    EXPECT_EQ(m_stub.RequestCount(), 0u);
    // Unlike the failures caused by a reply without return, this one raises exactly one box.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(ReplyRulesTest, FaultsOfBothEnvelopesAndCompressedRepliesAreRead)
{
    // A SOAP 1.2 fault: the call fails and the earlier list stays.
    Answer("getDeptPlans", "<return><planId>5</planId></return>");
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    // Pushed as a raw head and body because the envelope and the content type are those of SOAP
    // 1.2.
    m_stub.Push({"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                 "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault><env:Code><env:Value>"
                 "env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"zh\">服务忙</env:Text>"
                 "</env:Reason></env:Fault></env:Body></env:Envelope>"});
    EXPECT_EQ(Run(kServGetDeptPlans), 0);
    EXPECT_EQ(Plans().size(), 1u);

    // A gzip body is inflated before it is read.
    const std::string body = AddinTestKit::StubHttpServer::Envelope(
        AddinTestKit::StubHttpServer::Response(kNs, "getDeptPlans", "<return><planId>8</planId></return>"));
    // The Content-Encoding header is what tells the client to inflate the body. Its text is an
    // ordinary getDeptPlans reply.
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Encoding: gzip\r\n",
                 AddinTestKit::StubHttpServer::Gzip(body)});
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    ASSERT_EQ(Plans().size(), 1u);
    EXPECT_EQ(Plans()[0].planId, 8);
    // The request has to offer gzip itself, as a server may compress only for a client that
    // accepts it.
    EXPECT_NE(HeadOf(m_stub.LastRequest()).find("Accept-Encoding: gzip"), std::string::npos);
}

TEST_F(ReplyRulesTest, ASilentServerFailsTheCallWithinTheTimeout)
{
    // Set before the call so that the silent stub does not hold up the test for the usual waiting
    // time.
    SetSetting(L"recvtimeout", L"1");
    // With an empty head and body and the flag set, the stub takes the request and answers
    // nothing.
    m_stub.Push({"", "", true});
    EXPECT_EQ(Run(kServGetDeptPlans), 0);
    // The request did arrive, and it was not sent a second time after the timeout.
    EXPECT_EQ(m_stub.RequestCount(), 1u);
    Answer("getDeptPlans", "");
    // A call that timed out must not spoil the service, so the next one works as usual.
    EXPECT_EQ(Run(kServGetDeptPlans), 1);
}

// The add-in's suffix after the settings' address, set again for the next call of every service; of
// two session cookies only the first goes out.
TEST_F(ReplyRulesTest, TheSuffixAndTheFirstCookieGoWithEveryCall)
{
    ASSERT_NE(Serv(kServGetDeptPlans), nullptr);
    NORQ_WSNS::IWSAddin* addin = AddinTestKit::LoadAddin(L"SvcPlan.dll");
    ASSERT_NE(addin, nullptr);
    TKVX_TOOLBOX::SetWebCookies({{"JSESSIONID", "first", "127.0.0.1", "/"}, {"OTHER", "second", "127.0.0.1", "/"}});
    // The first pair spells out its type, and the braces of the second take theirs from it. The
    // expected paths show that a slash is put before the suffix and that one inside it is kept.
    for (const auto& [suffix, path] : {std::pair<const wchar_t*, const char*>{L"a", "/a"}, {L"b/c", "/b/c"}}) {
        // Set once for both services of the inner loop, so the second one shows that the suffix is
        // not used up by the first call.
        addin->SetURLSuffix(suffix);
        for (const wchar_t* key : {kServGetDeptPlans, kServDelPlan}) {
            Answer(key == kServDelPlan ? "delPlan" : "getDeptPlans", "");
            ASSERT_EQ(Run(key), 1);
            const std::string head = HeadOf(m_stub.LastRequest());
            // Searching backwards from position 0 can match only at the very start, so this checks
            // that the head begins with the request line.
            EXPECT_EQ(head.rfind(std::string("POST ") + path + " HTTP/1.1\r\n", 0), 0u) << head;
            EXPECT_NE(head.find("JSESSIONID=first"), std::string::npos) << head;
            EXPECT_EQ(head.find("second"), std::string::npos) << head;
            // Each call asks to keep its connection; the stub's answer says it closes, and the call
            // closes it: the stub counts it gone once its thread has seen the close, which may come a
            // moment after the answer reached the call.
            EXPECT_NE(head.find("Connection: keep-alive\r\n"), std::string::npos) << head;
            // Waits at most 200 times 10 ms, about two seconds, and stops as soon as the count is
            // 0. Checking at once would make the test depend on thread timing.
            for (int i = 0; i < 200 && m_stub.OpenConnections() != 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(m_stub.OpenConnections(), 0);
        }
    }
    // The suffix stays with the add-in, so the usual path is put back for later calls. The + 1
    // drops the first character, since suffixes are given without a leading slash.
    addin->SetURLSuffix(CString(kServicePath + 1));
}

// What a failed call reports: the fault code lower-cased, a server's text read as UTF-8, a client's in
// the ANSI code page, no text for any other code, nothing at all without a fault string; a SOAP 1.2
// fault's code and reason; a SOAP 1.1 code under another prefix; a reply of another operation.
TEST_F(ReplyRulesTest, AFailedCallReportsTheFaultsCodeAndText)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    const std::string failed = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n";
    // Wraps the inner elements in a SOAP 1.1 fault. Its SOAP-ENV prefix has to be the one that
    // Envelope declares.
    const auto fault11 = [](const std::string& inner) {
        return AddinTestKit::StubHttpServer::Envelope("<SOAP-ENV:Fault>" + inner + "</SOAP-ENV:Fault>");
    };
    // logged is the part the log record must contain, not all of it. The soap:Server case is
    // logged as soap-env:server, so the prefix is mapped by its namespace and not copied.
    // env:Receiver becomes soap-env:receiver, which is neither server nor client, so its text
    // stays empty. The last case is a well-formed 200 reply that fails only because its response
    // element belongs to delPlan.
    const struct {
        const char* what;
        AddinTestKit::StubHttpServer::Reply reply;
        const char* logged;
    } cases[] = {
        {"a server fault",
         {failed, fault11("<faultcode>SOAP-ENV:Server</faultcode><faultstring>服务器出错</faultstring>")},
         "FaultCode:soap-env:server\r\nFaultStr:服务器出错\r\n"},
        {"a client fault in the ANSI code page",
         {failed, fault11("<faultcode>SOAP-ENV:Client</faultcode><faultstring>" + Gbk(L"参数错误") + "</faultstring>")},
         "FaultCode:soap-env:client\r\nFaultStr:参数错误\r\n"},
        {"another code: no text",
         {failed, fault11("<faultcode>SOAP-ENV:MustUnderstand</faultcode><faultstring>看不到</faultstring>")},
         "FaultCode:soap-env:mustunderstand\r\nFaultStr:\r\n"},
        {"no fault string: no code either",
         {failed, fault11("<faultcode>SOAP-ENV:Server</faultcode>")},
         "FaultCode:\r\nFaultStr:\r\n"},
        {"another prefix of the SOAP 1.1 envelope",
         {failed, fault11("<faultcode xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">soap:Server</faultcode>"
                          "<faultstring>忙</faultstring>")},
         "FaultCode:soap-env:server\r\nFaultStr:忙\r\n"},
        {"a SOAP 1.2 fault: its Code and Reason",
         {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
          "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
          "<env:Body><env:Fault><env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason>"
          "<env:Text xml:lang=\"zh\">服务忙</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>"},
         "FaultCode:soap-env:receiver\r\nFaultStr:\r\n"},
        {"the reply of another operation",
         {ok, AddinTestKit::StubHttpServer::Envelope(AddinTestKit::StubHttpServer::Response(kNs, "delPlan", ""))},
         "FaultCode:soap-env:client\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good call first stores plan 5, so the end of the loop can show that the fault did not
        // touch the list.
        Answer("getDeptPlans", "<return><planId>5</planId></return>");
        ASSERT_EQ(Run(kServGetDeptPlans), 1);
        m_stub.Push(c.reply);
        // Made after the good call and right before the failing one, and anew for each case, so
        // that one record is all that may be found.
        const AddinTestKit::FaultLog faults;
        EXPECT_EQ(Run(kServGetDeptPlans), 0);
        // Only records that go with this stub's address are taken.
        const auto records = faults.Since(m_stub.BaseUrl());
        ASSERT_EQ(records.size(), 1u);
        EXPECT_NE(records[0].find("Function:getDeptPlans\r\n"), std::string::npos) << records[0];
        EXPECT_NE(records[0].find(c.logged), std::string::npos) << records[0];
        // The failed call leaves the list of the one before.
        ASSERT_EQ(Plans().size(), 1u);
        EXPECT_EQ(Plans()[0].planId, 5);
    }
}

// Members are found by their local name in any namespace, the first of two taken; a stranger is skipped
// unless it is of the envelope's namespace; an entry may stand after the response, referred to by href;
// a SOAP 1.2 envelope is read like a SOAP 1.1 one.
TEST_F(ReplyRulesTest, MembersAreFoundByTheirLocalNameAndEntriesByTheirReference)
{
    // Writes the list as id:name; for each plan, so one comparison covers the count, the order and
    // both fields. An empty list gives an empty text.
    const auto plans = [this] {
        std::string text;
        for (const StPlanInfo& p : Plans()) text += std::to_string(p.planId) + ":" + os::text::ToUtf8(p.planName) + ";";
        return text;
    };
    // Only the opening tag. Each body closes it itself, which lets the href case place its entry
    // after the response element.
    const std::string response = std::string("<ns1:getDeptPlansResponse xmlns:ns1=\"") + kNs + "\">";
    // run is the expected result of the call and listed the list afterwards. Where run is 0,
    // listed is "9:;", the plan stored before the case. An empty number reads as 0 and spaces
    // around one are ignored, but letters after it or a space inside fail the call. 2147483648 is
    // one more than a signed 32-bit number can hold, and it fails too instead of wrapping round.
    const struct {
        const char* what;
        std::string body;
        int run;
        const char* listed;
    } cases[] = {
        {"a member in another namespace, one in the service's",
         response + "<return><x:planId xmlns:x=\"urn:x\">5</x:planId><ns1:planName>甲</ns1:planName></return>" +
             "</ns1:getDeptPlansResponse>",
         1, "5:甲;"},
        {"the entries and a member with the service's prefix",
         response + "<ns1:return><ns1:planName>乙</ns1:planName><planId>6</planId></ns1:return>" +
             "</ns1:getDeptPlansResponse>",
         1, "6:乙;"},
        {"a member given twice: the first",
         response + "<return><planName>甲</planName><planId>5</planId><planName>乙</planName></return>" +
             "</ns1:getDeptPlansResponse>",
         1, "5:甲;"},
        {"a stranger of the envelope's namespace fails the read",
         response + "<return><SOAP-ENV:newer>6</SOAP-ENV:newer><planId>5</planId></return>" +
             "</ns1:getDeptPlansResponse>",
         0, "9:;"},
        {"a number with spaces around", response + "<return><planId> 42 </planId></return></ns1:getDeptPlansResponse>",
         1, "42:;"},
        {"an empty number", response + "<return><planId></planId></return></ns1:getDeptPlansResponse>", 1, "0:;"},
        {"a number with letters after it",
         response + "<return><planId>42abc</planId></return></ns1:getDeptPlansResponse>", 0, "9:;"},
        {"a number with a space inside", response + "<return><planId>4 2</planId></return></ns1:getDeptPlansResponse>",
         0, "9:;"},
        {"one above the largest 32-bit number",
         response + "<return><planId>2147483648</planId></return></ns1:getDeptPlansResponse>", 0, "9:;"},
        {"an entry after the response, by its href",
         response + "<return href=\"#p1\"/></ns1:getDeptPlansResponse>" +
             "<entry id=\"p1\"><planName>丙</planName><planId>7</planId></entry>",
         1, "7:丙;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case uses the id 9 itself, so a 9 in the list afterwards proves that it was kept.
        Answer("getDeptPlans", "<return><planId>9</planId></return>");
        ASSERT_EQ(Run(kServGetDeptPlans), 1);
        // The body holds only what goes inside the envelope, so PushSoap is used here, while the
        // SOAP 1.2 reply below brings its own envelope.
        m_stub.PushSoap(c.body);
        EXPECT_EQ(Run(kServGetDeptPlans), c.run);
        EXPECT_EQ(plans(), c.listed);
    }
    m_stub.Push({"HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                 "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body>" +
                     response +
                     "<return><planId>8</planId></return></ns1:getDeptPlansResponse></env:Body></env:Envelope>"});
    ASSERT_EQ(Run(kServGetDeptPlans), 1);
    // The plan has no name in the reply, so nothing stands between the colon and the semicolon.
    EXPECT_EQ(plans(), "8:;");
}

}  // namespace
