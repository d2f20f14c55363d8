/*
 * Checks the shared texts by address, by content and by code point, since other code looks things
 * up by their exact values.
 */
#include <gtest/gtest.h>

#include "SharedConsts/SharedConsts.h"

using namespace KVX_CONST;

// Equal texts under different names are separate objects that compare equal.
TEST(SharedConsts, RepeatedValuesAreSeparateConstantsWithEqualTexts)
{
    // Addresses are compared here and contents on the next line, so merging the two names into one
    // object would fail.
    EXPECT_NE(&KEY_STD_QD_LABEL, &KEY_STD_QD_LABEL2);
    EXPECT_EQ(KEY_STD_QD_LABEL, KEY_STD_QD_LABEL2);
    EXPECT_EQ(KEY_QD_LIB_NAME, KEY_QD_LIB_NAME3);
    EXPECT_NE(&KEY_QD_LIB_NAME2, &KEY_QD_LIB_NAME3);
    EXPECT_EQ(FUNC_CODE_COCKPIT, CODE_COCKPIT);
    EXPECT_NE(&FUNC_CODE_COCKPIT, &CODE_COCKPIT);
}

TEST(SharedConsts, SpecialCharactersAreTheExactCodePoints)
{
    ASSERT_EQ(KEY_MARKER.size(), 1u);
    EXPECT_EQ(KEY_MARKER[0], wchar_t(0x222E));
    const auto dash = LOG_DELETE_PROJECT_PROPERTY.find(wchar_t(0x2014));
    // The six characters 工程性质管理 come first, so the dash stands at index 6.
    EXPECT_EQ(dash, 6u);
    EXPECT_EQ(LOG_DELETE_PROJECT_PROPERTY.find(L'-'), std::wstring::npos);
    EXPECT_EQ(PATH_BACKSLASH.size(), 1u);
    EXPECT_EQ(LIST_SEPARATOR, CString(L"; "));
}

// The price right is asked by its name; its code is another text.
TEST(SharedConsts, PriceRightNameAndCodeDiffer)
{
    EXPECT_EQ(FUNC_PRICE_RIGHT, CString(L"与价相关"));
    EXPECT_EQ(FUNC_CODE_PRICE_RIGHT, CString(L"01000100"));
    EXPECT_NE(FUNC_PRICE_RIGHT, FUNC_CODE_PRICE_RIGHT);
}

TEST(SharedConsts, NumberWordsAreIndexedByValue)
{
    // The index is the power of ten: 4 gives 万 (10^4) and 9 gives 十亿 (10^9), while the ones place
    // stays empty.
    EXPECT_TRUE(NUMBER_PLACES[0].IsEmpty());
    EXPECT_EQ(NUMBER_PLACES[4], CString(L"万"));
    EXPECT_EQ(NUMBER_PLACES[9], CString(L"十亿"));
    EXPECT_EQ(NUMBER_DIGITS[0], CString(L"零"));
    EXPECT_EQ(NUMBER_DIGITS[10], CString(L"十"));
}
