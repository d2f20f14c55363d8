/*
 * Holds a month calendar's state, lays it out as a fixed grid and paints it through an
 * ItemPainter. The grid is a title, a row of weekday captions, six weeks of seven days and a row
 * for today. GetFirstShownDay anchors painting, GetDayRect and the hit test in OnLButtonDown, so
 * these must keep the same row and column arithmetic. A click on a day runs PickDay, SetSelection,
 * ShowMonth and then Changed, which updates the peer.
 */
#include "uikit/Calendar.h"

#include <algorithm>
#include <cmath>

namespace uikit {

namespace {

constexpr Colour kBack = Rgb(255, 255, 255);
constexpr Colour kTitleBack = Rgb(235, 240, 248);
constexpr Colour kText = Rgb(0, 0, 0);
constexpr Colour kOtherMonth = Rgb(160, 160, 160);
constexpr Colour kOutOfRange = Rgb(200, 200, 200);
constexpr Colour kSelectedBack = Rgb(49, 106, 197);
constexpr Colour kSelectedText = Rgb(255, 255, 255);
constexpr Colour kTodayFrame = Rgb(200, 0, 0);
constexpr Colour kLine = Rgb(200, 200, 200);

// Monday first, as the column numbering.
const wchar_t* const kCaptions[7] = {L"周一", L"周二", L"周三", L"周四", L"周五", L"周六", L"周日"};

// Drops the time of day, so two days can be compared or subtracted as whole numbers in m_dt.
COleDateTime DayOf(const COleDateTime& t) { return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }

// 0 Monday .. 6 Sunday.
int MondayIndex(const COleDateTime& day) { return (day.GetDayOfWeek() + 5) % 7; }

// Right and bottom are exclusive, so those edges are drawn one pixel inside them.
void FrameRect(ItemPainter& painter, Rect r, Colour colour)
{
    painter.FillRect(Rect{r.left, r.top, r.right, r.top + 1}, colour);
    painter.FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, colour);
    painter.FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, colour);
    painter.FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, colour);
}

void CentredText(ItemPainter& painter, Rect r, const CString& text, Colour colour)
{
    int width = painter.GetTextWidth(text);
    // Text wider than the rectangle starts at its left edge instead of before it.
    int left = r.left + std::max(0, (r.Width() - width) / 2);
    painter.DrawText(Rect{left, r.top, r.right, r.bottom}, text, colour, false);
}

}  // namespace

Calendar::Calendar(int id) : Window(id)
{
    // A bound whose status is not valid means no limit, so both start open.
    m_min.m_status = COleDateTime::null;
    m_max.m_status = COleDateTime::null;
    SetToday(COleDateTime::GetCurrentTime());
    SetSelection(m_today);
}

void Calendar::SetToday(const COleDateTime& today)
{
    m_today = DayOf(today);
    Changed();
}

void Calendar::SetSelection(const COleDateTime& date)
{
    // A null or invalid date leaves both the selection and the shown month as they were.
    if (date.GetStatus() != COleDateTime::valid) return;
    m_selection = DayOf(date);
    ShowMonth(m_selection.GetYear(), m_selection.GetMonth());
}

void Calendar::ShowMonth(int year, int month)
{
    m_year = year;
    // The month is clamped, not carried into the next year: 13 becomes 12. PrevMonth and NextMonth
    // do the year step themselves.
    m_month = std::clamp(month, 1, 12);
    Changed();
}

void Calendar::SetFirstDayOfWeek(int day)
{
    // Uses the numbering of MondayIndex: 0 is Monday and 6 is Sunday.
    m_firstDay = std::clamp(day, 0, 6);
    Changed();
}

void Calendar::SetRange(const COleDateTime& minimum, const COleDateTime& maximum)
{
    m_min = minimum;
    m_max = maximum;
    Changed();
}

bool Calendar::IsInRange(const COleDateTime& day) const
{
    // Both bounds are inclusive and compared by day: a maximum of 5 May 10:00 still admits 5 May
    // 23:00.
    COleDateTime d = DayOf(day);
    if (m_min.GetStatus() == COleDateTime::valid && d.m_dt < DayOf(m_min).m_dt) return false;
    if (m_max.GetStatus() == COleDateTime::valid && d.m_dt > DayOf(m_max).m_dt) return false;
    return true;
}

COleDateTime Calendar::GetFirstShownDay() const
{
    COleDateTime first(m_year, m_month, 1, 0, 0, 0);
    // Days from the first column back to the 1st. For a month starting on Thursday (3), weeks from
    // Monday (0) give 3 and weeks from Sunday (6) give (3 - 6 + 7) % 7 = 4.
    int back = (MondayIndex(first) - m_firstDay + 7) % 7;
    // A month starting in the first column shows the week before it, so the previous month always shows.
    if (back == 0) back = 7;
    return COleDateTime(first.m_dt - back);
}

std::vector<CString> Calendar::GetWeekdayCaptions() const
{
    std::vector<CString> captions;
    for (int i = 0; i < 7; ++i) captions.emplace_back(kCaptions[(m_firstDay + i) % 7]);
    OnBeforeDrawMonth(m_year, m_month, captions);
    // OnBeforeDrawMonth has had the list by now; Paint indexes seven captions, so the length is
    // forced back to seven.
    captions.resize(7);
    return captions;
}

Size Calendar::GetCalendarSize() const { return Size{7 * kCellWidth, kTitleHeight + 7 * kCellHeight + kTodayHeight}; }

