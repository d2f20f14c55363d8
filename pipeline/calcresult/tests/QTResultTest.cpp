#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "resultfile/QTResult.h"

namespace {

// An item element with `count` attributes "value0"... holding the given values (the rest empty).
std::string ItemXml(const std::string& name, int count, std::vector<std::string> values)
{
    values.resize(count);
    std::string xml = "<" + name;
    for (int i = 0; i < count; ++i) xml += " value" + std::to_string(i) + "=\"" + values[i] + "\"";
    return xml + "/>";
}

std::vector<std::string> Values(const std::string& v0, const std::string& v1, const std::string& v2, int v15 = 1)
{
    std::vector<std::string> v(24);
    v[0] = v0;
    v[1] = v1;
    v[2] = v2;
    v[4] = "1";
    v[15] = std::to_string(v15);
    return v;
}

class QTResultFile : public ::testing::Test {
protected:
    CString Write(const std::string& xml)
    {
        std::ofstream(path_, std::ios::binary) << xml;
        return CString(os::text::FromUtf8(path_));
    }
    std::string Read() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    TestKit::TempFolder dir_{"qtresult"};
    std::string path_ = dir_.Path() + "QTResult.xml";
};

std::vector<CString> Ids(const std::vector<QTResultItem>& items)
{
    std::vector<CString> ids;
    for (const auto& i : items) ids.push_back(i.Id);
    return ids;
}

}  // namespace

TEST_F(QTResultFile, OlderVersionsAreRewrittenAs83)
{
    const std::string items =
        ItemXml("r1", 21, {"a", "1", "2"}) + ItemXml("r2", 21, {"b", "1", "2"}) + ItemXml("r5", 21, {"c"});
    const CString path =
        Write("<Result Version=\"8.1\"><工程量结果数据 length=\"21\">" + items + "</工程量结果数据></Result>");
    CQVDMQTResult file;
    ASSERT_TRUE(file.OpenFile(path, false));
    file.LoadFile();
    std::vector<QTResultItem> de, qd;
    file.GetAllItems(de);
    EXPECT_EQ(Ids(de), (std::vector<CString>{L"1", L"2", L"5"}));
    EXPECT_EQ(file.LastItemNumber(), 5);

    CQVDMQTResult again;
    ASSERT_TRUE(again.OpenFile(path, true));
    again.LoadFile();
    again.GetAllItems(qd);
    EXPECT_EQ(Ids(qd), Ids(de));
    EXPECT_EQ(qd[1].Value0, L"b");
    const std::string text = Read();
    EXPECT_NE(text.find("<Result Version=\"8.3\" ProjType=\"\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<工程量结果数据 length=\"24\">"), std::string::npos) << text;
    EXPECT_NE(text.find("</QD版>"), std::string::npos);
    EXPECT_NE(text.find("</DE版>"), std::string::npos);

    // 8.2: no value23 read, rewritten; 9.0 read the same way, never rewritten.
    std::vector<std::string> v = Values("x", "1", "2");
    v[23] = "dropped";
    const std::string sections = "<QD版>" + ItemXml("r4", 24, v) + "</QD版><DE版/>";
    Write("<Result Version=\"8.2\" ProjType=\"p\"><工程量结果数据>" + sections + "</工程量结果数据></Result>");
    CQVDMQTResult old;
    ASSERT_TRUE(old.OpenFile(path, true));
    old.LoadFile();
    qd.clear();
    old.GetAllItems(qd);
    ASSERT_EQ(qd.size(), 1u);
    EXPECT_EQ(qd[0].Value23, L"");
    EXPECT_NE(Read().find("Version=\"8.3\" ProjType=\"\""), std::string::npos);
    EXPECT_EQ(Read().find("dropped"), std::string::npos);  // every value23 written empty

    const std::string nine = "<Result Version=\"9.0\"><工程量结果数据>" + sections + "</工程量结果数据></Result>";
    Write(nine);
    CQVDMQTResult newer;
    ASSERT_TRUE(newer.OpenFile(path, true));
    newer.LoadFile();
    qd.clear();
    newer.GetAllItems(qd);
    EXPECT_EQ(qd.size(), 1u);
    EXPECT_EQ(Read(), nine);

    // An item that cannot be read ends the load: an 8.1 file is then not rewritten.
    const std::string broken = "<Result Version=\"8.1\"><工程量结果数据>" + ItemXml("r1", 21, {}) +
                               ItemXml("r2", 5, {}) + "</工程量结果数据></Result>";
    Write(broken);
    CQVDMQTResult cut;
    ASSERT_TRUE(cut.OpenFile(path, true));
    cut.LoadFile();
    qd.clear();
    cut.GetAllItems(qd);
    EXPECT_EQ(Ids(qd), (std::vector<CString>{L"1"}));
    EXPECT_EQ(Read(), broken);
}

