// The installation condition popup of a demo model, its four trees from PlatformServer through the data
// layer, signed in as admin; its choice kept in AZTree.xml.
#include <gtest/gtest.h>

#include "AZTreeDlg.h"
#include "PopupTestSupport.h"
#include "Reservoir/IProjTreeData.h"
#include "SignInFixture.h"

using namespace uikit;

namespace {

// The installation budget model of the demo's first single project.
constexpr int kModelId = 2;

class AZPopupServerScenarioTest : public SignInFixture {
protected:
    PopupOwner owner;
    void SetUp() override
    {
        SignInFixture::SetUp();
        ASSERT_EQ(SignIn(L"admin", L"admin123", L"1001"), kLoginSuccess);
        os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"AZTree.xml");
    }
    void TearDown() override
    {
        owner.registry.clear();
        os::DeleteFile(GetWaypoints()->GetUserDataDir() + L"AZTree.xml");
        SignInFixture::TearDown();
    }
    CAZTreeDlg* Open(int state)
    {
        TavrelQX_Tree::IProjTreeData* data = GetProjTreeDataObj();
        auto dlg = std::make_unique<CAZTreeDlg>();
        dlg->SetOverallState(state);
        dlg->SetProjectId(kModelId);
        dlg->SetTrees(data->GetStructTree(8, kModelId), data->GetStructTree(5, kModelId),
                      data->GetStructTree(6, kModelId), data->GetStructTree(7, kModelId));
        return owner.Open(std::move(dlg));
    }
    // Checks the first item below the root of the tree, and everything under it.
    static void CheckFirst(CMutiTreeCtrl& tree)
    {
        tree.SetCheckState(tree.GetChildItem(tree.GetRootItem()), IndexToStateImageMask(3), TVIS_STATEIMAGEMASK, true);
    }
};

}  // namespace

TEST_F(AZPopupServerScenarioTest, FillsFourTreesRefusesAChoiceWithoutPartitionsAndRestoresTheSavedOne)
{
    CAZTreeDlg* popup = Open(1);
    const wchar_t* roots[] = {L"全部", L"所有", L"所有", L"所有"};
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) {
        CMutiTreeCtrl& tree = popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i));
        HTREEITEM root = tree.GetRootItem();
        ASSERT_NE(root, nullptr) << i;
        EXPECT_EQ(tree.GetItemText(root), CString(roots[i])) << i;
        EXPECT_TRUE(tree.ItemHasChildren(root)) << i;
        EXPECT_EQ(tree.GetCheckIndex(root), 1) << i;
        EXPECT_NE(tree.GetNode(root), nullptr) << i;
    }
    for (auto index : {CAZTreeDlg::kFloors, CAZTreeDlg::kProfessions, CAZTreeDlg::kSystems})
        CheckFirst(popup->GetTree(index));
    const int id = popup->GetPopupId();
    EXPECT_TRUE(Close(popup, owner, L"请选择分区！").empty());
    ASSERT_TRUE(owner.Has(id));

    CheckFirst(popup->GetTree(CAZTreeDlg::kZones));
    std::vector<std::wstring> chosen[CAZTreeDlg::kTreeCount];
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i)
        chosen[i] = Checks(popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i)));
    EXPECT_EQ(Close(popup, owner, nullptr), Closed(2, id));
    CTreeStateStore store;
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i) {
        std::vector<TreeKeyState> list;
        EXPECT_TRUE(store.LoadAZTree(list, kModelId, i)) << i;
    }

    popup = Open(2);
    for (int i = 0; i < CAZTreeDlg::kTreeCount; ++i)
        EXPECT_EQ(Checks(popup->GetTree(static_cast<CAZTreeDlg::TreeIndex>(i))), chosen[i]) << i;
}
