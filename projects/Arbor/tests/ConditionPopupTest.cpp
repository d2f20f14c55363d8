#include <gtest/gtest.h>

#include "AZTreeDlg.h"
#include "GJTreeDlg.h"
#include "PopupTestSupport.h"
#include "TJTreeDlg.h"

using namespace uikit;
using TavrelQX_Tree::NodeTree;

namespace {

struct ConditionPopups : PopupStateFiles {
    Nodes nodes;

    CAZTreeDlg* OpenAZ(int state, bool emptyTrees = false) { return OpenAZWith(state, emptyTrees ? 0 : 0xF); }
    // The trees of the bits given (1 partitions, 2 floors, 4 professions, 8 systems) have nodes.
    CAZTreeDlg* OpenAZWith(int state, int filled)
    {
        auto dlg = std::make_unique<CAZTreeDlg>();
        dlg->SetOverallState(state);
        dlg->SetProjectId(7);
        auto tree = [&](int bit, const wchar_t* prefix) {
            return filled & bit ? nodes.Make<TavrelQX_Tree::AZTreeNode>(prefix) : NodeTree();
        };
        if (filled) dlg->SetTrees(tree(1, L"z"), tree(2, L"f"), tree(4, L"p"), tree(8, L"s"));
        return owner.Open(std::move(dlg));
    }
    template <typename Dlg, typename Node>
    Dlg* OpenZoneComp(int state, bool emptyZones = false, bool emptyComponents = false)
    {
        auto dlg = std::make_unique<Dlg>();
        dlg->SetOverallState(state);
        dlg->SetProjectId(7);
        dlg->SetTrees(emptyComponents ? NodeTree() : nodes.Make<Node>(L"c"),
                      emptyZones ? NodeTree() : nodes.Make<Node>(L"z"));
        return owner.Open(std::move(dlg));
    }
};

}  // namespace

TEST_F(ConditionPopups, TheInstallationChoiceIsCheckedPartitionsFirst)
{
    struct Case {
        int zones, floors, professions, systems;
        const wchar_t* box;  // refused with this message
        int result;          // otherwise closed with this state
    } cases[] = {
        {3, 3, 3, 3, nullptr, 3},         {1, 1, 1, 1, nullptr, 1},         {1, 2, 2, 2, L"请选择分区！", 0},
        {1, 1, 1, 2, L"请选择分区！", 0}, {3, 1, 1, 2, L"请选择楼层！", 0}, {2, 3, 1, 1, L"请选择专业！", 0},
        {3, 3, 2, 1, L"请选择系统！", 0}, {2, 3, 3, 3, nullptr, 2},
    };
    for (const auto& c : cases) {
        owner.log.clear();
        CAZTreeDlg* popup = OpenAZ(1);
        const int id = popup->GetPopupId();
        Choose(popup->GetTree(CAZTreeDlg::kZones), c.zones);
        Choose(popup->GetTree(CAZTreeDlg::kFloors), c.floors);
        Choose(popup->GetTree(CAZTreeDlg::kProfessions), c.professions);
        Choose(popup->GetTree(CAZTreeDlg::kSystems), c.systems);
        auto log = Close(popup, owner, c.box);
        if (c.box) {
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(owner.Has(id));  // stays open
            owner.registry.erase(id);
        } else {
            EXPECT_EQ(log, Closed(c.result, id)) << c.zones << c.floors << c.professions << c.systems;
        }
    }
}

TEST_F(ConditionPopups, AnInstallationModelWithoutStructureClosesUnchecked)
{
    CAZTreeDlg* popup = OpenAZ(3, true);
    const int id = popup->GetPopupId();
    EXPECT_EQ(popup->GetTree(CAZTreeDlg::kZones).GetRootItem(), nullptr);
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(1, id));
}

