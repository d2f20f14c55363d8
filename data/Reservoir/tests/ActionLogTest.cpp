// The operation log: the entry each add operation words, as a table over lookups of the test's
// own, and an entry added and read back through the operation-log add-in against PlatformServer.
#include <gtest/gtest.h>

#include <functional>

#include "ActionLog.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "ServerTestKit/StoreQuery.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"
#include "os/TextCodec.h"

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Unit models 71 (a civil budget) and 72 (a type the discipline table does not know); project 9.
class KnownSources : public IActionLogSources {
public:
    bool FindUnitModel(int nProxyId, int& nDeptId, CString& strModelType) override
    {
        if (nProxyId != 71 && nProxyId != 72) return false;
        nDeptId = nProxyId == 71 ? 3 : 4;
        strModelType = nProxyId == 71 ? L"SLYS" : L"SLSG";
        return true;
    }
    bool FindProcessedUnitProj(int nProxyId, CString& strName, CString& strProjType) override
    {
        if (nProxyId != 71 && nProxyId != 72) return false;
        strName = nProxyId == 71 ? L"一号楼" : L"二号楼";
        strProjType = nProxyId == 71 ? L"土建预算" : L"施工图预算";
        return true;
    }
    CString ModelTypeName(const CString& code) override
    {
        return code == L"SLYS" ? L"预算模型" : code == L"SLSG" ? L"施工模型" : L"";
    }
    CString AttrNickName(const CString& key) override { return key == L"CB" ? L"成本" : L""; }
    CString ProjectName(int nProjId) override { return nProjId == 9 ? L"总部大楼" : L""; }
    CString ProjFileName(int nProxyId) override { return nProxyId == 71 ? L"预算模型" : L""; }
};

// Keeps what would go to the server.
class CapturingLog : public CActionLog {
public:
    CapturingLog() { SetSources(std::make_shared<KnownSources>()); }
    std::vector<StOperLogInParam> sent;

protected:
    bool Send(const StOperLogInParam& entry) override
    {
        sent.push_back(entry);
        return true;
    }
};

StProjInfo Record(const wchar_t* type)
{
    StProjInfo record;
    record.projId = 9;  // a version of series 71
    record.proxyId = 71;
    record.deptId = 3;
    record.projName = L"总部大楼";
    record.projType = type;
    return record;
}

