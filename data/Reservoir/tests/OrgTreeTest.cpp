// The organisation trees as admin (1001, 工程部) on the demo data: both modes under the kind limits,
// a department's tree again with its items fetched anew, and the department proxy projects.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "Reservoir/ILocalStoreData.h"
#include "Reservoir/IProjFileData.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ISLBDDXMng.h"
#include "SignInFixture.h"
#include "TestKit/LoopbackHttp.h"

namespace {

using TavrelQX_Tree::BaseNode;
using TavrelQX_Tree::NodeInfo;
using TavrelQX_Tree::NodeTree;

// One entry of a flattened tree. The node is borrowed: tests read it after the temporary tree
// handle passed to Walk is gone, so they rely on the nodes outliving that handle.
struct Shown {
    int depth;
    NodeInfo* node;
    int parent;  // index of the parent's entry, -1 for the root
};

// Appends the tree in preorder, so a parent's entry comes before those of its children. A root
// with children A and B, where A has a child A1, gives root, A, A1, B with parents -1, 0, 1, 0.
void Walk(const NodeTree& tree, int depth, int parent, std::vector<Shown>& out)
{
    out.push_back({depth, dynamic_cast<NodeInfo*>(tree->GetNode()), parent});
    // Taken before the recursion, which makes the list grow. An index stays valid when push_back
    // moves the entries, a pointer or reference to the entry would not.
    const int self = static_cast<int>(out.size()) - 1;
    for (auto it = tree->CreateIterator(); it->HasNext();) Walk(it->Next(), depth + 1, self, out);
}

// An empty tree handle gives an empty list, so a caller's check for empty nodes also covers a call
// that returned no tree.
std::vector<Shown> Walk(const NodeTree& tree)
{
    std::vector<Shown> out;
    if (tree) Walk(tree, 0, -1, out);
    return out;
}

// Tells which kinds occur, not how often or where; duplicates collapse in the set.
std::set<int> Kinds(const std::vector<Shown>& nodes)
{
    std::set<int> kinds;
    for (const Shown& s : nodes) kinds.insert(s.node->nType);
    return kinds;
}

class OrgTreeTest : public SignInFixture {
protected:
    // The trees are cleared last, so that a test starts with none shown. A failed assertion here
    // leaves only this function; a derived SetUp has to check for it before going on.
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        m_trees = GetProjTreeDataObj();
        m_trees->ClearTrees();
    }

    TavrelQX_Tree::IProjTreeData* m_trees = nullptr;
};

TEST_F(OrgTreeTest, BothModesStopAtTheKindLimitButTheCostTreeBelowADepartmentIsWhole)
{
    // Kinds 1, 2 and 3 occur in both modes; below them mode 2 continues with 5 to 8, mode 1 with
    // 16, 17, 18 and 43. Mode 1 with limit 8 still shows 43, because the limit does not cut what
    // lies below a department, while limit 3 stops at the departments. Limit 0 gives the
    // departments alone in mode 2 but the whole tree in mode 1.
    const std::set<int> org = {1, 2, 3};
    const std::set<int> items = {1, 2, 3, 5, 6, 7, 8};
    const std::set<int> cost = {1, 2, 3, 16, 17, 18, 43};
    const struct {
        int mode, limit;
        std::set<int> kinds;
    } cases[] = {
        {2, 0, org},  {2, 2, {1, 2}}, {2, 3, org}, {2, 8, items}, {2, 9, items},
        {1, 0, cost}, {1, 2, {1, 2}}, {1, 3, org}, {1, 8, cost},  {1, 9, cost},
    };
    for (const auto& c : cases) {
        const auto nodes = Walk(m_trees->GetOrgTree(c.mode, c.limit));
        EXPECT_EQ(Kinds(nodes), c.kinds) << "mode " << c.mode << " limit " << c.limit;
        ASSERT_FALSE(nodes.empty());
        EXPECT_EQ(nodes[0].node->strName, L"演示建设集团有限公司");
        EXPECT_EQ(nodes[0].node->strKey, L"1_" + nodes[0].node->strId);
    }
    // Modes 0 and 3 lie just outside the two that exist and give an empty handle, even with the
    // widest limit used above.
    EXPECT_FALSE(m_trees->GetOrgTree(0, 9));
    EXPECT_FALSE(m_trees->GetOrgTree(3, 9));
}

