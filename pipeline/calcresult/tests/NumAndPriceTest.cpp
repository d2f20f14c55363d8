#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "director/Director.h"
#include "os/TextCodec.h"
#include "price/NumAndPrice.h"

namespace {

class NumAndPriceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = dir_.Path() + "proj";
        std::filesystem::create_directory(folder_);
        prices_ = director_.GetNumAndPrice(CString(os::text::FromUtf8(folder_)));
        previous_ = LibUpgradeMapPath();
    }
    void TearDown() override { director_.SetLibUpgradeMapPath(previous_); }
    std::string Qd() const { return folder_ + "/QdPrice.xml"; }
    std::string De() const { return folder_ + "/DePrice.xml"; }

    TestKit::TempFolder dir_{"prices"};
    std::string folder_;
    CQVDMDirector director_;
    IQVDMNumAndPrice* prices_ = nullptr;
    CString previous_;
};

QdPriceMap TwoItems()
{
    QdPriceMap m;
    m[QdItemKey{L"1", L"挖土方", L"m3", L"1.土类\r\n2.深度", {{L"A1-1", L"人工挖土", L"m3", L"土方"}}}] = {L"a", L"b",
                                                                                                           L"12.5"};
    m[QdItemKey{L"2", L"回填", L"m3", L"", {}}] = {L"", L"", L"8"};
    return m;
}

}  // namespace

