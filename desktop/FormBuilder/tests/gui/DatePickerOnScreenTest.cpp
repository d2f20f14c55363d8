// The library's date field dropped down on screen under a Chinese locale: one-character day names.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/gdicmn.h>
#include <wx/window.h>

#include "FormBuilder/DatePicker.h"
#include "ScreenRect.h"
#include "TestKit/ScreenTestEnv.h"
#include "uikit/Dialog.h"

namespace {

// The date field's calendar popup (a child of its drop button) once it is on screen, else null.
wxWindow* ShownPopup(wxWindow* drop)
{
    wxWindow* popup = nullptr;
    TestKit::PumpWhile([&] {
        for (wxWindow* child : drop->GetChildren())
            if (child->IsShownOnScreen()) popup = child;
        return popup != nullptr;
    });
    return popup;
}

uikit::Rect RectOf(const wxRect& r) { return uikit::Rect{r.x, r.y, r.GetRight() + 1, r.GetBottom() + 1}; }

}  // namespace

// The field in a dialog in the middle of the screen and in one in the work area's bottom-right corner:
// a press on the drop button opens the calendar right-aligned under the field, moved into the work
// area where it has no room; a second press closes it.
TEST(DatePickerOnScreen, TheCalendarDropsDownWithChineseDayNames)
{
    setenv("LC_ALL", "zh_CN.utf8", 1);
    for (const bool inCorner : {false, true}) {
        SCOPED_TRACE(inCorner ? "in the corner" : "centred");
        uikit::Dialog dialog(0, L"日期");
        dialog.SetInitialSize(uikit::Size{260, 60});
        dialog.SetInWorkAreaCorner(inCorner);
        auto owned = std::make_unique<GUI::GUIDateTimeCtrl>(1001);
        GUI::GUIDateTimeCtrl* date = owned.get();
        date->Create(&dialog);
        date->MoveWindow(uikit::Rect{70, 10, 250, 36});
        date->SetTime(COleDateTime(2024, 5, 6, 0, 0, 0));
        dialog.ShowModeless(nullptr);
        ASSERT_TRUE(TestKit::PumpWhile([&] { return dialog.GetPeer() && dialog.GetPeer()->IsShownOnScreen(); }));
        uikit::WaitUntilPlaced(dialog);
        wxWindow* drop = date->GetPeer() ? date->GetPeer()->FindWindow(2) : nullptr;
        ASSERT_NE(drop, nullptr);
        const wxPoint at = date->GetPeer()->ScreenToClient(drop->GetScreenRect().GetPosition());
        const uikit::Point middle{at.x + drop->GetSize().x / 2, at.y + drop->GetSize().y / 2};
        ASSERT_TRUE(uikit::SimulateClick(*date, middle));
        ASSERT_TRUE(TestKit::PumpWhile([&] { return date->GetCalendar() != nullptr; }));
        auto* calendar = dynamic_cast<GUI::GUICalendar*>(date->GetCalendar());
        ASSERT_NE(calendar, nullptr);
        wxWindow* popup = ShownPopup(drop);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(TestKit::PumpUntilPainted(popup));
        EXPECT_EQ(calendar->GetWeekdayCaptions().front(), L"一") << "the week starts on Monday, as its first column";

        const uikit::Rect field = RectOf(date->GetPeer()->GetScreenRect());
        const uikit::Rect shown = RectOf(popup->GetScreenRect());
        const uikit::Rect work = RectOf(wxGetClientDisplayRect());
        EXPECT_TRUE(shown.left >= work.left && shown.top >= work.top && shown.right <= work.right &&
                    shown.bottom <= work.bottom)
            << "inside the work area";
        if (inCorner) {
            EXPECT_LT(shown.top, field.top) << "above the field, which has no room below it";
        } else {
            EXPECT_EQ(shown.right, field.right) << "right-aligned with the field";
            EXPECT_EQ(shown.top, field.bottom) << "under the field";
        }
        uikit::Rect area = ScreenRectOf(dialog);
        if (!inCorner) {
            area.bottom += 240;
            EXPECT_TRUE(uikit::SaveScreenArea(area, TestKit::ShotPath(L"FormBuilderCalendar.png")));
        }

        // The drop button pressed again: the calendar closes, and stays closed.
        ASSERT_TRUE(uikit::SimulateClick(*date, middle));
        EXPECT_TRUE(TestKit::PumpWhile([&] { return date->GetCalendar() == nullptr; }));
        TestKit::Settle();
        EXPECT_EQ(date->GetCalendar(), nullptr);
        dialog.Close();
    }
    unsetenv("LC_ALL");
}