TEST_F(OrgTreeTest, TheCostTreeShowsUnitProjectsWithTheirDisciplineParts)
{
    const auto nodes = Walk(m_trees->GetOrgTree(1, 9));
    // The model types below each model entry, by the entry's index.
    std::map<int, std::vector<CString>> parts;
    std::set<CString> all;
    for (const Shown& s : nodes) {
        const NodeInfo& n = *s.node;
        if (n.nType == 17 || n.nType == 18) {
            EXPECT_FALSE(n.strExtra.IsEmpty());
            // The 2 is the length of the separator: for the extra text BC the name has to end in
            // the four characters --BC.
            EXPECT_EQ(n.strName.Right(n.strExtra.GetLength() + 2), L"--" + n.strExtra);
        }
        if (n.nType != 43) continue;
        const NodeInfo& entry = *nodes[s.parent].node;
        EXPECT_EQ(entry.nType, 18);
        EXPECT_EQ(n.strParentKey, entry.strKey);
        EXPECT_EQ(n.strOwner, entry.strId);
        // The same part name occurs below several entries, so the key adds the entry's id to tell
        // them apart.
        EXPECT_EQ(n.strKey, n.strName + L"@" + entry.strId);
        // Grouped by the parent's index and added in walk order, so each list keeps the order in
        // which the tree shows the parts.
        parts[s.parent].push_back(n.strName);
        all.insert(n.strName);
    }
    EXPECT_EQ(all, (std::set<CString>{L"土建", L"钢筋", L"安装"}));
    const std::vector<CString> order = {L"土建", L"钢筋", L"安装", L"其他"};
    // Compares the positions of neighbours in the order list. The strict comparison also rejects a
    // part shown twice below one entry. A name missing from the list would have failed the set
    // check above.
    for (const auto& entry : parts)
        for (size_t i = 1; i < entry.second.size(); ++i)
            EXPECT_LT(std::find(order.begin(), order.end(), entry.second[i - 1]),
                      std::find(order.begin(), order.end(), entry.second[i]));
}

TEST_F(OrgTreeTest, ASecondCallGivesTheSameNodesAndADepartmentTreeIsRebuiltFromTheServer)
{
    const auto first = Walk(m_trees->GetOrgTree(2, 8));
    const auto second = Walk(m_trees->GetOrgTree(2, 8));
    ASSERT_EQ(first.size(), second.size());
    // Compares addresses, not contents: the second call has to give the very same node objects,
    // not equal copies.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].node, second[i].node) << i;

    const int dept = Department("工程部");
    // An unknown department gives no tree, and neither does a known one in mode 1: the tree of a
    // single department exists only in mode 2.
    EXPECT_FALSE(m_trees->GetOrgTreeById(2, 999999));
    EXPECT_FALSE(m_trees->GetOrgTreeById(1, dept));
    const auto again = Walk(m_trees->GetOrgTreeById(2, dept));
    const auto twice = Walk(m_trees->GetOrgTreeById(2, dept));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].node->strId, CString(std::to_wstring(dept)));
    ASSERT_EQ(again.size(), twice.size());
    // The department's own node is the same object in both calls; for what lies below it, only the
    // number of nodes is compared.
    EXPECT_EQ(again[0].node, twice[0].node);
    std::set<int> below;
    for (const Shown& s : again) below.insert(s.node->nType);
    // The department is the root here, so kinds 1 and 2 from above it must not appear.
    EXPECT_EQ(below, (std::set<int>{3, 5, 6, 7, 8}));
    for (const Shown& s : again)
        EXPECT_TRUE(s.node->nType != 8 || !s.node->strName.IsEmpty()) << s.node->strOwner.GetString();
}

