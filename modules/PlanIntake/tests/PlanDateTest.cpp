/*
 * Runs CheckPlanDate over a table of texts: real days strictly between 1990-1-1 and 3000-1-1 keep
 * their spelling, the other texts become 2200-1-1.
 */
#include <gtest/gtest.h>

#include "PlanDate.h"

using planintake::CheckPlanDate;

TEST(PlanDate, ValidDatesStayAsWrittenOthersBecomeTheNoDateMark)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"2015-03-05", L"2015-03-05"},     {L"2015/3/5", L"2015/3/5"},  {L"2015年3月5日", L"2015年3月5日"},
        {L"2016-2-29", L"2016-2-29"},       {L"2015-2-29", L"2200-1-1"}, {L"2015-4-31", L"2200-1-1"},
        {L"2015-12-31", L"2015-12-31"},     {L"1990-1-1", L"2200-1-1"},  // the bounds are excluded
        {L"1990-1-2", L"1990-1-2"},         {L"3000-1-1", L"2200-1-1"},  {L"2999-12-31", L"2999-12-31"},
        {L"2015年3月5", L"2200-1-1"},  // only some of 年月日: unchanged, then no shape
        {L"2015-03-05 08:00", L"2200-1-1"}, {L"", L"2200-1-1"},          {L"下周一", L"2200-1-1"},
        {L"15-3-5", L"2200-1-1"},
    };
    for (const auto& c : cases) {
        CString date = c.in;
        // The text is rewritten in place and the result is true even for a rejected one, so only
        // the text tells them apart.
        EXPECT_TRUE(CheckPlanDate(date));
        EXPECT_EQ(date, c.out) << c.in;
    }
}
