#include "PlanDates.h"

#include <cmath>
#include <cwchar>
#include <vector>

namespace svcplan {

CString FormatLocalTime(const time_t* when)
{
    if (!when) return CString();
    std::tm local{};
    if (!localtime_r(when, &local)) return CString();
    CString text;
    text.Format(L"%4.4d-%2.2d-%2.2d %2.2d:%2.2d:%2.2d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

COleDateTime NoDate() { return COleDateTime(2200, 1, 1, 0, 0, 0); }

COleDateTime ParseDateText(const CString& text)
{
    if (text.IsEmpty()) return NoDate();
    std::vector<std::wstring> parts;
    std::wstring rest = text;
    for (size_t dash; (dash = rest.find(L'-')) != std::wstring::npos;) {
        parts.push_back(rest.substr(0, dash));
        rest.erase(0, dash + 1);
    }
    if (!rest.empty() && rest != L"-") parts.push_back(rest);
    if (parts.size() != 3) return NoDate();
    const auto leading = [](const std::wstring& part) {
        return static_cast<int>(std::wcstol(part.c_str(), nullptr, 10));
    };
    return COleDateTime(leading(parts[0]), leading(parts[1]), leading(parts[2]), 0, 0, 0);
}

bool DateToTime(const COleDateTime& date, time_t& when)
{
    COleDateTime fields = date;
    fields.SetStatus(COleDateTime::valid);  // the day count decides, whatever the status says
    const int year = fields.GetYear();
    if (year < 0 && !(std::isfinite(date.m_dt) && date.m_dt < 0)) return false;
    if (year < 1900) {
        when = 0;
        return true;
    }
    if (year > 3000) return false;
    time_t local = 0;
    if (!fields.GetAsTime(local) || local < 0) return false;
    when = local;
    return true;
}

}  // namespace svcplan