TEST_F(OrgTreeTest, ProxyProjectsHangBelowTheirUnitsInModelOrder)
{
    const int dept = Department("工程部");
    // The result is dropped; the call is made for the state it leaves in the tree object before
    // the proxy projects are asked for.
    m_trees->GetOrgTree(2, 8);
    const auto nodes = Walk(m_trees->GetDeptProxyProjects(dept));
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].node->nType, 3);
    int leaves = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].node->nType != 8) continue;
        ++leaves;
        // The root is of kind 3, so a node of kind 8 has an entry before it. If that entry is of
        // kind 8 too, the two are neighbours in the walk and their order counts; a node of another
        // kind in between starts a new run.
        const NodeInfo& prev = *nodes[i - 1].node;
        if (prev.nType == 8) {
            // Asks that the later model does not belong before the earlier one, which lets two
            // models of equal rank stand side by side.
            EXPECT_FALSE(TavrelQX_RESERVOIR::SLModelBefore(nodes[i].node->strOwner, prev.strOwner));
        }
    }
    // Without this the loop would pass on a tree that holds no proxy project at all.
    EXPECT_GT(leaves, 0);
}

// Proxy projects that cannot be loaded give no tree at all, whatever the department.
TEST_F(OrgTreeTest, ProxyProjectsThatCannotBeLoadedGiveNoTree)
{
    // The relay passes calls on to the real server unless an answer is scripted for them. Sign-in
    // and loading are repeated because the client now talks to another address.
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    const int dept = Department("工程部");
    m_trees->GetOrgTree(2, 8);
    // The scripted failure serves one call only, which is why the second load below reaches the
    // real server and succeeds.
    relay.PushFor("getDeptAllProxyProj",
                  {"HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n", "down"});
    EXPECT_EQ(m_trees->GetDeptProxyProjects(dept), nullptr);
    // The next load is answered again.
    EXPECT_NE(m_trees->GetDeptProxyProjects(dept), nullptr);
}

// What the project objects ask of the organisation data, the items and the trees.
class ProjNeighboursTest : public OrgTreeTest {
protected:
    void SetUp() override
    {
        OrgTreeTest::SetUp();
        // An assertion that fails in the base SetUp returns only from there; without this check
        // the queries below would run without a signed-in user and loaded data.
        if (HasFatalFailure()) return;
        m_dept = Department("工程部");
        const std::string d = std::to_string(m_dept);
        // The first civil unit with both its models.
        m_unit = IdOf("SELECT unit_id FROM unit_model WHERE department_id = " + d +
                      " GROUP BY unit_id HAVING COUNT(*) = 2 "
                      "ORDER BY unit_id LIMIT 1");
        m_single = IdOf("SELECT parent_id FROM sl_item WHERE id = " + std::to_string(m_unit));
        m_civil =
            IdOf("SELECT proxy_id FROM unit_model WHERE unit_id = " + std::to_string(m_unit) + " AND code = 'SLYS'");
        m_cost =
            IdOf("SELECT proxy_id FROM unit_model WHERE unit_id = " + std::to_string(m_unit) + " AND code = 'ZJMX'");
        // The tests compare against these ids, so a demo store lacking either model has to stop
        // here and not show up as odd mismatches later.
        ASSERT_GT(m_civil, 0);
        ASSERT_GT(m_cost, 0);
    }

