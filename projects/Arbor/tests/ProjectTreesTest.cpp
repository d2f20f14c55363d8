// The two project trees and the panel over a stand-in data layer: what is shown, what the collectors
// hand out, removals, reloads and the commands of the quantity tree's icons.
#include <gtest/gtest.h>

#include "AddinHost/AddinHost.h"
#include "DisplayBridge/DisplayBridge.h"
#include "PanelFixture.h"
#include "TestKit/OwnProgramFolder.h"
#include "ZJSubTreeDlg.h"
#include "os/Profile.h"
#include "os/TextCodec.h"
#include "uikit/UiThread.h"

using namespace uikit;

// A test writes the add-in list of the program folder's config/: in a program folder of its own.
[[maybe_unused]] static const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

// Looks up nodes of both trees by their displayed text and checks image and check state. The
// section's text in the quantity tree includes its code, as in "一标段(B1)", while the cost tree
// shows the plain name.
TEST_F(PanelTest, BothTreesShowTheirNodesWithTextsAndImages)
{
    panel->Create(&parent);
    struct Case {
        bool cost;
        const wchar_t* text;
        int image;
    };
    const Case cases[] = {
        {false, L"公司", 1},    {false, L"工程部", 1},  {false, L"一号项目", 0}, {false, L"一标段(B1)", 8},
        {false, L"主楼", 9},    {false, L"土建", 18},   {false, L"安装", 19},    {false, L"钢筋", 21},
        {false, L"模型一", 22}, {true, L"一号项目", 0}, {true, L"标段", 8},      {true, L"单项", 9},
        {true, L"造价一", 10},  {true, L"土建", 18},    {true, L"钢筋", 21},     {true, L"安装", 19},
        {true, L"其他", 15},    {true, L"措施", 0},
    };
    for (const Case& c : cases) {
        // Both trees are reached through their common base; without the cast on the first operand
        // the conditional would have no common type.
        CQXTreeBase& tree = c.cost ? static_cast<CQXTreeBase&>(panel->CostTree()) : panel->QuantityTree();
        HTREEITEM item = Find(tree, c.text);
        ASSERT_NE(item, nullptr) << os::text::ToUtf8(c.text);
        // Starts at -1 because 0 is a valid expected image: a call that wrote nothing must not
        // pass for image 0.
        int image = -1, selected = -1;
        tree.Tree().GetItemImage(item, image, selected);
        EXPECT_EQ(image, c.image) << os::text::ToUtf8(c.text);
        EXPECT_EQ(selected, c.image) << os::text::ToUtf8(c.text);
        EXPECT_EQ(tree.Tree().GetCheckIndex(item), 1) << os::text::ToUtf8(c.text);
    }
    // A unit project of another kind, and a node of a type the trees do not know.
    FakeOrgTreeData::Node other;
    // For type 7 the image depends on strExtra as well, and a text that is not recognised falls
    // back to 15, the same image as for an unknown type.
    other.nType = 7;
    other.strExtra = L"市政";
    EXPECT_EQ(CQXSLTree::ImageOf(other), 15);
    other.nType = 99;
    EXPECT_EQ(CQXSLTree::ImageOf(other), 15);
    EXPECT_EQ(CQXZJTree::ImageOf(other), 15);
    // The first root item is selected and expanded; the tabs are the quantity tree, then the cost tree.
    CMutiTreeCtrl& quantity = panel->QuantityTree().Tree();
    EXPECT_EQ(quantity.GetSelectedItem(), quantity.GetRootItem());
    EXPECT_TRUE(Expanded(panel->QuantityTree(), L"公司"));
    EXPECT_EQ(panel->GetTab()->GetTabLabel(0), L"工程量");
    EXPECT_EQ(panel->GetTab()->GetTabLabel(1), L"造价");
    EXPECT_EQ(panel->GetTab()->GetTabStyle(), 2);
    EXPECT_FALSE(panel->GetTab()->HasScrollButtons());
    EXPECT_FALSE(panel->GetTab()->IsTabSwapEnabled());
}

