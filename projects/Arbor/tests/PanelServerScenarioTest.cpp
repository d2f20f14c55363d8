// The panel over the real data layer, signed in as admin to the demo data of PlatformServer: both
// trees fill, and a checked model survives a refresh and is written to OrgTree.xml.
#include <gtest/gtest.h>

#include <set>

#include "ProjTreeShow.h"
#include "RefreshSubject.h"
#include "SignInFixture.h"

using namespace uikit;

namespace {

// Each test starts from a signed-in session with loaded data and no saved panel state. The steps
// of SetUp depend on each other: the data can be loaded only after the sign-in. A failed assertion
// there ends SetUp, and the test body is then not run.
class PanelServerScenarioTest : public SignInFixture {
protected:
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        ASSERT_EQ(Oper()->LoadInitialData(), 1);
        // Drops trees that the data layer may still hold, so that the panel fetches them for this
        // session.
        GetProjTreeDataObj()->ClearTrees();
        // Without a saved file the panel starts with no restored checks, and a file found later
        // must have been written by the test itself.
        os::DeleteFile(OrgTree());
        parent.MoveWindow(Rect{0, 0, 300, 600});
    }
    void TearDown() override
    {
        os::DeleteFile(OrgTree());
        SignInFixture::TearDown();
    }
    static CString OrgTree() { return GetWaypoints()->GetUserDataDir() + L"OrgTree.xml"; }

    // Every item of the tree with its node, depth first.
    static void Items(CQXTreeBase& tree, HTREEITEM item, std::vector<HTREEITEM>& out)
    {
        // Siblings are taken by the loop and children by recursion, so each item is listed before
        // its own descendants.
        for (; item; item = tree.Tree().GetNextSiblingItem(item)) {
            out.push_back(item);
            Items(tree, tree.Tree().GetChildItem(item), out);
        }
    }
    static std::vector<HTREEITEM> Items(CQXTreeBase& tree)
    {
        std::vector<HTREEITEM> out;
        Items(tree, tree.Tree().GetRootItem(), out);
        return out;
    }

    Window parent;
};

}  // namespace

TEST_F(PanelServerScenarioTest, BothTreesFillWithTheirKindsImagesAndCodes)
{
    CProjTreeShow panel;
    panel.Create(&parent);

    std::set<int> types;
    // Becomes true once an item with a code has been compared. Without it the text check could be
    // skipped for every item and the test would still pass.
    bool coded = false;
    for (HTREEITEM item : Items(panel.QuantityTree())) {
        const TavrelQX_Tree::NodeInfo* node = panel.QuantityTree().GetNode(item);
        ASSERT_NE(node, nullptr);
        types.insert(node->nType);
        // Starting at -1 keeps an image that was never set from passing as index 0.
        int image = -1, selected = -1;
        panel.QuantityTree().Tree().GetItemImage(item, image, selected);
        EXPECT_EQ(image, CQXSLTree::ImageOf(*node)) << os::text::ToUtf8(node->strName);
        const CString text = panel.QuantityTree().Tree().GetItemText(item);
        if ((node->nType == 5 || node->nType == 6) && !node->strOwner.IsEmpty()) {
            // A section 一标段 with the owner code B1 must read 一标段(B1).
            EXPECT_EQ(text, node->strName + L"(" + node->strOwner + L")");
            coded = true;
        }
    }
    // An empty tree would pass the loop above without a single comparison, so each expected type
    // must have been seen.
    for (int type : {1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(types.count(type)) << "quantity type " << type;
    EXPECT_TRUE(coded);

    // Emptied so that types seen in the quantity tree do not count for the cost tree.
    types.clear();
    for (HTREEITEM item : Items(panel.CostTree())) {
        const TavrelQX_Tree::NodeInfo* node = panel.CostTree().GetNode(item);
        ASSERT_NE(node, nullptr);
        types.insert(node->nType);
        int image = -1, selected = -1;
        panel.CostTree().Tree().GetItemImage(item, image, selected);
        EXPECT_EQ(image, CQXZJTree::ImageOf(*node)) << os::text::ToUtf8(node->strName);
    }
    for (int type : {16, 17, 18, 43}) EXPECT_TRUE(types.count(type)) << "cost type " << type;
}

TEST_F(PanelServerScenarioTest, ACheckedModelSurvivesARefreshAndIsWrittenForTheUser)
{
    CProjTreeShow panel;
    panel.Create(&parent);
    // A subject of its own, so a notification reaches just the two observers attached here, in the
    // order they are attached.
    Arbor::CRefreshSubject subject;
    subject.Attach(TavrelQX_RESERVOIR::GetRefreshObserver());  // the data layer's caches first
    subject.Attach(&panel);

    CQXSLTree& tree = panel.QuantityTree();
    const TavrelQX_Tree::NodeInfo* model = nullptr;
    for (HTREEITEM item : Items(tree)) {
        // Takes the first model in tree order and checks it fully; the break leaves all others as
        // they were.
        if (const auto* node = tree.GetNode(item); node && node->nType == 8) {
            model = node;
            tree.SetItemCheckState(item, 3);
            break;
        }
    }
    ASSERT_NE(model, nullptr);
    // Copied before the refresh, because the refresh brings new nodes and the model pointer must
    // not be used after it.
    const CString id = model->strId, name = model->strName;

    subject.NotifyAll();
    // Stays 0 if the model is missing after the refresh, so a lost item fails the test just as a
    // lost check does.
    int checked = 0;
    for (HTREEITEM item : Items(panel.QuantityTree())) {
        const auto* node = tree.GetNode(item);
        if (node->nType == 8 && node->strId == id) checked = tree.Tree().GetCheckIndex(item);
    }
    EXPECT_EQ(checked, 3);
    std::vector<int> projects;
    panel.GetCheckedProjects(projects);
    // One checked model lies in one project, so exactly one project is reported.
    EXPECT_EQ(projects.size(), 1u);

    std::string bytes;
    // No save is called here, so the file must come from the refresh.
    ASSERT_TRUE(os::ReadFile(OrgTree(), bytes));
    const std::string text = os::text::ToUtf8(os::text::FromUtf8(bytes));
    EXPECT_NE(text.find("admin"), std::string::npos) << text;
    // The attributes are matched as one run of text, so their order and spacing count as well as
    // their values.
    EXPECT_NE(text.find("nodeid=\"" + os::text::ToUtf8(id) + "\" name=\"" + os::text::ToUtf8(name) +
                        "\" nodetype=\"8\" state=\"3\""),
              std::string::npos)
        << text;
}
