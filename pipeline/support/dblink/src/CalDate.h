/*
 * Declares the date calculator behind IDateCalInterface, whose only state is a month table filled
 * once by the constructor.
 */
#pragma once

#include "DbLink/DateCal.h"

class CCalDate : public IDateCalInterface {
public:
    CCalDate();
    int GetDaysBetween(std::wstring start, std::wstring end) override;
    void GetDateBefore(std::wstring& result, int n, const std::wstring& date) override;
    void GetSecondsBetween(const std::wstring& start, int& seconds, const std::wstring& end) override;

private:
    int MonthLength(int year, int month) const;
    /* February is held as 28; MonthLength adds the leap day. */
    int m_months[12];
};