// Follows one set of checks through the collectors. The project id collectors replace the contents
// of the vector, while the node and item collectors append, so the vectors are given an element
// beforehand to tell the two apart.
TEST_F(PanelTest, CollectorsClearOrAppendAndFollowTheActiveTree)
{
    panel->Create(&parent);
    // State 3 is fully checked, 2 partly and 1 unchecked. Checking one of the two models under 土建
    // leaves that unit project, and the project above it, at 2.
    SetCheck(panel->QuantityTree(), L"模型一", 3);  // 土建 partly, 安装 unchecked
    SetCheck(panel->QuantityTree(), L"模型四", 3);
    std::vector<int> ids{99};
    panel->GetCheckedProjects(ids);
    EXPECT_EQ(ids, (std::vector<int>{10, 11}));  // partly and fully checked alike; cleared first
    ids = {99};
    EXPECT_TRUE(panel->GetAllProjects(ids));
    EXPECT_EQ(ids, (std::vector<int>{10, 11}));

    // One default element is already there, so the two chosen unit projects make the size 3 and
    // start at index 1.
    std::vector<StAreaNode> nodes(1);
    panel->GetCheckedAreaNodes(nodes);
    ASSERT_EQ(nodes.size(), 3u);  // appended to what was there
    EXPECT_EQ(nodes[1].id, 70);
    EXPECT_EQ(nodes[1].kindText, L"土建预算");
    ASSERT_EQ(nodes[1].models.size(), 2u);  // all models of a chosen unit project
    EXPECT_EQ(nodes[1].models[1].modelName, L"模型二");
    EXPECT_EQ(nodes[1].models[1].unitName, L"土建");
    EXPECT_EQ(nodes[2].id, 72);

    // Unlike the area nodes, which list each model of a chosen unit project, this collector looks
    // at the models themselves: 80 and 83 are checked, and 81 is left out.
    std::vector<StAreaItem> items(1);
    panel->GetCheckedAreaItems(items);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].modelId, 80);  // only the models that are not unchecked
    EXPECT_EQ(items[2].modelId, 83);
    EXPECT_EQ(items[2].kindText, L"钢筋预算");

    std::vector<int> full, partial;
    // Puts a model in state 2 so that both output lists are exercised: fully checked model 80
    // lands in full, partly checked model 82 in partial.
    SetCheck(panel->QuantityTree(), L"模型三", 2);
    panel->QuantityTree().GetModelIdsByKind(L"土建预算", full, partial);
    EXPECT_EQ(full, (std::vector<int>{80}));
    panel->QuantityTree().GetModelIdsByKind(L"安装预算", full, partial);
    EXPECT_EQ(partial, (std::vector<int>{82}));

    // The cost tab: its projects; cost unit projects with their parts that are not unchecked.
    SetCheck(panel->CostTree(), L"钢筋", 3);
    // From here the panel's collectors read the cost tree. Project 11 is still checked in the
    // quantity tree, yet the result is just 10.
    panel->GetTab()->SetActiveTab(1);
    panel->GetCheckedProjects(ids);
    EXPECT_EQ(ids, (std::vector<int>{10}));
    std::vector<StCostNode> costNodes(1);
    panel->GetCheckedCostNodes(costNodes);
    ASSERT_EQ(costNodes.size(), 2u);
    EXPECT_EQ(costNodes[1].id, L"90");
    EXPECT_EQ(costNodes[1].kindText, L"造价工程");
    std::vector<ZJUnitProjSel> models;
    panel->CostTree().GetCheckedCostModels(models);
    ASSERT_EQ(models.size(), 1u);
    // One checked part out of several leaves the cost unit project at state 2, and its list
    // carries the checked part with that part's own state, 3.
    EXPECT_EQ(models[0].nState, 2);
    ASSERT_EQ(models[0].parts.size(), 1u);
    EXPECT_EQ(models[0].parts[0], std::make_pair(CString(L"钢筋"), 3));
}

// Covers the panel before it has any tab: the queries must answer with empty results and must not
// reach the data layer.
TEST_F(PanelTest, BeforeCreateAndWithNoTabTheQuantityTreeAnswersEmpty)
{
    EXPECT_EQ(panel->GetActiveTreeKind(), 0);
    EXPECT_FALSE(panel->IsCostTabActive());
    EXPECT_EQ(panel->Resize(), 0);
    std::vector<int> ids{1};
    EXPECT_TRUE(panel->GetAllProjects(ids));
    EXPECT_TRUE(ids.empty());
    // Creating without a parent makes no tab and fetches nothing, so the panel stays in the same
    // empty state.
    panel->Create(nullptr);
    EXPECT_EQ(panel->GetTab(), nullptr);
    EXPECT_EQ(data.fetches, 0);
}

