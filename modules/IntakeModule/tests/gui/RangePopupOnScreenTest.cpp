// The civil range popup (分区选择, 楼层构件) on screen with a floor's long component name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Reservoir/TreeNodes.h"
#include "TestKit/ScreenTestEnv.h"
#include "im/ConditionCache.h"
#include "im/RangePopups.h"

using namespace IntakeModule;

// The trees lay out from their items, the template's sizes their floors: a component name longer than
// the template's tree widens its tree and the popup instead of running past the tree's edge, which the
// layout check takes for a cut text.
TEST(RangePopupOnScreen, ALongComponentNameWidensItsTreeInsteadOfRunningPastItsEdge)
{
    std::vector<std::unique_ptr<TavrelQX_Tree::TJTreeNode>> nodes;
    const auto node = [&](const wchar_t* name) {
        nodes.push_back(std::make_unique<TavrelQX_Tree::TJTreeNode>());
        nodes.back()->strName = name;
        return std::make_shared<TavrelQX_Tree::CNodeComponent>(nodes.back().get());
    };
    auto floors = node(L"全部");
    auto floor = node(L"首层");
    floor->AddChild(node(L"框架柱（C30 商品混凝土，含钢筋及模板，截面600×600）"));
    floors->AddChild(floor);
    auto partitions = node(L"全部");
    partitions->AddChild(node(L"一区"));

    CCondtionFactory::Instance().GetCache(kCivil)->Reset();
    auto popup = std::make_shared<CTJTreeDlg>();
    popup->SetTrees(floors, partitions);
    popup->Create(nullptr);
    TestKit::Settle();
    ASSERT_NE(popup->GetPeer(), nullptr);
    // Every level shown, as the user opens it.
    const uikit::HTREEITEM root = popup->GetTree(1).GetRootItem();
    ASSERT_NE(root, nullptr);
    popup->GetTree(1).Expand(popup->GetTree(1).GetChildItem(root), uikit::TVE_EXPAND);
    TestKit::Settle();
    EXPECT_EQ(TestKit::LayoutFaults(popup->GetPeer()), "");
    EXPECT_TRUE(popup->SaveScreenshot(TestKit::ShotPath(L"IntakeRangePopup.png")));
    popup->DestroyWindow();
    uikit::PumpEvents();
}
