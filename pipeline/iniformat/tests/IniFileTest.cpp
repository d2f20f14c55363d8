#include <gtest/gtest.h>

#include <fstream>

#include "IniFormat/IniFile.h"
#include "TestKit/TempFolder.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_.Path() + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    TestKit::TempFolder dir_{"iniformat"};
};

using Names = std::vector<std::wstring>;

}  // namespace

TEST_F(IniFileTest, ValuesSectionsAndKeys)
{
    IniFormat::CQVFTIniFile ini;
    ASSERT_TRUE(ini.LoadFile(Write("a.ini", "[A]\nk=1\nk=2\n; note\n# note\n[b]\n  Key 2 =\tvalue two \n")));
    EXPECT_TRUE(ini.IsValid());
    EXPECT_EQ(ini.GetValue(L"a", L"K"), L"2");
    EXPECT_EQ(ini.GetValue(L"B", L"key 2"), L"value two");
    EXPECT_EQ(ini.GetValue(L"B", L"missing"), L"");
    EXPECT_EQ(ini.GetValue(L"", L"k"), L"");
    Names keys;
    ini.GetAllKeyBySection(L"A", keys);
    EXPECT_EQ(keys, Names{L"k"});
    ini.GetAllKeyBySection(L"none", keys);
    EXPECT_EQ(keys, Names{L"k"});
    Names sections;
    ini.GetAllSection(sections);
    ini.GetAllSection(sections);
    EXPECT_EQ(sections, (Names{L"A", L"b", L"A", L"b"}));

    // A second file adds to the first; its value wins.
    ASSERT_TRUE(ini.LoadFile(Write("b.ini", "[a]\nk=3\n[C]\nx=1\n")));
    EXPECT_EQ(ini.GetValue(L"A", L"k"), L"3");
    EXPECT_EQ(ini.GetValue(L"c", L"X"), L"1");
}

TEST_F(IniFileTest, EdgeCases)
{
    IniFormat::CQVFTIniFile ini;
    EXPECT_FALSE(ini.LoadFile(""));
    EXPECT_FALSE(ini.IsValid());
    ASSERT_TRUE(ini.LoadFile(Write("empty.ini", "")));
    EXPECT_FALSE(ini.LoadFile(""));
    EXPECT_TRUE(ini.IsValid());  // an empty path keeps the flag
    Names sections;
    ini.GetAllSection(sections);
    EXPECT_TRUE(sections.empty());
    EXPECT_FALSE(ini.LoadFile(dir_.Path() + "missing.ini"));
    EXPECT_FALSE(ini.IsValid());

    IniFormat::CQVFTIniFile loose;
    ASSERT_TRUE(loose.LoadFile(Write("loose.ini", "x=1\n[S]\ny=2\n")));
    loose.GetAllSection(sections);
    EXPECT_EQ(sections, (Names{L"", L"S"}));
    Names keys;
    loose.GetAllKeyBySection(L"", keys);
    EXPECT_EQ(keys, Names{L"x"});
    EXPECT_EQ(loose.GetValue(L"", L"x"), L"");

    IniFormat::CQVFTIniFile bom, plain;
    ASSERT_TRUE(bom.LoadFile(Write("bom.ini", "\xEF\xBB\xBF[工程]\n名称=楼层😀\n")));
    ASSERT_TRUE(plain.LoadFile(Write("plain.ini", "[工程]\n名称=楼层😀\n")));
    EXPECT_EQ(bom.GetValue(L"工程", L"名称"), L"楼层😀");
    EXPECT_EQ(plain.GetValue(L"工程", L"名称"), L"楼层😀");
    Names a, b;
    bom.GetAllSection(a);
    plain.GetAllSection(b);
    EXPECT_EQ(a, b);
}
