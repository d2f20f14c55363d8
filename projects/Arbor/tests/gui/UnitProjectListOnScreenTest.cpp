#include <gtest/gtest.h>

#include "DeptChoseDlg.h"
#include "PopupTestSupport.h"
#include "Reservoir/ProjectRecords.h"
#include "TestKit/ScreenTestEnv.h"
#include "os/TextCodec.h"
#include "uikit/Application.h"
#include "uikit/Frame.h"

using namespace uikit;

// The department's unit projects as the cost tree opens them beside a department: a project's name and
// remark longer than the template's columns widen their columns, and the popup grows with its list, so
// every text stands whole (placed at the template's 254 dialog units, the list ran past its view).
TEST(UnitProjectListOnScreen, LongNamesAndRemarksStandWhole)
{
    ProjectRecord first, second;
    first.ProjName = L"万科城市花园2号楼（安装）二期地下车库、人防及室外配套管网工程";
    first.UploadDate = L"2026-03-01 10:00:00";
    first.UploadUserName = L"admin";
    first.ProjMemo = L"首版，按甲方二〇二六年三月的变更单调整了地下车库的消防喷淋";
    second.ProjName = L"二号楼造价";
    second.UploadDate = L"2026-03-02 09:30:00";
    second.UploadUserName = L"张工";
    PopupOwner owner;
    Frame frame(L"项目树");
    ASSERT_TRUE(frame.CreateFrame(Size{900, 500}));
    // Placed and activated before the popup opens: a later activation of the frame would close it.
    WaitUntilPlaced(frame);
    auto dlg = std::make_unique<CDeptChoseDlg>();
    dlg->SetRecords({&first, &second});
    const Rect frameRect = frame.GetWindowRect();
    CDeptChoseDlg* popup = owner.Open(std::move(dlg), Point{frameRect.left + 40, frameRect.top + 60});
    ASSERT_NE(popup->GetPeer(), nullptr);
    TestKit::PumpWhile([&] { return TestKit::LayoutFaults(popup->GetPeer()).empty(); });
    EXPECT_EQ(TestKit::LayoutFaults(popup->GetPeer()), "");
    EXPECT_GT(popup->GetWindowRect().Width(), DialogUnitsToPixels(268, 0).cx) << "wider than the template";
    EXPECT_TRUE(TestKit::PumpUntilPainted(popup->GetPeer()));
    EXPECT_TRUE(SaveScreenArea(popup->GetWindowRect(), TestKit::ShotPath(L"ArborUnitProjects.png")));
    const int id = popup->GetPopupId();
    popup->SendMessage(WM_CLOSE);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"release " + std::to_string(id)}));
    frame.Close();
    PumpEvents();
}