TEST_F(NumAndPriceTest, BillPricesRoundTrip)
{
    CQVDMNumAndPrice& object = static_cast<CQVDMNumAndPrice&>(*prices_);
    EXPECT_EQ(object.QdPricePath(), CString(os::text::FromUtf8(Qd())));
    QdPriceMap none;
    EXPECT_FALSE(prices_->GetQdPrice({L"q", L"d"}, none));  // no file yet
    ASSERT_TRUE(prices_->SetQdPrice({L"q", L"d"}, TwoItems()));
    ASSERT_TRUE(prices_->SetQdPrice({L"q2", L"d"}, {}));
    // No declaration, the elements one after another, the attributes in their order, line breaks as
    // character references.
    EXPECT_EQ(TestKit::FileBytes(Qd()),
              "<清单编号单价列表 Version=\"2\">"
              "<QdLibCode QdCode=\"q\" DeCode=\"d\">"
              "<QdNumPrice AttrQdIndex=\"1\" Name=\"挖土方\" Unit=\"m3\" ItemFeature=\"1.土类&#13;&#10;2.深度\">"
              "<OwnDe><DeNode Index=\"A1-1\" Name=\"人工挖土\" Unit=\"m3\" Category=\"土方\"/></OwnDe>"
              "<NumPrice NumA=\"a\" NumB=\"b\" Price=\"12.5\"/></QdNumPrice>"
              "<QdNumPrice AttrQdIndex=\"2\" Name=\"回填\" Unit=\"m3\" ItemFeature=\"\"><OwnDe/>"
              "<NumPrice NumA=\"\" NumB=\"\" Price=\"8\"/></QdNumPrice></QdLibCode>"
              "<QdLibCode QdCode=\"q2\" DeCode=\"d\"/></清单编号单价列表>");
    ASSERT_TRUE(prices_->SetDePrice(L"d", {{{L"A1-1", L"人工挖土", L"m3", L"土方"}, L"3.5"}}));
    EXPECT_EQ(TestKit::FileBytes(De()),
              "<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"d\">"
              "<DePrice Index=\"A1-1\" Name=\"人工挖土\" Unit=\"m3\" Category=\"土方\">3.5</DePrice>"
              "</DeLibCode></定额单价列表>");

    QdPriceMap read{{QdItemKey{L"kept"}, NumPriceValue{}}};
    ASSERT_TRUE(prices_->GetQdPrice({L"q", L"d"}, read));
    EXPECT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at(TwoItems().begin()->first).Price, L"12.5");
    std::vector<QdPriceGroup> groups;
    ASSERT_TRUE(prices_->GetQdPriceList(groups));
    ASSERT_EQ(groups.size(), 1u);  // the empty group is left out
    EXPECT_TRUE(groups[0].Prices == TwoItems());

    // The stored prices again: the file is not written.
    std::filesystem::last_write_time(Qd(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = std::filesystem::last_write_time(Qd());
    EXPECT_TRUE(prices_->SetQdPrice({L"q", L"d"}, TwoItems()));
    EXPECT_EQ(std::filesystem::last_write_time(Qd()), stamp);
}

// A version-1 file is read with its old numbers mapped and rewritten as version 2; a file that
// cannot be read completely is left as it was.
TEST_F(NumAndPriceTest, OldAndUnreadableFiles)
{
    const std::string map = dir_.Path() + "map.xml";
    std::ofstream(map) << "<LibUpgrade Version=\"1.0.0\"><Product Name=\"TJ\"><Quota><NewLib Guid=\"{Q}\" Name=\"n\" "
                          "Area=\"a\" Year=\"y\">"
                          "<OldLib Code=\"7\"/></NewLib></Quota></Product></LibUpgrade>";
    director_.SetLibUpgradeMapPath(CString(os::text::FromUtf8(map)));
    std::ofstream(De())
        << "<定额单价列表 Version=\"1\">\n  <DeLibCode DeCode=\"7\">\n    <DePrice Index=\"1\" Name=\"挖\" Unit=\"m3\" "
           "Category=\"\">3.5</DePrice>\n    <DePrice Index=\"2\" Name=\"填\" Unit=\"m3\" Category=\"\"/>\n  "
           "</DeLibCode>\n"
           "</定额单价列表>\n";
    DePriceMap read{{DeItemKey{L"stale"}, L"x"}};
    ASSERT_TRUE(prices_->GetDePrice(L"{Q}", read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.begin()->second, L"3.5");
    EXPECT_EQ(std::next(read.begin())->second, L"");
    ASSERT_TRUE(prices_->SetDePrice(L"{Q}", read));
    EXPECT_NE(TestKit::FileBytes(De()).find("<DeLibCode DeCode=\"{Q}\">"), std::string::npos)
        << TestKit::FileBytes(De());
    EXPECT_EQ(TestKit::FileBytes(De()).rfind("<定额单价列表 Version=\"2\">", 0), 0u);

    // A version-1 group whose number the map lacks matches no code, "-1" included.
    std::ofstream(De(), std::ios::trunc)
        << "<定额单价列表 Version=\"1\"><DeLibCode DeCode=\"99\"><DePrice Index=\"1\">2</DePrice>"
           "</DeLibCode></定额单价列表>";
    EXPECT_TRUE(prices_->GetDePrice(L"-1", read));
    EXPECT_TRUE(read.empty());

    // Only a version or a version-1 number that is not a number is an error, told to the debugger
    // output; the other refusals are silent.
    const struct {
        const char* content;
        const char* output;
    } unreadable[] = {
        {"<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"a\">", ""},                   // not well-formed
        {"<其他 Version=\"2\"><DeLibCode DeCode=\"a\"/></其他>", ""},                   // another root
        {"<定额单价列表 Version=\"3\"><DeLibCode DeCode=\"a\"/></定额单价列表>", ""},   // another version
        {"<定额单价列表 Version=\"1\"><DeLibCode DeCode=\"99\"/></定额单价列表>", ""},  // unresolved code
        {"<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"a\"/><!--x--><DeLibCode DeCode=\"b\"/></定额单价列表>", ""},
        {"<定额单价列表><DeLibCode DeCode=\"a\"/></定额单价列表>", "Version: "},
        {"<定额单价列表 Version=\"二\"><DeLibCode DeCode=\"a\"/></定额单价列表>", "Version: 二"},
        {"<定额单价列表 Version=\"1\"><DeLibCode DeCode=\"x7\"/></定额单价列表>", "DeCode: x7"},
    };
    for (const auto& u : unreadable) {
        std::ofstream(De(), std::ios::trunc) << u.content;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(prices_->SetDePrice(L"a", {})) << u.content;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), u.output) << u.content;
        EXPECT_EQ(TestKit::FileBytes(De()), u.content);
    }
}

