// The range popups of the import (civil, rebar, installation) on screen, a tree holding a long name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "TestKit/ScreenTestEnv.h"
#include "im/ConditionCache.h"
#include "im/RangePopups.h"

using namespace IntakeModule;

namespace {

// Structure trees of named nodes, alive as long as the forest.
struct Forest {
    std::vector<std::unique_ptr<TavrelQX_Tree::TJTreeNode>> nodes;
    std::shared_ptr<TavrelQX_Tree::CNodeComponent> Node(const wchar_t* name)
    {
        nodes.push_back(std::make_unique<TavrelQX_Tree::TJTreeNode>());
        nodes.back()->strName = name;
        return std::make_shared<TavrelQX_Tree::CNodeComponent>(nodes.back().get());
    }
    // "全部" over the name (over a child named child when given).
    TavrelQX_Tree::NodeTree Tree(const wchar_t* name, const wchar_t* child = nullptr)
    {
        auto root = Node(L"全部");
        auto item = Node(name);
        if (child) item->AddChild(Node(child));
        root->AddChild(item);
        return root;
    }
};

struct Case {
    const char* name;
    Discipline discipline;
    // Makes the popup with its trees; the long name stands in the tree of this index, a level below the root.
    std::function<std::shared_ptr<CRangePopup>(Forest&)> make;
    int longTree;
    bool longIsGrandchild;
    const wchar_t* shot;
};

const wchar_t* const kLongName = L"框架柱（C30 商品混凝土，含钢筋及模板，截面600×600）";

}  // namespace

// The trees lay out from their items, the template's sizes their floors: a name longer than the template's
// tree widens its tree and the popup instead of running past the tree's edge, which the layout check takes
// for a cut text.
TEST(RangePopupOnScreen, ALongNameWidensItsTreeInsteadOfRunningPastItsEdge)
{
    const Case cases[] = {
        {"civil floors' components", kCivil,
         [](Forest& f) {
             auto popup = std::make_shared<CTJTreeDlg>();
             popup->SetTrees(f.Tree(L"首层", kLongName), f.Tree(L"一区"));
             return popup;
         },
         1, true, L"IntakeRangePopup.png"},
        {"rebar partitions", kRebar,
         [](Forest& f) {
             auto popup = std::make_shared<CGJTreeDlg>();
             popup->SetTrees(f.Tree(L"首层", L"框架柱"), f.Tree(kLongName));
             return popup;
         },
         0, false, L"IntakeRangePopupRebar.png"},
        {"installation systems", kInstall,
         [](Forest& f) {
             auto popup = std::make_shared<CAZTreeDlg>();
             popup->SetTrees(f.Tree(L"一区"), f.Tree(L"首层"), f.Tree(L"给排水"),
                             f.Tree(L"生活给水系统（含加压泵房、屋顶水箱及室外管网）"));
             return popup;
         },
         3, false, L"IntakeRangePopupInstall.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forest forest;
        CCondtionFactory::Instance().GetCache(c.discipline)->Reset();
        std::shared_ptr<CRangePopup> popup = c.make(forest);
        popup->Create(nullptr);
        TestKit::Settle();
        ASSERT_NE(popup->GetPeer(), nullptr);
        // The long name shown, as the user opens its level.
        CMutiTreeCtrl& tree = popup->GetTree(c.longTree);
        const uikit::HTREEITEM root = tree.GetRootItem();
        ASSERT_NE(root, nullptr);
        if (c.longIsGrandchild) tree.Expand(tree.GetChildItem(root), uikit::TVE_EXPAND);
        TestKit::Settle();
        EXPECT_EQ(TestKit::LayoutFaults(popup->GetPeer()), "");
        EXPECT_TRUE(popup->SaveScreenshot(TestKit::ShotPath(c.shot)));
        popup->DestroyWindow();
        uikit::PumpEvents();
    }
}
