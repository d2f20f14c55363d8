// "工程性质选择" on screen: the properties' grid over 确定 and 取消, a long property name whole.
#include <gtest/gtest.h>

#include <wx/window.h>

#include "TestKit/ScreenTestEnv.h"
#include "sa/ProjAttrSelectDlg.h"
#include "uikit/Application.h"

using namespace ResourceModule;

// A name longer than the template's grid widens the grid and the window (laid out from its contents)
// instead of running past the grid's edge, which the layout check takes for a cut text.
TEST(PropertyChoiceOnScreen, ALongPropertyNameWidensTheWindowInsteadOfRunningPastTheGrid)
{
    const auto names = [](std::vector<AttrNickNameRecord>& out) {
        out.assign(2, AttrNickNameRecord{});
        out[0].ProjAttr = L"CB";
        out[0].NickName = L"成本";
        out[1].ProjAttr = L"YS";
        out[1].NickName = L"预算（含甲供材料、设备及全部措施项目费用的施工图预算）";
        return true;
    };
    CProjAttrSelectDlg dialog(names);
    dialog.candidates = {L"CB", L"YS"};
    dialog.ShowModeless(nullptr);
    TestKit::Settle();
    ASSERT_NE(dialog.GetPeer(), nullptr);
    uikit::WaitUntilPlaced(dialog);
    TestKit::Settle();
    EXPECT_EQ(dialog.Grid().GetRowCount(), 2);
    EXPECT_EQ(TestKit::LayoutFaults(dialog.GetPeer()), "");
    EXPECT_TRUE(dialog.SaveScreenshot(TestKit::ShotPath(L"ResourcePropertyChoice.png")));
    dialog.EndDialog(uikit::IDCANCEL);
    uikit::PumpEvents();
}
