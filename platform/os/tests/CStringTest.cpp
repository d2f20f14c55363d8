/*
 * Pins down the string class's edge behaviour by comparing results with literal texts: searching,
 * slicing, trimming, editing, tokenizing, formatting, narrow conversion and UTF-16 ordering. Each
 * test builds its own strings and shares no state, but within the editing and formatting tests
 * each step works on the text the previous one left, so their order matters.
 */
#include <gtest/gtest.h>

#include "os/CString.h"

TEST(CString, SearchAndSlicesFollowMfcConventions)
{
    // Indexes count wide characters: the two '#' are at 3 and 6, "xyz" starts at 7 and the length
    // is 10. Out-of-range starts and counts are clamped: Mid(-3, 2) begins at 0 and still takes
    // two characters.
    const CString s(L"abc#中文#xyz");
    EXPECT_EQ(s.Find(L'#'), 3);
    EXPECT_EQ(s.Find(L'#', 4), 6);
    EXPECT_EQ(s.Find(L"xyz"), 7);
    EXPECT_EQ(s.Find(L"none"), -1);
    EXPECT_EQ(s.Find(L'#', 100), -1);
    EXPECT_EQ(s.ReverseFind(L'#'), 6);
    EXPECT_EQ(s.FindOneOf(L"文z"), 5);
    EXPECT_EQ(s.Mid(4, 2), L"中文");
    EXPECT_EQ(s.Mid(7), L"xyz");
    EXPECT_EQ(s.Mid(-3, 2), L"ab");
    EXPECT_EQ(s.Mid(50), L"");
    EXPECT_EQ(s.Left(3), L"abc");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Right(3), L"xyz");
    EXPECT_EQ(s.Right(99), s);
    EXPECT_EQ(s.SpanExcluding(L"#"), L"abc");
}

TEST(CString, TrimCaseCompare)
{
    CString s(L"  \t 工程 A \r\n");
    s.Trim();
    EXPECT_EQ(s, L"工程 A");
    CString t(L"xx-name-xx");
    t.Trim(L'x');
    EXPECT_EQ(t, L"-name-");
    CString u(L"Abc Ä");
    u.MakeUpper();
    EXPECT_EQ(u, L"ABC Ä");
    u.MakeLower();
    EXPECT_EQ(u, L"abc ä");
    EXPECT_EQ(CString(L"Endpoint").CompareNoCase(L"ENDPOINT"), 0);
    // Case folding decides this one: by code value 'a' (97) would come after 'B' (66).
    EXPECT_LT(CString(L"a").CompareNoCase(L"B"), 0);
    EXPECT_GT(CString(L"b").Compare(L"a"), 0);
}

TEST(CString, EditOperations)
{
    CString s(L"12#34#56#");
    EXPECT_EQ(s.Replace(L"#", L", "), 3);
    EXPECT_EQ(s, L"12, 34, 56, ");
    // An empty search text matches nothing, so the count is 0 and the text stays as it was.
    EXPECT_EQ(s.Replace(L"", L"x"), 0);
    EXPECT_EQ(s.Remove(L' '), 3);
    EXPECT_EQ(s, L"12,34,56,");
    s.Insert(0, L"[");
    s.Delete(s.GetLength() - 1);
    EXPECT_EQ(s, L"[12,34,56");
    s.Delete(100, 3);
    EXPECT_EQ(s, L"[12,34,56");
}

TEST(CString, TokenizeSkipsEmptyFieldsAndEnds)
{
    const CString s(L"##a#bb##c");
    int pos = 0;
    std::vector<CString> tokens;
    // The position turns -1 on the call that finds no further token, not on the one returning "c";
    // testing it after each call therefore keeps the last token.
    for (CString t = s.Tokenize(L"#", pos); pos != -1; t = s.Tokenize(L"#", pos)) tokens.push_back(t);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], L"a");
    EXPECT_EQ(tokens[1], L"bb");
    EXPECT_EQ(tokens[2], L"c");
    int none = 0;
    EXPECT_EQ(CString(L"").Tokenize(L"#", none), L"");
    EXPECT_EQ(none, -1);
}

