/*
 * Checks the tree against a real loaded scene: what Initial lists, how FindItem and GetNode lead
 * to a segment key, and how a click on a state icon reaches the scene. A subclass records the
 * HideNode calls and still passes them on, so both the calls and the resulting visibility can be
 * compared.
 */
#include <gtest/gtest.h>

#include "QVIMViewer/GraphicView.h"
#include "QVIMViewer/ShowTree.h"
#include "SceneKit/SceneFile.h"
#include "SceneKitTestScene.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

using namespace QVIMViewer;

namespace {

// Records the nodes the tree hides and shows.
class RecordingTree : public Operation::CUIShowTree {
public:
    using CUIShowTree::CUIShowTree;
    std::vector<std::pair<std::wstring, bool>> calls;
    // Called for nested nodes as well, since the base method recurses through the virtual call.
    void HideNode(Model::IHoopsModelTree* node, bool hide) override
    {
        calls.emplace_back(node->GetName(), hide);
        CUIShowTree::HideNode(node, hide);
    }
};

}  // namespace

TEST(ShowTree, ListsTheModelAndHidesWhatIsUnchecked)
{
    const std::string path = TestKit::ProgramTempFolder() + "/ShowTreeTest.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(MakeSmallScene(), path));
    View::CGraphicView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(path), nullptr), View::ELoadHsf_Success);
    uikit::View pane;
    RecordingTree tree(view.GetHoopsView());
    EXPECT_FALSE(tree.Initial());  // no control yet
    ASSERT_TRUE(tree.CreateTree(&pane));
    ASSERT_TRUE(tree.Initial());
    uikit::TreeCtrl& ctrl = *tree.GetTreeCtrl();
    EXPECT_EQ(ctrl.GetCount(), 2 + 4 + 4);  // floors, types (axis lines among them), components
    const uikit::HTREEITEM walls = tree.FindItem(L"0/墙");
    ASSERT_NE(walls, nullptr);
    EXPECT_TRUE(ctrl.GetCheck(walls));
    const scene::Key q1 = view.GetHoopsView()->GetModel().Find("/include library/model/0/墙/Q1");
    EXPECT_EQ(tree.GetNode(tree.FindItem(L"0/墙/Q1"))->GetSegmentKey(), q1);

    ctrl.Expand(ctrl.GetRootItem(), uikit::TVE_EXPAND);
    ctrl.ClickStateIcon(walls);
    EXPECT_FALSE(ctrl.GetCheck(walls));
    EXPECT_FALSE(ctrl.GetCheck(tree.FindItem(L"0/墙/Q1")));
    // One click gives one call for the type and one for its single component, parent first.
    EXPECT_EQ(tree.calls, (std::vector<std::pair<std::wstring, bool>>{{L"墙", true}, {L"Q1", true}}));
    // The attribute is read from the component's own segment, as visibility is written on leaves
    // and not on the type.
    EXPECT_EQ(view.GetHoopsView()->GetModel().Get(q1)->attrs.visible[scene::kFace], std::optional<bool>(false));
    ctrl.ClickStateIcon(walls);
    EXPECT_EQ(view.GetHoopsView()->GetModel().Get(q1)->attrs.visible[scene::kFace], std::optional<bool>(true));
}
