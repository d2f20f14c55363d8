#pragma once

#include <wx/gdicmn.h>

class wxWindow;
class wxPopupWindow;

namespace uikit {

class Calendar;
class DateTimeCtrl;

// A kit-drawn window showing the calendar at its size: it paints the calendar's state and gives it the
// clicks. The calendar outlives it.
wxWindow* MakeCalendarWindow(Calendar& calendar, wxWindow* parent);

// The dropped calendar's popup placed for the field (its screen rectangle): where the picker's
// PlaceCalendar puts it, else by the toolkit at the fallback point (below it, above when no room).
void PlaceCalendarPopup(const DateTimeCtrl& picker, wxPopupWindow& popup, const wxRect& field, wxPoint fallback);

}  // namespace uikit
