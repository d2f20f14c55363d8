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
    const std::string text = TestKit::FileBytes(Qd());
    EXPECT_EQ(text.rfind("<清单编号单价列表 Version=\"2\">", 0), 0u) << text;
    EXPECT_NE(text.find("ItemFeature=\"1.土类&#13;&#10;2.深度\""), std::string::npos) << text;
    EXPECT_NE(text.find("<QdNumPrice AttrQdIndex=\"1\" Name=\"挖土方\" Unit=\"m3\""), std::string::npos);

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

    const struct {
        const char* content;
    } unreadable[] = {
        {"<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"a\">"},                   // not well-formed
        {"<其他 Version=\"2\"><DeLibCode DeCode=\"a\"/></其他>"},                   // another root
        {"<定额单价列表 Version=\"3\"><DeLibCode DeCode=\"a\"/></定额单价列表>"},   // another version
        {"<定额单价列表 Version=\"1\"><DeLibCode DeCode=\"99\"/></定额单价列表>"},  // unresolved code
        {"<定额单价列表 Version=\"2\"><DeLibCode DeCode=\"a\"/><!--x--><DeLibCode DeCode=\"b\"/></定额单价列表>"},
    };
    for (const auto& u : unreadable) {
        std::ofstream(De(), std::ios::trunc) << u.content;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(prices_->SetDePrice(L"a", {})) << u.content;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(TestKit::FileBytes(De()), u.content);
    }
}