    static std::vector<int> Sorted(std::vector<int> ids)
    {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Reads ids separated by semicolons; the one added at the end closes the last id. For 12;15;
    // the loop takes 12 at position 0 and 15 at position 3, then finds no further semicolon at 6
    // and ends. An empty result leaves just the semicolon, where end equals at, and gives an empty
    // list.
    static std::vector<int> Ids(const std::string& sql)
    {
        std::vector<int> ids;
        const std::string rows = One(sql) + ";";
        for (size_t at = 0, end; (end = rows.find(';', at)) != std::string::npos && end > at; at = end + 1)
            ids.push_back(std::atoi(rows.c_str() + at));
        return ids;
    }

    // m_single is the parent item of m_unit; m_civil and m_cost are the proxy ids of that unit's
    // SLYS and ZJMX models.
    int m_dept = 0, m_unit = 0, m_single = 0, m_civil = 0, m_cost = 0;
};

TEST_F(ProjNeighboursTest, NamesOfDepartmentsAndModelKinds)
{
    const struct {
        int dept;
        const wchar_t* name;
    } depts[] = {{m_dept, L"工程部"}, {999999, L""}};
    for (const auto& c : depts) {
        // Starts out filled, so the case of the unknown department proves that the call empties
        // the text and does not merely leave it alone.
        std::wstring name = L"x";
        GetProjFileDataObj()->GetDeptNameText(name, c.dept);
        EXPECT_EQ(name, c.name) << c.dept;
    }
    const struct {
        int proxy;
        const wchar_t* name;
    } models[] = {{m_civil, L"预算模型"}, {m_cost, L"造价模型"}, {999999, L""}};
    for (const auto& c : models) {
        CString name = L"x";
        GetProjFileDataObj()->GetModelKindName(name, c.proxy);
        EXPECT_EQ(name, c.name) << c.proxy;
    }
}

TEST_F(ProjNeighboursTest, UnitModelsBelowAnItemAndTheProcessedOnesOfAUnit)
{
    // Every model of the single item's units; the civil unit's in model order (cost model first).
    std::vector<int> ids;
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, m_single, ids);
    // Both sides are sorted because the query names no order; the order within the unit is checked
    // separately below.
    EXPECT_EQ(Sorted(ids),
              Sorted(Ids("SELECT m.proxy_id FROM unit_model m JOIN sl_item u ON u.id = m.unit_id WHERE u.parent_id = " +
                         std::to_string(m_single))));
    const auto civil = std::find(ids.begin(), ids.end(), m_civil);
    // Makes sure that an element exists in front of the civil model before civil - 1 is read.
    ASSERT_NE(civil, ids.begin());
    EXPECT_EQ(*(civil - 1), m_cost);
    // From the department's top items down through sections and single items; the list is appended to.
    std::vector<int> all;
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, -1, all);
    EXPECT_EQ(Sorted(all),
              Sorted(Ids("SELECT proxy_id FROM unit_model WHERE department_id = " + std::to_string(m_dept))));
    const size_t once = all.size();
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, -1, all);
    EXPECT_EQ(all.size(), 2 * once);
    // The 7 is a marker: it has to survive, since the call appends to the list and finds nothing
    // to add.
    ids = {7};
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, m_unit, ids);  // a unit has no items below it
    EXPECT_EQ(ids, std::vector<int>{7});

    // Unlike CollectUnitModelIds, this call replaces the list, so the marker has to vanish. An
    // unknown unit still counts as success and leaves the list empty.
    std::vector<int> processed = {7};
    EXPECT_TRUE(GetProjMngExtInterface()->GetProcessedUnitProjs(m_unit, processed));
    EXPECT_EQ(processed, (std::vector<int>{m_cost, m_civil}));
    EXPECT_TRUE(GetProjMngExtInterface()->GetProcessedUnitProjs(999999, processed));
    EXPECT_TRUE(processed.empty());
}

