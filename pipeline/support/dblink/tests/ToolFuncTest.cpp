#include <gtest/gtest.h>

#include <regex>

#include "DbLink/DbLink.h"
#include "DbTestEnv.h"
#include "TestKit/OwnProgramFolder.h"
#include "os/TextCodec.h"

// The database kind is read from config/DbLink.ini of the program folder, which a test writes.
[[maybe_unused]] static const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

TEST(ToolFunc, SortCodesAndTexts)
{
    struct Case {
        const wchar_t* number;
        const wchar_t* code;
    } cases[] = {{L"", L""},
                 {L"2", L"0002"},
                 {L"1.zzz", L"99999999"},
                 {L"1.2.10", L"000100020010"},
                 {L"12345.1", L"123450001"},
                 {L"3.zzz", L"99999999"},
                 {L"a.1", L"00000001"},
                 {L"-1", L"-0001"}};
    for (const auto& c : cases) EXPECT_EQ(CToolFunc::GenerateDESortCode(c.number), c.code) << c.number;

    CString text = L"1.2.3", empty;
    EXPECT_EQ(CToolFunc::CheckPointCount(text), 2);
    EXPECT_EQ(CToolFunc::CheckPointCount(empty), 0);

    CStringArray parts{L"a", L"b"};
    EXPECT_EQ(CToolFunc::ToString(parts), L"a.b");
    CStringArray one{L"x"}, dotted{L"1", L"2."}, none;
    EXPECT_EQ(CToolFunc::ToString(one), L"x");
    EXPECT_EQ(CToolFunc::ToString(dotted), L"1.2");
    EXPECT_EQ(CToolFunc::ToString(none), L"");

    CString rest = L"a,b", sep = L",";
    CStringArray list{L"old"};
    CToolFunc::SpliterString(rest, sep, list);
    EXPECT_EQ(list, (CStringArray{L"old", L"a", L"b"}));
    EXPECT_EQ(rest, L"b");
    rest = L"a,b,";
    list.RemoveAll();
    CToolFunc::SpliterString(rest, sep, list);
    EXPECT_EQ(list, (CStringArray{L"a", L"b"}));
    EXPECT_EQ(rest, L"");
}

TEST(ToolFunc, DecimalTexts)
{
    // Every scale up to 28 over the whole 96-bit magnitude; trailing zeros stay, a value below 1
    // reads "0.", and a set sign bit gives "-" also to zero.
    constexpr uint64_t kLow = UINT64_MAX;
    constexpr uint32_t kHigh = UINT32_MAX;
    struct Dec {
        uint32_t hi;
        uint64_t lo;
        unsigned char scale;
        bool negative;
        const wchar_t* text;
    } decs[] = {{0, 12345, 2, false, L"123.45"},
                {0, 5, 3, false, L"0.005"},
                {0, 7, 0, true, L"-7"},
                {0, 0, 0, false, L"0"},
                {0, 0, 2, true, L"-0.00"},
                {kHigh, kLow, 0, false, L"79228162514264337593543950335"},
                {1, 0, 0, true, L"-18446744073709551616"},
                {0, 12345, 1, true, L"-1234.5"},
                {0, 3, 1, false, L"0.3"},
                {0, 1234567890, 9, false, L"1.234567890"},
                {0, kLow, 9, false, L"18446744073.709551615"},
                {0, 12345678901, 10, false, L"1.2345678901"},
                {0, 1, 10, true, L"-0.0000000001"},
                {kHigh, kLow, 10, false, L"7922816251426433759.3543950335"},
                {0, kLow, 19, false, L"1.8446744073709551615"},
                {kHigh, kLow, 19, true, L"-7922816251.4264337593543950335"},
                {0, kLow, 20, false, L"0.18446744073709551615"},
                {1, 0, 20, false, L"0.18446744073709551616"},
                {kHigh, kLow, 28, false, L"7.9228162514264337593543950335"},
                {0, 5, 28, true, L"-0.0000000000000000000000000005"},
                {0, 100, 28, false, L"0.0000000000000000000000000100"},
                // Past 28 places there is no decimal: refused.
                {0, 12345, 29, false, L""},
                {0, 12345, 32, false, L""},
                {0, 1, 255, true, L""}};
    for (const auto& d : decs) {
        tagDEC v;
        v.Hi32 = d.hi;
        v.Lo64 = d.lo;
        v.scale = d.scale;
        v.sign = d.negative ? 0x80 : 0;
        EXPECT_EQ(CToolFunc::ToString(v), d.text) << d.hi << ":" << d.lo << " scale " << int(d.scale);
    }
}

