// The operation-log add-in against a PlatformServer with the demo data (125 entries of 1001: 101 of
// kind 1 on 工程部, department 1; 24 of kind 0 on 预算部; one every 250000 s from 2024-01-01 00:00 UTC; each
// description "土建—<series name>(<function>)").
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "AddinTestKit/ServerFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcOpLog/OpLogServices.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

class OpLogServerTest : public AddinTestKit::ServerFixture<OpLogServerTest> {
protected:
    OpLogServerTest() : ServerFixture(L"svcoplog-server-test", false) {}
    static void SetUpTestSuite()
    {
        setenv("TZ", "CST-8", 1);
        tzset();
        ServerFixture::SetUpTestSuite();
    }
    // Page `page` of 50 of what the filters select; the page count in `pages`. Run's result.
    static int Query(const std::vector<StOperLogFilter>& filters, int page, std::vector<StOperLogItem>& items,
                     int& pages)
    {
        auto* in = In<IWSInGetOperLog>(kServGetOperLog);
        in->SetVDimFilter(filters);
        in->SetCurPage(page);
        in->SetCountPerPage(50);
        const int run = Run(kServGetOperLog);
        auto* out = Out<IWSOutGetOperLog>(kServGetOperLog);
        out->SetPageSize(50);
        pages = out->GetPageCount();
        out->GetLogs(items);
        return run;
    }
};