TEST(CString, FormatUsesWideConventions)
{
    const CString name(L"张三");
    const std::wstring host = L"host:8080";
    CString s;
    // "%s" accepts a CString, a std::wstring or a wide literal here, while "%hs" below takes
    // narrow text.
    s.Format(L"%s@%s id=%d %I64d %c %.2f", name, host, 7, 1234567890123LL, L'文', 2.5);
    EXPECT_EQ(s, L"张三@host:8080 id=7 1234567890123 文 2.50");
    s.AppendFormat(L" %hs|%5s|%%", "ab", L"x");
    EXPECT_EQ(s, L"张三@host:8080 id=7 1234567890123 文 2.50 ab|    x|%");
    EXPECT_EQ(CString::Formatted(L"%s", L"literal"), L"literal");
    const CString big(std::wstring(5000, L'工'));
    // 5000 characters plus the two brackets: long results must not be cut.
    EXPECT_EQ(CString::Formatted(L"<%s>", big).GetLength(), 5002);
}

// Integer conversions take the size they name whatever the argument's type: "%ld" is the 32-bit
// long of the design's code, "%I64d" and "%lld" 64 bits. Seven arguments reach the stack slots too.
TEST(CString, IntegerConversionsTakeTheSizeTheyName)
{
    const int minusOne = -1;
    const unsigned int allOnes = 0xFFFFFFFFu;
    const long long big = -5000000000LL;
    const short minusTwo = -2;
    EXPECT_EQ(CString::Formatted(L"%ld|%lu|%lx|%ld", minusOne, allOnes, minusOne, allOnes),
              L"-1|4294967295|ffffffff|-1");
    // Widening follows the argument's own signedness: int -1 stays -1, while unsigned 0xFFFFFFFF
    // becomes 4294967295.
    EXPECT_EQ(CString::Formatted(L"%I64d|%lld|%I64d|%llu", big, big, minusOne, allOnes),
              L"-5000000000|-5000000000|-1|4294967295");
    // "%hd" keeps the low 16 bits, so 65534 reads as -2; "%*d" consumes two arguments, 4 as the
    // width and 7 as the value.
    EXPECT_EQ(CString::Formatted(L"%d|%u|%hd|%X|%*d|%c", minusTwo, minusOne, 65534, 255, 4, 7, 'A'),
              L"-2|4294967295|-2|FF|   7|A");
    EXPECT_EQ(CString::Formatted(L"%d %d %d %d %d %d %ld %ld", 1, 2, 3, 4, 5, 6, minusOne, -7), L"1 2 3 4 5 6 -1 -7");
    EXPECT_EQ(CString::Formatted(L"RetSize:%ld", static_cast<long>(-42)), L"RetSize:-42");
}

TEST(CString, NarrowTextIsGbk)
{
    // Each pair of bytes is one GBK character, so four bytes give two.
    EXPECT_EQ(CString("\xD6\xD0\xCE\xC4"), L"中文");
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)), L"");
    const std::wstring w = CString(L"x") + L"y" + CString(L"z");
    EXPECT_EQ(w, L"xyz");
}

TEST(CString, Utf16OrderComparesCodeUnits)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    // With 32-bit wchar_t a plain comparison puts U+1F600 after U+FF01; as UTF-16 it begins with
    // 0xD83D, which is below 0xFF01, so it comes first.
    const Case cases[] = {
        {L"B", L"a", -1},                // ordinal, case-sensitive
        {L"10", L"9", -1},               // texts, not numbers
        {L"\U0001F600", L"\uFF01", -1},  // surrogate pair before U+E000..U+FFFF
        {L"\uFF01", L"\U0001F600", 1},
        {L"\U0001F600", L"\U0001F601", -1},
        {L"\u4E0A", L"\u4E0A", 0},
        {L"ab", L"abc", -1},
        {L"abc", L"ab", 1},
        {L"x\U0001F600y", L"x\uFF01y", -1},  // the same after a common beginning
        {L"x\U0001F600", L"x\U0001F600", 0},
        {L"", L"", 0},
    };
    for (const Case& c : cases) {
        const int r = os::text::CompareUtf16(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is checked, not its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << "case " << (&c - cases);
        EXPECT_EQ(os::text::Utf16Less()(c.a, c.b), c.sign < 0);
    }
}
