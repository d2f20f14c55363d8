#include <gtest/gtest.h>

#include "BlockOutput/BlockOutput.h"

using namespace BlockText;

namespace {

TEST(BlockText, EscapeField)
{
    const struct {
        std::wstring in, out;
    } cases[] = {
        {L"", L""},      {L"\\t", L"\\\\t"},  // a backslash and "t": three characters out
        {L"\t", L"\\t"}, {L"a\nb\rc", L"a\\nb\\rc"}, {L"\\\t", L"\\\\\\t"}, {L"中$文", L"中$文"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeField(c.in), c.out) << CString(c.in);
    EXPECT_EQ(EscapeField(L"\\t").size(), 3u);
}

TEST(BlockText, JoinFieldsAndRows)
{
    EXPECT_EQ(JoinFields({}, L"\t", true), L"");
    EXPECT_EQ(JoinFields({L"a", L"", L"b\tc"}, L"\t", true), L"a\t\tb\\tc");
    EXPECT_EQ(JoinFields({L"a", L"b\tc"}, L"$", false), L"a$b\tc");
    CString table;
    AppendRow(table, {L"1", L"x\\y"}, true);
    AppendRow(table, {L""}, false);
    EXPECT_EQ(table, L"1\tx\\\\y\r\n\r\n");
}

TEST(BlockText, Digests)
{
    // MD5("a$b") and MD5("a"): joined with "$" unescaped, lower-case hex.
    EXPECT_EQ(MakeFieldsKey({L"a", L"b"}), L"0818477a248bcd25432542a5813c261f");
    EXPECT_EQ(MakeTextDigest(L"a"), L"0cc175b9c0f1b6a831c399e269772661");
    EXPECT_EQ(MakeFieldsKey({L"a", L"b"}), MakeBytesDigest("a$b"));
    EXPECT_EQ(MakeFieldsKey({L"a\t", L"b"}), MakeBytesDigest("a\t$b"));
    EXPECT_EQ(MakeFieldsKey({L""}), L"");
    EXPECT_EQ(MakeFieldsKey({}), L"");
    EXPECT_EQ(MakeTextDigest(L""), L"");
    EXPECT_EQ(MakeBytesDigest(""), L"");
    // GBK bytes: 中 is D6 D0; a character GBK lacks is "?".
    EXPECT_EQ(MakeTextDigest(L"中"), MakeBytesDigest("\xD6\xD0"));
    EXPECT_EQ(MakeTextDigest(L"\U0001F600"), MakeBytesDigest("?"));
}

struct OneText {
    CString text;
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& text;
    }
};

TEST(BlockText, ArchiveTextModeDigest)
{
    // "上" is the UTF-16 bytes 0A 4E: the text-mode file holds 0D 0A 4E there. MD5 of
    // "22 serialization::archive 9 0 0 0 0 1 " 0D 0A 4E.
    EXPECT_EQ(ArchiveTextModeDigest(OneText{L"上"}), L"2a1cd63d64eebd656b59604726d1430d");
    // Without a line feed byte the digest is the archive text's own.
    const OneText plain{L"ab"};
    EXPECT_EQ(ArchiveTextModeDigest(plain), MakeBytesDigest(TextArchive::SaveToText(plain)));
}

TEST(BlockText, Numbers)
{
    const struct {
        double value;
        const wchar_t* text;
    } reals[] = {{2, L"2.000000"},      {0, L"0.000000"},     {1.5, L"1.500000"},
                 {-0.25, L"-0.250000"}, {150, L"150.000000"}, {12.5, L"12.500000"}};
    for (const auto& r : reals) EXPECT_EQ(RealText(r.value), r.text) << r.value;
    EXPECT_EQ(IntText(-3), L"-3");
    EXPECT_EQ(IntText(0), L"0");
    EXPECT_EQ(IntText(2147483647), L"2147483647");
    for (int value : {-2147483647 - 1, -10, -9, 9, 10, 99, 100, 1000000})
        EXPECT_EQ(IntText(value), CString(std::to_wstring(value))) << value;
}

TEST(BlockText, SplitFloorText)
{
    const struct {
        std::wstring text;
        std::vector<CString> floors;
    } cases[] = {
        {L"1,4", {L"1", L"2", L"3", L"4"}},
        {L"1/4", {L"1", L"4"}},
        {L"1，3", {L"1", L"2", L"3"}},
        {L"3F", {L"3F"}},
        {L"3,5", {L"3", L"4", L"5"}},
        {L"-1,1", {L"-1", L"0", L"1"}},
        {L"1/3,5", {L"1/3", L"2", L"3", L"4", L"5"}},  // "," is looked for first
        {L"2层", {L"2层"}},
        {L"3,4,6", {L"3", L"4", L"5", L"6"}},  // the first and the last
        {L"1/3/5", {L"1", L"3", L"5"}},
        {L"B1", {L"B1"}},
    };
    for (const auto& c : cases) {
        std::vector<CString> floors{L"kept"};
        SplitFloorText(c.text, floors);
        std::vector<CString> expected{L"kept"};
        expected.insert(expected.end(), c.floors.begin(), c.floors.end());
        EXPECT_EQ(floors, expected) << CString(c.text);
    }
}

}  // namespace