// Each entry begins with a flag and a model id, followed by the kind text. Removing a model also
// removes its unit project when no other model is left under it, but not the project above.
TEST_F(PanelTest, RemoveModelsTakesTheUnitProjectWithItsLastModel)
{
    struct Case {
        const char* name;
        std::vector<StRemoveModel> list;
        std::vector<const wchar_t*> gone;
        std::vector<const wchar_t*> kept;
    };
    // In the second case the leading cost entry stops the whole list: the entry for model 83 after
    // it has no effect, although the same entry alone removes 模型四 in a later case. Entries whose
    // flag is not 1 change nothing.
    const std::vector<Case> cases = {
        {"empty list", {}, {}, {L"模型一", L"土建"}},
        {"cost kind first", {{1, 80, L"造价工程", L""}, {1, 83, L"钢筋预算", L""}}, {}, {L"模型一", L"模型四"}},
        {"flag other than 1", {{0, 80, L"土建预算", L""}, {2, 81, L"土建预算", L""}}, {}, {L"模型一", L"模型二"}},
        {"one of two models", {{1, 80, L"土建预算", L""}}, {L"模型一"}, {L"模型二", L"土建"}},
        {"last model", {{1, 83, L"钢筋预算", L""}}, {L"模型四", L"钢筋"}, {L"二号项目"}},
        {"both models",
         {{1, 81, L"土建预算", L""}, {1, 80, L"土建预算", L""}},
         {L"模型一", L"模型二", L"土建"},
         {L"安装", L"主楼"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case, since removals change the tree and would carry over into the
        // next one.
        panel = std::make_unique<CProjTreeShow>(&data, true);
        panel->Create(&parent);
        panel->RemoveModels(c.list);
        for (const wchar_t* name : c.gone)
            EXPECT_EQ(Find(panel->QuantityTree(), name), nullptr) << os::text::ToUtf8(name);
        for (const wchar_t* name : c.kept)
            EXPECT_NE(Find(panel->QuantityTree(), name), nullptr) << os::text::ToUtf8(name);
    }
}

// Reloads a project whose structure has changed and checks which states survive. Leaf states are
// remembered and put back, inner states are worked out again from the children, and the expansion
// of the section is kept.
TEST_F(PanelTest, ReloadingAProjectKeepsStatesByKeyAndTakesPartlyCheckedLeavesWhole)
{
    panel->Create(&parent);
    CQXSLTree& tree = panel->QuantityTree();
    // This also makes 一号项目 partly checked, which is what brings it into the list of checked
    // projects used for the reload.
    SetCheck(tree, L"模型一", 2);  // a model's partial choice stays partial
    SetCheck(tree, L"模型三", 3);
    tree.Tree().Expand(Find(tree, L"一标段(B1)"), TVE_EXPAND);
    // The reloaded project: 土建 lost its models (now a leaf, was partly checked), a new unit project.
    data.reloaded[10] = [this] {
        auto project = data.Make(3, L"10", L"一号项目");
        auto section = FakeOrgTreeData::Add(project, data.Make(5, L"50", L"一标段", L"", L"B1"));
        auto single = FakeOrgTreeData::Add(section, data.Make(6, L"60", L"主楼"));
        // Keeps its key 70 but comes back without models, so it is a leaf now although it was an
        // inner item when the states were saved.
        FakeOrgTreeData::Add(single, data.Make(7, L"70", L"土建", L"土建预算"));
        auto install = FakeOrgTreeData::Add(single, data.Make(7, L"71", L"安装", L"安装预算"));
        FakeOrgTreeData::Add(install, data.Make(8, L"82", L"模型三", L"安装预算"));
        FakeOrgTreeData::Add(install, data.Make(8, L"84", L"模型五", L"安装预算"));
        auto civil2 = FakeOrgTreeData::Add(single, data.Make(7, L"73", L"土建二", L"土建预算"));
        // Model 80 now hangs under a different unit project. Its state must follow the model's own
        // key and not its place in the tree.
        FakeOrgTreeData::Add(civil2, data.Make(8, L"80", L"模型一", L"土建预算"));
        return project;
    };
    std::vector<StProjItem> projects;
    panel->GetCheckedProjectItems(projects);
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, L"一号项目");
    // The reload fills the existing project item, so the handle in projects[0] can still be used
    // in the last check.
    panel->ReloadProject(projects[0]);

    EXPECT_EQ(Find(tree, L"模型二"), nullptr);
    EXPECT_EQ(Check(tree, L"土建"), 1);    // an inner item's state is not kept: it follows its children
    EXPECT_EQ(Check(tree, L"模型一"), 2);  // a model stays partly checked
    EXPECT_EQ(Check(tree, L"模型三"), 3);
    EXPECT_EQ(Check(tree, L"模型五"), 1);
    // Derived from its children: 模型三 came back at 3 and the new 模型五 starts at 1, which makes the
    // unit project 2.
    EXPECT_EQ(Check(tree, L"安装"), 2);
    EXPECT_TRUE(Expanded(tree, L"一标段(B1)"));
    EXPECT_EQ(tree.Tree().GetItemText(tree.Tree().GetChildItem(projects[0].item)),
              L"一标段(B1)");  // not a second project item
}

// Reloads the same project twice. The first time 钢筋 was an inner item when its state was saved,
// the second time it was a leaf, and only the second time does a partial state turn into a full
// one.
TEST_F(PanelTest, APartlyCheckedLeafThatIsNoModelComesBackChecked)
{
    panel->Create(&parent);
    CQXSLTree& tree = panel->QuantityTree();
    // The partial state rises to the project, which is why exactly one project, 11, is listed for
    // the reload.
    SetCheck(tree, L"模型四", 2);  // 钢筋 partly checked through its model
    data.reloaded[11] = [this] {
        auto project = data.Make(3, L"11", L"二号项目");
        FakeOrgTreeData::Add(project, data.Make(7, L"72", L"钢筋", L"钢筋预算"));  // its model gone: 钢筋 is a leaf now
        return project;
    };
    // 钢筋 was remembered as 1 (it had children): a leaf saved partly checked is the model itself.
    std::vector<StProjItem> projects;
    panel->GetCheckedProjectItems(projects);
    ASSERT_EQ(projects.size(), 1u);
    panel->ReloadProject(projects[0]);
    EXPECT_EQ(Check(tree, L"钢筋"), 1);

    // A leaf that was itself partly checked (a bid section without items) comes back whole.
    SetCheck(tree, L"钢筋", 2);
    // The node has no children at this point, so the saved 2 belongs to the leaf itself and
    // returns as 3. For models the state 2 would have been kept, as the previous test shows.
    panel->ReloadProject(projects[0]);
    EXPECT_EQ(Check(tree, L"钢筋"), 3);
}

namespace {

// The cockpit and plan commands' assists, registered with the add-in host through a host module that
// owns the two commands.
struct RecordingAssist : KVX_AUTHMNG::ICmdAssist {
    // The code doubles as the assist's name and has to equal the code in the matching StCmdInfo of
    // CommandModule, as that is what links a command to its assist.
    explicit RecordingAssist(std::wstring code) : code(std::move(code)) {}
    int Execute(KVX_AUTHMNG::IKVXModule* module, void* context) override
    {
        modules.push_back(module);
        // The context arrives untyped and the command code alone decides the cast, so code and
        // context type must stay paired. The context is copied, which lets a test read it after
        // the command has returned.
        if (code == L"01005001") vedivov.push_back(*static_cast<StVedivovCmdContext*>(context));
        else plans.push_back(*static_cast<StPlanCmdContext*>(context));
        return 1;
    }
    std::wstring GetName() override { return code; }
    std::wstring code;
    std::vector<KVX_AUTHMNG::IKVXModule*> modules;
    std::vector<StVedivovCmdContext> vedivov;
    std::vector<StPlanCmdContext> plans;
};

struct CommandModule : KVX_AUTHMNG::IKVXModule {
    KVX_AUTHMNG::StCmdInfo cockpit{0, L"驾驶舱", L"01005001", false};
    KVX_AUTHMNG::StCmdInfo plan{0, L"进度计划", L"01008001", false};
    // Read when RegisterCommands runs, so changing it has no effect until the add-ins are loaded
    // again.
    bool withPlan = true;
    int GetModuleId() override { return KVX_AUTHMNG::kHostModuleId; }
    int RegisterCommands(KVX_AUTHMNG::IAuthCmdReg* registry) override
    {
        // Hands out the addresses of this module's own members, so the module has to live as long
        // as the registration is in use.
        registry->RegisterCommand(GetModuleId(), &cockpit);
        if (withPlan) registry->RegisterCommand(GetModuleId(), &plan);
        return 1;
    }
    int GetNavEntries(std::list<KVX_AUTHMNG::StCmdNavInfo*>&) override { return 1; }
    int GetMenuEntries(std::list<KVX_AUTHMNG::StCmdMenuInfo*>&) override { return 1; }
    int GetPanelEntries(std::list<KVX_AUTHMNG::StCmdInfo*>&) override { return 1; }
    int ExecuteCommand(const CString&, void*) override { return 0; }
};

// The host's module list is the program's "UIAddin.ini", the build's again after each test.
class TreeCommandTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        m_ini = GetWaypoints()->GetConfigDir() + L"UIAddin.ini";
        // A count of 0 lists no add-ins, which leaves the host module as the source of the
        // commands.
        os::WritePrivateProfileString(L"count", L"count", L"0", m_ini);
        GetCmdAssistReg()->RegisterCmdAssist(&cockpit);
        GetCmdAssistReg()->RegisterCmdAssist(&plan);
        GetUIAddinMng()->SetHost(&module);
    }
    // Kept apart from SetUp so that a test can choose withPlan first. ASSERT_EQ needs a function
    // returning void, and on failure it leaves only this function, so the test itself would go on.
    void Load() { ASSERT_EQ(GetUIAddinMng()->LoadAddins(), 1); }
    void TearDown() override
    {
        // The host is cleared before the reload so that the reload runs without the module, which
        // is a member of this fixture and is destroyed with it.
        GetUIAddinMng()->SetHost(nullptr);
        GetUIAddinMng()->LoadAddins();
        TestKit::PutBackAsBuilt(os::text::ToUtf8(m_ini));
        PanelTest::TearDown();
    }
    CString m_ini;
    RecordingAssist cockpit{L"01005001"};
    RecordingAssist plan{L"01008001"};
    CommandModule module;
};

}  // namespace