TEST_F(OpLogServerTest, TheSeededLogIsPagedAndFiltered)
{
    ASSERT_TRUE(SignInAdmin());
    std::vector<StOperLogItem> items;
    int pages = 0;
    ASSERT_EQ(Query({{L"opertype", 1, {L"1"}}, {L"deptid", 1, {L"1"}}, {L"", 0, {L"ignored"}}}, 3, items, pages), 1);
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(items.size(), 1u);
    // Newest first: the last page holds the oldest entry.
    EXPECT_EQ(items[0].strDateTime, L"2024-01-01 08:00:00");
    EXPECT_EQ(items[0].strUserName, L"admin");
    EXPECT_EQ(items[0].strFuncDesc, L"资源分析");

    ASSERT_EQ(Query({{L"funcfilter", 1, {L"资源分析"}}}, 1, items, pages), 1);
    EXPECT_EQ(items.size(), 32u);
    // The window's search sends one text as both filters: a user, a function and a series name each
    // find entries, and the text search still ANDs with the others.
    std::string row = ServerTestKit::QueryStore(
        Server()->DbPath(), "SELECT name FROM project_serial WHERE department_id = 1 ORDER BY id LIMIT 1");
    ASSERT_FALSE(row.empty());
    const CString series = os::text::FromUtf8(row.substr(0, row.size() - 1));
    const struct {
        CString text;
        bool some;  // false: none
    } searches[] = {{L"张工", true}, {L"资源分析", true}, {series, true}, {L"nobody", false}};
    for (const auto& search : searches) {
        ASSERT_EQ(Query({{L"funcfilter", 1, {search.text}}, {L"keyfilter", 1, {search.text}}}, 1, items, pages), 1);
        EXPECT_EQ(!items.empty(), search.some) << os::text::ToUtf8(search.text);
        for (const StOperLogItem& item : items)
            EXPECT_TRUE(item.strUserName == search.text || item.strFuncDesc.find(search.text) != std::wstring::npos ||
                        item.strOperDesc.find(search.text) != std::wstring::npos)
                << os::text::ToUtf8(item.strOperDesc);
    }
    ASSERT_EQ(Query({{L"opertype", 1, {L"0"}}}, 1, items, pages), 1);
    EXPECT_EQ(items.size(), 24u);
    ASSERT_EQ(
        Query({{L"opertype", 1, {L"0"}}, {L"funcfilter", 1, {L"张工"}}, {L"keyfilter", 1, {L"张工"}}}, 1, items, pages),
        1);
    EXPECT_EQ(items.size(), 12u);
    // Local dates, both inclusive: 2024-01-01 08:00 and 2024-01-04 05:26.
    ASSERT_EQ(Query({{L"timefilter", 2, {L"2024-01-01", L"2024-01-04"}}}, 1, items, pages), 1);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].strUserName, L"张工");
    // Wildcards are plain text.
    ASSERT_EQ(Query({{L"keyfilter", 1, {L"%"}}}, 1, items, pages), 1);
    EXPECT_TRUE(items.empty());

    m_boxes.clear();
    EXPECT_EQ(Query({{L"nosuch", 1, {L"1"}}}, 1, items, pages), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(OpLogServerTest, AnEntryWithTwoDepartmentsComesBack)
{
    ASSERT_TRUE(SignIn(L"张工", L"zhang123", L"1001"));
    IWebServ* serv = GetServiceCore()->GetWebServGrp(kServGrpAddOperLog)->GetServ(L"数据导入");
    StOperLogInParam entry;
    entry.vecDeptProj = {{1, 1}, {2, 6}};
    entry.strFuncName = L"数据导入";
    entry.nOperType = 3;
    entry.strOperDesc = L"导入 50%_完成";
    dynamic_cast<IWSInAddOperLog*>(serv->GetInput())->SetLogInfo(entry);
    ASSERT_EQ(serv->Run(), 1);
    EXPECT_TRUE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult());

    // A department of another enterprise: false, nothing stored.
    entry.vecDeptProj = {{3, 1}};
    entry.nOperType = 4;
    dynamic_cast<IWSInAddOperLog*>(serv->GetInput())->SetLogInfo(entry);
    ASSERT_EQ(serv->Run(), 1);
    EXPECT_FALSE(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult());

    // An entry about a project names its version twice, (version id, minus the version id); one
    // about a unit project's record names the department and the version. Versions of the caller's
    // enterprise are taken, another enterprise's are not.
    const auto versionOf = [](const std::string& enterprise) {
        return std::stoi(
            ServerTestKit::QueryStore(Server()->DbPath(),
                                      "SELECT p.id FROM project p JOIN project_serial s ON s.id = p.serial_id "
                                      "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '" +
                                          enterprise + "' ORDER BY p.id LIMIT 1"));
    };
    const int own = versionOf("1001"), foreign = versionOf("1002");
    const struct {
        std::vector<std::pair<int, int>> pairs;
        bool taken;
    } entries[] = {{{{own, -own}}, true}, {{{1, own}}, true}, {{{foreign, -foreign}}, false}, {{{1, foreign}}, false}};
    for (const auto& e : entries) {
        entry.vecDeptProj = e.pairs;
        entry.nOperType = 5;
        entry.strOperDesc = L"工程(项目)";
        dynamic_cast<IWSInAddOperLog*>(serv->GetInput())->SetLogInfo(entry);
        ASSERT_EQ(serv->Run(), 1);
        EXPECT_EQ(dynamic_cast<IWSOutAddOperLog*>(serv->GetOutput())->GetResult(), e.taken)
            << e.pairs[0].first << "," << e.pairs[0].second;
    }

    ASSERT_TRUE(SignInAdmin());
    std::vector<StOperLogItem> items;
    int pages = 0;
    ASSERT_EQ(Query({{L"opertype", 1, {L"5"}}}, 1, items, pages), 1);
    EXPECT_EQ(items.size(), 2u);
    ASSERT_EQ(Query({{L"keyfilter", 1, {L"50%_"}}}, 1, items, pages), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].strUserName, L"张工");
    EXPECT_EQ(items[0].strOperDesc, L"导入 50%_完成");
    ASSERT_EQ(Query({{L"proxyid", 1, {L"6"}}, {L"deptid", 1, {L"2"}}, {L"opertype", 1, {L"3"}}}, 1, items, pages), 1);
    EXPECT_EQ(items.size(), 1u);
    // "-N" is a project's pair (N, -N), not series N.
    ASSERT_EQ(
        Query({{L"proxyid", 1, {L"-" + CString(std::to_wstring(own))}}, {L"opertype", 1, {L"5"}}}, 1, items, pages), 1);
    EXPECT_EQ(items.size(), 1u);
    ASSERT_EQ(Query({{L"proxyid", 1, {L"-6"}}, {L"opertype", 1, {L"3"}}}, 1, items, pages), 1);
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(Query({{L"opertype", 1, {L"4"}}}, 1, items, pages), 1);
    EXPECT_TRUE(items.empty());
}

TEST_F(OpLogServerTest, TheQueryNeedsTheLogRight)
{
    ASSERT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
    std::vector<StOperLogItem> items;
    int pages = 0;
    EXPECT_EQ(Query({}, 1, items, pages), 0);
}

}  // namespace
