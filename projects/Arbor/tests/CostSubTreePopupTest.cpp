/*
 * Opens the civil, rebar and installation tree popups over fake data, changes their checks, closes
 * them and compares the logged result and the saved choice. All tests run on the CostSubTrees
 * fixture, whose builder reads from its data member, so a test sets the data up before it opens a
 * popup. Throughout, check index 1 means unchecked, 2 partly checked and 3 fully checked, for a
 * single item as well as for the result a popup closes with. Only a partial result is saved, and
 * the saved choice is read back when a popup is opened with state 2.
 */
#include <gtest/gtest.h>

#include "FakeTreeData.h"
#include "PopupTestSupport.h"
#include "ZJSubTreeDlgAZ.h"
#include "ZJSubTreeDlgGJ.h"
#include "ZJSubTreeDlgTJ.h"

using namespace uikit;

namespace {

// The model trees of one cost unit project: "全部" > 土建 > 一层, 二层 (and the same for the
// professions); floors 一层, 二层; one system.
struct CostSubTrees : PopupStateFiles {
    // Declared before the builder, which takes its address, so that it is constructed first and
    // destroyed last.
    FakeTreeData data;
    CTreeDataBuilder builder{&data};
    void SetUp() override
    {
        PopupStateFiles::SetUp();
        // Both records share the first level, so they become one 土建 branch with two floors and not
        // two branches.
        data.levels = {{L"土建", L"一层", L""}, {L"土建", L"二层", L""}};
        data.floors = {L"一层", L"二层"};
        data.systems = {{3, L"给水", L"冷水", L""}, {4, L"排水", L"", L""}};
    }
    // The key and the state go in before the owner opens the popup, because opening is what
    // fetches the trees. The owner holds the dialog afterwards, and the returned pointer is only a
    // borrowed one.
    template <typename Dlg>
    Dlg* Open(int state)
    {
        auto dlg = std::make_unique<Dlg>(&builder);
        dlg->SetUnitProjKey(L"UP-1");
        dlg->SetOverallState(state);
        return owner.Open(std::move(dlg));
    }
    CZJModelTreeDlg* OpenModel(bool rebar, int state)
    {
        if (rebar) return Open<CZJSubTreeDlg_GJ>(state);
        return Open<CZJSubTreeDlg_TJ>(state);
    }
    // Asks the store directly, without a popup. The loaded list is thrown away, since only the
    // answer whether an entry exists for UP-1 matters.
    static bool Saved(bool rebar)
    {
        CTreeStateStore store;
        std::vector<TreePathState> list;
        return rebar ? store.LoadZJGJ(list, L"UP-1") : store.LoadZJTJ(list, L"UP-1");
    }
};

}  // namespace

TEST_F(CostSubTrees, ACivilOrRebarPartialChoiceIsKeptAndAFullOrEmptyOneLeavesItAlone)
{
    for (bool rebar : {false, true}) {
        // The log gathers the results of all popups, so it is emptied to leave just the next close
        // in it.
        owner.log.clear();
        CZJModelTreeDlg* popup = OpenModel(rebar, 1);
        // Each line is the item's text, its check index and a plus if the item is expanded.
        EXPECT_EQ(Checks(popup->GetTree()), (std::vector<std::wstring>{L"全部 1+", L"土建 1", L"一层 1", L"二层 1"}));
        CMutiTreeCtrlBase& tree = popup->GetTree();
        HTREEITEM civil = tree.GetChildItem(tree.GetRootItem());
        tree.Expand(civil, TVE_EXPAND);
        // One of two floors is checked, which makes the whole choice partial, so the popup has to
        // close with 2.
        tree.SetCheckState(tree.GetChildItem(civil), IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
        const auto chosen = Checks(tree);
        EXPECT_EQ(Close(popup, owner, nullptr), Closed(2, popup->GetPopupId()));
        EXPECT_TRUE(Saved(rebar));

        // Everything and then nothing checked: nothing new is written, the partial choice stays.
        for (int state : {3, 1}) {
            owner.log.clear();
            popup = OpenModel(rebar, state);
            EXPECT_EQ(Checks(popup->GetTree())[0], state == 3 ? L"全部 3+" : L"全部 1+");  // the file is not read
            EXPECT_EQ(Close(popup, owner, nullptr), Closed(state, popup->GetPopupId()));
        }
        // State 2 is the one that reads the file. Getting the earlier lines back shows that the
        // closes with 3 and 1 did not overwrite it.
        popup = OpenModel(rebar, 2);
        EXPECT_EQ(Checks(popup->GetTree()), chosen) << rebar;
    }
}

TEST_F(CostSubTrees, TheTreesFillWhileTheProgressWindowShows)
{
    struct Watching : FakeTreeData {
        std::vector<std::wstring> seen;
        bool GetUnitProjModelTreeTJ(const CString& key, std::vector<ModelLevelItem>& l) override
        {
            // Notes the key together with the progress text at the moment of the fetch, when the
            // window must already be up.
            seen.push_back(std::wstring(key) + L" " + std::wstring(GetProgressBarText()));
            return FakeTreeData::GetUnitProjModelTreeTJ(key, l);
        }
    } watching;
    watching.levels = data.levels;
    CTreeDataBuilder b(&watching);
    auto dlg = std::make_unique<CZJSubTreeDlg_TJ>(&b);
    dlg->SetUnitProjKey(L"UP-9");
    owner.Open(std::move(dlg));
    // The single entry also shows that opening the popup fetches the tree just once.
    EXPECT_EQ(watching.seen, (std::vector<std::wstring>{L"UP-9 正在获取工程信息..."}));
    EXPECT_FALSE(IsProgressBarShown());
}

TEST_F(CostSubTrees, AFailedFetchClosesUnchecked)
{
    // Has to be set before the popup opens. The popup is asked for state 3 but gets no tree, and
    // so closes with 1.
    data.ok = false;
    CZJModelTreeDlg* popup = OpenModel(false, 3);
    EXPECT_EQ(popup->GetTree().GetRootItem(), nullptr);
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(1, popup->GetPopupId()));
}

