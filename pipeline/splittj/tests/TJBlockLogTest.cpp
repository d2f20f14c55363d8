/*
 * Checks three parts of the block log: converting units to a base unit, composing a log line, and
 * reading the switches from the configuration file. The switch test gives each case its own
 * temporary folder, so no file from one case is seen by another.
 */
#include <gtest/gtest.h>

#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

#include "TJBlockLog.h"

using SplitTJ::CTJBlockLog;

namespace {
// Callers append names such as config directly to this text, without adding a separator.
CString Folder(const TestKit::TempFolder& dir) { return CString(os::text::FromUtf8(dir.Path())); }
}  // namespace

TEST(TJBlockLog, UnitTable)
{
    TestKit::TempFolder dir{"splittj-units"};
    const CTJBlockLog log(Folder(dir));
    EXPECT_EQ(log.Units().size(), 22u);
    // A known unit is replaced by its base and the quantity multiplied by its factor: 2.5 of
    // 100立方米 is 250 m3. An unknown unit, 10M3 with its capital letter included, leaves both as
    // they were.
    struct Case {
        const wchar_t* unit;
        double quantity;
        const wchar_t* base;
        double result;
    } cases[] = {
        {L"100立方米", 2.5, L"m3", 250},
        {L"m3", 2.5, L"m3", 2.5},
        {L"m2", 3, L"m2", 3},
        {L"立米", 2, L"m3", 2},
        {L"1000m3", 1, L"m3", 1000},
        {L"10平米", 1.5, L"m2", 15},
        {L"平方米", 4, L"m2", 4},
        {L"100平方米", 1.5, L"m2", 150},
        {L"1000平米", 1, L"m2", 1000},
        {L"10M3", 1, L"10M3", 1},
        {L"t", 7, L"t", 7},
        {L"", 1, L"", 1},
    };
    for (const Case& c : cases) {
        // Copies, because NormaliseUnit changes both arguments in place.
        CString unit = c.unit;
        double quantity = c.quantity;
        log.NormaliseUnit(unit, quantity);
        EXPECT_EQ(unit, CString(c.base)) << os::text::ToUtf8(c.unit);
        EXPECT_DOUBLE_EQ(quantity, c.result) << os::text::ToUtf8(c.unit);
    }
}

TEST(TJBlockLog, BlockLineHasNothingBetweenItsParts)
{
    EXPECT_EQ(CTJBlockLog::BlockLine(12, L"3", L"获取轴网数据开始"), CString(L"代理工程:12 分块ID:3-获取轴网数据开始"));
}

TEST(TJBlockLog, SwitchesFromTheConfigFile)
{
    // LogData is on without a file or with an empty value; otherwise only 是 turns it on, so even 1
    // means off.
    struct Case {
        const wchar_t* logData;  // null: no file
        bool expected;
    } cases[] = {{nullptr, true}, {L"", true}, {L"是", true}, {L"否", false}, {L"1", false}};
    for (const Case& c : cases) {
        TestKit::TempFolder dir{"splittj-config"};
        if (c.logData) {
            os::CreateDirectory(Folder(dir) + L"config");
            ASSERT_TRUE(os::WritePrivateProfileString(L"TJSwitch", L"LogData", c.logData,
                                                      Folder(dir) + L"config/BlockEAConfig.ini"));
            ASSERT_TRUE(os::WritePrivateProfileString(L"TJSwitch", L"TempData", L"是",
                                                      Folder(dir) + L"config/BlockEAConfig.ini"));
        }
        const CTJBlockLog log(Folder(dir));
        EXPECT_EQ(log.LogData(), c.expected) << (c.logData ? os::text::ToUtf8(c.logData) : "no file");
        // TempData is 是 in every file written above, so it is on exactly when there is a file;
        // without one it is off, unlike LogData.
        EXPECT_EQ(log.TempData(), c.logData != nullptr);
        EXPECT_EQ(log.LogFilePath(), Folder(dir) + L"log/SplitTJ.log");
    }
}