TEST_F(ProjNeighboursTest, AnItemThatNamesItselfOrAnItemAboveAsItsParentEndsTheWalk)
{
    const int section = IdOf("SELECT parent_id FROM sl_item WHERE id = " + std::to_string(m_single));
    ASSERT_GT(section, 0);  // the demo's single items lie in bid sections
    // The expected answer, taken from the undamaged items before the relay replaces them.
    std::vector<int> belowSingle;
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, m_single, belowSingle);
    ASSERT_FALSE(belowSingle.empty());

    // Our server sends only the items it reaches from the top, so the items come from a relay in front
    // of it that answers the item list itself, as another server might.
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    ASSERT_EQ(Oper()->LoadInitialData(), 1);
    m_trees->ClearTrees();
    m_trees->GetOrgTree(2, 8);
    auto item = [&](int id, int parent, int type) {
        auto n = [](int v) { return std::to_string(v); };
        return "<return><NDeptID>" + n(m_dept) + "</NDeptID><NNodeID>" + n(id) +
               "</NNodeID><NNodeSort>1</NNodeSort>"
               "<NNodeType>" +
               n(type) + "</NNodeType><NParID>" + n(parent) + "</NParID></return>";
    };
    // Each case closes a loop. In the second, the walk goes from the section to the single item
    // and meets the section again as its child; it has to stop there, having taken the single
    // item's models once.
    const struct {
        const char* what;
        std::string items;  // the units stay as the data layer has them
        int start;
    } cases[] = {
        {"an item its own parent", item(section, -1, 1) + item(m_single, m_single, 2), m_single},
        {"a section below its own single item", item(section, m_single, 1) + item(m_single, section, 2), section},
        {"a single item below its own section", item(section, m_single, 1) + item(m_single, section, 2), m_single},
    };
    for (const auto& c : cases) {
        // Scripted anew in each round, since the rebuild that follows uses up the answer.
        relay.PushFor(
            "getSLBDDXInfo",
            {"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:ns1=\"http://orgService.webservice.platform/\"><SOAP-ENV:Body><ns1:getSLBDDXInfoResponse>" +
                 c.items + "</ns1:getSLBDDXInfoResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>"});
        ASSERT_TRUE(m_trees->GetOrgTreeById(2, m_dept)) << c.what;  // takes the department's items anew
        std::vector<int> ids;
        GetProjFileDataObj()->CollectUnitModelIds(m_dept, c.start, ids);
        // Compared unsorted, so an id collected twice on the way round the loop fails as well as a
        // missing one.
        EXPECT_EQ(ids, belowSingle) << c.what;
    }
}

// A bid section whose single item has no unit below gives no model; a model whose kind code the table
// of kinds lacks has no kind name, beside one of a known kind from the same answer.
TEST_F(ProjNeighboursTest, NoUnitsBelowGiveNoModelsAndAnUnknownKindCodeNoKindName)
{
    const std::string d = std::to_string(m_dept);
    std::string error;
    // The section 990001 hangs at the top (-1) and the single item 990002 below it, with no unit.
    // The rows have to be in the store before LoadInitialData reads the items.
    ASSERT_TRUE(
        ServerTestKit::ExecStore(s_server->DbPath(),
                                 "INSERT INTO sl_item (id, department_id, parent_id, type, name) VALUES (990001, " + d +
                                     ", -1, 1, '空标段'), (990002, " + d + ", 990001, 2, '空单项')",
                                 &error))
        << error;
    TestKit::LoopbackHttpServer relay(s_server->Port());
    PointAt(relay.Port());
    ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
    auto model = [&](int proxy, const char* code) {
        return "<return><NDeptID>" + d + "</NDeptID><NProxyID>" + std::to_string(proxy) + "</NProxyID><NUnitID>" +
               std::to_string(m_unit) + "</NUnitID><SModelCode>" + code + "</SModelCode></return>";
    };
    // Takes the place of the server's model list for the load below, so both proxy ids are known
    // to the client from this answer alone. They share unit and department and differ only in the
    // kind code.
    relay.PushFor("getSLUnitModelList",
                  SoapAnswer("orgService", "<ns1:getSLUnitModelListResponse>" + model(990011, "SLYS") +
                                               model(990012, "XXXX") + "</ns1:getSLUnitModelListResponse>"));
    ASSERT_EQ(Oper()->LoadInitialData(), 1);

    std::vector<int> ids = {7};
    GetProjFileDataObj()->CollectUnitModelIds(m_dept, 990001, ids);
    EXPECT_EQ(ids, std::vector<int>{7});
    const struct {
        int proxy;
        const wchar_t* name;
    } kinds[] = {{990011, L"预算模型"}, {990012, L""}};
    // For 990012 the x has to be cleared, so an unknown code gives an empty name and not the
    // caller's old text.
    for (const auto& c : kinds) {
        CString name = L"x";
        GetProjFileDataObj()->GetModelKindName(name, c.proxy);
        EXPECT_EQ(name, c.name) << c.proxy;
    }
}