// A tree without structure counts as unchecked: beside checked trees it is refused with its message;
// beside unchecked ones the popup closes unchecked.
TEST_F(ConditionPopups, AnInstallationTreeWithoutStructureCountsAsUnchecked)
{
    struct Case {
        int filled;  // the trees with nodes
        int chosen;  // what the others are given
        const wchar_t* box;
        int result;
    } cases[] = {
        {0xE, 3, L"请选择分区！", 0},
        {0xD, 3, L"请选择楼层！", 0},
        {0x7, 3, L"请选择系统！", 0},
        {0x7, 1, nullptr, 1},
    };
    for (const auto& c : cases) {
        owner.log.clear();
        CAZTreeDlg* popup = OpenAZWith(1, c.filled);
        const int id = popup->GetPopupId();
        for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i)
            Choose(popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i)), c.chosen);
        auto log = Close(popup, owner, c.box);
        if (c.box) {
            EXPECT_TRUE(log.empty()) << c.filled;
            owner.registry.erase(id);
        } else {
            EXPECT_EQ(log, Closed(c.result, id)) << c.filled;
        }
    }
}

TEST_F(ConditionPopups, TheCivilAndRebarChoicesAreCheckedPartitionsFirst)
{
    struct Case {
        int zones, components;
        bool emptyZones;
        const wchar_t* box;
        int result;
        bool emptyComponents = false;
    } cases[] = {
        {3, 3, false, nullptr, 3},         {1, 1, false, nullptr, 1},         {1, 2, false, L"请选择分区！", 0},
        {1, 3, false, L"请选择分区！", 0}, {3, 1, false, L"请选择构件！", 0}, {3, 2, false, nullptr, 2},
        {0, 2, true, nullptr, 1},         // no partitions came back: unchecked whatever the components say
        {3, 0, false, nullptr, 1, true},  // nor components
    };
    for (int rebar = 0; rebar < 2; ++rebar) {
        for (const auto& c : cases) {
            owner.log.clear();
            CZoneCompTreeDlg* popup =
                rebar ? static_cast<CZoneCompTreeDlg*>(
                            OpenZoneComp<CGJTreeDlg, TavrelQX_Tree::GJTreeNode>(1, c.emptyZones, c.emptyComponents))
                      : OpenZoneComp<CTJTreeDlg, TavrelQX_Tree::TJTreeNode>(1, c.emptyZones, c.emptyComponents);
            const int id = popup->GetPopupId();
            Choose(popup->GetZoneTree(), c.zones);
            Choose(popup->GetCompTree(), c.components);
            auto log = Close(popup, owner, c.box);
            if (c.box) {
                EXPECT_TRUE(log.empty());
                owner.registry.erase(id);
            } else {
                EXPECT_EQ(log, Closed(c.result, id)) << rebar << " " << c.zones << c.components;
            }
        }
    }
}

TEST_F(ConditionPopups, ANodeOfAnotherClassEndsItsBranch)
{
    // Civil nodes in a rebar popup insert nothing.
    auto dlg = std::make_unique<CGJTreeDlg>();
    dlg->SetTrees(nodes.Make<TavrelQX_Tree::TJTreeNode>(L"c"), nodes.Make<TavrelQX_Tree::GJTreeNode>(L"z"));
    CGJTreeDlg* popup = owner.Open(std::move(dlg));
    EXPECT_EQ(popup->GetCompTree().GetRootItem(), nullptr);
    EXPECT_NE(popup->GetZoneTree().GetRootItem(), nullptr);
}

