#include <gtest/gtest.h>

#include "CommonKit/CoreObjAssist.h"

TEST(CoreObjAssist, TwoNamesOfTwelveUpperCaseDigits)
{
    EXPECT_EQ(CCoreObjAssist::NameOf(0x0a0b0c0d, 0xe, 0xff), L"0A0B0C0D0EFF");
    const CCoreObjAssist names;
    for (const CString& name : {names.GetEventName(), names.GetMappingName()}) {
        EXPECT_EQ(name.GetLength(), 12);
        EXPECT_EQ(name.FindOneOf(L"abcdefghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ"), -1);
    }
    EXPECT_NE(names.GetEventName(), names.GetMappingName());
    EXPECT_NE(CCoreObjAssist().GetEventName(), names.GetEventName());
}
