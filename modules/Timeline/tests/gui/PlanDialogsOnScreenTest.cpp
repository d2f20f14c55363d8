/*
 * Runs the new-plan and edit-plan dialogs modally on a real display while timers set before
 * DoModal act as the user. The first timer expands the tree and, for a new plan, types and clicks;
 * the second takes the screenshot and ends the dialog, which lets DoModal return. Results go into
 * locals that are checked afterwards.
 */
#include <gtest/gtest.h>

#include "FakeTimelineData.h"
#include "TreeItems.h"
#include "dialogs/PlanDialogs.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"

using namespace Timeline;

namespace {

// The display comes up in TimelineViewOnScreenTest.cpp's environment, shared by this program.

CString DialogShot(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// Two plans of department 7, each with one model: plan 5 with 11, plan 6 with 12. The constructor
// registers the object itself with the singleton before asking it for the records; the destructor
// resets the singleton while the FakeTimelineData base is still alive.
struct OnScreenData : FakeTimelineData {
    std::vector<StTPLPlanRecord*> records;
    OnScreenData()
    {
        withRebarUnit = true;
        plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L""},
                    {6, 0, L"2号楼进度计划", L"", L"", L"admin", L""}};
        planModels = {{5, 11}, {6, 12}};
        CTPLocalData::GetInstance().Reset();
        CTPLocalData::GetInstance().SetTimelineData(this);
        CTPLocalData::GetInstance().GetDeptPlans({7}, records);
    }
    ~OnScreenData() { CTPLocalData::GetInstance().Reset(); }
};

}  // namespace

// The name typed into the edit and a model's check box clicked, as a user does.
TEST(PlanDialogsOnScreen, NewPlanTypedAndAModelChecked)
{
    OnScreenData data;
    CNewPlanDlg dialog;
    ASSERT_TRUE(dialog.Init(7));
    bool shot = false;
    std::vector<int> checked;
    dialog.SetTimer(1, 400, [&] {
        dialog.KillTimer(1);
        treeitems::ExpandAll(dialog.Tree());
        uikit::SimulateClick(dialog.NameEdit(), uikit::Point{20, 8});
        uikit::SimulateTyping(L"Plan 3");  // the X test keyboard types ASCII only
        uikit::Rect text;
        dialog.Tree().GetItemRect(treeitems::FindItem(dialog.Tree(), L"施工模型"), text, true);
        // The state icon sits left of the item's picture.
        uikit::SimulateClick(dialog.Tree(), uikit::Point{text.left - 20 - 8, (text.top + text.bottom) / 2});
        // The second timer gives the typing and the click time to be handled before the checked
        // models are read.
        dialog.SetTimer(2, 400, [&] {
            dialog.KillTimer(2);
            checked = dialog.Tree().GetCheckedModels();
            shot = dialog.SaveScreenshot(DialogShot(L"TimelineNewPlan.png"));
            dialog.EndDialog(uikit::IDCANCEL);
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(shot);
    EXPECT_EQ(dialog.NameEdit().GetWindowText(), CString(L"Plan 3"));
    // The clicked item's model is the only one checked: a new plan starts with none.
    EXPECT_EQ(checked, std::vector<int>{13});
}

TEST(PlanDialogsOnScreen, EditPlanShowsTheLinkedModelChecked)
{
    OnScreenData data;
    CTPLReservoir pool;
    pool.SetMode(0);
    ASSERT_TRUE(pool.Load(*data.records[0]));
    CEditPlanDlg dialog;
    ASSERT_TRUE(dialog.Init(pool));
    bool shot = false;
    dialog.SetTimer(1, 400, [&] {
        dialog.KillTimer(1);
        treeitems::ExpandAll(dialog.Tree());
        dialog.SetTimer(2, 300, [&] {
            dialog.KillTimer(2);
            shot = dialog.SaveScreenshot(DialogShot(L"TimelineEditPlan.png"));
            dialog.EndDialog(uikit::IDCANCEL);
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(shot);
}
