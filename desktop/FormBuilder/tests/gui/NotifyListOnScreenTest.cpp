// A list control of a built dialog as a user meets it: the mouse's double click, right click and
// right double click on a row reach the listener.
#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "../LayoutFixture.h"
#include "../ListenerFactory.h"
#include "FormBuilder/Frames.h"
#include "FormBuilder/GraphDialogMgr.h"
#include "FormBuilder/Wrappers.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Application.h"

using namespace AutoUI;

namespace {

struct ListEvents : GUI::INotifyWidgetEvent {
    int clicks = 0;
    int doubleClicks = 0;
    int rightClicks = 0;
    int rightDoubleClicks = 0;
    void OnListCtrlClick(IControlBase*) override { ++clicks; }
    void OnListCtrlDBLClick(IControlBase*) override { ++doubleClicks; }
    void OnListCtrlRClick(IControlBase*) override { ++rightClicks; }
    void OnListCtrlRDBClick(IControlBase*) override { ++rightDoubleClicks; }
};

}  // namespace

TEST(NotifyListOnScreen, DoubleAndRightClicksOnARowReachTheListener)
{
    LayoutFolder folder;
    ListEvents heard;
    ListenerFactory events{&heard};
    CGraphDialogMgr mgr;
    ASSERT_EQ(mgr.BuildDialog(
                  folder.Write(
                      "list.xml",
                      LayoutFolder::Dialog(
                          "identity=\"l\" caption=\"清单\" width=\"360\" height=\"240\" "
                          "style=\"DT_Dialog_All|DT_Modeless|DT_Vertical|DT_Left|DT_Top\"",
                          "<Page type=\"Dialog\" width=\"100%\" height=\"100%\" style=\"DT_Vertical|DT_Left|DT_Top\">"
                          "<AdditionData left_off=\"8\" top_off=\"8\"/>"
                          "<Control type=\"listctrl\" identity=\"list\" width=\"300\" height=\"180\"/>"
                          "</Page>")),
                  &events, nullptr, nullptr, nullptr, nullptr),
              1);
    auto* frame = dynamic_cast<CDialogFrame*>(mgr.GetDialog());
    auto* list = dynamic_cast<GUI::CNotifyList*>(mgr.GetControl(L"list"));
    ASSERT_TRUE(frame && list);
    list->InsertColumn(0, L"名称", uikit::LVCFMT_LEFT, 200);
    for (const wchar_t* name : {L"基础层", L"首层", L"第2层"}) list->InsertItem(list->GetItemCount(), name);
    EXPECT_EQ(mgr.ShowWindow(true), 1);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return frame->GetPeer() && frame->GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(*frame);

    auto* peer = dynamic_cast<wxListCtrl*>(list->GetPeer());
    ASSERT_NE(peer, nullptr);
    wxRect item;
    ASSERT_TRUE(peer->GetItemRect(1, item));
    const uikit::Point row{item.x + 30, item.y + item.height / 2};

    // The first press selects the row, the second is the double click.
    ASSERT_TRUE(uikit::SimulateClick(*list, row, true));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.doubleClicks == 1; }));
    EXPECT_EQ(list->GetSelectionMark(), 1);
    EXPECT_GE(heard.clicks, 1);

    wxUIActionSimulator mouse;
    ASSERT_TRUE(mouse.MouseClick(wxMOUSE_BTN_RIGHT));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.rightClicks == 1; }));
    // A right double click: its first press is a right click, its second the double click alone.
    ASSERT_TRUE(mouse.MouseDblClick(wxMOUSE_BTN_RIGHT));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return heard.rightDoubleClicks == 1; }));
    TestKit::PumpWhile([&] { return heard.rightClicks == 2; });
    EXPECT_EQ(heard.rightClicks, 2);
    EXPECT_EQ(heard.doubleClicks, 1);
    EXPECT_TRUE(frame->SaveScreenshot(TestKit::ShotPath(L"FormBuilderList.png")));
    const wxWeakRef<wxWindow> window = frame->GetPeer();
    frame->Close();
    TestKit::PumpWhile([&] { return !window || !window->IsShown(); });
}
