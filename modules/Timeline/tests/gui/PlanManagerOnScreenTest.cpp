#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <wx/image.h>

#include "FakeTimelineData.h"
#include "TestKit/ScreenTestEnv.h"
#include "TestKit/XWindows.h"
#include "frame/TimelineFrame.h"
#include "manager/PlanManager.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Prompter.h"

using namespace Timeline;

namespace {

// The display comes up in TimelineViewOnScreenTest.cpp's environment, shared by this program.

CString ManagerShot(const wchar_t* name) { return CString(os::text::FromUtf8(KVX_BIN_DIR)) + L"/../" + name; }

// The RGB bytes of a PNG file (empty when it cannot be read).
std::vector<unsigned char> PixelsOf(const std::string& png)
{
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(png), wxBITMAP_TYPE_PNG)) return {};
    const unsigned char* data = image.GetData();
    return std::vector<unsigned char>(data, data + size_t(image.GetWidth()) * image.GetHeight() * 3);
}

}  // namespace

TEST(PlanManagerOnScreen, ADoubleClickedPlanOpensItsFrameWhichSwitchesToEditing)
{
    FakeTimelineData data;
    const COleDateTime unset = GetUnsetDate();
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L"2024-02-20 00:00:00"},
                     {6, 0, L"2号楼进度计划", L"", L"", L"admin", L"2024-02-21 00:00:00"}};
    data.tasks = {Task(L"A", L"", L"基础工程", unset, unset, 1),
                  Task(L"A1", L"A", L"土方开挖", Day(2024, 3, 1), Day(2024, 3, 15)),
                  Task(L"A2", L"A", L"基础垫层", Day(2024, 3, 16), Day(2024, 3, 25)),
                  Task(L"B", L"", L"主体结构", Day(2024, 4, 1), Day(2024, 4, 20))};
    CTPLocalData& local = CTPLocalData::GetInstance();
    local.Reset();
    local.SetTimelineData(&data);

    CTPMngDlg dialog;
    dialog.SetUseLogger([](const FunctionUseRecord&) {});
    bool managerShot = false, frameShot = false, editing = false;
    int frameResult = 0;
    dialog.SetFrameRunner([&](CTPLReservoir& pool, uikit::Window* owner) {
        CTimelineFrame frame(pool);
        if (!frame.CreateFrame(frame.GetFrameSize())) return -2;
        uikit::HoldInWorkArea(frame);  // as the manager's own runner does
        frame.SetTimer(1, 400, [&] {
            frame.KillTimer(1);
            // The frame stands in the middle of the work area, its title bar and borders included.
            uikit::WaitUntilPlaced(frame);
            const uikit::Rect area = uikit::GetDisplayRect();
            const uikit::Rect placed = frame.GetWindowRect();
            EXPECT_LE(std::abs((placed.left + placed.right) - (area.left + area.right)), 4);
            EXPECT_LE(std::abs((placed.top + placed.bottom) - (area.top + area.bottom)), 4);
            // "编辑" as the user presses it: the plan is checked out and the editing set appears.
            frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdEdit));
            editing = pool.GetMode() == 0;
            frame.SetTimer(2, 400, [&] {
                frame.KillTimer(2);
                frameShot = frame.SaveScreenshot(ManagerShot(L"TimelineEditOpened.png"));
                EXPECT_EQ(TestKit::xwindows::IconSizesOf("1号楼主体结构进度计划"), TestKit::xwindows::kBigAndSmallIcon);
                frame.GetToolBar().Click(frame.GetToolBar().FindButton(kCmdQuit));
            });
        });
        frameResult = uikit::RunModalFrame(frame, owner);
        return frameResult;
    });
    dialog.SetTimer(1, 500, [&] {
        dialog.KillTimer(1);
        managerShot = dialog.SaveScreenshot(ManagerShot(L"TimelineManager.png"));
        EXPECT_EQ(TestKit::xwindows::IconSizesOf("进度计划"), TestKit::xwindows::kBigAndSmallIcon);
        // The header sorts the plans: 名称 clicked twice puts them in descending order, once more
        // back in ascending order.
        const uikit::Rect header = dialog.Grid().GetHeaderItemRect(CTPGridCtrl::kName);
        const uikit::Point middle{(header.left + header.right) / 2, (header.top + header.bottom) / 2};
        for (const wchar_t* first : {L"1号楼主体结构进度计划", L"2号楼进度计划", L"1号楼主体结构进度计划"}) {
            uikit::SimulateClick(dialog.Grid(), middle);
            EXPECT_EQ(
                dialog.Grid().GetRow(0) ? dialog.Grid().GetRow(0)->GetItem(CTPGridCtrl::kName)->GetLabel() : CString(),
                CString(first));
        }
        // The sorted column's cells stand on the tinted ground, the others on the grid's own.
        auto tinted = [&](int column) {
            for (const uikit::PaintOp& op : dialog.Grid().PaintCell(1, column))
                if (op.kind == uikit::PaintOp::Fill && op.colour == uikit::GridCtrl::kSortedColumnBack) return true;
            return false;
        };
        EXPECT_TRUE(tinted(CTPGridCtrl::kName));
        EXPECT_FALSE(tinted(CTPGridCtrl::kModifier));
        EXPECT_TRUE(dialog.SaveScreenshot(ManagerShot(L"TimelineManagerSorted.png")));
        uikit::Rect cell = dialog.Grid().GetItemRect(0, CTPGridCtrl::kName);
        uikit::SimulateClick(dialog.Grid(), uikit::Point{cell.left + 10, (cell.top + cell.bottom) / 2}, true);
        dialog.SetTimer(2, 300, [&] {
            // Once the frame's run is over, the manager closes.
            if (frameResult == 0) return;
            dialog.KillTimer(2);
            dialog.EndDialog(uikit::IDOK);
        });
    });
    dialog.DoModal();
    EXPECT_TRUE(managerShot);
    EXPECT_TRUE(frameShot);
    EXPECT_TRUE(editing);
    EXPECT_EQ(frameResult, -1);
    EXPECT_EQ(data.syncCalls, 1);  // the editable plan synchronised at its close
    EXPECT_TRUE(dialog.IsChanged());
    local.Reset();
}

