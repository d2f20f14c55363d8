#include <gtest/gtest.h>

#include "Nexus/BaseTools.h"

using namespace BASETOOLS;

TEST(BaseTools, ReplaceDoesNotSearchInsertedText)
{
    std::wstring text = L"aaa";
    StringReplace(text, L"a", L"aa");
    EXPECT_EQ(text, L"aaaaaa");
    std::wstring same = L"abc";
    StringReplace(same, L"", L"x");
    EXPECT_EQ(same, L"abc");
}
