#pragma once

#include <string>

#include "os/Export.h"

// Days between YYYY-MM-DD dates, the date n days before or after one, and the seconds between two
// HH:MM:SS times of day (over midnight when the end is earlier).
class KVX_API IDateCalInterface {
public:
    virtual ~IDateCalInterface() = default;
    virtual int GetDaysBetween(std::wstring start, std::wstring end) = 0;
    virtual void GetDateBefore(std::wstring& result, int n, const std::wstring& date) = 0;
    virtual void GetSecondsBetween(const std::wstring& start, int& seconds, const std::wstring& end) = 0;
};
