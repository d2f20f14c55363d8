/*
 * Pins the names, list texts and XML files that version 1 reads and writes. The first tests look
 * up kind names by code and encode single list elements. The file tests write an XML text to a
 * temporary folder, open and load it through CQVDMQTResult, and then list, add, remove or save
 * items; LoadFile has to follow OpenFile before items can be listed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "database/ListText.h"
#include "formula/AdjustKinds.h"
#include "os/TextCodec.h"
#include "resultfile/QTResult.h"

namespace {

// Builds one element with attributes value0 to value(count-1). For count 24 and the values a, 12,
// 7 it gives value0="a", value1="12", value2="7", value4="1" and the rest empty. Nothing is
// escaped, so the values must hold no quotes or markup.
std::string Item(const std::string& name, int count, const std::string& v0, const std::string& v1,
                 const std::string& v2)
{
    std::string xml = "<" + name;
    for (int i = 0; i < count; ++i)
        xml += " value" + std::to_string(i) + "=\"" +
               (i == 0   ? v0
                : i == 1 ? v1
                : i == 2 ? v2
                : i == 4 ? "1"
                         : "") +
               "\"";
    return xml + "/>";
}

// Keeps the order of the items, so comparisons check the order too. An Id is the number in the
// element name: "r4" is read as "4".
std::vector<CString> Ids(const std::vector<QTResultItem>& items)
{
    std::vector<CString> ids;
    for (const auto& i : items) ids.push_back(i.Id);
    return ids;
}

}  // namespace

// The older kind tables: 40 addition rows, 116 deduction rows, five rows under former names. A
// code renamed in one table keeps its current name in the other (33, 65, 66, 89 and 106 are in both).
TEST(VersionOneKinds, Tables)
{
    const std::pair<int, const wchar_t*> additions[] = {{33, L"砖胎模土方"}, {32, L"垫层土方"}, {40, L"底部模板"},
                                                        {41, L""},           {48, L""},         {-9, L"框梁侧面"},
                                                        {1, L"墙洞侧壁"},    {8, L"柱侧"}};
    // A code without a name, such as 41, gives an empty text here, whereas the deduction lookup
    // below returns a null pointer.
    for (const auto& [code, name] : additions) EXPECT_EQ(FindAdditionKindName(code), name) << code;

    const std::pair<int, const wchar_t*> deductions[] = {
        {89, L"砖胎膜"},     {106, L"扣砼墙(同梁宽)"}, {65, L"阳台"}, {66, L"雨蓬"}, {-2, L"搁置"},
        {26, L"平行框架梁"}, {33, L"现浇板"},          {1, L"交叉"},  {8, L"内部"}};
    for (const auto& [code, name] : deductions) {
        // Has to be fatal: the next line dereferences the pointer.
        ASSERT_NE(FindDeductionKind(code), nullptr) << code;
        EXPECT_STREQ(FindDeductionKind(code)->name, name) << code;
    }
    for (int code : {168, 110, 0}) EXPECT_EQ(FindDeductionKind(code), nullptr) << code;
}

// Reals in list texts are written "%g".
TEST(VersionOneListText, RealsShort)
{
    // The fields are joined by "~~" in their order. 0.5 and 1.25 are exact in binary, so the short
    // form loses nothing.
    EXPECT_EQ(EncodeElement(ResultItem{0, L"a", L"x", 0.5}), L"0~~a~~x~~0.5");
    AdjustPart part{L"p", L"d", 1.25};
    EXPECT_EQ(EncodeElement(part), L"p~~d~~1.25");
    ResultItem back;
    ASSERT_TRUE(DecodeElement(L"0~~a~~x~~0.5", back));
    EXPECT_DOUBLE_EQ(back.Value, 0.5);
}

class VersionOneResultFile : public ::testing::Test {
protected:
    CString Write(const std::string& xml)
    {
        // The stream is a temporary that is closed at the end of the statement, so the text is on
        // disk before the path is handed out.
        std::ofstream(path_, std::ios::binary) << xml;
        return CString(os::text::FromUtf8(path_));
    }
    // Declared before path_, whose initialiser reads it; members are initialised in this order.
    TestKit::TempFolder dir_{"qtresult-v1"};
    std::string path_ = dir_.Path() + "QTResult.xml";
};

// Written as 8.2 with 23 attributes; read back from the first 21.
TEST_F(VersionOneResultFile, SavesVersion82)
{
    CQVDMQTResult file;
    ASSERT_TRUE(file.OpenFile(Write("<Result Version=\"8.2\" ProjType=\"\"><工程量结果数据 "
                                    "length=\"23\"><QD版/><DE版/></工程量结果数据></Result>"),
                              true));
    file.LoadFile();
    QTResultItem item;
    item.Value0 = L"a";
    // Seven digits, one more than "%g" keeps: it is written as 1.23457e+06 and so read back as
    // 1234570.
    item.Value19 = 1234567;
    EXPECT_EQ(file.AddItem(item), 1);
    file.SaveFile();
    const std::string xml = TestKit::FileBytes(path_);
    EXPECT_NE(xml.find("<Result Version=\"8.2\" ProjType=\"\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<工程量结果数据 length=\"23\">"), std::string::npos) << xml;
    // 23 attributes run from value0 to value22, so value23 must not appear.
    EXPECT_NE(xml.find("value22=\"\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("value23"), std::string::npos) << xml;

    // A second object, so that the values come from the saved file and not from memory.
    CQVDMQTResult again;
    ASSERT_TRUE(again.OpenFile(CString(os::text::FromUtf8(path_)), true));
    again.LoadFile();
    std::vector<QTResultItem> items;
    again.GetAllItems(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Value0, L"a");
    EXPECT_DOUBLE_EQ(items[0].Value19, 1234570);
}

// A file of 8.3 is read (its value23 ignored) and left as it is; every load starts afresh.
TEST_F(VersionOneResultFile, Reads83WithoutRewriting)
{
    const std::string xml = "<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版>" +
                            Item("r4", 24, "a", "12", "7") + "</QD版><DE版>" + Item("r2", 24, "b", "3", "x") +
                            "</DE版></工程量结果数据></Result>";
    CQVDMQTResult file;
    ASSERT_TRUE(file.OpenFile(Write(xml), true));
    file.LoadFile();
    std::vector<QTResultItem> items;
    file.GetAllItems(items);
    // Only the item of the QD section is listed; r2 of the DE section is not.
    EXPECT_EQ(Ids(items), std::vector<CString>{L"4"});
    EXPECT_EQ(file.LastItemNumber(), 4);
    EXPECT_EQ(TestKit::FileBytes(path_), xml);

    QTResultItem extra;
    file.AddItem(extra);
    file.LoadFile();
    items.clear();
    file.GetAllItems(items);
    EXPECT_EQ(Ids(items), std::vector<CString>{L"4"});  // reloaded, the unsaved item gone
}

// Keys are whole numbers compared with the leading numbers of Value1 and Value2; -1 is any value.
TEST_F(VersionOneResultFile, IntegerKeys)
{
    const std::string xml = "<Result Version=\"8.2\" ProjType=\"\"><工程量结果数据 length=\"23\"><QD版>" +
                            Item("r1", 23, "a", "12x", "7") + Item("r2", 23, "b", "5", "7") +
                            Item("r3", 23, "c", "5", "8") + "</QD版><DE版/></工程量结果数据></Result>";
    CQVDMQTResult file;
    ASSERT_TRUE(file.OpenFile(Write(xml), true));
    file.LoadFile();
    struct Case {
        int key1, key2;
        std::vector<CString> listed;
    };
    // An item is listed if either key matches. Item 1 has 12 and 7, item 2 has 5 and 7, item 3 has
    // 5 and 8: key 12 finds item 1 alone, key 7 finds items 1 and 2. 0 is an ordinary number here
    // and finds nothing.
    for (const Case& c :
         {Case{12, 0, {L"1"}}, Case{0, 7, {L"1", L"2"}}, Case{-1, 0, {L"1", L"2", L"3"}}, Case{0, 0, {}}}) {
        std::vector<QTResultItem> items;
        file.GetListedItemsByKeys(items, {L"a", L"b", L"c"}, c.key1, c.key2);
        EXPECT_EQ(Ids(items), c.listed) << c.key1 << " " << c.key2;
    }
    file.RemoveUnlistedItems({L"a"}, 12, 7);  // neither key is -1: nothing removed
    std::vector<QTResultItem> items;
    file.GetAllItems(items);
    EXPECT_EQ(items.size(), 3u);
    // Second key 7 selects items 1 and 2. Item 1 stays because "a" is listed, item 2 goes, and
    // item 3 with its 8 is outside the selection.
    file.RemoveUnlistedItems({L"a"}, -1, 7);
    items.clear();
    file.GetAllItems(items);
    EXPECT_EQ(Ids(items), (std::vector<CString>{L"1", L"3"}));
}
