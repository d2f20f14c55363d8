// The library's date field dropped down on screen under a Chinese locale: one-character day names.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/window.h>

#include "FormBuilder/DatePicker.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Dialog.h"

TEST(DatePickerOnScreen, TheCalendarDropsDownWithChineseDayNames)
{
    setenv("LC_ALL", "zh_CN.utf8", 1);
    uikit::Dialog dialog(0, L"日期");
    dialog.SetInitialSize(uikit::Size{260, 60});
    auto owned = std::make_unique<GUI::GUIDateTimeCtrl>(1001);
    GUI::GUIDateTimeCtrl* date = owned.get();
    date->Create(&dialog);
    date->MoveWindow(uikit::Rect{10, 10, 180, 36});
    date->SetTime(COleDateTime(2024, 5, 6, 0, 0, 0));
    dialog.ShowModeless(nullptr);
    ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
    uikit::WaitUntilPlaced(dialog);
    wxWindow* drop = date->GetPeer() ? date->GetPeer()->FindWindow(2) : nullptr;
    ASSERT_NE(drop, nullptr);
    const wxPoint at = date->GetPeer()->ScreenToClient(drop->GetScreenRect().GetPosition());
    ASSERT_TRUE(uikit::SimulateClick(*date, uikit::Point{at.x + drop->GetSize().x / 2, at.y + drop->GetSize().y / 2}));
    ASSERT_TRUE(TestKit::PumpWhile([&] { return date->GetCalendar() != nullptr; }));
    auto* calendar = dynamic_cast<GUI::GUICalendar*>(date->GetCalendar());
    ASSERT_NE(calendar, nullptr);
    // The calendar's popup, on screen and drawn.
    wxWindow* popup = nullptr;
    ASSERT_TRUE(TestKit::PumpWhile([&] {
        for (wxWindow* child : drop->GetChildren())
            if (child->IsShownOnScreen()) popup = child;
        return popup != nullptr;
    }));
    EXPECT_TRUE(TestKit::PumpUntilPainted(popup));
    EXPECT_EQ(calendar->GetWeekdayCaptions().front(), L"日");
    uikit::Rect area = ScreenRectOf(dialog);
    area.bottom += 240;
    EXPECT_TRUE(uikit::SaveScreenArea(area, TestKit::ShotPath(L"FormBuilderCalendar.png")));
    unsetenv("LC_ALL");
}
