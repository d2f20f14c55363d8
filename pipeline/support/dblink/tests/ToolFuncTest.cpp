#include <gtest/gtest.h>

#include <regex>

#include "DbLink/DbLink.h"
#include "DbTestEnv.h"
#include "os/TextCodec.h"

TEST(ToolFunc, SortCodesAndTexts)
{
    struct Case {
        const wchar_t* number;
        const wchar_t* code;
    } cases[] = {{L"", L""}, {L"2", L"0002"}, {L"1.zzz", L"99999999"}, {L"1.2.10", L"000100020010"},
                 {L"12345.1", L"123450001"}, {L"3.zzz", L"99999999"}, {L"a.1", L"00000001"}, {L"-1", L"-0001"}};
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

    struct Dec {
        uint64_t magnitude;
        unsigned char scale;
        bool negative;
        const wchar_t* text;
    } decs[] = {{12345, 2, false, L"123.45"}, {5, 3, false, L"0.005"}, {7, 0, true, L"-7"}, {0, 0, false, L"0"},
                // Past 28 places there is no decimal: refused, also where the divisor would wrap to 0.
                {12345, 29, false, L""}, {12345, 32, false, L""}, {1, 255, true, L""}};
    for (const auto& d : decs) {
        tagDEC v;
        v.Lo64 = d.magnitude;
        v.scale = d.scale;
        v.sign = d.negative ? 0x80 : 0;
        EXPECT_EQ(CToolFunc::ToString(v), d.text);
    }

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

TEST(ToolFunc, SequentialGuidsShareTheirTimePart)
{
    CString a, b;
    CToolFunc::CreateAGuidCode(a);
    CToolFunc::CreateAGuidCode(b);
    ASSERT_EQ(a.GetLength(), 32);
    EXPECT_NE(a.Left(20), b.Left(20));
    // The last twelve digits are the day since 1899-12-30 and the second of the day.
    std::time_t now = std::time(nullptr);
    std::tm local {};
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
    } cases[] = {{"PostgreSQL Unicode", DB_POSTGRESQL}, {"MySQL ODBC 8.0 Unicode Driver", DB_MYSQL},
                 {"SQL Server Native Client 10.0", DB_SQLSERVER}, {"", DB_UNKNOWN}, {"POSTGRESQL ANSI", DB_POSTGRESQL}};
    for (const auto& c : cases) {
        std::ofstream(config / "DbLink.ini") << "[AUTOREGEDIT]\r\nDRIVER=" << c.driver << "\r\n";
        EXPECT_EQ(CToolFunc::GetCurrentDataBaseType(), c.kind) << c.driver;
    }
    std::filesystem::remove(config / "DbLink.ini");
    EXPECT_EQ(CToolFunc::GetCurrentDataBaseType(), DB_UNKNOWN);
}
