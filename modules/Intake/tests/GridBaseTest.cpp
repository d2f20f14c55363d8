#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "BaseView.h"
#include "uikit/Clipboard.h"

using namespace intake;

TEST(GridBase, NumberRules)
{
    struct Same {
        const wchar_t* text;
        double stored;
        bool same;
    } same[] = {
        {L"3.00", 3.0, true}, {L"3.004", 3.0, true}, {L"3.01", 3.0, false}, {L"", kNone, true},    {L"", 3.0, false},
        {L"abc", 3.0, false}, {L"3", kNone, false},  {L"0", 0.0, true},     {L"-2.5", -2.5, true},
    };
    for (const Same& c : same)
        EXPECT_EQ(IsSameNumber(c.text, c.stored), c.same) << CString(c.text).size() << " " << c.stored;
    // A sign, a point without digits after it, a text longer than the short reading takes: read as
    // the C library reads them.
    const Same read[] = {{L"+2.5", 2.5, true}, {L"+2.5", 2.6, false}, {L"12.", 12.0, true}, {L"12.", 12.01, false}};
    for (const Same& c : read) EXPECT_EQ(IsSameNumber(c.text, c.stored), c.same) << CString(c.text).size();
    const CString longText = CString(std::wstring(70, L'1').c_str()) + L".5";
    EXPECT_TRUE(IsSameNumber(longText, std::wcstod(longText.c_str(), nullptr)));

    struct Edit {
        const wchar_t* previous;
        const wchar_t* typed;
        const wchar_t* kept;
    } edits[] = {
        {L"5", L"12345678901", L"5"},  // eleven digits without a point
        {L"5", L"1234567890", L"1234567890"},
        {L"5", L"12345678901.5", L"5"},  // the point after position 10
        {L"5", L"1.239", L"1.23"},
        {L"5", L"", L"0"},
        {L"5", L"abc", L"5"},
        {L"5", L"0.5", L"0.5"},
        {L"5", L"007", L"5"},
    };
    for (const Edit& c : edits)
        EXPECT_EQ(NormalisedNumber(c.previous, c.typed), CString(c.kept)) << CString(c.typed).size();
    EXPECT_TRUE(IsNumberText(L"0"));
    EXPECT_TRUE(IsNumberText(L"+12."));
    EXPECT_FALSE(IsNumberText(L"1e5"));
}

TEST(GridBase, ClipboardTextKeepsQuotesAndLineBreaks)
{
    const std::vector<std::vector<CString>> rows = {
        {L"a", L"b\"c", L"line1\r\nline2"},
        {L"", L"say \"hi\"\r\nthere", L"x"},
        {L"end\"\r\nquote", L"", L""},
    };
    const CString text = BuildClipboardText(rows);
    EXPECT_EQ(text.Left(14), CString(L"a\tb\"c\t\"line1\r\n"));
    EXPECT_EQ(ParseClipboardText(text), rows);
    // A plain block of one column, and text after the last CR LF is not a row.
    EXPECT_EQ(ParseClipboardText(L"1\r\n2\r\ntail"), (std::vector<std::vector<CString>>{{L"1"}, {L"2"}}));
    EXPECT_TRUE(ParseClipboardText(L"").empty());
    EXPECT_TRUE(uikit::Clipboard::SetText(text));
    EXPECT_EQ(uikit::Clipboard::GetText(), text);
}
