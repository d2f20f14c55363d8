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
    std::string host = "http://https://h:1";
    StringReplace(host, "http://", "");
    StringReplace(host, "https://", "");
    EXPECT_EQ(host, "h:1");
}

TEST(BaseTools, Conversions)
{
    EXPECT_EQ(UnicodeToAnsi(L""), "");
    EXPECT_EQ(UTF8ToUnicode(""), L"");
    EXPECT_EQ(UTF8ToUnicode(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(AnsiToUnicode(std::string("\xD6\xD0\0x", 4)), L"中");
    EXPECT_EQ(ConvertGBKToAnsi(L"登录"), UnicodeToUTF8(L"登录"));
    EXPECT_EQ(UnicodeToAnsi(L"登录"), "\xB5\xC7\xC2\xBC");
    EXPECT_EQ(ConvertUnicodeToGBK(L"x"), L"x");
}

TEST(BaseTools, Digests)
{
    std::string empty, out;
    EXPECT_TRUE(BuildMd5Code(empty, out));
    EXPECT_EQ(out, "d41d8cd98f00b204e9800998ecf8427e");
    std::wstring wide;
    EXPECT_TRUE(BuildMd5Code(L"中文", wide));
    std::string utf8 = UnicodeToUTF8(L"中文"), narrow;
    BuildMd5Code(utf8, narrow);
    EXPECT_NE(UnicodeToUTF8(wide), narrow);
    std::string gbk = UnicodeToAnsi(L"中文"), fromGbk;
    BuildMd5Code(gbk, fromGbk);
    EXPECT_EQ(UnicodeToUTF8(wide), fromGbk);
}

TEST(BaseTools, SplitAndTrim)
{
    std::vector<std::wstring> parts{L"old"};
    StringMulitSplit(L",a,,b,", L",", parts);
    EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"b"}));
    StringMulitSplit(L"a;b,c", L",;", parts);
    EXPECT_EQ(parts, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    StringMulitSplit(L",;,", L",;", parts);
    EXPECT_TRUE(parts.empty());

    std::wstring left = L"L", right = L"R";
    EXPECT_TRUE(StringSplitLeftRight(std::wstring(L"name=value"), std::wstring(L"="), left, right));
    EXPECT_EQ(left, L"name");
    EXPECT_EQ(right, L"value");
    EXPECT_FALSE(StringSplitLeftRight(std::wstring(L"name"), std::wstring(L"="), left, right));
    EXPECT_EQ(left, L"name");
    std::string l, r;
    EXPECT_TRUE(StringSplitLeftRight(std::string("abc"), std::string(""), l, r));
    EXPECT_EQ(l, "");
    EXPECT_EQ(r, "abc");

    std::wstring t = L"xxaxx";
    EXPECT_EQ(StringTrim(t, L'x'), L"a");
    t = L"xxxx";
    EXPECT_EQ(StringTrim(t, L'x'), L"");
    t = L"  a  ";
    EXPECT_EQ(StringLtrim(t, L' '), L"a  ");
}

TEST(BaseTools, SplitBySizeCountsDoubleByteCharacters)
{
    struct Case {
        const wchar_t* text;
        int size;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"ab中cd", 2, {L"ab中", L"cd"}},     {L"abcdef", 3, {L"abcdef"}},     {L"ab中\n\r", 2, {L"ab中"}},
        {L"ab中\r\n", 2, {L"ab中", L"\r\n"}}, {L"abc", 0, {L"a", L"b", L"c"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out{L"kept"};
        StringSplitBySize(c.text, c.size, out);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << UnicodeToUTF8(c.text);
    }
}
