#include <gtest/gtest.h>

#include "ModelViewTestKit.h"

using namespace QVIMViewer::View;

TEST(GraphQXView, LoadingSetsWhiteWindowAndBlackEdges)
{
    TestView view;
    KitRecording rec;
    view.Open("QXLoad.hsf");
    const std::string viewKey = std::to_string(view.GetHoopsBaseView()->GetViewKey());
    // The window colour was set before the load; the view's segment keeps it through the load.
    EXPECT_EQ(scene::BackgroundOf(view.Model(), view.GetHoopsBaseView()->GetViewKey()), (scene::Rgb{1, 1, 1}));
    const std::string q1 = std::to_string(view.Key(kQ1));
    EXPECT_EQ(rec.Count("SetColor(" + q1 + ", edge=diffuse=(R=0.000000 G=0.000000 B=0.000000))"), 1u);
    EXPECT_EQ(view.Seg(kQ1).attrs.colour[scene::kEdge], (scene::Rgb{0, 0, 0}));
    std::vector<long> hidden{1};
    EXPECT_TRUE(view.GetQXUnShowEntity(hidden));
    EXPECT_TRUE(hidden.empty());
}

TEST(GraphQXView, TwoReasonsToHide)
{
    TestView view;
    view.Open("QXReasons.hsf");
    CSegmentShowOper& oper = view.GetSegmentOper();
    const long q1 = view.Key(kQ1);
    struct Step {
        int reason;
        bool hide;
        bool applied;  // ShowEntity's answer
        bool visible;  // afterwards
    } const steps[] = {
        {0, true, true, false},    // hidden by key
        {1, true, false, false},   // and by the tree: nothing more to do
        {0, false, false, false},  // shown by key: the tree still hides it
        {1, false, true, true},    // shown by the tree as well: back
        {1, false, false, true},   // already shown: the scene is left alone
    };
    for (const Step& s : steps) {
        KitRecording rec;
        EXPECT_EQ(oper.ShowEntity(q1, s.reason, s.hide), s.applied) << s.reason << s.hide;
        EXPECT_EQ(view.FacesOn(kQ1), s.visible) << s.reason << s.hide;
        if (!s.applied) {
            EXPECT_EQ(rec.Count("SetVisibility"), 0u);
        }
    }
    // Axis lines are refused by component operations; unknown keys are applied without a record.
    {
        KitRecording rec;
        EXPECT_FALSE(oper.ShowEntity(view.Key(kAxisA), 0, true));
        EXPECT_EQ(rec.Count("SetVisibility"), 0u);
    }
    EXPECT_TRUE(oper.ShowEntity(view.Key(kDoorBlock), 0, true));
    EXPECT_TRUE(oper.ShowEntity(view.Key(kDoorBlock), 0, true));  // no state: applied again
    EXPECT_FALSE(oper.ShowEntity(0, 0, true));
}

TEST(GraphQXView, ShowingByKeysAndByName)
{
    TestView view;
    view.Open("QXKeys.hsf");
    EXPECT_TRUE(view.ShowQXEntityByKeys({view.Key(kQ1), view.Key(kQ2)}, false));
    EXPECT_FALSE(view.FacesOn(kQ1));
    EXPECT_FALSE(view.FacesOn(kQ2));
    std::vector<long> hidden;
    view.GetQXUnShowEntity(hidden);
    EXPECT_EQ(hidden, (std::vector<long>{view.Key(kQ1), view.Key(kQ2)}));

    std::vector<CString> keys{L"q1", L"nothing"};
    EXPECT_TRUE(view.ShowCompByKeys(L"0", keys, true));
    EXPECT_TRUE(view.FacesOn(kQ1));
    EXPECT_FALSE(view.ShowCompByKeys(L"9", keys, true));
    EXPECT_FALSE(view.FacesOn(kQ2));
}

