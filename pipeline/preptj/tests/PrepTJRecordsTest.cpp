#include <gtest/gtest.h>

#include "MainLogic.h"
#include "PrepTJ/TJ_V7_1.h"
#include "TJData.h"

using namespace PrepTJ;

TEST(PrepTJRecords, EmptyBlockIs163Bytes)
{
    const std::string text = TJ_V7_1::FileText(TJ_V7_1::blockdata());
    EXPECT_EQ(text.size(), 163u) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("22 serialization::archive 9 0 0 0 0 0 0", 0), 0u);
}

TEST(PrepTJRecords, TextsAreUtf16UnitsAndDoublesSeventeenDigits)
{
    TJ_V7_1::blockdata block;
    block.vecSysVar.push_back({L"\u4E0A", 0.1, L"", L""});
    block.vecSysVar.push_back({L"", 2.0, L"", L""});
    const std::string text = TJ_V7_1::FileText(block);
    EXPECT_NE(text.find(std::string("1 \x0A\x4E", 4)), std::string::npos);
    EXPECT_NE(text.find(" 0.10000000000000001 "), std::string::npos);
    EXPECT_NE(text.find(" 2 "), std::string::npos);
    TJ_V7_1::blockdata back;
    ASSERT_TRUE(TextArchive::LoadFromText(text, back));
    ASSERT_EQ(back.vecSysVar.size(), 2u);
    EXPECT_EQ(back.vecSysVar[0].strVarName, L"\u4E0A");
    EXPECT_EQ(back.vecSysVar[0].dVarValue, 0.1);
}

TEST(PrepTJRecords, EmptyPublicDataReadsBack)
{
    const std::string text = TJ_V7_1::FileText(TJ_V7_1::TJPublicData());
    TJ_V7_1::TJPublicData back;
    EXPECT_TRUE(TextArchive::LoadFromText(text, back));
    EXPECT_TRUE(back.stQDDEDim.vecQD.empty());
}

TEST(PrepTJBlocks, TempNamesEscapeSeparators)
{
    struct Case {
        const wchar_t* floor;
        const wchar_t* kind;
        const wchar_t* name;
    } cases[] = {
        {L"1", L"Other", L"1@Other.block"},
        {L"1", L"a\\b", L"1@a%5Cb.block"},
        {L"1", L"a_b", L"1@a_b.block"},
        {L"1", L"a/b", L"1@a%2Fb.block"},
        {L"x@y", L"5%", L"x%40y@5%25.block"},
    };
    for (const Case& c : cases) EXPECT_EQ(CTJBlockData::TempFileName(c.floor, c.kind), CString(c.name));
}

TEST(PrepTJBlocks, FloorValuesAndVersions)
{
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"3600", 4), CString(L"3.600000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"35", 2), CString(L"3.500000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"3", 0), CString(L"3000.000000."));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"abc", 1), CString(L"abc"));
    EXPECT_EQ(CMainLogic::FormatFloorValue(L"7", 9), CString(L"7.000000."));
    EXPECT_EQ(CMainLogic::NormalVersion(L"24"), CString(L"24.0.0"));
    EXPECT_EQ(CMainLogic::NormalVersion(L"24.0"), CString(L"24.0.0"));
    EXPECT_EQ(CMainLogic::NormalVersion(L"22.1.0"), CString(L"22.1.0"));
}

TEST(PrepTJBlocks, ClassifyAndItemTexts)
{
    CTJData data;
    data.m_categories[L"F1$施工段1"] = L"基础";
    data.m_categories[L"F1$空"] = L"";
    struct Case {
        const wchar_t* region;
        const wchar_t* category;
    } cases[] = {{L"施工段1", L"基础"}, {L"未分区", L"其它类别"}, {L"空", L"其它类别"}};
    for (const Case& c : cases) {
        RESULTFEEDTJ::StResultRecord r;
        r.m_strFloor = L"F1";
        r.m_strRegion = c.region;
        data.ClassifyComponent(r);
        EXPECT_EQ(r.m_strCategory, CString(c.category));
    }
    RESULTFEEDTJ::StResultRecord r;
    r.m_strQdNumber = L" A ";
    EXPECT_TRUE(CTJData::HasItemTexts(r));
    EXPECT_EQ(r.m_strQdNumber, L"A");
    RESULTFEEDTJ::StResultRecord blank;
    blank.m_strDeName = L"  ";
    EXPECT_FALSE(CTJData::HasItemTexts(blank));
}

TEST(PrepTJBlocks, PlainFolderKeys)
{
    for (const wchar_t* bad : {L"", L".", L"..", L"../x", L"a/b", L"a\\b"}) EXPECT_FALSE(IsPlainFolderName(bad)) << bad;
    EXPECT_FALSE(IsPlainFolderName(CString(std::wstring(L"a\0b", 3))));
    EXPECT_TRUE(IsPlainFolderName(L"abc"));
}