TEST_F(ConditionPopups, APartialInstallationChoiceIsSavedAndComesBack)
{
    CAZTreeDlg* popup = OpenAZ(1);
    EXPECT_EQ(Checks(popup->GetTree(CAZTreeDlg::kFloors)),
              (std::vector<std::wstring>{L"全部 1+", L"甲 1", L"乙 1", L"乙一 1", L"乙二 1"}));
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) Choose(popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i)), 2);
    CMutiTreeCtrl& systems = popup->GetTree(CAZTreeDlg::kSystems);
    HTREEITEM second = systems.GetNextSiblingItem(systems.GetChildItem(systems.GetRootItem()));
    systems.Expand(second, TVE_EXPAND);
    const auto chosen = Checks(systems);
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(2, popup->GetPopupId()));

    CTreeStateStore store;
    std::vector<TreeKeyState> list;
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) EXPECT_TRUE(store.LoadAZTree(list, 7, i)) << i;

    // A model unchecked or fully checked opens so in every tree, the saved lists notwithstanding.
    for (int state : {1, 3}) {
        CAZTreeDlg* whole = OpenAZ(state);
        for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) {
            for (const std::wstring& line : Checks(whole->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i))))
                EXPECT_EQ(line.substr(line.find(L' ') + 1, 1), std::to_wstring(state)) << i;
        }
        owner.registry.erase(whole->GetPopupId());  // gone without closing: nothing saved
    }

    owner.log.clear();
    popup = OpenAZ(2);
    EXPECT_EQ(Checks(popup->GetTree(CAZTreeDlg::kSystems)), chosen);
    EXPECT_EQ(Checks(popup->GetTree(CAZTreeDlg::kZones)),
              (std::vector<std::wstring>{L"全部 2+", L"甲 3", L"乙 1", L"乙一 1", L"乙二 1"}));
    // Everything checked: the model leaves all four lists of the file.
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) Choose(popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i)), 3);
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(3, popup->GetPopupId()));
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) EXPECT_FALSE(store.LoadAZTree(list, 7, i)) << i;

    // A fully checked model opens fully checked whatever the file holds; a partial one without a
    // saved list opens unchecked.
    popup = OpenAZ(3);
    EXPECT_EQ(Checks(popup->GetTree(CAZTreeDlg::kZones))[0], L"全部 3+");
    popup = OpenAZ(2);
    EXPECT_EQ(Checks(popup->GetTree(CAZTreeDlg::kZones))[0], L"全部 1+");
}

TEST_F(ConditionPopups, APartialCivilOrRebarChoiceIsSavedAndComesBack)
{
    for (int rebar = 0; rebar < 2; ++rebar) {
        auto open = [&](int state) -> CZoneCompTreeDlg* {
            if (rebar) return OpenZoneComp<CGJTreeDlg, TavrelQX_Tree::GJTreeNode>(state);
            return OpenZoneComp<CTJTreeDlg, TavrelQX_Tree::TJTreeNode>(state);
        };
        auto load = [&](int treeIndex) {
            CTreeStateStore store;
            std::vector<TreeKeyState> list;
            return rebar ? store.LoadGJTree(list, 7, treeIndex) : store.LoadTJTree(list, 7, treeIndex);
        };
        owner.log.clear();
        CZoneCompTreeDlg* popup = open(3);
        Choose(popup->GetCompTree(), 2);  // a few components, all partitions
        const auto components = Checks(popup->GetCompTree());
        EXPECT_EQ(Close(popup, owner, nullptr), Closed(2, popup->GetPopupId()));
        EXPECT_TRUE(load(CZoneCompTreeDlg::kZoneIndex));
        EXPECT_TRUE(load(CZoneCompTreeDlg::kCompIndex));

        popup = open(2);
        EXPECT_EQ(Checks(popup->GetCompTree()), components) << rebar;
        EXPECT_EQ(Checks(popup->GetZoneTree())[0], L"全部 3+");
        Choose(popup->GetCompTree(), 3);
        owner.log.clear();
        EXPECT_EQ(Close(popup, owner, nullptr), Closed(3, popup->GetPopupId()));
        EXPECT_FALSE(load(CZoneCompTreeDlg::kZoneIndex)) << rebar;
        EXPECT_FALSE(load(CZoneCompTreeDlg::kCompIndex)) << rebar;

        // Nothing checked: the expanded items are written all the same, and not used when the
        // popup opens unchecked again.
        popup = open(1);
        CMutiTreeCtrl& comps = popup->GetCompTree();
        comps.Expand(comps.GetNextSiblingItem(comps.GetChildItem(comps.GetRootItem())), TVE_EXPAND);
        owner.log.clear();
        EXPECT_EQ(Close(popup, owner, nullptr), Closed(1, popup->GetPopupId()));
        EXPECT_TRUE(load(CZoneCompTreeDlg::kCompIndex)) << rebar;
        popup = open(1);
        EXPECT_EQ(Checks(popup->GetCompTree()),
                  (std::vector<std::wstring>{L"全部 1+", L"甲 1", L"乙 1", L"乙一 1", L"乙二 1"}));
    }
}
