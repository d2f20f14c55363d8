#include "VedivovRecords.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include <boost/date_time/gregorian/gregorian.hpp>

namespace svcvedivov {

COleDateTime WireDate(const std::time_t* when, const COleDateTime& absent)
{
    if (!when) return absent;
    return COleDateTime(*when);
}

namespace {

// The calendar date of an OLE date; throws the date library's range error when it makes none
// (an invalid date has no fields and fails the day check first).
boost::gregorian::date CalendarDate(const COleDateTime& when)
{
    const bool ok = when.GetStatus() == COleDateTime::valid;
    const boost::gregorian::greg_day day(static_cast<unsigned short>(ok ? when.GetDay() : 0));
    const boost::gregorian::greg_month month(static_cast<unsigned short>(when.GetMonth()));
    const boost::gregorian::greg_year year(static_cast<unsigned short>(when.GetYear()));
    return boost::gregorian::date(year, month, day);
}

}  // namespace

bool SplitCostByMonth(const COleDateTime& begin, const COleDateTime& end, double price,
                      const std::function<void(int, int, double)>& share)
{
    using namespace boost::gregorian;
    date first, last;
    try {
        first = CalendarDate(begin);
        last = CalendarDate(end);
    } catch (const std::out_of_range&) {
        return false;
    }
    if (first > last) return true;
    const double perDay = price / static_cast<double>((last - first).days() + 1);
    for (date u = first; u <= last;) {
        const date monthEnd = u.end_of_month();
        const date chunkEnd = std::min(monthEnd, last);
        share(u.year(), u.month(), static_cast<double>((chunkEnd - u).days() + 1) * perDay);
        u = monthEnd + days(1);
    }
    return true;
}

void ParseEntityText(const CString& text, std::vector<StEntityInfo*>& entities)
{
    std::array<CString, 6> fields;
    const auto date = [](const CString& field) {
        COleDateTime when;
        return when.ParseDateTime(field.c_str()) ? when : VedivovUnsetDate();
    };
    const auto emit = [&] {
        auto record = std::make_unique<StEntityInfo>();
        record->text1 = fields[1];
        record->text0 = fields[0];
        record->date1 = date(fields[2]);
        record->date2 = date(fields[3]);
        record->date3 = date(fields[4]);
        record->date4 = date(fields[5]);
        entities.push_back(record.release());
    };
    size_t field = 0, start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[static_cast<int>(i)];
        if (c == L'@') {
            fields[field] = text.substr(start, i - start);
            field = std::min<size_t>(field + 1, 4);
            start = i + 1;
        } else if (c == L'#') {
            fields[5] = text.substr(start, i - start);
            emit();
            field = 0;
            start = i + 1;
        } else if (i + 1 == text.size()) {
            fields[5] = text.substr(start);
            emit();
        }
    }
}

}  // namespace svcvedivov