TEST(GraphQXView, WholeModelLeavesTheBlocksAlone)
{
    TestView view;
    view.Open("QXModel.hsf");
    view.ShowModelQX(false);
    for (const char* p : {kQ1, kM1, kQ2}) EXPECT_FALSE(view.FacesOn(p)) << p;
    EXPECT_FALSE(view.Seg(kDoorBlock).attrs.visible[scene::kFace].has_value());
    std::vector<long> hidden;
    view.GetQXUnShowEntity(hidden);
    EXPECT_EQ(hidden.size(), 3u);
    // The tree's reasons stay: a component the tree hid stays hidden after the model is shown.
    view.GetSegmentOper().ShowEntity(view.Key(kQ2), 1, true);
    view.ShowModelQX(true);
    hidden.clear();
    view.GetQXUnShowEntity(hidden);
    EXPECT_TRUE(hidden.empty());
    EXPECT_TRUE(view.FacesOn(kQ1));
}

TEST(GraphQXView, AxisLinesOfAFloorWithTheLowestAsFallback)
{
    TestView view;
    view.Open("QXAxis.hsf");
    const std::string axis = std::to_string(view.Key(kAxisA));
    for (const wchar_t* floor : {L"0", L"9"}) {
        KitRecording rec;
        view.ShowAxisQXByFlr(floor, true);
        EXPECT_EQ(
            rec.Count("SetVisibility(" + axis + ", faces = off, lines = on, edges = on, text = on, markers = off)"),
            1u);
        view.ShowAxisQXAll(false);
        EXPECT_FALSE(view.Seg(kAxisA).attrs.visible[scene::kLine].value_or(true));
    }
    TestView empty;
    empty.OnInitialUpdate();
    KitRecording rec;
    empty.ShowAxisQXByFlr(L"0", true);
    EXPECT_EQ(rec.Count("SetVisibility"), 0u);
}

TEST(GraphQXView, PlayColoursAreCountedAndGivenBack)
{
    TestView view;
    view.Open("QXPlay.hsf");
    const long q1 = view.Key(kQ1), q2 = view.Key(kQ2), m1 = view.Key(kM1);
    const scene::Attributes q1Before = view.Seg(kQ1).attrs;
    view.ShowQXEntityByKeys({q2}, false);
    int red = 0, green = 0;
    // Q2 was hidden: shown red and counted; Q1 was visible: painted green but not counted.
    view.SetSegmentShowStatusAndGetCount({{q1, ENTITY_SHOW_GREEN}, {q2, ENTITY_SHOW_RED}, {m1, ENTITY_HIDE}}, red,
                                         green);
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 0);
    EXPECT_EQ(view.Seg(kQ2).attrs.colour[scene::kFace], (scene::Rgb{1, 0, 0}));
    EXPECT_EQ(view.Seg(kQ1).attrs.colour[scene::kFace], (scene::Rgb{0, 1, 0}));
    EXPECT_FALSE(view.FacesOn(kM1));
    view.SetSegmentShowStatusAndGetCount({{q1, ENTITY_SHOW_RED}, {q2, ENTITY_SHOW_GREEN}}, red, green);
    EXPECT_EQ(red + green, 1);  // only added to; nothing became visible
    view.SetSegmentShowStatus({{q1, ENTITY_SHOW}, {q2, ENTITY_SHOW}, {m1, static_cast<ENTITY_SHOW_TYPE>(7)}});
    // Q1 has its own colours back; Q2, which had none, has none again.
    EXPECT_EQ(view.Seg(kQ1).attrs.colour, q1Before.colour);
    EXPECT_FALSE(view.Seg(kQ2).attrs.HasColour());
    EXPECT_FALSE(view.FacesOn(kM1));  // an unknown type changes nothing
    EXPECT_EQ(view.GetSegmentOper().PlayColours().size(), 2u);
    view.ClearPlayColorCache();
    EXPECT_TRUE(view.GetSegmentOper().PlayColours().empty());
}