TEST(ActionLogTest, EachAddOperationWordsItsEntry)
{
    const struct {
        const char* what;
        std::function<bool(IActionLog&)> add;
        const wchar_t* func;  // null: nothing is sent
        int flag;
        const wchar_t* desc;
        Pairs pairs;
    } cases[] = {
        {"models by id, unknown ids left out",
         [](IActionLog& l) {
             return l.AddOperLogByProjList(L"对比分析", {71, 5, 72});
         },
         L"资源分析",
         1,
         L"对比分析",
         {{3, 71}, {4, 72}}},
        {"models none of which is known",
         [](IActionLog& l) {
             return l.AddOperLogByProjList(L"对比分析", {5, 6});
         },
         L"资源分析",
         1,
         L"对比分析",
         {}},
        {"pairs of the caller",
         [](IActionLog& l) {
             return l.AddOperLogByProjIds(L"汇总", {{3, 71}, {8, 80}});
         },
         L"资源分析",
         0,
         L"汇总",
         {{3, 71}, {8, 80}}},
        {"import under an attribute",
         [](IActionLog& l) { return l.AddOperLogByUnitProj(71, L"CB"); },
         L"数据导入",
         1,
         L"土建—一号楼(预算模型—成本)",
         {{3, 71}}},
        {"import into a model not in the cache",
         [](IActionLog& l) { return l.AddOperLogByUnitProj(5, L"CB"); },
         nullptr,
         0,
         nullptr,
         {}},
        {"model operated",
         [](IActionLog& l) { return l.AddOperLogByModel(71, true); },
         L"施工管理(操作)",
         1,
         L"土建—一号楼(预算模型)",
         {{3, 71}}},
        {"model viewed, type without a word",
         [](IActionLog& l) { return l.AddOperLogByModel(72, false); },
         L"施工管理(查看)",
         1,
         L"—二号楼(施工模型)",
         {{4, 72}}},
        {"model not in the cache", [](IActionLog& l) { return l.AddOperLogByModel(6, true); }, nullptr, 0, nullptr, {}},
        {"project",
         [](IActionLog& l) { return l.AddOperLogByProject(L"项目浏览", 7, 9); },
         L"项目浏览",
         7,
         L"总部大楼(项目)",
         {{9, -9}}},
        {"node of a civil project",
         [](IActionLog& l) { return l.AddOperLogByNode(L"打开", Record(L"土建预算")); },
         L"打开",
         1,
         L"土建—总部大楼(预算模型)",
         {{3, 9}}},
        {"node of a cost project",
         [](IActionLog& l) { return l.AddOperLogByNode(L"打开", Record(L"造价工程")); },
         L"打开",
         0,
         L"造价—总部大楼",
         {{3, 9}}},
        {"detail of a rebar budget",
         [](IActionLog& l) {
             return l.AddOperLogWithDetail(L"导出", {{3, 71}}, L"钢筋预算", L"导出报表");
         },
         L"导出",
         1,
         L"钢筋—导出报表",
         {{3, 71}}},
        {"detail of a cost project",
         [](IActionLog& l) { return l.AddOperLogWithDetail(L"导出", {}, L"造价工程", L"导出"); },
         L"导出",
         0,
         L"造价—导出",
         {}},
        {"detail of a project",
         [](IActionLog& l) { return l.AddOperLogByProjectDetail(9, L"改名", L"项目管理"); },
         L"项目管理",
         1,
         L"总部大楼(项目)—改名",
         {{9, -9}}},
        {"node detail of an installation project",
         [](IActionLog& l) { return l.AddOperLogByNodeDetail(L"编辑", Record(L"安装预算"), L"改属性"); },
         L"编辑",
         1,
         L"安装—总部大楼(预算模型—改属性)",
         {{3, 9}}},
        {"node detail of a cost project leaves the detail out",
         [](IActionLog& l) { return l.AddOperLogByNodeDetail(L"编辑", Record(L"造价工程"), L"改属性"); },
         L"编辑",
         0,
         L"造价—总部大楼",
         {{3, 9}}},
    };
    for (const auto& c : cases) {
        CapturingLog log;
        EXPECT_EQ(c.add(log), c.func != nullptr) << c.what;
        if (!c.func) {
            EXPECT_TRUE(log.sent.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(log.sent.size(), 1u) << c.what;
        const StOperLogInParam& entry = log.sent[0];
        EXPECT_EQ(entry.strFuncName, c.func) << c.what;
        EXPECT_EQ(entry.nOperType, c.flag) << c.what;
        EXPECT_EQ(entry.strOperDesc, c.desc) << c.what << ": " << os::text::ToUtf8(entry.strOperDesc);
        EXPECT_EQ(entry.vecDeptProj, c.pairs) << c.what;
        EXPECT_EQ(log.GetPageSize(), 50) << c.what;
    }
}

// Without the objects that hold the texts, only the entries the caller words go out.
TEST(ActionLogTest, WithoutSourcesOnlyEntriesWordedByTheCallerAreSent)
{
    CapturingLog log;
    log.SetSources(nullptr);
    EXPECT_FALSE(log.AddOperLogByProjList(L"对比", {71}));
    EXPECT_FALSE(log.AddOperLogByUnitProj(71, L"CB"));
    EXPECT_FALSE(log.AddOperLogByModel(71, true));
    EXPECT_FALSE(log.AddOperLogByProject(L"项目浏览", 1, 9));
    EXPECT_FALSE(log.AddOperLogByNode(L"打开", Record(L"土建预算")));
    EXPECT_FALSE(log.AddOperLogByProjectDetail(9, L"改名", L"项目管理"));
    EXPECT_FALSE(log.AddOperLogByNodeDetail(L"编辑", Record(L"造价工程"), L"改"));
    EXPECT_TRUE(log.sent.empty());
    EXPECT_TRUE(log.AddOperLogByProjIds(L"汇总", {{3, 71}}));
    EXPECT_TRUE(log.AddOperLogWithDetail(L"导出", {}, L"造价工程", L"导出"));
    EXPECT_EQ(log.sent.size(), 2u);
}

// As the client: the log's factory object, signed in, the add-in's group and the server's log.
TEST_F(SignInFixture, OperationLogEntryIsAddedAndReadBack)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    IActionLog* log = GetActionLog();
    ASSERT_NE(log, nullptr);
    const std::string row = ServerTestKit::QueryStore(
        s_server->DbPath(),
        "SELECT s.department_id, s.id FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id "
        "WHERE e.code = '1001' ORDER BY s.id LIMIT 1");
    const int dept = std::atoi(row.c_str()), series = std::atoi(row.c_str() + row.find('|') + 1);
    ASSERT_GT(series, 0) << row;

    EXPECT_TRUE(log->AddOperLogWithDetail(L"模型浏览", {{dept, series}}, L"土建预算", L"回读校验"));
    // The server refuses a department of no enterprise of the user's.
    EXPECT_FALSE(log->AddOperLogWithDetail(L"模型浏览", {{999999, series}}, L"土建预算", L"回读校验"));

    StOperLogPage page;
    ASSERT_TRUE(log->GetOperLog({{L"keyfilter", 0, {L"回读校验"}}}, 1, page));
    ASSERT_EQ(page.vecLogs.size(), 1u);
    EXPECT_EQ(page.nPageCount, 1);
    EXPECT_EQ(page.vecLogs[0].strFuncDesc, L"模型浏览");
    EXPECT_EQ(page.vecLogs[0].strOperDesc, L"土建—回读校验");
    EXPECT_EQ(page.vecLogs[0].strUserName, L"admin");

    // The page asked for goes out with 50 entries a page, whatever page came before.
    {
        TestKit::LoopbackHttpServer relay(s_server->Port());
        PointAt(relay.Port());
        ASSERT_TRUE(log->GetOperLog({}, 2, page));
        ASSERT_EQ(relay.RequestCount(), 1u);
        EXPECT_NE(TestKit::LoopbackHttpServer::BodyOf(relay.LastRequest())
                      .find("<nCurPage>2</nCurPage><nCountPerPage>50</nCountPerPage>"),
                  std::string::npos);
    }
    EXPECT_EQ(log->GetPageSize(), 50);
    // A call that fails answers false.
    TestKit::LoopbackHttpServer stub;
    PointAt(stub.Port());
    EXPECT_FALSE(log->GetOperLog({}, 1, page));
    EXPECT_FALSE(log->AddOperLogWithDetail(L"模型浏览", {{dept, series}}, L"土建预算", L"回读校验"));
}

// The registry's log words its entries from what the initial load brought (the unit models, the
// processed unit projects, the nick names, the project cache), and the server takes each kind of entry.
TEST_F(SignInFixture, TheRegistryLogWordsEntriesFromTheLoadedDataAndTheServerTakesThem)
{
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    const int dept = Department("工程部");
    // The civil budget model of the department's first civil unit, and the cost series.
    const int model =
        IdOf("SELECT m.proxy_id FROM unit_model m JOIN sl_item i ON i.id = m.unit_id WHERE m.department_id = " +
             std::to_string(dept) + " AND m.code = 'SLYS' AND i.name = '土建预算' ORDER BY m.id LIMIT 1");
    const int costModel = IdOf("SELECT proxy_id FROM unit_model WHERE department_id = " + std::to_string(dept) +
                               " AND code = 'ZJMX' ORDER BY id LIMIT 1");
    const ProjectRecord* unit = GetProjMngObj()->FindProcessedUnitProj(model);
    const ProjectRecord* cost = GetProjMngObj()->FindProcessedUnitProj(costModel);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(cost, nullptr);
    ASSERT_EQ(unit->ProjType, L"土建预算");
    ASSERT_EQ(cost->ProjType, L"造价工程");
    const auto record = [](const ProjectRecord& p) {
        StProjInfo info;
        info.projId = p.ProjId;
        info.proxyId = p.ProxyId;
        info.deptId = p.DeptId;
        info.projName = p.ProjName;
        info.projType = p.ProjType;
        return info;
    };
    const CString name = unit->ProjName;
    const int version = unit->ProjId;
    const std::string lastBefore = One("SELECT COALESCE(MAX(id), 0) FROM oper_log");

    IActionLog* log = GetActionLog();
    const struct {
        const char* what;
        bool added;
        const wchar_t* func;
        int flag;
        CString desc;
        Pairs pairs;
    } cases[] = {
        {"models by id",
         log->AddOperLogByProjList(L"对比分析", {model, 999999}),
         L"资源分析",
         1,
         L"对比分析",
         {{dept, model}}},
        {"pairs of the caller",
         log->AddOperLogByProjIds(L"汇总分析", {{dept, model}}),
         L"资源分析",
         0,
         L"汇总分析",
         {{dept, model}}},
        {"import under an attribute",
         log->AddOperLogByUnitProj(model, L"JSDW"),
         L"数据导入",
         1,
         L"土建—" + name + L"(预算模型—业主)",
         {{dept, model}}},
        {"model operated",
         log->AddOperLogByModel(model, true),
         L"施工管理(操作)",
         1,
         L"土建—" + name + L"(预算模型)",
         {{dept, model}}},
        {"project",
         log->AddOperLogByProject(L"项目浏览", 1, version),
         L"项目浏览",
         1,
         name + L"(项目)",
         {{version, -version}}},
        {"node of a civil project",
         log->AddOperLogByNode(L"打开工程", record(*unit)),
         L"打开工程",
         1,
         L"土建—" + name + L"(预算模型)",
         {{dept, version}}},
        {"detail",
         log->AddOperLogWithDetail(L"导出", {{dept, model}}, L"钢筋预算", L"导出报表"),
         L"导出",
         1,
         L"钢筋—导出报表",
         {{dept, model}}},
        {"detail of a project",
         log->AddOperLogByProjectDetail(version, L"改名", L"项目管理"),
         L"项目管理",
         1,
         name + L"(项目)—改名",
         {{version, -version}}},
        {"node detail of a cost project",
         log->AddOperLogByNodeDetail(L"编辑", record(*cost), L"改属性"),
         L"编辑",
         0,
         L"造价—" + cost->ProjName,
         {{dept, cost->ProjId}}},
    };
    // The server's rows after the ones before, in order: function, flag, description, then the pairs.
    const std::string rows =
        One("SELECT function, oper_type, description FROM oper_log WHERE id > " + lastBefore + " ORDER BY id");
    const std::string pairs =
        One("SELECT d.dept_id, d.proxy_id FROM oper_log_dept d JOIN oper_log l ON l.id = d.log_id WHERE l.id > " +
            lastBefore + " ORDER BY l.id, d.seq");
    std::string expectRows, expectPairs;
    for (const auto& c : cases) {
        EXPECT_TRUE(c.added) << c.what;
        if (!expectRows.empty()) expectRows += ";";
        expectRows +=
            os::text::ToUtf8(c.func) + "|" + std::to_string(c.flag) + "|" + os::text::ToUtf8(c.desc.GetString());
        for (const auto& [a, b] : c.pairs) {
            if (!expectPairs.empty()) expectPairs += ";";
            expectPairs += std::to_string(a) + "|" + std::to_string(b);
        }
    }
    EXPECT_EQ(rows, expectRows);
    EXPECT_EQ(pairs, expectPairs);
}

}  // namespace
