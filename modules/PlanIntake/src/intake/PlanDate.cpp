/*
 * Normalises a copy of the date text, tests it by pattern, calendar and range, and overwrites the
 * caller's text only when a test fails. The replacement has no time part.
 */
#include "PlanDate.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/xpressive/xpressive.hpp>

#include "os/TextCodec.h"

namespace planintake {

namespace {

constexpr const wchar_t* kNoDate = L"2200-1-1";
constexpr const char* kShape = "^\\d{4}\\-\\d{1,2}\\-\\d{1,2}$";
// Accepts only days that exist, leap years included: 2016-2-29 passes and 2015-2-29 does not.
constexpr const char* kCalendar =
    "^(?:(?:(?:(?:1[6-9]|[2-9]\\d)?(?:0[48]|[2468][048]|[13579][26])|(?:(?:16|[2468][048]|[3579][26])00)))(-)(?:0?2\\1("
    "?:29))$)|"
    "(?:(?:1[6-9]|[2-9]\\d)?\\d{2})(-)(?:(?:(?:0?[13578]|1[02])\\2(?:31))|(?:(?:0?[1,3-9]|1[0-2])\\2(29|30))|"
    "(?:(?:0?[1-9])|(?:1[0-2]))\\2(?:0?[1-9]|1\\d|2[0-8]))$";

// The search resumes behind the inserted text, so a replacement is never scanned again. The
// searched text must not be empty.
void ReplaceAll(CString& text, const CString& from, const CString& to)
{
    for (size_t at = text.find(from); at != CString::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

bool CheckPlanDate(CString& date)
{
    if (date.IsEmpty()) {
        date = kNoDate;
        return true;
    }
    CString copy = date;
    // All three signs must be present: 2015年3月 is left unconverted, fails the shape test and
    // becomes the no-date value.
    if (copy.find(L'年') != CString::npos && copy.find(L'月') != CString::npos && copy.find(L'日') != CString::npos) {
        ReplaceAll(copy, L"年", L"-");
        ReplaceAll(copy, L"月", L"-");
        ReplaceAll(copy, L"日", L"");
    }
    ReplaceAll(copy, L"/", L"-");
    // The expressions run on the system's 8-bit code page, as the program's did.
    const std::string bytes = os::text::ToGbk(copy);
    using namespace boost::xpressive;
    static const sregex shape = sregex::compile(kShape);
    static const sregex calendar = sregex::compile(kCalendar);
    if (!regex_match(bytes, shape) || !regex_match(bytes, calendar)) {
        date = kNoDate;
        return true;
    }
    static const boost::gregorian::date lowest = boost::gregorian::from_simple_string("1990-1-1");
    static const boost::gregorian::date highest = boost::gregorian::from_simple_string("3000-1-1");
    try {
        const boost::gregorian::date day = boost::gregorian::from_simple_string(bytes);
        // The no-date value itself lies within the range, so checking a date twice gives the same
        // result.
        if (!(day > lowest && day < highest)) date = kNoDate;
    } catch (const std::exception&) {
        date = kNoDate;
    }
    return true;
}

}  // namespace planintake