TEST(GraphQXView, ModelColourTwiceThenReset)
{
    TestView view;
    view.Open("QXColour.hsf");
    const scene::Attributes q1Before = view.Seg(kQ1).attrs;
    view.SetModelColor(0.2f, 0.2f, 0.2f);
    EXPECT_EQ(view.Seg(kQ1).attrs.colour[scene::kFace], (scene::Rgb{0.2f, 0.2f, 0.2f}));
    view.SetModelColor(0.9f, 0.1f, 0.1f);
    view.ResetModelColor();
    EXPECT_EQ(view.Seg(kQ1).attrs.colour, q1Before.colour);
    // Without an object segment nothing is painted.
    TestView bare;
    bare.OnInitialUpdate();
    KitRecording rec;
    bare.SetModelColor(1, 0, 0);
    EXPECT_EQ(rec.Count("SetColor"), 0u);
}

TEST(GraphQXView, EachViewKeepsItsOwnShowStates)
{
    TestView first;
    first.Open("QXFirst.hsf");
    first.ShowQXEntityByKeys({first.Key(kQ1)}, false);
    {
        TestView second;
        second.Open("QXSecond.hsf");
        second.SetModelColor(1, 0, 0);
    }
    std::vector<long> hidden;
    first.GetQXUnShowEntity(hidden);
    EXPECT_EQ(hidden, std::vector<long>{first.Key(kQ1)});
    // Showing it again is still decided by its state.
    EXPECT_TRUE(first.ShowQXEntityByKeys({first.Key(kQ1)}, true));
    EXPECT_TRUE(first.FacesOn(kQ1));
}

TEST(QXShowTree, LeavesHideByTheTreesReason)
{
    TestView view;
    view.Open("QXTree.hsf");
    uikit::View pane;
    QVIMViewer::Operation::CQXShowTree tree(view.GetHoopsBaseView());
    ASSERT_TRUE(tree.CreateTree(&pane));
    ASSERT_TRUE(tree.Initial());
    uikit::TreeCtrl& ctrl = *tree.GetTreeCtrl();
    ctrl.Expand(ctrl.GetRootItem(), uikit::TVE_EXPAND);
    ctrl.ClickStateIcon(ctrl.GetRootItem());  // floor 0 off
    EXPECT_FALSE(view.FacesOn(kQ1));
    EXPECT_FALSE(view.FacesOn(kM1));
    EXPECT_FALSE(view.Seg(kAxisA).attrs.visible[scene::kLine].has_value());  // axis lines are not components
    // Hidden by the tree only: not listed as hidden by key, and showing by key does not bring it back.
    std::vector<long> hidden;
    view.GetQXUnShowEntity(hidden);
    EXPECT_TRUE(hidden.empty());
    view.ShowQXEntityByKeys({view.Key(kQ1)}, true);
    EXPECT_FALSE(view.FacesOn(kQ1));
    ctrl.ClickStateIcon(ctrl.GetRootItem());
    EXPECT_TRUE(view.FacesOn(kQ1));
    tree.HideNode(nullptr, true);
}

TEST(GraphQXView, AFloorsAxisLinesAreThoseOfItsHighestKey)
{
    scene::Scene s = MakeSmallScene();
    const scene::Key second = s.Create("/include library/model/0/axis/B");
    s.Get(second)->lines.push_back({{1, -1, 0, 1, 7, 0}});
    s.Get(second)->attrs.options["type"] = "axis";
    s.axes["0"].insert(second);
    const std::string path = TestKit::ProgramTempFolder() + "/QXTwoAxes.hsf";
    ASSERT_TRUE(scene::WriteSceneFile(s, path));
    TestView view;
    view.OnInitialUpdate();
    ASSERT_EQ(view.LoadFile(os::text::FromUtf8(path)), QVIMViewer::View::ELoadHsf_Success);
    const long a = view.Key(kAxisA), b = view.Key("/include library/model/0/axis/B");
    const std::string high = std::to_string(std::max(a, b)), low = std::to_string(std::min(a, b));
    for (int all = 0; all < 2; ++all) {
        KitRecording rec;
        if (all) view.ShowAxisQXAll(true);
        else view.ShowAxisQXByFlr(L"0", true);
        EXPECT_EQ(rec.Count("SetVisibility(" + high + ","), 1u) << all;
        EXPECT_EQ(rec.Count("SetVisibility(" + low + ","), 0u) << all;
    }
}