TEST_F(QTResultFile, NumbersLinesAndSaving)
{
    std::vector<std::string> v = Values("k", "1", "2");
    v[19] = "2.5";
    v[23] = "one&#10;two";
    std::vector<std::string> w = Values("k", "1", "2");
    w[23] = "one&#13;&#10;two&#10;three";
    const CString path =
        Write("<Result Version=\"8.3\" ProjType=\"\"><工程量结果数据 length=\"24\"><QD版>" + ItemXml("r3", 24, v) +
              ItemXml("r17", 24, w) + ItemXml("rX", 24, {}) + "</QD版><DE版/></工程量结果数据></Result>");
    CQVDMQTResult file;
    ASSERT_FALSE(file.OpenFile(path + L".missing", true));
    ASSERT_TRUE(file.OpenFile(path, true));
    file.LoadFile();
    EXPECT_EQ(file.LastItemNumber(), 17);
    std::vector<QTResultItem> qd;
    file.GetAllItems(qd);
    ASSERT_EQ(qd.size(), 3u);
    EXPECT_EQ(qd[0].Value19, 2.5);
    EXPECT_EQ(qd[0].Value23, L"one\r\ntwo");
    EXPECT_EQ(qd[1].Value23, L"one\r\ntwo\nthree");
    EXPECT_EQ(qd[2].Id, L"X");

    QTResultItem added;
    added.Value19 = 1234567;
    added.Value23 = L"a\r\nb";
    EXPECT_EQ(file.AddItem(added), 18);
    EXPECT_EQ(added.Id, L"18");
    file.LoadFile();  // the current list holds items: nothing is reloaded
    qd.clear();
    file.GetAllItems(qd);
    ASSERT_EQ(qd.size(), 4u);
    file.SaveFile();
    EXPECT_NE(Read().find("value19=\"1.23457e+006\""), std::string::npos);

    CQVDMQTResult back;
    ASSERT_TRUE(back.OpenFile(path, true));
    back.LoadFile();
    QTResultItem found;
    back.FindItem(L"18", found);
    EXPECT_EQ(found.Value19, 1234570);
    EXPECT_EQ(found.Value23, L"a\r\nb");
}

TEST(QTResult, SelectionsAndGroups)
{
    auto item = [](const wchar_t* id, const wchar_t* v0, const wchar_t* v1, const wchar_t* v2, int v15,
                   const wchar_t* v12 = L"g", const wchar_t* v13 = L"h") {
        QTResultItem i;
        i.Id = id;
        i.Value0 = v0;
        i.Value1 = v1;
        i.Value2 = v2;
        i.Value12 = v12;
        i.Value13 = v13;
        i.Value15 = v15;
        return i;
    };
    CQVDMQTResult file;
    file.SetAllItems({item(L"m", L"k", L"1", L"2", 0), item(L"h", L"k", L"1", L"2", 1), item(L"n", L"k", L"1", L"2", 0),
                      item(L"o", L"other", L"1", L"3", 0), item(L"h", L"k", L"9", L"9", 0, L"")});
    QTResultItemGrouping grouping;
    file.GetItemGroups(L"-1", L"-1", grouping);
    ASSERT_EQ(grouping.Groups.size(), 1u);
    EXPECT_EQ(grouping.Groups[0].Head.Id, L"h");
    EXPECT_EQ(Ids(grouping.Groups[0].Members), (std::vector<CString>{L"m", L"n"}));
    EXPECT_EQ(Ids(grouping.LooseItems), (std::vector<CString>{L"m", L"o", L"h"}));

    QTResultItem found;
    found.Id = L"none";
    file.FindItem(L"h", found);
    EXPECT_EQ(found.Value1, L"1");  // the first of two with the same Id
    // Update and remove, too, take the first of two with the same Id.
    CQVDMQTResult twins;
    twins.SetAllItems({item(L"h", L"k", L"1", L"2", 0), item(L"h", L"k", L"9", L"9", 0)});
    twins.UpdateItem(L"h", item(L"h", L"u", L"1", L"2", 0));
    std::vector<QTResultItem> pair;
    twins.GetAllItems(pair);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].Value0, L"u");
    EXPECT_EQ(pair[1].Value0, L"k");
    twins.RemoveItem(L"h");
    pair.clear();
    twins.GetAllItems(pair);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair[0].Value1, L"9");

    file.RemoveUnlistedItems({}, L"1", L"2");
    std::vector<QTResultItem> all;
    file.GetAllItems(all);
    EXPECT_EQ(all.size(), 5u);
    file.RemoveUnlistedItems({L"k"}, L"1", L"-1");
    all.clear();
    file.GetAllItems(all);
    EXPECT_EQ(Ids(all), (std::vector<CString>{L"m", L"h", L"n", L"h"}));

    std::vector<QTResultItem> byKeys;
    file.GetItemsByKeys(byKeys, L"2", L"1");
    EXPECT_EQ(byKeys.size(), 3u);
    file.OpenFile(L"", false);  // a path that names nothing keeps the bill mode
    byKeys.clear();
    file.GetItemsByKeys(byKeys, L"2", L"1");
    EXPECT_EQ(byKeys.size(), 3u);

    // In norm mode key2 is not asked.
    TestKit::TempFolder dir{"qtresult-keys"};
    const std::string empty = dir.Path() + "QTResult.xml";
    std::ofstream(empty, std::ios::binary) << "<Result/>";
    for (const bool billMode : {true, false}) {
        CQVDMQTResult keyed;
        ASSERT_TRUE(keyed.OpenFile(CString(os::text::FromUtf8(empty)), billMode));
        keyed.SetAllItems({item(L"a", L"k", L"1", L"2", 0), item(L"b", L"k", L"1", L"3", 0)});
        byKeys.clear();
        keyed.GetItemsByKeys(byKeys, L"2", L"1");
        EXPECT_EQ(byKeys.size(), billMode ? 1u : 2u) << billMode;
    }

    std::vector<CString> ids;
    file.GetItemIds(ids, L"", L"-1", L"9", L"");
    EXPECT_EQ(ids, (std::vector<CString>{L"h"}));
    file.RemoveItemsByKeys(L"1", L"2", L"");
    all.clear();
    file.GetAllItems(all);
    EXPECT_EQ(Ids(all), (std::vector<CString>{L"h"}));
}