// The department tree as the user meets it: 工程部 clicked lists its plans; a click into the plan list
// takes the focus, and the tree's selection still looks as it did while the tree had it.
TEST(PlanManagerOnScreen, TheTreesSelectionKeepsItsLookWhenThePlanListTakesTheFocus)
{
    FakeTimelineData data;
    data.plans[7] = {{5, 0, L"1号楼主体结构进度计划", L"", L"", L"admin", L"2024-02-20 00:00:00"}};
    CTPLocalData& local = CTPLocalData::GetInstance();
    local.Reset();
    local.SetTimelineData(&data);

    CTPMngDlg dialog;
    dialog.SetUseLogger([](const FunctionUseRecord&) {});
    bool ran = false;
    dialog.SetTimer(1, 400, [&] {
        dialog.KillTimer(1);
        ran = true;
        CTPTreeCtrl& tree = dialog.Tree();
        uikit::HTREEITEM dept = nullptr;
        for (uikit::HTREEITEM branch = tree.GetChildItem(tree.GetRootItem()); branch && !dept;
             branch = tree.GetNextSiblingItem(branch))
            for (uikit::HTREEITEM item = tree.GetChildItem(branch); item && !dept; item = tree.GetNextSiblingItem(item))
                if (tree.GetItemText(item) == L"工程部") dept = item;
        ASSERT_NE(dept, nullptr);
        uikit::Rect label;
        ASSERT_TRUE(tree.GetItemRect(dept, label, true));
        EXPECT_TRUE(uikit::SimulateClick(tree, TestKit::Centre(label)));
        EXPECT_TRUE(TestKit::PumpWhile(
            [&] { return dialog.Grid().GetRowCount() == 1 && wxWindow::FindFocus() == tree.GetPeer(); }));
        TestKit::Settle();
        const std::string focused = os::text::ToUtf8(ManagerShot(L"TimelineManagerTreeFocused.png"));
        EXPECT_TRUE(uikit::SaveScreenArea(tree.GetWindowRect(), os::text::FromUtf8(focused)));
        const uikit::Rect cell = dialog.Grid().GetItemRect(0, CTPGridCtrl::kName);
        EXPECT_TRUE(uikit::SimulateClick(dialog.Grid(), TestKit::Centre(cell)));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return wxWindow::FindFocus() != tree.GetPeer(); }));
        TestKit::Settle();
        const std::string left = os::text::ToUtf8(ManagerShot(L"TimelineManagerTreeLeft.png"));
        EXPECT_TRUE(uikit::SaveScreenArea(tree.GetWindowRect(), os::text::FromUtf8(left)));
        EXPECT_EQ(tree.GetSelectedItem(), dept);
        const std::vector<unsigned char> before = PixelsOf(focused), after = PixelsOf(left);
        EXPECT_FALSE(before.empty());
        EXPECT_TRUE(before == after) << "the selection's look changed with the focus";
        // The plan list's rows are the kit's; its large rows 20 pixels higher.
        EXPECT_EQ(dialog.Grid().GetLargeRowHeight(), dialog.Grid().GetRowHeight() + 20);
        dialog.EndDialog(uikit::IDOK);
    });
    dialog.DoModal();
    EXPECT_TRUE(ran);
    local.Reset();
}