Rect Calendar::GetDayRect(const COleDateTime& day) const
{
    // Rounding absorbs the fraction error of the floating-point dates. Index 10 is column 3 of the
    // second week, two cell heights below the title because of the caption row. A day outside the
    // 42 shown gets an empty rectangle.
    long index = std::lround(DayOf(day).m_dt - GetFirstShownDay().m_dt);
    if (index < 0 || index >= 42) return Rect{};
    int column = static_cast<int>(index % 7);
    int row = static_cast<int>(index / 7);
    int top = kTitleHeight + kCellHeight * (row + 1);
    return Rect{column * kCellWidth, top, (column + 1) * kCellWidth, top + kCellHeight};
}

Rect Calendar::GetPrevRect() const { return Rect{0, 0, kCellWidth, kTitleHeight}; }

Rect Calendar::GetNextRect() const { return Rect{6 * kCellWidth, 0, 7 * kCellWidth, kTitleHeight}; }

Rect Calendar::GetTodayRect() const
{
    Size size = GetCalendarSize();
    return Rect{0, size.cy - kTodayHeight, size.cx, size.cy};
}

CString Calendar::GetTitleText() const { return CString::Formatted(L"%d年%d月", m_year, m_month); }

CString Calendar::GetTodayText() const { return L"今天：" + m_today.Format(L"%Y-%m-%d"); }

void Calendar::PrevMonth()
{
    if (m_month == 1) ShowMonth(m_year - 1, 12);
    else ShowMonth(m_year, m_month - 1);
}

void Calendar::NextMonth()
{
    if (m_month == 12) ShowMonth(m_year + 1, 1);
    else ShowMonth(m_year, m_month + 1);
}

bool Calendar::PickDay(const COleDateTime& day)
{
    // A refusal changes nothing and does not call m_onPick. The callback belongs to picks:
    // SetSelection on its own does not run it.
    if (!m_enabled || day.GetStatus() != COleDateTime::valid || !IsInRange(day)) return false;
    SetSelection(day);
    if (m_onPick) m_onPick(m_selection);
    return true;
}

// When today is outside the range PickDay refuses it, and the shown month stays too.
void Calendar::ClickToday() { PickDay(m_today); }

void Calendar::OnLButtonDown(Point point)
{
    if (GetPrevRect().Contains(point)) return PrevMonth();
    if (GetNextRect().Contains(point)) return NextMonth();
    if (GetTodayRect().Contains(point)) return ClickToday();
    // The extra 1 skips the caption row, so row 0 is the first week. Row 2 and column 3 pick the
    // first shown day plus 17.
    int row = (point.y - kTitleHeight) / kCellHeight - 1;
    int column = point.x / kCellWidth;
    if (point.y < kTitleHeight + kCellHeight || row < 0 || row >= 6 || column < 0 || column >= 7) return;
    PickDay(COleDateTime(GetFirstShownDay().m_dt + row * 7 + column));
}

void Calendar::Paint(ItemPainter& painter)
{
    Size size = GetCalendarSize();
    painter.FillRect(Rect{0, 0, size.cx, size.cy}, kBack);
    painter.FillRect(Rect{0, 0, size.cx, kTitleHeight}, kTitleBack);
    CentredText(painter, GetPrevRect(), L"<", kText);
    CentredText(painter, GetNextRect(), L">", kText);
    CentredText(painter, Rect{kCellWidth, 0, 6 * kCellWidth, kTitleHeight}, GetTitleText(), kText);

    std::vector<CString> captions = GetWeekdayCaptions();
    for (int c = 0; c < 7; ++c)
        CentredText(painter, Rect{c * kCellWidth, kTitleHeight, (c + 1) * kCellWidth, kTitleHeight + kCellHeight},
                    captions[static_cast<size_t>(c)], kText);
    painter.FillRect(Rect{2, kTitleHeight + kCellHeight - 1, size.cx - 2, kTitleHeight + kCellHeight}, kLine);

    COleDateTime first = GetFirstShownDay();
    for (int i = 0; i < 42; ++i) {
        COleDateTime day(first.m_dt + i);
        Rect r = GetDayRect(day);
        // Later choices win: grey for another month gives way to the out-of-range colour, and that
        // to the selected colour.
        Colour text = day.GetMonth() == m_month ? kText : kOtherMonth;
        if (!IsInRange(day)) text = kOutOfRange;
        if (std::lround(day.m_dt - m_selection.m_dt) == 0) {
            painter.FillRect(r, kSelectedBack);
            text = kSelectedText;
        }
        // Drawn after the selection's fill, which would otherwise cover the frame when today is
        // selected.
        if (std::lround(day.m_dt - m_today.m_dt) == 0) FrameRect(painter, r, kTodayFrame);
        CentredText(painter, r, CString::Formatted(L"%d", day.GetDay()), text);
    }
    Rect today = GetTodayRect();
    painter.FillRect(Rect{2, today.top, size.cx - 2, today.top + 1}, kLine);
    CentredText(painter, today, GetTodayText(), kText);
}

std::vector<PaintOp> Calendar::PaintCalendar() const
{
    Size size = GetCalendarSize();
    RecordingPainter painter(Rect{0, 0, size.cx, size.cy}, kBack, kText, PlainTextWidth);
    // Paint is not const, but its body here calls only const methods of the calendar, so the cast
    // changes no state.
    const_cast<Calendar*>(this)->Paint(painter);
    return painter.GetOps();
}

}  // namespace uikit