// What a read keeps of a bill file: items and groups are walked over sibling elements of any name
// up to a node that is not an element; an item needs its price element; the first of equal keys
// stays; a feature of lone line feeds reads with CR LF, the form the caller's keys hold.
TEST_F(NumAndPriceTest, BillFileReadRules)
{
    std::ofstream(Qd())
        << "<清单编号单价列表 Version=\"2\"><QdLibCode QdCode=\"q\" DeCode=\"d\">"
           "<QdNumPrice AttrQdIndex=\"1\" Name=\"挖\" Unit=\"m3\" ItemFeature=\"土类&#10;深度\"><OwnDe><DeNode "
           "Index=\"A1\" Name=\"n\" Unit=\"m3\" Category=\"c\"/><DeNode Index=\"A2\"/></OwnDe>"
           "<NumPrice NumA=\"a\" NumB=\"b\" Price=\"1\"/></QdNumPrice>"
           "<QdNumPrice AttrQdIndex=\"2\" ItemFeature=\"x&#13;&#10;y&#10;z\"><NumPrice Price=\"2\"/></QdNumPrice>"
           "<QdNumPrice AttrQdIndex=\"3\"><OwnDe/></QdNumPrice>"
           "<其他 AttrQdIndex=\"4\"><NumPrice Price=\"4\"/></其他>"
           "<QdNumPrice AttrQdIndex=\"1\" Name=\"挖\" Unit=\"m3\" ItemFeature=\"土类&#13;&#10;深度\"><OwnDe><DeNode "
           "Index=\"A1\" Name=\"n\" Unit=\"m3\" Category=\"c\"/><DeNode Index=\"A2\"/></OwnDe>"
           "<NumPrice Price=\"again\"/></QdNumPrice>"
           "</QdLibCode>"
           "<QdLibCode QdCode=\"q\" DeCode=\"d\"><QdNumPrice AttrQdIndex=\"9\"><NumPrice Price=\"9\"/></QdNumPrice>"
           "</QdLibCode>"
           "<其他 QdCode=\"o\" DeCode=\"d\"><QdNumPrice AttrQdIndex=\"5\"><NumPrice Price=\"5\"/></QdNumPrice></其他>"
           "<!--end--><QdLibCode QdCode=\"after\" DeCode=\"d\"><QdNumPrice AttrQdIndex=\"7\"><NumPrice "
           "Price=\"7\"/></QdNumPrice></QdLibCode>"
           "</清单编号单价列表>";
    const QdItemKey first{L"1", L"挖", L"m3", L"土类\r\n深度", {{L"A1", L"n", L"m3", L"c"}, {L"A2"}}};
    const QdItemKey mixed{L"2", L"", L"", L"x\r\ny\nz", {}};
    const QdItemKey other{L"4"};

    QdPriceMap read;
    ASSERT_TRUE(prices_->GetQdPrice({L"q", L"d"}, read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_TRUE(read.at(first) == (NumPriceValue{L"a", L"b", L"1"}));
    EXPECT_EQ(read.at(mixed).Price, L"2");
    EXPECT_EQ(read.at(other).Price, L"4");

    read.clear();
    ASSERT_TRUE(prices_->GetQdPrice({L"o", L"d"}, read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first.AttrQdIndex, L"5");
    read.clear();
    ASSERT_TRUE(prices_->GetQdPrice({L"after", L"d"}, read));
    EXPECT_TRUE(read.empty());

    std::vector<QdPriceGroup> groups;
    ASSERT_TRUE(prices_->GetQdPriceList(groups));
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[1].Prices.begin()->first.AttrQdIndex, L"9");
    EXPECT_EQ(groups[2].QdCode, L"o");

    // The norm file: the first of equal keys stays.
    std::ofstream(De()) << "<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"d\"><DePrice Index=\"1\">3</DePrice>"
                           "<DePrice Index=\"1\">4</DePrice></DeLibCode></定额单价列表>";
    DePriceMap norms;
    ASSERT_TRUE(prices_->GetDePrice(L"d", norms));
    ASSERT_EQ(norms.size(), 1u);
    EXPECT_EQ(norms.begin()->second, L"3");
}

// Keys order by UTF-16 code unit, which the written files show: a character above U+FFFF (a
// surrogate pair) comes before one of U+E000..U+FFFF.
TEST_F(NumAndPriceTest, KeysOrderByUtf16CodeUnit)
{
    const std::wstring pair = L"\U00010000", high = L"\uE000";
    const struct {
        const char* field;
        DeItemKey lower, higher;
    } norms[] = {
        {"Index", {pair}, {high}},
        {"Category", {L"1", L"n", L"m", L"a" + pair}, {L"1", L"n", L"m", L"a" + high}},
    };
    const std::string pairUtf8 = "\xF0\x90\x80\x80", highUtf8 = "\xEE\x80\x80";
    for (const auto& c : norms) {
        EXPECT_TRUE(c.lower < c.higher) << c.field;
        EXPECT_FALSE(c.higher < c.lower) << c.field;
        ASSERT_TRUE(prices_->SetDePrice(L"d", {{c.higher, L"2"}, {c.lower, L"1"}}));
        const std::string text = TestKit::FileBytes(De());
        EXPECT_LT(text.find(pairUtf8), text.find(highUtf8)) << c.field << "\n" << text;
    }

    const struct {
        const char* field;
        QdItemKey lower, higher;
    } bills[] = {
        {"AttrQdIndex", {pair}, {high}},
        {"Name", {L"1", pair}, {L"1", high}},
        {"ItemFeature", {L"1", L"n", L"m", L"x" + pair}, {L"1", L"n", L"m", L"x" + high}},
        {"OwnDe", {L"1", L"n", L"m", L"", {{L"A"}, {L"B", pair}}}, {L"1", L"n", L"m", L"", {{L"A"}, {L"B", high}}}},
    };
    for (const auto& c : bills) {
        EXPECT_TRUE(c.lower < c.higher) << c.field;
        EXPECT_FALSE(c.higher < c.lower) << c.field;
        ASSERT_TRUE(prices_->SetQdPrice({L"q", L"d"}, {{c.higher, {L"", L"", L"2"}}, {c.lower, {L"", L"", L"1"}}}));
        const std::string text = TestKit::FileBytes(Qd());
        EXPECT_LT(text.find(pairUtf8), text.find(highUtf8)) << c.field << "\n" << text;
    }
    // A key list that is the start of another orders first.
    EXPECT_TRUE((QdItemKey{L"1", L"", L"", L"", {{pair}}}) < (QdItemKey{L"1", L"", L"", L"", {{pair}, {high}}}));
}

// A save that fails gives false and tells why to the debugger output.
TEST_F(NumAndPriceTest, FailedSaveIsTold)
{
    IQVDMNumAndPrice* nowhere = director_.GetNumAndPrice(CString(os::text::FromUtf8(folder_ + "/missing")));
    for (const bool bill : {true, false}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(bill ? nowhere->SetQdPrice({L"q", L"d"}, {}) : nowhere->SetDePrice(L"d", {}));
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << bill;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/missing"));
}

// A bill rewrite holds what the list operation reads: a group without prices is gone, and the
// first group of the codes that holds prices is the one replaced.
TEST_F(NumAndPriceTest, BillRewriteHoldsWhatTheListReads)
{
    std::ofstream(Qd()) << "<清单编号单价列表 Version=\"2\"><QdLibCode QdCode=\"q\" DeCode=\"d\"><QdNumPrice "
                           "AttrQdIndex=\"0\"/></QdLibCode>"
                           "<QdLibCode QdCode=\"q\" DeCode=\"d\"><QdNumPrice AttrQdIndex=\"1\"><NumPrice "
                           "Price=\"1\"/></QdNumPrice></QdLibCode>"
                           "<QdLibCode QdCode=\"q\" DeCode=\"d\"><QdNumPrice AttrQdIndex=\"2\"><NumPrice "
                           "Price=\"2\"/></QdNumPrice></QdLibCode></清单编号单价列表>";
    QdPriceMap read;
    ASSERT_TRUE(prices_->GetQdPrice({L"q", L"d"}, read));
    EXPECT_TRUE(read.empty());  // the first group of the codes is read, though it holds no price

    ASSERT_TRUE(prices_->SetQdPrice({L"q", L"d"}, {{QdItemKey{L"3"}, {L"", L"", L"3"}}}));
    std::vector<QdPriceGroup> groups;
    ASSERT_TRUE(prices_->GetQdPriceList(groups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].Prices.begin()->first.AttrQdIndex, L"3");
    EXPECT_EQ(groups[1].Prices.begin()->first.AttrQdIndex, L"2");
    EXPECT_EQ(TestKit::FileBytes(Qd()).find("AttrQdIndex=\"0\""), std::string::npos) << TestKit::FileBytes(Qd());
}

// A lookup ends at the first group of its codes: a later group that cannot be read does not fail it.
TEST_F(NumAndPriceTest, LookupEndsAtTheFirstMatch)
{
    std::ofstream(Qd()) << "<清单编号单价列表 Version=\"1\"><QdLibCode QdCode=\"5\" DeCode=\"6\"><QdNumPrice "
                           "AttrQdIndex=\"1\"><NumPrice Price=\"1\"/></QdNumPrice></QdLibCode>"
                           "<QdLibCode QdCode=\"x\" DeCode=\"6\"/></清单编号单价列表>";
    QdPriceMap bills;
    ASSERT_TRUE(prices_->GetQdPrice({L"-1", L"-1"}, bills));  // numbers the map does not hold
    EXPECT_EQ(bills.size(), 1u);
    testing::internal::CaptureStderr();
    std::vector<QdPriceGroup> groups;
    EXPECT_FALSE(prices_->GetQdPriceList(groups));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QdCode: x");
    EXPECT_EQ(groups.size(), 1u);  // the groups before the failure stay

    std::ofstream(De())
        << "<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"d\"><DePrice Index=\"1\">3</DePrice>"
           "</DeLibCode><DeLibCode DeCode=\"d\"><DePrice Index=\"2\">4</DePrice></DeLibCode></定额单价列表>";
    DePriceMap norms;
    ASSERT_TRUE(prices_->GetDePrice(L"d", norms));
    ASSERT_EQ(norms.size(), 1u);
    EXPECT_EQ(norms.begin()->first.Index, L"1");
}

// The list operations append; a lookup of codes no group has leaves a bill map as it was and empties a
// norm map; a set operation replaces the first group of its codes whole, the second written back as it
// was, and a norm set writes the file even with the prices it holds.
TEST_F(NumAndPriceTest, ListsAppendAndSetsReplaceWholeGroups)
{
    std::ofstream(De()) << "<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"d\"><DePrice Index=\"1\">3</DePrice>"
                           "<DePrice Index=\"5\">5</DePrice></DeLibCode><DeLibCode DeCode=\"d\"><DePrice "
                           "Index=\"2\">4</DePrice></DeLibCode><DeLibCode DeCode=\"e\"/></定额单价列表>";
    std::vector<DePriceGroup> norms;
    ASSERT_TRUE(prices_->GetDePriceList(norms));
    ASSERT_EQ(norms.size(), 3u);  // the empty group of "e" too
    EXPECT_TRUE(norms[2].Prices.empty());
    ASSERT_TRUE(prices_->GetDePriceList(norms));
    EXPECT_EQ(norms.size(), 6u);

    DePriceMap none{{DeItemKey{L"stale"}, L"x"}};
    ASSERT_TRUE(prices_->GetDePrice(L"absent", none));
    EXPECT_TRUE(none.empty());

    std::filesystem::last_write_time(De(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = std::filesystem::last_write_time(De());
    DePriceMap stored;
    ASSERT_TRUE(prices_->GetDePrice(L"d", stored));
    ASSERT_TRUE(prices_->SetDePrice(L"d", stored));
    EXPECT_NE(std::filesystem::last_write_time(De()), stamp);
    ASSERT_TRUE(prices_->SetDePrice(L"d", {{DeItemKey{L"1"}, L"9"}}));  // Index 5 is gone
    EXPECT_EQ(TestKit::FileBytes(De()),
              "<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"d\"><DePrice Index=\"1\" Name=\"\" Unit=\"\" "
              "Category=\"\">9</DePrice></DeLibCode><DeLibCode DeCode=\"d\"><DePrice Index=\"2\" Name=\"\" Unit=\"\" "
              "Category=\"\">4</DePrice></DeLibCode><DeLibCode DeCode=\"e\"/></定额单价列表>");

    ASSERT_TRUE(prices_->SetQdPrice({L"q", L"d"}, TwoItems()));
    ASSERT_TRUE(prices_->SetQdPrice({L"empty", L"d"}, {}));
    QdPriceMap kept{{QdItemKey{L"kept"}, NumPriceValue{}}};
    ASSERT_TRUE(prices_->GetQdPrice({L"absent", L"d"}, kept));
    ASSERT_TRUE(prices_->GetQdPrice({L"empty", L"d"}, kept));
    EXPECT_EQ(kept.size(), 1u);
    std::vector<QdPriceGroup> bills;
    ASSERT_TRUE(prices_->GetQdPriceList(bills));
    ASSERT_TRUE(prices_->GetQdPriceList(bills));
    ASSERT_EQ(bills.size(), 2u);  // the group of "q" twice; the empty one never
    EXPECT_EQ(bills[1].QdCode, L"q");

    // Keys that differ in their own norm items alone are two keys.
    QdPriceMap two{{QdItemKey{L"1", L"n", L"m", L"", {{L"A"}}}, {L"", L"", L"1"}},
                   {QdItemKey{L"1", L"n", L"m", L"", {{L"B"}}}, {L"", L"", L"2"}}};
    EXPECT_EQ(two.size(), 2u);

    // Without an upgrade map every version-1 code reads as "-1".
    director_.SetLibUpgradeMapPath(CString(os::text::FromUtf8(dir_.Path() + "no-map.xml")));
    std::ofstream(Qd(), std::ios::trunc)
        << "<清单编号单价列表 Version=\"1\"><QdLibCode QdCode=\"12\" DeCode=\"7\"><QdNumPrice "
           "AttrQdIndex=\"1\"><NumPrice Price=\"1\"/></QdNumPrice></QdLibCode></清单编号单价列表>";
    std::vector<QdPriceGroup> old;
    ASSERT_TRUE(prices_->GetQdPriceList(old));
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old[0].QdCode, L"-1");
    EXPECT_EQ(old[0].DeCode, L"-1");
}
