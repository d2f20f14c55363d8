/*
 * Checks the text helpers that split, join and convert lists, maps, library names and numbers. The
 * splitters and the map functions share one separator convention, so a joined map can be read
 * back. Several tests start with filled outputs, because whether a function appends to its output
 * or overwrites it is part of what callers rely on.
 */
#include <gtest/gtest.h>

#include "CommonKit/StringUtils.h"
#include "os/TextCodec.h"

using namespace TKVX_TOOLBOX;

namespace {

TEST(StringUtils, SplitRule)
{
    struct Case {
        const wchar_t* source;
        const wchar_t* separator;
        std::vector<CString> pieces;
    } const cases[] = {
        {L"a,b,,c,", L",", {L"a", L"b", L"", L"c"}},
        {L",a", L",", {L"", L"a"}},
        {L"", L",", {}},
        {L",", L",", {L""}},
        {L"abc", L",", {L"abc"}},
        {L"一||二||||三", L"||", {L"一", L"二", L"", L"三"}},
        {L"abc", L"", {}},  // an empty separator splits nothing
    };
    // Both splitters must agree on each row; they differ only in the container and in what they do
    // with its old content, which the next test covers.
    for (const auto& c : cases) {
        std::vector<CString> vct;
        SplitCString(c.source, c.separator, vct);
        EXPECT_EQ(vct, c.pieces) << os::text::ToUtf8(c.source);
        CStringArray arr;
        SpliteString(c.source, c.separator, arr);
        EXPECT_EQ(std::vector<CString>(arr.begin(), arr.end()), c.pieces) << os::text::ToUtf8(c.source);
    }
}

TEST(StringUtils, SplitCStringAppendsSpliteStringReplaces)
{
    std::vector<CString> vct;
    SplitCString(L"a,b", L",", vct);
    SplitCString(L"c", L",", vct);
    EXPECT_EQ(vct, (std::vector<CString>{L"a", L"b", L"c"}));
    CStringArray arr;
    SpliteString(L"a,b", L",", arr);
    SpliteString(L"c", L",", arr);
    EXPECT_EQ(arr.GetSize(), 1);
    EXPECT_EQ(arr.GetAt(0), L"c");
}

TEST(StringUtils, MapsRoundTrip)
{
    std::map<CString, CString> map;
    SplitCStringToMap(L"k1|v1|k2", L"|", map);
    // k2 has no value after it, so the incomplete pair is dropped.
    EXPECT_EQ(map, (std::map<CString, CString>{{L"k1", L"v1"}}));
    SplitCStringToMap(L"k1|new|工程|安装", L"|", map);
    EXPECT_EQ(map, (std::map<CString, CString>{{L"k1", L"new"}, {L"工程", L"安装"}}));

    const std::map<CString, CString> ordered = {{L"b", L"2"}, {L"a", L"1"}};
    // The pairs come out in the map's key order, not in the order they were written above.
    EXPECT_EQ(MakeMapToCString(ordered, L"|"), L"a|1|b|2");
    EXPECT_EQ(MakeMapToCString({}, L"|"), L"");
    std::map<CString, CString> back;
    SplitCStringToMap(MakeMapToCString(ordered, L"||"), L"||", back);
    EXPECT_EQ(back, ordered);
}

TEST(StringUtils, LibraryAndChapter)
{
    CString joint;
    JointLibChapter(L"A01", L"B", joint);
    EXPECT_EQ(joint, L"Joint+A01++Lib++B");

    struct Case {
        const wchar_t* joint;
        const wchar_t* lib;
        const wchar_t* chapter;
    } const cases[] = {
        {L"Joint+A01++Lib++B", L"A01", L"B"},
        {L"Joint+A01++Lib++", L"A01", L""},
        {L"xxJoint+清单++Lib++章节", L"清单", L"章节"},
        {L"A01++Lib++B", L"", L""},
        {L"Joint+A01", L"", L""},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that a text without both markers empties the two outputs
        // rather than leaving old values. Text before "Joint+" is skipped, as the 清单 row shows.
        CString lib = L"stale", chapter = L"stale";
        SplitLibChapter(c.joint, lib, chapter);
        EXPECT_EQ(lib, c.lib) << os::text::ToUtf8(c.joint);
        EXPECT_EQ(chapter, c.chapter) << os::text::ToUtf8(c.joint);
    }
}

TEST(StringUtils, NumberVectors)
{
    std::vector<int64_t> numbers = {99};
    // Results go behind the 99 already there. Each text yields its leading number after blanks and
    // a sign, so "12abc" gives 12, and a text without one gives 0, which keeps one result per
    // input.
    SwapVectorStringToBigInt(std::vector<std::string>{"12abc", "abc", " -7", "+8", "9223372036854775807", ""}, numbers);
    EXPECT_EQ(numbers, (std::vector<int64_t>{99, 12, 0, -7, 8, INT64_MAX, 0}));
    // Needed because the conversion appends; the earlier numbers would otherwise stay in front.
    numbers.clear();
    SwapVectorStringToBigInt(std::vector<CString>{L"12abc", L"abc", L"\t42"}, numbers);
    EXPECT_EQ(numbers, (std::vector<int64_t>{12, 0, 42}));

    std::vector<std::string> narrow = {"x"};
    SwapVectorBigIntToString({-5, 0, 1234567890123LL}, narrow);
    EXPECT_EQ(narrow, (std::vector<std::string>{"x", "-5", "0", "1234567890123"}));
    std::vector<CString> wide;
    // The lowest value has no positive counterpart in int64_t, so negating it before printing
    // would overflow.
    SwapVectorBigIntToString({INT64_MIN}, wide);
    EXPECT_EQ(wide, (std::vector<CString>{L"-9223372036854775808"}));
    narrow.clear();
    SwapVectorIntToString({-1, 7}, narrow);
    EXPECT_EQ(narrow, (std::vector<std::string>{"-1", "7"}));

    std::vector<int> cut;
    // Only the low 32 bits survive: 2^32 + 1 becomes 1, and 0xFFFFFFFF becomes -1.
    SwapInt64ToInt({(int64_t(1) << 32) + 1, -1, int64_t(0xFFFFFFFF)}, cut);
    EXPECT_EQ(cut, (std::vector<int>{1, -1, -1}));
}

}  // namespace