// The model references are those of the trees shown; a newer upload of a processed civil model
// forgets the trees of its series.
TEST_F(ProjNeighboursTest, ModelReferencesComeFromTheTreesShownAndAreForgottenWithTheirSeries)
{
    UnitModelRefRecord unit;
    // SetUp loaded the data but cleared the trees, so a loaded model alone is not enough to be
    // found.
    EXPECT_FALSE(GetProjMngObj()->FindSLUnitModel(m_civil, unit));  // no tree shown yet
    ASSERT_TRUE(m_trees->GetOrgTree(2, 8));
    ASSERT_TRUE(GetProjMngObj()->FindSLUnitModel(m_civil, unit));
    EXPECT_EQ(unit.nModelId, m_civil);
    EXPECT_EQ(unit.nItemId, m_unit);
    EXPECT_EQ(unit.strItemName, L"土建预算");
    EXPECT_EQ(unit.strModelType, L"SLYS");
    EXPECT_EQ(unit.strModelName, L"预算模型");
    EXPECT_FALSE(GetProjMngObj()->FindSLUnitModel(999999, unit));

    // The cost references are looked up by the id of a node of kind 18, which only the mode 1 tree
    // holds; the tree shown above does not supply one.
    const auto nodes = Walk(m_trees->GetOrgTree(1, 9));
    const auto entry = std::find_if(nodes.begin(), nodes.end(), [](const Shown& s) { return s.node->nType == 18; });
    ASSERT_NE(entry, nodes.end());
    ZjModelRefRecord cost;
    ASSERT_TRUE(GetProjMngObj()->FindZjUnitRecord(entry->node->strId, cost));
    EXPECT_EQ(cost.strNodeId, entry->node->strId);
    EXPECT_EQ(cost.strProjName, entry->node->strExtra);
    EXPECT_FALSE(GetProjMngObj()->FindZjUnitRecord(L"no-such-node", cost));

    const ProjectRecord* cached = GetProjMngObj()->FindProjBySerial(m_civil);
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->ProcessStatus, L"处理成功");
    TKVX_TOOLBOX::SetMainWindowNotifier(
        [](unsigned, uintptr_t list, intptr_t) { delete reinterpret_cast<std::vector<ProjChangeItem>*>(list); });
    // A copy keeps the series of the cached model, while the new id and the empty status make it a
    // fresh, unprocessed upload. The test hands the pointer over and does not delete it.
    auto* upload = new ProjectRecord(*cached);
    upload->ProjId = 999999;
    upload->ProcessStatus = L"";
    ASSERT_EQ(GetLocalStoreDataObj()->UpdateProject(upload), 1);
    // Only the civil series is forgotten: the reference found before is gone, while the cost
    // reference from the other tree can still be found.
    EXPECT_FALSE(GetProjMngObj()->FindSLUnitModel(m_civil, unit));
    EXPECT_TRUE(GetProjMngObj()->FindZjUnitRecord(entry->node->strId, cost));
}

}  // namespace