// Walks through what an icon click passes on: the command's context for each node type, a command
// that is not registered, the tooltips, and the cost tab, where clicks have no effect.
TEST_F(TreeCommandTest, IconsRunTheCockpitAndPlanCommandsWithTheirContexts)
{
    module.withPlan = false;
    Load();
    panel->Create(&parent);
    CQXSLTree& tree = panel->QuantityTree();
    tree.Tree().Expand(Find(tree, L"一号项目"), TVE_EXPAND);

    panel->OnVedivovLinkClick(Find(tree, L"模型一"));
    ASSERT_EQ(cockpit.vedivov.size(), 1u);
    EXPECT_EQ(cockpit.modules[0], &module);
    EXPECT_EQ(cockpit.vedivov[0].id, 80);
    EXPECT_EQ(cockpit.vedivov[0].type, L"土建预算");
    // The name comes from the unit project above the model, while fileName is the name of the
    // model itself.
    EXPECT_EQ(cockpit.vedivov[0].name, L"土建");
    EXPECT_EQ(cockpit.vedivov[0].fileName, L"模型一");
    panel->OnVedivovLinkClick(Find(tree, L"土建"));  // another type: an empty context
    // The command still runs for a node that is not a model, so the count rises to 2; only the
    // context is left at its defaults.
    ASSERT_EQ(cockpit.vedivov.size(), 2u);
    EXPECT_EQ(cockpit.vedivov[1].id, 0);
    EXPECT_TRUE(cockpit.vedivov[1].fileName.IsEmpty());

    panel->OnDocLinkClick(Find(tree, L"一号项目"));  // the plan command is not registered: nothing
    EXPECT_TRUE(plan.plans.empty());

    module.withPlan = true;
    Load();
    panel->OnDocLinkClick(Find(tree, L"一号项目"));
    panel->OnDocLinkClick(Find(tree, L"模型一"));
    panel->OnDocLinkClick(Find(tree, L"土建"));  // neither project nor model: nothing
    ASSERT_EQ(plan.plans.size(), 2u);
    EXPECT_EQ(plan.plans[0].projectId, L"10");
    EXPECT_TRUE(plan.plans[0].modelId.IsEmpty());
    // For a model the project id is taken from the project above it and the model's own id is
    // added. For a project, modelId stays empty.
    EXPECT_EQ(plan.plans[1].projectId, L"10");
    EXPECT_EQ(plan.plans[1].modelId, L"80");

    // The pointer over an icon shows what it runs, and says so when no module offers the command.
    tree.Tree().MoveWindow(Rect{0, 0, 300, 400});
    // Opens the ancestors first because an item inside a collapsed branch has no rectangle to aim
    // at. The pointer then goes dx to the right of the text, where the icons are drawn, after the
    // node's flags have been set for the icons wanted.
    auto tipOver = [&](const wchar_t* name, unsigned flags, int dx) {
        HTREEITEM item = Find(tree, name);
        for (HTREEITEM p = tree.Tree().GetParentItem(item); p; p = tree.Tree().GetParentItem(p))
            tree.Tree().Expand(p, TVE_EXPAND);
        tree.Tree().GetNode(item)->nFlags = flags;
        Rect text;
        EXPECT_TRUE(tree.Tree().GetItemRect(item, text, true));
        tree.Tree().MouseMove(Point{text.right + dx, text.top + 3});
        return tree.Tree().GetToolTipText();
    };
    // With flags 3 both icons are there: an offset of 3 hits the plan icon, 20 the cockpit icon
    // next to it, and 40 lies beyond both and gives no tip.
    EXPECT_EQ(tipOver(L"一号项目", 3, 3), L"进度计划");
    EXPECT_EQ(tipOver(L"一号项目", 3, 20), L"驾驶舱");
    EXPECT_EQ(tipOver(L"一号项目", 3, 40), L"");
    module.withPlan = false;
    Load();
    EXPECT_EQ(tipOver(L"一号项目", 1, 3), L"进度计划尚未安装，暂不能使用。");
    // With flag 2 alone the cockpit icon takes the first place, so the offset of 3 that hit the
    // plan icon before now hits this one.
    EXPECT_EQ(tipOver(L"模型一", 2, 3), L"驾驶舱");

    // On the cost tab the icons do nothing.
    panel->GetTab()->SetActiveTab(1);
    panel->OnDocLinkClick(Find(tree, L"一号项目"));
    panel->OnVedivovLinkClick(Find(tree, L"模型一"));
    // Both counts are the same as before the tab was switched, so neither click ran a command.
    EXPECT_EQ(plan.plans.size(), 2u);
    EXPECT_EQ(cockpit.vedivov.size(), 2u);
}

