#pragma once

class wxWindow;

namespace uikit {

class Calendar;

// A kit-drawn window showing the calendar at its size: it paints the calendar's state and gives it the
// clicks. The calendar outlives it.
wxWindow* MakeCalendarWindow(Calendar& calendar, wxWindow* parent);

}  // namespace uikit
