#pragma once

#include <functional>
#include <vector>

#include "os/OleDateTime.h"
#include "uikit/ItemPaint.h"
#include "uikit/Window.h"

namespace uikit {

// A month calendar, as a date picker drops it down: a title with the month and its arrows, the seven
// weekday captions, six weeks of days (days of the neighbouring months grey, days outside the range
// greyed and not pickable, the selection and today marked) and a today button below. Plain state,
// painted through an ItemPainter (headless `PaintCalendar` records it).
class KVX_API Calendar : public Window {
public:
    explicit Calendar(int id = 0);

    // Today as the button and the mark show it (the current date by default).
    void SetToday(const COleDateTime& today);
    COleDateTime GetToday() const { return m_today; }
    // The selected date (its day only); showing its month too.
    void SetSelection(const COleDateTime& date);
    COleDateTime GetSelection() const { return m_selection; }
    void ShowMonth(int year, int month);
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    // The first column's weekday: 0 Monday .. 6 Sunday (the system's numbering of the first day of the
    // week; Monday by default).
    void SetFirstDayOfWeek(int day);
    int GetFirstDayOfWeek() const { return m_firstDay; }
    // Days before the minimum or after the maximum are not pickable; a date whose status is not valid
    // is no bound.
    void SetRange(const COleDateTime& minimum, const COleDateTime& maximum);
    bool IsInRange(const COleDateTime& day) const;

    // The first day of the six weeks shown.
    COleDateTime GetFirstShownDay() const;
    // The weekday captions as the shown month is drawn (OnBeforeDrawMonth applied), first column first.
    std::vector<CString> GetWeekdayCaptions() const;

    // Layout in the calendar's pixels.
    static constexpr int kCellWidth = 30;
    static constexpr int kCellHeight = 20;
    static constexpr int kTitleHeight = 24;
    static constexpr int kTodayHeight = 24;
    Size GetCalendarSize() const;
    Rect GetDayRect(const COleDateTime& day) const;  // empty when not shown
    Rect GetPrevRect() const;
    Rect GetNextRect() const;
    Rect GetTodayRect() const;
    CString GetTitleText() const;
    // The today button's text ("今天：" and today's date here; an override may give its own).
    virtual CString GetTodayText() const;

    // Input, as the user gives it. A pick sets the selection and tells the handler.
    void LButtonDown(Point point) { OnLButtonDown(point); }
    void PrevMonth();
    void NextMonth();
    bool PickDay(const COleDateTime& day);
    void ClickToday();
    void SetPickHandler(std::function<void(const COleDateTime&)> handler) { m_onPick = std::move(handler); }

    void Paint(ItemPainter& painter);
    std::vector<PaintOp> PaintCalendar() const;
    // Where the calendar's top-left corner last went on the screen (a dropped calendar; tests click
    // its days there).
    Point GetScreenOrigin() const { return m_screenOrigin; }
    void SetScreenOrigin(Point origin) { m_screenOrigin = origin; }

protected:
    // Runs before a month is drawn with the captions the calendar would draw (first column first); an
    // override may rewrite them.
    virtual void OnBeforeDrawMonth(int year, int month, std::vector<CString>& captions) const
    {
        (void)year;
        (void)month;
        (void)captions;
    }
    virtual void OnLButtonDown(Point point);

    wxWindow* BuildPeer(wxWindow* parentPeer) override;
    void SyncPeer() override;

private:
    friend struct CalendarPeerAccess;
    void Changed();
    COleDateTime m_today;
    COleDateTime m_selection;
    COleDateTime m_min;
    COleDateTime m_max;
    int m_year = 2000;
    int m_month = 1;
    int m_firstDay = 0;
    Point m_screenOrigin{0, 0};
    std::function<void(const COleDateTime&)> m_onPick;
};

}  // namespace uikit
