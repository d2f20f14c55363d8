/*
 * Checks how CPermissionInfo turns a text of eight-digit codes into a list of rights and how its
 * queries answer afterwards. Rebuild comes first and replaces the earlier list; the queries then
 * read what the last Rebuild left.
 */
#include <gtest/gtest.h>

#include "PermissionInfo.h"

namespace {

struct RightsCase {
    const wchar_t* rightsText;
    std::vector<const wchar_t*> codes;  // the rights granted, in table order
};

// The codes are found anywhere in the text: with or without separators, inside longer numbers.
const RightsCase kRightsCases[] = {
    {L"", {}},
    {L"0100100101003001", {L"01001001", L"01003001"}},
    {L"01003001,01001001", {L"01001001", L"01003001"}},
    {L"9901001001991", {L"01001001"}},
    {L"01000100;01008001", {L"01008001", L"01000100"}},
    {L"0100100", {}},
    {L"01005001 01005001", {L"01005001"}},
};

}  // namespace

TEST(PermissionInfoTest, RightsFollowTheTableOrderForEveryCodeFoundInTheText)
{
    for (const RightsCase& c : kRightsCases) {
        CPermissionInfo rights;
        rights.Rebuild(L"01001002");  // an earlier sign-in's rights are replaced
        rights.Rebuild(c.rightsText);
        std::vector<CString> got;
        for (const StRightRecord& r : rights.Rights()) got.push_back(r.strFunctionCode);
        // Both sides are vectors of CString, so the comparison is by text; the table's raw
        // pointers would compare by address.
        EXPECT_EQ(got, std::vector<CString>(c.codes.begin(), c.codes.end())) << CString(c.rightsText);
    }
}

TEST(PermissionInfoTest, QueriesMatchModuleCodeAndNameExactly)
{
    CPermissionInfo rights;
    rights.Rebuild(L"0100100101003001");
    // The text holds 01001001 and 01003001, whose third to fifth digits are 001 and 003: modules 1
    // and 3 are granted, 0 and 4 are not.
    EXPECT_TRUE(rights.HasModuleRight(1));
    EXPECT_TRUE(rights.HasModuleRight(3));
    EXPECT_FALSE(rights.HasModuleRight(4));
    EXPECT_FALSE(rights.HasModuleRight(0));
    EXPECT_TRUE(rights.HasFunctionCode(L"01003001"));
    // One digit short or one space too many is no match, as the whole code is compared.
    EXPECT_FALSE(rights.HasFunctionCode(L"0100300"));
    EXPECT_FALSE(rights.HasFunctionCode(L"01003001 "));
    EXPECT_TRUE(rights.HasFunctionName(L"上传工程"));
    EXPECT_TRUE(rights.HasFunctionName(L"审核分析"));
    EXPECT_FALSE(rights.HasFunctionName(L"驾驶舱"));

    rights.Rebuild(L"");
    EXPECT_FALSE(rights.HasModuleRight(1));
    EXPECT_FALSE(rights.HasFunctionCode(L"01001001"));
    EXPECT_FALSE(rights.HasFunctionName(L"上传工程"));
}

TEST(PermissionInfoTest, PriceRightBelongsToModuleZero)
{
    CPermissionInfo rights;
    rights.Rebuild(L"01000100");
    // Zero is a real module here, not a mark for "none": it is granted only when the text holds
    // its code.
    EXPECT_TRUE(rights.HasModuleRight(0));
    EXPECT_TRUE(rights.HasFunctionName(L"与价相关"));
}
