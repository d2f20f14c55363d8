#pragma once

#include <memory>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Calendar.h"
#include "uikit/DateTimeCtrl.h"

namespace GUI {

// The drop-down calendar of the library's date field: one-character day names from the locale's
// abbreviated weekday names, a "今天" button (id 101), kept inside the work area.
class KVX_API GUICalendar : public uikit::Calendar {
public:
    static constexpr int kTodayButtonId = 101;
    static constexpr const wchar_t* kTodayText = L"今天";

    explicit GUICalendar(int id = 0) : uikit::Calendar(id) {}
    // The last character of each abbreviated weekday name of the user's locale (LC_TIME), the week
    // starting at the calendar's first day (0 Sunday).
    std::vector<CString> DayNames() const;
    // Right-aligned under the owner, then moved into the work area.
    static uikit::Rect PlaceUnder(const uikit::Rect& owner, uikit::Size size, const uikit::Rect& workArea);

protected:
    void OnBeforeDrawMonth(int year, int month, std::vector<CString>& captions) const override;
};

// The date field whose calendar is a GUICalendar; its drop button closes an open calendar.
class KVX_API GUIDateTimeCtrl : public uikit::DateTimeCtrl {
public:
    explicit GUIDateTimeCtrl(int id = 0) : uikit::DateTimeCtrl(id) {}
    void PressDropButton();

protected:
    std::unique_ptr<uikit::Calendar> CreateCalendar() override { return std::make_unique<GUICalendar>(); }
};

}  // namespace GUI