TEST_F(CostSubTrees, TheInstallationChoiceIsCheckedFloorsFirst)
{
    struct Case {
        // The check index chosen in each tree. All empty is accepted and gives 1, but one empty
        // tree beside filled ones brings up its message: 1, 2, 3 lacks floors. With 2, 3, 2 every
        // tree has something, so the result is 2.
        int floors, professions, systems;
        const wchar_t* box;
        int result;
    } cases[] = {
        {3, 3, 3, nullptr, 3},         {1, 1, 1, nullptr, 1},         {1, 2, 3, L"请选择楼层！", 0},
        {3, 1, 2, L"请选择专业！", 0}, {2, 3, 1, L"请选择系统！", 0}, {2, 3, 2, nullptr, 2},
    };
    for (const auto& c : cases) {
        owner.log.clear();
        CZJSubTreeDlg_AZ* popup = Open<CZJSubTreeDlg_AZ>(1);
        const int id = popup->GetPopupId();
        Choose(popup->GetTree(CZJSubTreeDlg_AZ::kFloors), c.floors);
        Choose(popup->GetTree(CZJSubTreeDlg_AZ::kProfessions), c.professions);
        Choose(popup->GetTree(CZJSubTreeDlg_AZ::kSystems), c.systems);
        auto log = Close(popup, owner, c.box);
        if (c.box) {
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(owner.Has(id));
            // A refused close leaves the popup registered, so it is removed by hand before the
            // next case opens its own.
            owner.registry.erase(id);
        } else {
            EXPECT_EQ(log, Closed(c.result, id)) << c.floors << c.professions << c.systems;
        }
    }
}

TEST_F(CostSubTrees, AnInstallationPartialChoiceComesBackAndAFullOneLeavesItAlone)
{
    CZJSubTreeDlg_AZ* popup = Open<CZJSubTreeDlg_AZ>(3);
    using Lines = std::vector<std::wstring>;
    EXPECT_EQ(Checks(popup->GetTree(CZJSubTreeDlg_AZ::kFloors)), (Lines{L"全部 3+", L"一层 3", L"二层 3"}));
    // Only the floors become partial while the other trees stay full, which is enough for a result
    // of 2.
    Choose(popup->GetTree(CZJSubTreeDlg_AZ::kFloors), 2);
    Lines chosen[CZJSubTreeDlg_AZ::kTreeCount];
    for (int i = 0; i < CZJSubTreeDlg_AZ::kTreeCount; ++i)
        chosen[i] = Checks(popup->GetTree(static_cast<CZJSubTreeDlg_AZ::TreeIndex>(i)));
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(2, popup->GetPopupId()));

    owner.log.clear();
    popup = Open<CZJSubTreeDlg_AZ>(3);  // all checked: closes with 3 and writes nothing new
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(3, popup->GetPopupId()));

    // The checks come back; the root items, which the file does not hold, stay collapsed.
    popup = Open<CZJSubTreeDlg_AZ>(2);
    for (int i = 0; i < CZJSubTreeDlg_AZ::kTreeCount; ++i) {
        Lines now = Checks(popup->GetTree(static_cast<CZJSubTreeDlg_AZ::TreeIndex>(i)));
        // Guards the access to the first line and the ranges that start after it.
        ASSERT_FALSE(now.empty());
        EXPECT_EQ(now[0] + L"+", chosen[i][0]) << i;
        EXPECT_EQ(Lines(now.begin() + 1, now.end()), Lines(chosen[i].begin() + 1, chosen[i].end())) << i;
    }
}