// Makes the data layer refuse every structure tree. The full list of kinds is still requested in
// the given order, and the user sees a single box for the model, not one for each failed kind.
TEST_F(PanelTest, AModelClickFetchesItsStructureTreesAndSaysWhenOneIsMissing)
{
    panel->Create(&parent);
    CQXSLTree& tree = panel->QuantityTree();
    struct Case {
        const wchar_t* model;
        std::vector<int> kinds;
        const wchar_t* failure;
    };
    const Case cases[] = {
        {L"模型一", {3, 4}, L"土建工程信息获取失败"},
        {L"模型四", {9, 10}, L"钢筋工程信息获取失败"},
        {L"模型三", {8, 5, 6, 7}, L"安装工程信息获取失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.model));
        HTREEITEM item = Find(tree, c.model);
        tree.Tree().EnsureVisible(item);
        tree.Tree().SelectItem(item);
        data.structKinds.clear();
        data.structAnswers = false;
        ScriptedPrompter prompter;
        prompter.ExpectBox(c.failure, IDOK);
        panel->OnItemResponse(0);
        EXPECT_EQ(data.structKinds, c.kinds);
        EXPECT_TRUE(prompter.AllAnswered());
        // The progress bar has to be gone on the failure path as well, not only after a successful
        // fetch.
        EXPECT_FALSE(IsProgressBarShown());
        data.structKinds.clear();
        panel->OnItemResponse(2);  // a button click or a scroll opens nothing
        EXPECT_TRUE(data.structKinds.empty());
    }
    tree.Tree().SelectItem(Find(tree, L"土建"));  // not a model
    panel->OnItemResponse(0);
    EXPECT_TRUE(data.structKinds.empty());
}

// Runs the same round trip for one model of each discipline: select, open, lose activation, report
// back. The panel is rebuilt each time so that no popup or check is left from the model before.
TEST_F(PanelTest, AModelsConditionPopupOpensBesideItAndReportsBackWhenItCloses)
{
    for (const wchar_t* model : {L"模型三", L"模型一", L"模型四"}) {
        SCOPED_TRACE(os::text::ToUtf8(model));
        panel = std::make_unique<CProjTreeShow>(&data, true);
        panel->Create(&parent);
        CQXSLTree& tree = panel->QuantityTree();
        HTREEITEM item = Find(tree, model);
        tree.Tree().EnsureVisible(item);
        // Checked before the popup opens, because the popup's closing state is written back to the
        // item and is expected to match.
        SetCheck(tree, model, 3);
        tree.Tree().SelectItem(item);
        panel->OnItemResponse(0);
        ASSERT_EQ(tree.GetPopupCount(), 1u);
        CPopUpDlg& popup = *tree.GetPopups().begin()->second;
        EXPECT_EQ(popup.GetItem(), item);
        EXPECT_EQ(popup.GetPopupKind(), 1);
        Rect text;
        tree.Tree().GetItemRect(item, text, true);
        // The popup starts 5 to the right of the item's text and level with its top, measured from
        // the same text rectangle that GetItemRect returns here.
        EXPECT_EQ(popup.GetWindowRect().left, text.right + 5);
        EXPECT_EQ(popup.GetWindowRect().top, text.top);
        // Losing activation closes it: its state (all checked) goes to the item, and the tree lets it go.
        popup.Deactivate();
        // The tree deletes the popup during this call, so the reference must not be used after it.
        RunPendingUiTasks();
        EXPECT_EQ(tree.GetPopupCount(), 0u);
        EXPECT_EQ(Check(tree, model), 3);
    }
}

TEST_F(PanelTest, APopupNearThePanelsRightEdgeStaysInsideIt)
{
    parent.MoveWindow(Rect{0, 0, 60, 500});
    panel->Create(&parent);
    CQXSLTree& tree = panel->QuantityTree();
    HTREEITEM item = Find(tree, L"模型四");
    tree.Tree().EnsureVisible(item);
    tree.Tree().SelectItem(item);
    panel->OnItemResponse(0);
    ASSERT_EQ(tree.GetPopupCount(), 1u);
    // In a parent only 60 wide, the usual place at the text's right edge plus 5 gives way to the
    // limit, and left becomes 60.
    EXPECT_EQ(tree.GetPopups().begin()->second->GetWindowRect().left, 60);
}

namespace {

struct ModelDisplay : displaybridge::IDisplayBridge {
    // The key 90 is the id of the cost unit project 造价一, so only that item has a picture to show.
    bool HasModel(const CString& key) override { return key == L"90"; }
    bool IsFilePresent(const CString&) override { return false; }
    void Download(const CString&, const CString&) override {}
    void Show() override {}
};

}  // namespace

// Shows that picture and popup are independent: the picture depends on the selected item and on
// the bridge having a model, the popup on the response code too.
TEST_F(PanelTest, TheCostTreeListsAProjectsUnitsAndShowsThePictureBesideAModel)
{
    ModelDisplay display;
    displaybridge::SetDisplayBridge(&display);
    panel->Create(&parent);
    panel->GetTab()->SetActiveTab(1);
    CQXZJTree& tree = panel->CostTree();
    // Each call opens one more level, so the cost unit project further down gets a visible
    // rectangle.
    tree.Tree().ExpandOneLevel(true);
    tree.Tree().ExpandOneLevel(true);
    tree.Tree().ExpandOneLevel(true);
    tree.Tree().ExpandOneLevel(true);

    HTREEITEM unit = Find(tree, L"造价一");
    tree.Tree().SelectItem(unit);
    panel->OnItemResponse(2);  // the picture follows any selection; no popup for a button click
    ASSERT_TRUE(tree.IsPictureShown());
    // The reference stays usable after the selection moves on, because the button is then hidden
    // and not destroyed; its visibility is read once more below.
    CHoopsPicDlg& picture = *tree.GetPicture();
    EXPECT_TRUE(picture.IsWindowVisible());
    EXPECT_EQ(picture.GetFileKey(), L"90");
    EXPECT_EQ(picture.GetDisplayName(), L"造价一");
    Rect text;
    tree.Tree().GetItemRect(unit, text, true);
    EXPECT_EQ(picture.GetWindowRect().left, text.right);
    EXPECT_EQ(tree.GetPopupCount(), 0u);

    HTREEITEM project = Find(tree, L"一号项目");
    tree.Tree().SelectItem(project);
    SetCheck(tree, L"一号项目", 3);
    panel->OnItemResponse(0);
    EXPECT_FALSE(tree.IsPictureShown());
    EXPECT_FALSE(picture.IsWindowVisible());
    ASSERT_EQ(tree.GetPopupCount(), 1u);  // the project's unit list
    CPopUpDlg& list = *tree.GetPopups().begin()->second;
    EXPECT_EQ(list.GetTemplateId(), 40031);
    list.Deactivate();
    RunPendingUiTasks();
    EXPECT_EQ(tree.GetPopupCount(), 0u);
    EXPECT_EQ(Check(tree, L"一号项目"), 3);  // a list reports no state

    // Clears the pointer to the local display before it goes out of scope, and also sets up the
    // last check: the same item now shows no picture.
    displaybridge::SetDisplayBridge(nullptr);  // the stand-in: no models
    tree.Tree().SelectItem(unit);
    panel->OnItemResponse(0);
    EXPECT_FALSE(tree.IsPictureShown());
}

// Tries none and two checked projects, both of which must end in the same box. Models 80 and 83
// belong to different projects, so checking them makes two.
TEST_F(PanelTest, TheEditButtonWantsExactlyOneCheckedProject)
{
    panel->Create(&parent);
    for (int checked : {0, 2}) {
        SCOPED_TRACE(checked);
        if (checked) {
            SetCheck(panel->QuantityTree(), L"模型一", 3);
            SetCheck(panel->QuantityTree(), L"模型四", 3);
        }
        ScriptedPrompter prompter;
        prompter.ExpectBox(L"请勾选单个项目！", IDOK);
        panel->GetTab()->OnCommand(9102);
        EXPECT_TRUE(prompter.AllAnswered());
        EXPECT_TRUE(prompter.Failures().empty());
    }
}

// Three parts of a cost unit project open a sub tree popup, each with its own template, while 其他
// and 措施 open none.
TEST_F(PanelTest, ADisciplinePartOpensItsSubTreePopupWithTheUnitKeyAndItsState)
{
    panel->Create(&parent);
    panel->GetTab()->SetActiveTab(1);
    CQXZJTree& tree = panel->CostTree();
    for (int i = 0; i < 6; ++i) tree.ExpandOneLevel(true);
    // Gives one part state 3 while the others stay at 1, so the comparison of the popup's state
    // with the item's covers two different values.
    SetCheck(tree, L"钢筋", 3);
    struct Case {
        const wchar_t* part;
        int templateId;  // 0: no popup
    };
    for (const Case& c :
         {Case{L"土建", 40035}, Case{L"钢筋", 40038}, Case{L"安装", 40041}, Case{L"其他", 0}, Case{L"措施", 0}}) {
        SCOPED_TRACE(os::text::ToUtf8(c.part));
        HTREEITEM item = Find(tree, c.part);
        tree.Tree().SelectItem(item);
        ScriptedPrompter prompter;  // the stand-in data layer has no model trees: the popups stay empty
        panel->OnItemResponse(0);
        if (!c.templateId) {
            EXPECT_EQ(tree.GetPopupCount(), 0u);
            continue;
        }
        ASSERT_EQ(tree.GetPopupCount(), 1u);
        // The cast is not checked at run time. It holds because a popup opened for one of these
        // parts is a CZJSubTreeDlg.
        auto& popup = static_cast<CZJSubTreeDlg&>(*tree.GetPopups().begin()->second);
        EXPECT_EQ(popup.GetTemplateId(), c.templateId);
        EXPECT_EQ(popup.GetItem(), item);
        EXPECT_EQ(popup.GetPopupKind(), 2);
        EXPECT_EQ(popup.GetCheckState(), Check(tree, c.part));
        // Releases the popup directly, without a close, so the next part starts from a count of 0.
        // The id is read before the call, and the reference is no longer valid after it.
        panel->ReleasePopup(popup.GetPopupId());
        EXPECT_EQ(tree.GetPopupCount(), 0u);
    }
}
