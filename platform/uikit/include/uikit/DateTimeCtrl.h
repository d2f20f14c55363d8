#pragma once

#include <functional>
#include <memory>

#include "os/OleDateTime.h"
#include "uikit/Calendar.h"
#include "uikit/Window.h"

namespace uikit {

// A date-time picker: one full date-time value, shown in a display format ("yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss", ...). What the format does not show stays in the value: a picker showing
// only the date keeps its time of day, and comparisons of values see it.
// A month's name (1..12) in the user's language (LC_TIME), in full or abbreviated.
KVX_API CString MonthName(int month, bool full);
// The user's short date format (LC_TIME) in the picker's notation: "yyyy", "yy", "MMMM", "MMM", "MM",
// "dd", "d"; "MM/dd/yy" for the plain locale.
KVX_API CString UserShortDateFormat();

class KVX_API DateTimeCtrl : public Window {
public:
    explicit DateTimeCtrl(int id = 0);
    ~DateTimeCtrl() override;

    // The value; setting it from code notifies nobody.
    void SetTime(const COleDateTime& time);
    COleDateTime GetTime() const { return m_time; }
    // Format fields: yyyy yy MMMM MMM MM M dd d HH H hh h mm m ss s tt (MMMM the month's name, MMM its
    // short name, in the user's language: MonthName); text in single quotes is literal.
    void SetFormat(const CString& format);
    const CString& GetFormat() const { return m_format; }
    CString GetDisplayText() const;
    // Any value in the display format.
    CString FormatTime(const COleDateTime& time) const;
    // The text in the format read over a value: the fields the format shows come from the text,
    // the rest from the value. False when the text does not read as a date of the format.
    bool ParseDisplayText(const CString& text, COleDateTime& value) const;

    // The drop-down calendar's first column: 0 Monday .. 6 Sunday.
    void SetFirstDayOfWeek(int day) { m_firstDay = day; }
    int GetFirstDayOfWeek() const { return m_firstDay; }
    // Typed or picked days before the minimum or after the maximum are refused (the value stays); a
    // bound whose status is not valid is none.
    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
    bool IsInRange(const COleDateTime& value) const;
    // The drop button beside the text (shown by default).
    void ShowDropButton(bool show);
    bool HasDropButton() const { return m_dropButton; }
    // The draw hook: it may rewrite the text shown for a value (the box is the toolkit's own, so the
    // hook draws by giving the text); typing is read in the format whatever is shown.
    void SetDrawHook(std::function<void(const COleDateTime& value, CString& shown)> hook);
    CString GetShownText() const { return GetShownText(m_time); }
    CString GetShownText(const COleDateTime& value) const;
    // The calendar while dropped down (null otherwise): made by CreateCalendar, on the value's month
    // with its day selected, with the first day of the week and the range. Its pick sets the date and
    // closes it up.
    Calendar* GetCalendar() const { return m_dropped ? m_calendar.get() : nullptr; }
    // Where the dropped calendar of the size stands on the screen, from the field's screen rectangle
    // and the work area of its display; empty (as here) leaves it to the toolkit: under the field's
    // left end, or above the field when there is no room below.
    virtual Rect PlaceCalendar(const Rect& field, Size size, const Rect& workArea) const;

    // Input, as the user gives it (nothing while disabled). Typing a text in the format: false when
    // it does not read (the value stays); a changed value notifies.
    bool Type(const CString& text);
    // The drop-down calendar: opening it notifies, a day chosen sets the date (the time of day
    // stays) and notifies a change, closing notifies.
    void DropDown();
    void PickDate(int year, int month, int day);
    void CloseUp();
    bool IsDroppedDown() const { return m_dropped; }

    // The design's notifications: DTN_DATETIMECHANGE, DTN_DROPDOWN, DTN_CLOSEUP.
    void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }
    void SetDropDownHandler(std::function<void()> handler) { m_onDropDown = std::move(handler); }
    void SetCloseUpHandler(std::function<void()> handler) { m_onCloseUp = std::move(handler); }

protected:
    // The drop-down calendar (an override may give its own, say with other weekday captions).
    virtual std::unique_ptr<Calendar> CreateCalendar();
    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct DateTimePeerAccess;
    void Change(const COleDateTime& value);
    COleDateTime m_time;
    CString m_format = L"yyyy-MM-dd";
    bool m_dropped = false;
    int m_firstDay = 0;
    COleDateTime m_min;
    COleDateTime m_max;
    bool m_dropButton = true;
    std::function<void(const COleDateTime&, CString&)> m_drawHook;
    std::unique_ptr<Calendar> m_calendar;
    std::function<void()> m_onChange;
    std::function<void()> m_onDropDown;
    std::function<void()> m_onCloseUp;
};

}  // namespace uikit
