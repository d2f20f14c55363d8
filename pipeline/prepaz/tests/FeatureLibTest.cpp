// The bill items' feature texts from the bill library archive or the attribute data file, and the
// GuidHandle table.

#include <fstream>

#include <gtest/gtest.h>

#include "FeatureLib.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "os/TextCodec.h"

namespace {

using PrepAZ::CQDFeatureLib;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before a
// test calls Load on it.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// GoogleTest builds a new fixture for each test, so neither the folder nor the library object
// carries over. SetUp leaves Load to the test, which must put its files in place first.
struct FeatureLibTest : testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(folder.Ok());
        lib.SetFolder(os::text::FromUtf8(folder.Path()));
        lib.SetLibraryCode(L"QD-AZ");
    }
    TestKit::TempFolder folder{"prepaz-features"};
    CQDFeatureLib lib;
};

TEST_F(FeatureLibTest, BillLibraryNamesAfterTheFirstLineFeedFirstIndexWins)
{
    // The reference &#10; keeps a real line feed in the attribute, where a literal newline would
    // be normalised to a space. "A\nB\nC" therefore yields "B\nC", while "plain" has no line feed
    // and stays whole. Chapter1 gives name and index as child elements instead of attributes.
    const std::string qd =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<工程数据>"
        "<Chapter0><ListCode0 Name=\"A&#10;B&#10;C\" Index=\"I1\"/><ListCode1 Name=\"plain\" Index=\"I2\"/>"
        "<ListCode2 Name=\"second\" Index=\"I1\"/><ListCode3 Name=\"no index\" Index=\"\"/></Chapter0>"
        "<Chapter1><ListCode0><Name>child</Name><Index>I3</Index></ListCode0></Chapter1></工程数据>";
    ASSERT_TRUE(TestKit::WriteZip(folder.Path() + "Table_File8.zip", {{"qd.xml", qd}}));
    // A stale unpacked folder goes first.
    WriteText(folder.Path() + "qvazAttData.xml", "<属性定义/>");
    // The attribute file beside the archive holds no items, so the texts expected below can only
    // come from the archive.
    ASSERT_TRUE(lib.Load());
    const struct {
        const wchar_t* index;
        const wchar_t* text;
    } cases[] = {{L"I1", L"B\nC"}, {L"I2", L"plain"}, {L"I3", L"child"}, {L"I9", L""}, {L"", L""}};
    for (const auto& c : cases) EXPECT_EQ(lib.GetFeatureText(c.index), c.text) << c.index;
}

TEST_F(FeatureLibTest, AttributeDataWithoutTheArchive)
{
    // For I1 the path leads through 给排水 and 管道 to the 构件 whose nodename is 给水管, passing over 排水管
    // and its "wrong". There "Att2@二@DN100" splits at "@" and its third part replaces "old". The
    // OTHER library's I1 comes first but has the wrong code, and the second I1 under QD-AZ loses
    // to the first.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<属性定义><项目特征>"
        "<清单库 qdcode=\"OTHER\"><特征项 index=\"I1\" lastattname=\"x\"><特征值 varname=\"wrong\" "
        "varval=\"v\"/></特征项></清单库>"
        "<清单库 qdcode=\"QD-AZ\">"
        "<特征项 index=\"I1\" lastattname=\"给排水\\管道\\给水管\">"
        "<特征值 varname=\"材质\" varval=\"默认\"/><特征值 varname=\"规格\\Att2\" varval=\"old\"/>"
        "<特征值 varname=\"连接\\Att9\" varval=\"kept\"/><特征值 varname=\"空键\\\" varval=\"same\"/></特征项>"
        "<特征项 index=\"I1\" lastattname=\"\"><特征值 varname=\"dup\" varval=\"d\"/></特征项>"
        "<特征项 index=\"I2\" lastattname=\"无层级\"><特征值 varname=\"名\\Att2\" varval=\"as read\"/></特征项>"
        "</清单库></项目特征>"
        "<属性数据><给排水><管道><构件 nodename=\"排水管\"><属性 Att2=\"Att2@x@wrong\"/></构件>"
        "<构件 nodename=\"给水管\"><属性 Att1=\"Att2@二@DN100\" Other=\"Att2@x@no\" Att3=\"Att2@y@later\"/></构件>"
        "</管道></给排水></属性数据></属性定义>";
    WriteText(folder.Path() + "qvazAttData.xml", xml);
    ASSERT_TRUE(lib.Load());
    // "默认" is empty; "name\key" takes the third text of the first "Att" triple of that key; a key
    // without a triple, an empty key and a path without "\" leave the value as read.
    EXPECT_EQ(lib.GetFeatureText(L"I1"), L"材质:$规格:DN100$连接:kept$空键:same$");
    EXPECT_EQ(lib.GetFeatureText(L"I2"), L"名:as read$");
    EXPECT_EQ(lib.GetFeatureText(L"I3"), L"");
}

TEST_F(FeatureLibTest, NothingToReadGivesEmptyTexts)
{
    ASSERT_TRUE(lib.Load());
    EXPECT_EQ(lib.GetFeatureText(L"I1"), L"");
    // This object was given no folder, which fails, whereas a folder without either source file
    // loads successfully.
    CQDFeatureLib none;
    EXPECT_FALSE(none.Load());
}

TEST(GuidHandle, MissingResultDatabaseIsNoFailure)
{
    TestKit::TempFolder folder{"prepaz-guids"};
    PrepAZ::GuidHandleMap map = PrepAZ::MakeGuidHandleMap();
    // The seeded entry shows that reading empties the map even when there is no database to fill
    // it from.
    map[{L"stale", L"x"}] = L"g";
    EXPECT_TRUE(PrepAZ::ReadGuidHandleMap(map, os::text::FromUtf8(folder.Path())));
    EXPECT_TRUE(map.empty());
    // A file that is present but unreadable as a database is a failure, unlike an absent one.
    WriteText(folder.Path() + "Result.mdb", "not a database");
    EXPECT_FALSE(PrepAZ::ReadGuidHandleMap(map, os::text::FromUtf8(folder.Path())));
}

}  // namespace