TEST(ToolFunc, SequentialGuidsShareTheirTimePart)
{
    CString a, b;
    // Two made in one second (tried again should the second change between them) share the last
    // twelve digits.
    for (int i = 0; i < 3; ++i) {
        CToolFunc::CreateAGuidCode(a);
        CToolFunc::CreateAGuidCode(b);
        if (a.Right(8) == b.Right(8)) break;
    }
    ASSERT_EQ(a.GetLength(), 32);
    EXPECT_NE(a.Left(20), b.Left(20));
    EXPECT_EQ(a.Right(12), b.Right(12));
    // The last twelve digits are the day since 1899-12-30 and the second of the day.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    long day = std::wcstol(a.Mid(20, 4).c_str(), nullptr, 16);
    long second = std::wcstol(a.Right(8).c_str(), nullptr, 16);
    EXPECT_GT(day, 42065);
    EXPECT_NEAR(second, local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec, 2);
}

TEST(ToolFunc, FilesFoldersAndDatabaseKind)
{
    DbTestEnv env("toolfunc-files");
    CString dir = CString(env.dir.wstring());
    std::ofstream(env.dir / "Result.MDB") << "x";
    std::filesystem::create_directories(env.dir / "sub.mdb");
    CStringArray found;
    EXPECT_TRUE(CToolFunc::FindFiles(dir, L".mdb", found));
    EXPECT_EQ(found, CStringArray{L"Result.MDB"});
    CStringArray none;
    EXPECT_FALSE(CToolFunc::FindFiles(dir, L".MDB", none));

    CToolFunc::WriteToFile(L"第一行", (dir + L"/w.txt").c_str());
    CToolFunc::WriteToFile(L"second", (dir + L"/w.txt").c_str());
    EXPECT_EQ(DbTestEnv::Slurp(env.dir / "w.txt"), os::text::ToGbk(L"第一行\r\nsecond\r\n"));

    std::filesystem::create_directories(env.dir / "tree" / "a");
    EXPECT_EQ(CToolFunc::DeleteNoNullDirectory2((dir + L"/tree").c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(env.dir / "tree"));
    EXPECT_EQ(CToolFunc::DeleteNoNullDirectory2(L""), 0);
    EXPECT_EQ(CToolFunc::DeleteNoNullDirectory2(nullptr), 0);
}

TEST(ToolFunc, DatabaseKindFromTheIniFile)
{
    std::filesystem::path config = std::filesystem::path(dblink::ModulePath().c_str()) / "config";
    std::filesystem::create_directories(config);
    struct Case {
        const char* driver;
        DataBaseType kind;
    } cases[] = {{"PostgreSQL Unicode", DB_POSTGRESQL},
                 {"MySQL ODBC 8.0 Unicode Driver", DB_MYSQL},
                 {"SQL Server Native Client 10.0", DB_SQLSERVER},
                 {"", DB_UNKNOWN},
                 {"POSTGRESQL ANSI", DB_POSTGRESQL}};
    for (const auto& c : cases) {
        std::ofstream(config / "DbLink.ini") << "[AUTOREGEDIT]\r\nDRIVER=" << c.driver << "\r\n";
        EXPECT_EQ(CToolFunc::GetCurrentDataBaseType(), c.kind) << c.driver;
    }
    std::filesystem::remove(config / "DbLink.ini");
    EXPECT_EQ(CToolFunc::GetCurrentDataBaseType(), DB_UNKNOWN);
}
