/*
 * Runs the client's project cache against a server with demo data and checks what the cache holds,
 * what it asks for and what it tells the main window. The fixture tests sign in through a relay
 * that counts requests and plays scripted answers; many then load the cache, change it by an
 * upload or a removal and read it back through the lookups. Ids come from queries on the server's
 * store, so few are fixed. Cached records are lent out as plain pointers, so tests copy the values
 * they need before a change that may replace them.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Reservoir/ILocalStoreData.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

// The project cache against the demo data: the server's project half through the project, common
// and cockpit add-ins, with a recording relay in front of the server.
namespace {

// Joins the cost and the other projects, which together are taken as the whole cache. The pointers
// are borrowed: nothing here deletes them, and the list should be fetched again after a change.
std::vector<ProjectRecord*> AllCached()
{
    std::vector<ProjectRecord*> cost, other;
    GetProjFileDataObj()->GetCostProjects(cost);
    GetProjFileDataObj()->GetNonCostProjects(other);
    cost.insert(cost.end(), other.begin(), other.end());
    return cost;
}

// The versions of enterprise 1001, where admin signs in.
const std::string kOf1001 =
    " AND serial_id IN (SELECT s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
    "WHERE e.code = '1001')";

// The first value of the first row of a store query, as a number.
int QueryInt(const std::string& db, const std::string& sql)
{
    // A row comes back as text such as "12|name;", and atoi stops at the first character that is
    // no digit. A text without leading digits gives 0, which is why tests assert that an id is
    // above 0 before using it.
    return std::atoi(ServerTestKit::QueryStore(db, sql).c_str());
}

}  // namespace

// Puts a relay between client and server and collects the change messages meant for the main
// window. A scripted answer set on the relay takes the place of the server's; other requests go
// through to it.
class ProjectCacheFixture : public SignInFixture {
protected:
    void SetUp() override
    {
        // The order matters: the base set-up comes first, the relay needs the server's port, and
        // the client has to point at the relay before the sign-in, or requests would pass it by.
        SignInFixture::SetUp();
        m_relay = std::make_unique<TestKit::LoopbackHttpServer>(s_server->Port());
        PointAt(m_relay->Port());
        ASSERT_EQ(SignIn(m_user, m_password, m_enterprise), kLoginSuccess);
        // Receives the change lists and frees them, as the main window does; a failed call's notice of a
        // server out of reach is none of them.
        TKVX_TOOLBOX::SetMainWindowNotifier([this](unsigned message, uintptr_t wParam, intptr_t lParam) {
            // A failed call may send this notice through the same channel. It carries no list, so
            // it has to be sorted out before wParam is taken for a pointer.
            if (message == TKVX_TOOLBOX::kMsgSoapSignOut && lParam == TKVX_TOOLBOX::kSignOutNoConnection) return;
            ASSERT_EQ(message, WM_PROJECTS_CHANGED);
            ASSERT_EQ(lParam, 0);
            // wParam carries the address of a list on the heap, and whoever receives the message
            // owns it. The content is copied before the delete, so m_changes never points into
            // freed memory.
            auto* list = reinterpret_cast<std::vector<ProjChangeItem>*>(wParam);
            m_changes.push_back(*list);
            delete list;
        });
    }

    // The initial loading reloads the cache.
    void LoadCache() { TavrelQX_RESERVOIR::GetRefreshObserver()->RefreshAll(); }

    static const std::string& Db() { return s_server->DbPath(); }
    // A processed civil-works series of the demo data.
    static int ProcessedCivilSeries()
    {
        return QueryInt(Db(),
                        "SELECT serial_id FROM project WHERE process_status = '处理成功' AND removed = 0 "
                        "AND serial_id IN (SELECT id FROM project_serial WHERE kind = '土建预算') LIMIT 1");
    }

    // SetUp reads these three, so a fixture that signs in as somebody else has to set them in its
    // constructor.
    std::wstring m_user = L"admin";
    std::wstring m_password = L"admin123";
    std::wstring m_enterprise = L"1001";
    std::unique_ptr<TestKit::LoopbackHttpServer> m_relay;
    // One entry per message, each with the whole list of that message; its size is therefore the
    // number of notices sent.
    std::vector<std::vector<ProjChangeItem>> m_changes;
};

// A project list without projects: the relay answers the page with none (every demo department has
// projects, and a user without departments ends the load before the projects).
class EmptyProjectListFixture : public ProjectCacheFixture {};

TEST_F(EmptyProjectListFixture, NoProjectsSkipTheThreeDRecordsAndStillLoadTheOperations)
{
    // The page is a valid answer: it names one page and holds no project. The load succeeds with
    // nothing in it, which is another case than a failed one.
    m_relay->PushFor(
        "getProInfoOfUserDept",
        {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:ns1=\"http://projectService.webservice.platform/\"><SOAP-ENV:Body><ns1:getProInfoOfUserDeptResponse>"
         "<return><pageCount>1</pageCount></return></ns1:getProInfoOfUserDeptResponse></SOAP-ENV:Body>"
         "</SOAP-ENV:Envelope>"});
    LoadCache();
    EXPECT_EQ(CountRequests(*m_relay, "getProInfoOfUserDept"), 1);
    // Without projects there is nothing to ask 3-D records for, but the load goes on to the
    // operations.
    EXPECT_EQ(CountRequests(*m_relay, "getProj3DFileRec_SL"), 0);
    EXPECT_EQ(CountRequests(*m_relay, "getCurOperateInfo"), 1);
    EXPECT_TRUE(AllCached().empty());
}

// The demo data, with series added up to 450 that admin sees.
class ProjectPagingFixture : public ProjectCacheFixture {};

TEST_F(ProjectPagingFixture, FourHundredFiftySeriesArriveInThreePagesAndRevitIsNotCached)
{
    // Only the latest version of a series counts, and only when it is not removed. The text ends
    // inside its WHERE clause, so further conditions can be added with AND, as the Revit queries
    // below do.
    const std::string visible =
        "FROM project p JOIN project_serial s ON s.id = p.serial_id JOIN enterprise e "
        "ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 AND p.id = s.latest_id";
    const int seeded = QueryInt(Db(), "SELECT COUNT(*) " + visible);
    ASSERT_GT(seeded, 0);
    // Series are only added here, never taken away, so the demo data must not hold more than 450
    // already.
    ASSERT_LE(seeded, 450);
    std::string error;
    // With 30 series seeded, n runs from 1 to 420. The recursion yields its first row in any case,
    // so with 450 seeded it would still add one series; hence the condition.
    if (seeded < 450) {
        ASSERT_TRUE(ServerTestKit::ExecStore(
            Db(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(450 - seeded) +
                ") INSERT INTO project_serial (enterprise_id, department_id, name, kind) SELECT e.id, "
                "(SELECT MIN(d.id) FROM department d WHERE d.enterprise_id = e.id), '加页' || i, "
                "'土建预算' FROM n, enterprise e WHERE e.code = '1001';"
                "INSERT INTO project (serial_id, name, create_date, upload_date) SELECT id, name, 1704067200, "
                "1704070800 "
                "FROM project_serial WHERE name LIKE '加页%';",
            &error))
            << error;
    }
    // Neither insert sets latest_id, yet the count depends on it. This confirms that the added
    // versions became the latest of their series before the client loads them.
    ASSERT_EQ(QueryInt(Db(), "SELECT COUNT(*) " + visible), 450);
    const int revit = QueryInt(Db(), "SELECT COUNT(*) " + visible + " AND s.kind = 'Revit'");
    ASSERT_GT(revit, 0);

    LoadCache();

    // 450 series at 200 to a page make three pages of 200, 200 and 50.
    EXPECT_EQ(CountRequests(*m_relay, "getProInfoOfUserDept"), 3);
    for (const char* page : {"<page>1</page>", "<page>2</page>", "<page>3</page>"})
        EXPECT_EQ(CountRequests(*m_relay, page), 1) << page;
    EXPECT_EQ(CountRequests(*m_relay, "<pageSize>200</pageSize>"), 3);
    // The 3-D records are asked for once for the whole load, not once per page.
    EXPECT_EQ(CountRequests(*m_relay, "getProj3DFileRec_SL"), 1);
    EXPECT_EQ(CountRequests(*m_relay, "getCurOperateInfo"), 1);
    const std::vector<ProjectRecord*> cached = AllCached();
    // The pages bring the Revit series along, as the 450 include them; they are left out when the
    // cache is filled.
    EXPECT_EQ(static_cast<int>(cached.size()), 450 - revit);
    for (const ProjectRecord* record : cached) EXPECT_NE(record->ProjType, L"Revit") << record->ProjId;
    const int revitSerial = QueryInt(Db(), "SELECT s.id " + visible + " AND s.kind = 'Revit' LIMIT 1");
    EXPECT_EQ(GetProjMngObj()->FindProjBySerial(revitSerial), nullptr);
}

// A failed second page fails the whole reload: its log line, and none of the first page's versions (nor
// those cached before) in the cache; the 3-D records and the projects in processing are not asked for.
TEST_F(ProjectPagingFixture, AFailedSecondPageLogsAndLeavesTheCacheEmpty)
{
    // A filled cache comes first; otherwise an empty one at the end would not show that the failed
    // reload dropped the earlier records.
    LoadCache();
    ASSERT_FALSE(AllCached().empty());
    // The counts so far are kept, because the first load has already made these requests; only the
    // difference tells what the failed reload did.
    const int logged = LogCount(L"获取工程信息失败！");
    const int threeD = CountRequests(*m_relay, "getProj3DFileRec_SL");
    const int operations = CountRequests(*m_relay, "getCurOperateInfo");
    // The script is matched by the page element in the request. The first page promises two pages
    // and brings version 777001, which would be found in the cache if a partial load were kept.
    m_relay->PushFor("<page>1</page>",
                     SoapAnswer("projectService",
                                "<ns1:getProInfoOfUserDeptResponse><return><pageCount>2</pageCount><proList>"
                                "<projId>777001</projId><projname>第一页</projname><projtype>土建预算</projtype>"
                                "<proxyId>777001</proxyId></proList></return></ns1:getProInfoOfUserDeptResponse>"));
    m_relay->PushFor("<page>2</page>", SoapFailure());
    EXPECT_EQ(TavrelQX_RESERVOIR::GetRefreshObserver()->RefreshAll(), 0);
    // At least one request, as the number of tries for a failed page is not laid down here.
    EXPECT_GE(CountRequests(*m_relay, "<page>2</page>"), 1);
    EXPECT_EQ(LogCount(L"获取工程信息失败！"), logged + 1);
    EXPECT_TRUE(AllCached().empty());
    EXPECT_EQ(GetProjMngObj()->FindProjBySerial(777001), nullptr);
    EXPECT_EQ(CountRequests(*m_relay, "getProj3DFileRec_SL"), threeD);
    EXPECT_EQ(CountRequests(*m_relay, "getCurOperateInfo"), operations);
}

TEST_F(ProjectCacheFixture, CostProjectsCarryTheNickNameOfTheirAttributeAndEmptyWithoutOne)
{
    // One cost series gets an attribute with a nick name; the others keep "ZJMD", which has none.
    const int serial = QueryInt(Db(), "SELECT MIN(id) FROM project_serial WHERE kind = '造价工程'");
    // Written to the store before the load, since the cache takes the attribute over from the
    // server's answer.
    ASSERT_TRUE(ServerTestKit::ExecStore(
        Db(), "UPDATE project_serial SET projattr = 'JSDW' WHERE id = " + std::to_string(serial)));
    LoadCache();
    std::vector<ProjectRecord*> cost;
    ASSERT_TRUE(GetProjFileDataObj()->GetCostProjects(cost));
    ASSERT_GT(cost.size(), 1u);
    for (const ProjectRecord* record : cost) {
        EXPECT_EQ(record->ProjType, L"造价工程");
        // Only the altered series shows 业主. The others have an attribute without a nick name and
        // must be empty, not filled with the code.
        EXPECT_EQ(record->AttrNickName, record->ProxyId == serial ? L"业主" : L"") << record->ProxyId;
    }
    std::vector<ProjectRecord*> other;
    ASSERT_TRUE(GetProjFileDataObj()->GetNonCostProjects(other));
    for (const ProjectRecord* record : other) EXPECT_NE(record->ProjType, L"造价工程");
}

TEST_F(ProjectCacheFixture, ProcessedUnitProjectNeedsTheDoneTextAndFlag8)
{
    LoadCache();
    const int processed =
        QueryInt(Db(), "SELECT serial_id FROM project WHERE process_status = '处理成功' AND removed = 0 LIMIT 1");
    // The lookup takes a series id, not a version id.
    const ProjectRecord* found = GetProjMngObj()->FindProcessedUnitProj(processed);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ProcessStatus, L"处理成功");
    EXPECT_TRUE(found->Status & ProjectRecord::kStatusProcessed);
    const int running =
        QueryInt(Db(), "SELECT serial_id FROM project WHERE process_status <> '处理成功' AND removed = 0 LIMIT 1");
    // The series is in the cache, so the null in the next check comes from its state and not from
    // a missing record.
    EXPECT_NE(GetProjMngObj()->FindProjBySerial(running), nullptr);
    EXPECT_EQ(GetProjMngObj()->FindProcessedUnitProj(running), nullptr);
    EXPECT_EQ(GetProjMngObj()->FindProcessedUnitProj(987654), nullptr);

    // A processed version without the flag, as an upload reports it before the server marks it.
    auto record = std::make_unique<ProjectRecord>();
    // Ids far from the demo data's, so the record starts a series of its own and replaces nothing.
    record->ProjId = 987001;
    record->ProxyId = 987000;
    record->ProcessStatus = L"处理成功";
    // Status 1 lacks the processed flag while the text says done: each of the two signs alone must
    // not be enough.
    record->Status = 1;
    // release hands the record over to the cache, so the test must not delete it or use the
    // pointer again. The answer 1 means that it was taken.
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(record.release()), 1);
    ASSERT_NE(GetProjMngObj()->FindProjById(987001), nullptr);
    EXPECT_EQ(GetProjMngObj()->FindProcessedUnitProj(987000), nullptr);
}

TEST_F(ProjectCacheFixture, UpdateOfAKnownVersionChangesOnlyStatusAndUploadDate)
{
    LoadCache();
    const std::vector<ProjectRecord*> cached = AllCached();
    ASSERT_FALSE(cached.empty());
    ProjectRecord* known = cached.front();
    // A copy, because the update changes the cached record in place and the old values would be
    // lost for the comparison.
    const ProjectRecord before = *known;

    auto update = std::make_unique<ProjectRecord>(before);
    // Flipping one bit gives a different status whatever it was: 8 becomes 12, 12 becomes 8.
    update->Status = before.Status ^ 4;
    update->UploadDate = L"2030-01-02 03:04:05";
    update->ProjName = L"另一个名字";
    update->Md5 = L"changed";
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(update.release()), 1);

    // The lookup gives the same pointer as before, so the cached record was altered and not
    // exchanged; pointers held elsewhere stay usable.
    EXPECT_EQ(GetProjMngObj()->FindProjById(before.ProjId), known);
    EXPECT_EQ(known->Status, before.Status ^ 4);
    EXPECT_EQ(known->UploadDate, L"2030-01-02 03:04:05");
    EXPECT_EQ(known->ProjName, before.ProjName);
    EXPECT_EQ(known->Md5, before.Md5);
    EXPECT_EQ(AllCached().size(), cached.size());
    // An update of a known version sends no change list, as no version came or went.
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(GetLocalStoreDataObj()->UpdateProject(nullptr), 0);
}

TEST_F(ProjectCacheFixture, NewVersionOfAProcessedSeriesReplacesTheOldAndTellsTheMainWindow)
{
    LoadCache();
    const int serial = ProcessedCivilSeries();
    ProjectRecord* old = GetProjMngObj()->FindProjBySerial(serial);
    ASSERT_NE(old, nullptr);
    // Kept as a number, since the record behind the pointer leaves the cache with the update and
    // must not be read afterwards.
    const int oldId = old->ProjId;
    const size_t count = AllCached().size();

    // A copy with a new ProjId and the old ProxyId is a new version of the same series.
    auto upload = std::make_unique<ProjectRecord>(*old);
    upload->ProjId = 988001;
    upload->ProcessStatus = L"";
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(upload.release()), 1);

    EXPECT_EQ(GetProjMngObj()->FindProjById(oldId), nullptr);
    ASSERT_NE(GetProjMngObj()->FindProjById(988001), nullptr);
    EXPECT_EQ(GetProjMngObj()->FindProjBySerial(serial)->ProjId, 988001);
    // One version went and one came, so the size is unchanged: the cache holds a single version of
    // the series.
    EXPECT_EQ(AllCached().size(), count);
    ASSERT_EQ(m_changes.size(), 1u);
    ASSERT_EQ(m_changes[0].size(), 1u);
    EXPECT_EQ(m_changes[0][0].Kind, 1);
    // The message names the version that left, together with its series; the new version is not in
    // the list and has to be looked up.
    EXPECT_EQ(m_changes[0][0].ProjId, oldId);
    EXPECT_EQ(m_changes[0][0].ProxyId, serial);
    EXPECT_EQ(m_changes[0][0].ProjType, L"土建预算");
}

// An uploaded version stands in the cache unprocessed; once the server reports it processed it is the
// series' processed version (the cockpit, the import and the analyses find it), a digest of no cached
// version of the series changing nothing.
TEST_F(ProjectCacheFixture, AnUploadedVersionIsTheSeriesProcessedOneOnceTheServerProcessedIt)
{
    LoadCache();
    const int serial = ProcessedCivilSeries();
    ProjectRecord* old = GetProjMngObj()->FindProjBySerial(serial);
    ASSERT_NE(old, nullptr);
    auto upload = std::make_unique<ProjectRecord>(*old);
    upload->ProjId = 988101;
    upload->Md5 = L"uploaded-digest";
    upload->ProcessStatus = L"";
    // The copy came from a processed version, so both signs have to be reset, the text above and
    // the flag here.
    upload->Status = 1;
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(upload.release()), 1);
    // The old processed version is out of the cache, and the uploaded one does not count yet, so
    // the series has none for the time being.
    EXPECT_EQ(GetProjMngObj()->FindProcessedUnitProj(serial), nullptr);

    // Series and digest must both fit. A wrong digest in the right series gives 0, and so does the
    // right digest in a wrong series.
    EXPECT_EQ(GetLocalStoreDataObj()->VersionProcessed(serial, L"another-digest"), 0);
    EXPECT_EQ(GetLocalStoreDataObj()->VersionProcessed(serial + 100000, L"uploaded-digest"), 0);
    EXPECT_EQ(GetProjMngObj()->FindProcessedUnitProj(serial), nullptr);

    EXPECT_EQ(GetLocalStoreDataObj()->VersionProcessed(serial, L"uploaded-digest"), 1);
    const ProjectRecord* processed = GetProjMngObj()->FindProcessedUnitProj(serial);
    ASSERT_NE(processed, nullptr);
    EXPECT_EQ(processed->ProjId, 988101);
    EXPECT_EQ(processed->ProcessStatus, L"处理成功");
    // The flag is added to the status the upload had; bit 1 stays set.
    EXPECT_EQ(processed->Status, 1 | ProjectRecord::kStatusProcessed);
}

// Removing the newest version of a three-version series leaves the version before it, whether the
// series' history was fetched before the removal (it still lists the removed version) or after it.
TEST_F(ProjectCacheFixture, RemovalPutsBackTheNewestVersionLeftAndNeverTheRemovedOne)
{
    LoadCache();
    // Both rounds run on the same data. The first one leaves its series with two versions, so the
    // query for series with exactly three picks another one in the second round.
    for (bool historyFirst : {false, true}) {
        SCOPED_TRACE(historyFirst ? "history cached first" : "history fetched after the removal");
        const std::string series =
            "(SELECT serial_id FROM project WHERE removed = 0 GROUP BY serial_id HAVING COUNT(*) = 3 "
            "ORDER BY serial_id LIMIT 1)";
        const int serial = QueryInt(Db(), "SELECT " + series);
        ASSERT_GT(serial, 0);
        const int newest =
            QueryInt(Db(), "SELECT MAX(id) FROM project WHERE removed = 0 AND serial_id = " + std::to_string(serial));
        const int previous =
            QueryInt(Db(), "SELECT MAX(id) FROM project WHERE removed = 0 AND serial_id = " + std::to_string(serial) +
                               " AND id < " + std::to_string(newest));
        // The cache has to hold the newest version at the start, or the removal would have nothing
        // to replace.
        ASSERT_EQ(GetProjMngObj()->FindProjBySerial(serial)->ProjId, newest);
        // The fetched history stays cached and still lists the version about to be removed. Taking
        // its newest entry unchecked would bring the removed version back.
        if (historyFirst) {
            std::vector<ProjectRecord*> history;
            ASSERT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, history, 0));
            ASSERT_EQ(history.size(), 3u);
        }
        // Drops the message of the round before, so the count of one below is this removal's own.
        m_changes.clear();

        ASSERT_EQ(GetLocalStoreDataObj()->RemoveLocalProjects({newest}, false), 1);

        EXPECT_EQ(GetProjMngObj()->FindProjById(newest), nullptr);
        const ProjectRecord* left = GetProjMngObj()->FindProjBySerial(serial);
        ASSERT_NE(left, nullptr);
        // The version before it takes its place, so the series does not vanish from the cache
        // while versions are left.
        EXPECT_EQ(left->ProjId, previous);
        ASSERT_EQ(m_changes.size(), 1u);
        ASSERT_EQ(m_changes[0].size(), 1u);
        EXPECT_EQ(m_changes[0][0].ProjId, newest);
        EXPECT_EQ(m_changes[0][0].ProxyId, serial);
        // The server only marks the version as removed and keeps its row, so the mark can be read
        // afterwards.
        EXPECT_EQ(QueryInt(Db(), "SELECT removed FROM project WHERE id = " + std::to_string(newest)), 1);
        EXPECT_EQ(QueryInt(Db(), "SELECT removed FROM project WHERE id = " + std::to_string(previous)), 0);
    }
}

TEST_F(ProjectCacheFixture, RemovalSendsTheIdsJoinedWithHashesAndAFailureShowsTheBox)
{
    LoadCache();
    const size_t count = AllCached().size();
    // The server refuses: a SOAP fault without a message of the service's own.
    m_relay->Push(
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml; charset=utf-8\r\n",
         "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>x</faultstring>"
         "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
    // Boxes shown before this point would spoil the count at the end.
    m_boxes.clear();
    // The ids need not exist: the scripted fault answers this request, whatever it asks for.
    EXPECT_EQ(GetLocalStoreDataObj()->RemoveLocalProjects({5, 7}, false), 0);
    const std::string request = m_relay->LastRequest();
    EXPECT_NE(request.find("batMovePro"), std::string::npos);
    // Each id is followed by a hash, the last one too: 5 and 7 give "5#7#".
    EXPECT_NE(request.find("<ids>5#7#</ids>"), std::string::npos) << request;
    EXPECT_NE(request.find("<verMark>1</verMark>"), std::string::npos);
    EXPECT_NE(request.find("<proType>1</proType>"), std::string::npos);
    EXPECT_EQ(std::count(m_boxes.begin(), m_boxes.end(), CString(L"工程删除失败!")), 1);
    // The cache is changed only after the server agreed. A refusal leaves the records in place and
    // sends no change list.
    EXPECT_EQ(AllCached().size(), count);
    EXPECT_TRUE(m_changes.empty());
}

// An older version: the server has it, the cache keeps only the newest of each series.
TEST_F(ProjectCacheFixture, AVersionTheCacheDoesNotHoldGoesToTheServerWithoutChangeOrReplacement)
{
    LoadCache();
    // Takes the second highest of the enterprise's series with three versions. The history tests
    // below skip none and two, so the tests don't pick the same series.
    const int serial =
        QueryInt(Db(), "SELECT serial_id FROM project WHERE removed = 0" + kOf1001 +
                           " GROUP BY serial_id HAVING COUNT(*) = 3 ORDER BY serial_id DESC LIMIT 1 OFFSET 1");
    const int oldest = QueryInt(Db(), "SELECT MIN(id) FROM project WHERE serial_id = " + std::to_string(serial));
    // Makes sure that the version is not cached; otherwise this would be the removal of the newest
    // version again.
    ASSERT_EQ(GetProjMngObj()->FindProjById(oldest), nullptr);
    const ProjectRecord* newest = GetProjMngObj()->FindProjBySerial(serial);
    ASSERT_NE(newest, nullptr);
    const size_t count = AllCached().size();

    EXPECT_EQ(GetLocalStoreDataObj()->RemoveLocalProjects({oldest}, true), 1);

    EXPECT_NE(m_relay->LastRequest().find("<ids>" + std::to_string(oldest) + "#</ids>"), std::string::npos);
    // The server did remove it, although the client had no record of it to look up.
    EXPECT_EQ(QueryInt(Db(), "SELECT removed FROM project WHERE id = " + std::to_string(oldest)), 1);
    EXPECT_TRUE(m_changes.empty());
    EXPECT_EQ(AllCached().size(), count);
    // The very same record as before: nothing was replaced, since the version in the cache was not
    // the one removed.
    EXPECT_EQ(GetProjMngObj()->FindProjBySerial(serial), newest);
}

TEST_F(ProjectCacheFixture, ChangeListIsFreedHereWhenNoWindowTakesIt)
{
    LoadCache();
    // An empty function takes the receiver away. Nobody takes the list over then, so freeing it
    // falls to the code that made it.
    TKVX_TOOLBOX::SetMainWindowNotifier({});
    const int serial =
        QueryInt(Db(), "SELECT serial_id FROM project WHERE process_status = '处理成功' AND removed = 0" + kOf1001 +
                           " AND serial_id IN (SELECT id FROM project_serial WHERE kind = '安装预算') "
                           "ORDER BY serial_id DESC LIMIT 1");
    ProjectRecord* old = GetProjMngObj()->FindProjBySerial(serial);
    ASSERT_NE(old, nullptr);
    auto upload = std::make_unique<ProjectRecord>(*old);
    // A new version of a cached series, the case that makes a change list.
    upload->ProjId = 989001;
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(upload.release()), 1);
    EXPECT_NE(GetProjMngObj()->FindProjById(989001), nullptr);
}

TEST_F(ProjectCacheFixture, ExtractStatusWithAnEmptyListStillAsksTheServer)
{
    std::vector<ExtractStatusItem> answer;
    EXPECT_TRUE(GetProjFileDataObj()->GetExtractStatus({}, answer));
    // An empty question is still sent; the client does not answer it by itself.
    EXPECT_EQ(CountRequests(*m_relay, "getProjectExtractStatus"), 1);
    EXPECT_TRUE(answer.empty());

    const std::string row =
        ServerTestKit::QueryStore(Db(),
                                  "SELECT serial_id, md5 FROM project WHERE process_status = '处理成功' "
                                  "AND removed = 0 LIMIT 1");
    const int serial = std::atoi(row.c_str());
    // The row reads as the series, a bar, the digest and a semicolon. Taking 32 characters after
    // the bar, the length of an MD5 in hex, leaves the semicolon out.
    const std::string md5 = row.substr(row.find('|') + 1, 32);
    ASSERT_TRUE(
        GetProjFileDataObj()->GetExtractStatus({{serial, CString(std::wstring(md5.begin(), md5.end())), L""}}, answer));
    ASSERT_EQ(answer.size(), 1u);
    // The answer is tied to the question by the series id, and ProjRes carries the state text as
    // the store has it.
    EXPECT_EQ(answer[0].ProxyProjId, serial);
    EXPECT_EQ(answer[0].ProjRes, L"处理成功");
}

TEST_F(ProjectCacheFixture, HistoryIsFetchedOnceUnlessRefreshed)
{
    // No cache load comes before this: the history is fetched for a series by itself.
    const int serial = QueryInt(Db(), "SELECT serial_id FROM project WHERE removed = 0" + kOf1001 +
                                          " GROUP BY serial_id HAVING COUNT(*) = 3 ORDER BY serial_id DESC LIMIT 1");
    std::vector<ProjectRecord*> first, second, third;
    ASSERT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, first, 0));
    ASSERT_EQ(first.size(), 3u);
    ASSERT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, second, 0));
    // The same pointers, not just equal records: the second call hands out what the first one
    // cached.
    EXPECT_EQ(second, first);
    EXPECT_EQ(CountRequests(*m_relay, "getHistoryProject"), 1);
    // The last argument 1 asks the server even though the history is cached. After it only the
    // third list is read, as the refresh may have replaced the earlier records.
    ASSERT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, third, 1));
    EXPECT_EQ(third.size(), 3u);
    EXPECT_EQ(CountRequests(*m_relay, "getHistoryProject"), 2);
}

// A failed fetch, also a refreshing one, caches nothing: the next call asks the server again.
TEST_F(ProjectCacheFixture, FailedHistoryFetchIsNotCachedAsAnEmptyHistory)
{
    const int serial =
        QueryInt(Db(), "SELECT serial_id FROM project WHERE removed = 0" + kOf1001 +
                           " GROUP BY serial_id HAVING COUNT(*) = 3 ORDER BY serial_id DESC LIMIT 1 OFFSET 2");
    std::vector<ProjectRecord*> history;
    // A successful fetch first, so there is a cached history that the failing refresh could
    // wrongly leave empty.
    ASSERT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, history, 0));
    ASSERT_EQ(history.size(), 3u);
    // Answers the next request, whatever it is, so nothing may be asked between this line and the
    // refresh.
    m_relay->Push({"HTTP/1.1 503 Service Unavailable\r\n", ""});
    history.clear();
    EXPECT_FALSE(GetProjFileDataObj()->GetHistoryProject(serial, history, 1));
    EXPECT_TRUE(history.empty());
    // Taken after the failure, because the failed fetch has been counted too.
    const int asked = CountRequests(*m_relay, "getHistoryProject");
    // The last argument is 0, yet the server is asked: the failed refresh has also dropped the
    // history cached before it.
    EXPECT_TRUE(GetProjFileDataObj()->GetHistoryProject(serial, history, 0));
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(CountRequests(*m_relay, "getHistoryProject"), asked + 1);
}

TEST_F(ProjectCacheFixture, ProjectsInProcessingAndTheirStates)
{
    // The load also fetches the projects in processing, which the operation check below relies on.
    LoadCache();
    const int running =
        QueryInt(Db(), "SELECT id FROM project WHERE process_status = '处理中' AND removed = 0" + kOf1001 + " LIMIT 1");
    const int done = QueryInt(
        Db(), "SELECT id FROM project WHERE process_status = '处理成功' AND removed = 0" + kOf1001 + " LIMIT 1");
    ASSERT_GT(running, 0);
    EXPECT_TRUE(GetProjFileDataObj()->IsInOperation(running));
    EXPECT_FALSE(GetProjFileDataObj()->IsInOperation(done));

    // Starts with two entries of its own. The size of 2 afterwards shows that the answer replaces
    // them; adding to them would give 4.
    std::vector<StProjStateInfo> states(2);
    ASSERT_TRUE(GetProjMngObj()->GetProjStatus({running, done}, states));
    ASSERT_EQ(states.size(), 2u);
    // The states stand in the order of the ids asked for.
    EXPECT_EQ(states[0].projId, running);
    EXPECT_EQ(states[1].projId, done);
}

// The property module over the demo attributes: the built-in "SLMD" first, then JSDW, SGDW, JLDW, XMDZ.
TEST_F(ProjectCacheFixture, PropertyModuleNamesPositionsAndValues)
{
    IPropertyModule* props = GetPropertyModule();
    // There is no cache load in this test, so the names have to be available to the first lookup
    // after the clearing.
    props->ClearAttrs();
    EXPECT_EQ(props->GetAttrNickName(L"SLMD"), L"模型");
    EXPECT_EQ(props->GetAttrNickName(L"JSDW"), L"业主");
    EXPECT_EQ(props->GetAttrNickName(L"SGDW"), L"施工单位");  // no nick name: the attribute's name
    // An unknown code gives an empty text, the same as an unknown name gives in the other
    // direction.
    EXPECT_EQ(props->GetAttrNickName(L"NONE"), L"");
    EXPECT_EQ(props->GetAttrName(L"业主"), L"JSDW");
    EXPECT_EQ(props->GetAttrName(L"没有"), L"");
    // The lists show a property without a nick name by its name, which leads back to its code.
    std::vector<CString> shown;
    props->GetAttrNames2(shown);
    // An attribute without a nick name must not leave an empty line in the list.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), CString()), 0);
    EXPECT_NE(std::find(shown.begin(), shown.end(), CString(L"施工单位")), shown.end());
    EXPECT_EQ(props->GetAttrName(L"施工单位"), L"SGDW");
    std::vector<CString> codes;
    props->GetAttrNames(codes);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], L"SLMD");
    const int* pos = props->GetAttrMap(L"SLMD");
    ASSERT_NE(pos, nullptr);
    // Positions count from 1. The result is a pointer, so an unknown code is null and can't be
    // mistaken for a position.
    EXPECT_EQ(*pos, 1);
    EXPECT_EQ(props->GetAttrMap(L"NONE"), nullptr);

    // A key that was never set gives 1, not 0, so a stored 0 is a different answer from a missing
    // one.
    EXPECT_EQ(props->FindAttrValue(L"never set"), 1);
    props->CopyAttrMap({{L"a", 0}, {L"b", 5}});
    EXPECT_EQ(props->FindAttrValue(L"a"), 0);
    EXPECT_EQ(props->FindAttrValue(L"b"), 5);

    std::vector<AttrNickNameRecord*> names;
    ASSERT_TRUE(GetProjMngObj()->LoadProjAttrNickNames(names));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0]->ProjAttr, L"SLMD");
    EXPECT_EQ(names[0]->AttrConfig, 1);
}

// The message of the last deletion stays for GetAttrTitle, a refusal's as well as a success's.
TEST_F(ProjectCacheFixture, AttributeDeletionKeepsTheServerMessage)
{
    // The condition 1 = 1 is there because the enterprise filter begins with AND and needs
    // something before it.
    const std::string row = ServerTestKit::QueryStore(
        Db(), "SELECT serial_id, attribute FROM proj_data_type WHERE 1 = 1" + kOf1001 + " LIMIT 1");
    ASSERT_NE(row.find('|'), std::string::npos) << row;
    const int serial = std::atoi(row.c_str());
    // Cuts out the text between the bar and the semicolon: in "12|JSDW;" they stand at 2 and 7, so
    // 7 - 2 - 1 = 4 characters are taken.
    const std::string attr = row.substr(row.find('|') + 1, row.find(';') - row.find('|') - 1);
    const CString code(std::wstring(attr.begin(), attr.end()));
    IPropertyModule* props = GetPropertyModule();

    // The refusal comes first and removes nothing, so the deletion that follows still has its row,
    // and the second message must replace the first.
    EXPECT_FALSE(props->DeleteProjectAttr(serial, L"土建预算", {L"NOSUCH"}));
    EXPECT_EQ(props->GetAttrTitle(), L"属性不存在: NOSUCH");
    EXPECT_TRUE(props->DeleteProjectAttr(serial, L"土建预算", {code}));
    EXPECT_EQ(props->GetAttrTitle(), L"删除成功");
    EXPECT_EQ(ServerTestKit::QueryStore(Db(), "SELECT COUNT(*) FROM proj_data_type WHERE serial_id = " +
                                                  std::to_string(serial) + " AND attribute = '" + attr + "'"),
              "0;");
}

// A code the server also names: the nick name comes from the later record, the position from the first.
TEST_F(ProjectCacheFixture, AttributeCodeListedTwiceTakesTheLastNameAndTheFirstPosition)
{
    ASSERT_TRUE(
        ServerTestKit::ExecStore(Db(),
                                 "INSERT INTO project_attr (enterprise_id, attr, attr_name, nick_name, attr_config) "
                                 "SELECT id, 'SLMD', '模型二', '第二模型', 1 FROM enterprise WHERE code = '1001'"));
    // The added row reaches the client only with a new load.
    LoadCache();
    IPropertyModule* props = GetPropertyModule();
    EXPECT_EQ(props->GetAttrNickName(L"SLMD"), L"第二模型");
    // The way back from the shown name follows the later record too, so both directions agree.
    EXPECT_EQ(props->GetAttrName(L"第二模型"), L"SLMD");
    const int* pos = props->GetAttrMap(L"SLMD");
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(*pos, 1);
    // Takes the row out and loads again, so tests that run later in the same process find the
    // built-in name 模型 and not this one.
    ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "DELETE FROM project_attr WHERE attr = 'SLMD'"));
    LoadCache();
}

// A plain test without the fixture: the objects are there without a server or a sign-in.
TEST(ProjectObjects, TwoInterfacesOfOneProjectManagerAndExtensionsAlwaysSupported)
{
    IProjMng* mng = GetProjMngObj();
    IProjMngExt* ext = GetProjMngExtInterface();
    ASSERT_NE(mng, nullptr);
    // The two interfaces may lie at different addresses within one object, so the cast from one to
    // the other is what shows that they belong together.
    EXPECT_EQ(dynamic_cast<IProjMngExt*>(mng), ext);
    EXPECT_EQ(GetProjMngObj(), mng);
    // The numbers are arbitrary, a negative one among them, and the answer is still true.
    EXPECT_TRUE(ext->IsExtSupported(0, -1, 7, 99));
    // Repeated calls give the same object, so what one caller puts into it is there for the next.
    EXPECT_EQ(GetLocalStoreDataObj(), GetLocalStoreDataObj());
    EXPECT_NE(GetProjFileDataObj(), nullptr);
}
