#pragma once

#include <ctime>

#include "os/CString.h"
#include "os/Export.h"

// The date-time value that the design's records carry: a day count since 1899-12-30 00:00 (the
// fraction is the time of day) and a status. Before that day the count is negative and the
// fraction still counts forward from midnight (-1.25 is 1899-12-29 06:00), as the stored values
// of the design are written. Calendar fields run from the year 100 to 9999, to the second.
class KVX_API COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    double m_dt = 0;
    DateTimeStatus m_status = valid;

    // 1899-12-30 00:00, valid.
    COleDateTime() = default;
    COleDateTime(double days) : m_dt(days) {}
    // Local calendar fields; invalid when a field is out of range or the day is not in the month.
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    // A moment as local time; invalid before 1970-01-01 00:00 UTC or after the year 3000.
    explicit COleDateTime(std::time_t when);

    static COleDateTime GetCurrentTime();

    // 0 on success; 1 and status invalid when the fields make no date.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    DateTimeStatus GetStatus() const { return m_status; }

    // The calendar fields; -1 for a date that is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday .. 7 = Saturday; -1 for a date that is not valid.
    int GetDayOfWeek() const;

    // The local moment of a valid date; false for another status or a moment time_t cannot hold.
    bool GetAsTime(std::time_t& when) const;

    // strftime conversions (%Y, %m, %d, %H, %M, %S, %y, %j, %%); other text is kept. Empty for a
    // date that is not valid.
    CString Format(const wchar_t* format = L"%Y-%m-%d %H:%M:%S") const;
    // Reads "YYYY-MM-DD", "YYYY-MM-DD hh:mm" or "YYYY-MM-DD hh:mm:ss" (blanks around, '/' for '-'
    // accepted, and the Chinese long form "YYYY年M月D日" for the date), whatever the locale. A text that is no such date leaves status invalid and
    // answers false.
    bool ParseDateTime(const wchar_t* text);

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const { return !(*this < other); }

private:
    struct Fields {
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    bool Split(Fields& out) const;
};
