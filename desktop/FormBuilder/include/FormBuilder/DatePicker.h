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
    // starting at the calendar's first day (the kit's numbering: 0 Monday .. 6 Sunday), so that each
    // name stands over its weekday's column.
    std::vector<CString> DayNames() const;
    // Right-aligned under the owner, then moved into the work area.
    static uikit::Rect PlaceUnder(const uikit::Rect& owner, uikit::Size size, const uikit::Rect& workArea);
    // The today button reads "今天".
    CString GetTodayText() const override { return kTodayText; }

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
    // Right-aligned under the field, inside the work area (GUICalendar::PlaceUnder).
    uikit::Rect PlaceCalendar(const uikit::Rect& field, uikit::Size size, const uikit::Rect& workArea) const override
    {
        return GUICalendar::PlaceUnder(field, size, workArea);
    }
};

}  // namespace GUI
