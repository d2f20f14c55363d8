/*
 * Checks that one table of fields drives both writing a struct to the current element's attributes
 * and reading it back. WriteFields and ReadFields walk the same kRowFields, whose entries name
 * either a member of Row or a pair of functions turning the row into text and back. One test sends
 * a filled row through both; the other reads attributes that are absent, empty or only partly
 * numeric.
 */
#include <gtest/gtest.h>

#include "XmlKit/FieldTable.h"
#include "XmlTestSupport.h"

namespace {

struct Row {
    CString name;
    std::wstring note;
    // Differs from every count the tests expect, so a count ReadFields failed to store would show
    // up as 7.
    int count = 7;
    double weight = 0;
    CString secret;
};

// The -1 is what count becomes when its attribute is absent. The secret pair adds one character at
// each end, and Mid takes both off again.
const XmlKit::Field<Row> kRowFields[] = {
    {L"name", &Row::name},
    {L"note", &Row::note},
    {L"count", &Row::count, -1},
    {L"weight", &Row::weight},
    {L"secret", [](const Row& r) { return L"<" + r.secret + L">"; },
     [](Row& r, const CString& text) { r.secret = text.Mid(1, text.GetLength() - 2); }},
};

TEST(FieldTableTest, WriterAndReaderWalkOneTable)
{
    auto tree = TreeOf(L"<root/>");
    ASSERT_TRUE(tree && tree->EnterNode(L"/root"));
    ASSERT_TRUE(tree->AddChild(L"row", CString()));
    const Row row{L"深基坑", L"a\"b", 42, 1.8, L"key"};
    XmlKit::WriteFields(*tree, row, kRowFields);
    CString xml;
    ASSERT_TRUE(tree->GetXmlText(xml));
    // In table order, numbers as the files have always had them.
    EXPECT_NE(xml.Find(L"name=\"深基坑\" note=\"a&quot;b\" count=\"42\" weight=\"1.800000\" secret=\"&lt;key&gt;\""),
              -1)
        << os::text::ToUtf8(xml);

    Row back;
    XmlKit::ReadFields(*tree, back, kRowFields);
    EXPECT_EQ(back.name, row.name);
    EXPECT_EQ(back.note, row.note);
    EXPECT_EQ(back.count, 42);
    EXPECT_EQ(back.weight, 1.8);
    EXPECT_EQ(back.secret, L"key");
}

TEST(FieldTableTest, MissingAndMalformedValuesReadAsTheOldReadersDid)
{
    const struct {
        const wchar_t* xml;
        int count;
        double weight;
    } cases[] = {
        {L"<row/>", -1, 0},                                     // no attribute: the field's own missing value
        {L"<row count=\"\" weight=\"\"/>", 0, 0},               // empty: no digits
        {L"<row count=\" 12ab\" weight=\"2.5e1x\"/>", 12, 25},  // leading digits count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.xml));
        auto tree = TreeOf(c.xml);
        ASSERT_TRUE(tree && tree->EnterNode(L"/row"));
        Row row;
        XmlKit::ReadFields(*tree, row, kRowFields);
        EXPECT_EQ(row.count, c.count);
        EXPECT_EQ(row.weight, c.weight);
        EXPECT_EQ(row.name, L"");
    }
}

}  // namespace
