#include <gtest/gtest.h>

#include <fstream>

#include "QVResultTestKit/ResultDatabase.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "database/LibUpgradeMap.h"
#include "database/ListText.h"
#include "director/Director.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"

using QVResultTestKit::QueryRows;
using QVResultTestKit::RunSql;

namespace {

const char kMap[] =
    "<LibUpgrade Version=\"1.0.0\">\n"
    "  <Product Name=\"GJ\"><Bill><NewLib Guid=\"{WRONG}\" Name=\"x\" Corp=\"y\"><OldLib "
    "Code=\"12\"/></NewLib></Bill></Product>\n"
    "  <Product Name=\"TJ\">\n"
    "    <Bill>\n"
    "      <NewLib Guid=\"{B-2013}\" Name=\"清单2013\" Corp=\"国标\"><OldLib Code=\"12\"/><OldLib "
    "Code=\"14\"/></NewLib>\n"
    "      <NewLib Guid=\"{B-LATER}\" Name=\"later\" Corp=\"c\"><OldLib Code=\"12\"/></NewLib>\n"
    "    </Bill>\n"
    "    <Quota>\n"
    "      <NewLib Guid=\"{Q-2015}\" Name=\"定额\" Area=\"浙江\" Year=\"2015\"><OldLib Code=\"7\"/></NewLib>\n"
    "      <!-- the walk ends here -->\n"
    "      <NewLib Guid=\"{Q-HIDDEN}\" Name=\"n\" Area=\"a\" Year=\"1\"><OldLib Code=\"8\"/></NewLib>\n"
    "    </Quota>\n"
    "  </Product>\n"
    "</LibUpgrade>\n";

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = dir_.Path() + "CalResult.mdb";
        map_ = dir_.Path() + "BillQuotaUpgrade.xml";
        std::ofstream(map_) << kMap;
        previous_ = LibUpgradeMapPath();
        CQVDMDirector().SetLibUpgradeMapPath(W(map_));
    }
    void TearDown() override
    {
        CQVDMDirector().SetLibUpgradeMapPath(previous_);
        SetCurrentDbVersion(2);
    }
    static CString W(const std::string& s) { return CString(os::text::FromUtf8(s)); }
    std::vector<std::string> Rows(const std::string& sql) const { return QueryRows(file_, sql); }
    std::string Bytes() const
    {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A version-4 file: engineering rows with old codes, bill results up to key 9001.
    void MakeVersion4(const std::string& extra = "")
    {
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file_, 4));
        ASSERT_TRUE(RunSql(
            file_,
            "INSERT INTO EngTable_QD (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES "
            "(12, 7, 'old', 'oldde', 0, 0), (13, 0, 'kept', '', 0, 0);"
            "INSERT INTO EngTable_DE (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (0, 7, '', "
            "'de', 0, 0);"
            "INSERT INTO ResultTable_QD (ID, IsQD, Category, CalResultType, UnitType, MutiType, QdListIndex) VALUES "
            "(1, -1, '0$$9~~p~~q@@', 0, 0, 1, 0), (2, -1, '1$$text', 0, 0, 1, 0), (3, -1, '', 0, 0, 1, 0),"
            "(4, 0, '0$$9~~p~~q@@', 0, 0, 1, 0), (9001, -1, '0$$1~~a~~b@@2~~c~~d@@', 0, 0, 1, 0);"
            "INSERT INTO ResultTable_DE (ID, IsQD, Category, CalResultType, UnitType, MutiType, QdListIndex) VALUES "
            "(1, 0, '0$$9~~p~~q@@', 0, 0, 1, 0);" +
                extra));
        ASSERT_TRUE(db_.Open(W(file_), true));
    }

    TestKit::TempFolder dir_{"upgrade"};
    std::string file_, map_;
    CString previous_;
    CQVDMDatabaseOper db_;
};

}  // namespace

TEST_F(UpgradeTest, MapFile)
{
    LibUpgradeMap map;
    map.Load();
    ASSERT_NE(map.FindBillLib(12), nullptr);
    EXPECT_EQ(map.FindBillLib(12)->Guid, L"{B-2013}");  // the first of TJ wins
    EXPECT_EQ(map.FindBillLib(12)->Path, L"国标\\清单2013");
    EXPECT_EQ(map.BillLibText(14), L"{B-2013}");
    EXPECT_EQ(map.BillLibText(123), L"123");
    EXPECT_EQ(map.FindQuotaLib(7)->Path, L"浙江\\2015\\定额");
    EXPECT_EQ(map.FindQuotaLib(8), nullptr);  // behind the comment

    const struct {
        const char* xml;
        int bill12, bill13;
    } cases[] = {
        {"<LibUpgrade Version=\"1.0\"><Product Name=\"TJ\"><Bill><NewLib Guid=\"g\"><OldLib "
         "Code=\"12\"/></NewLib></Bill></Product></LibUpgrade>",
         0, 0},
        {"<LibUpgrade Version=\"1.0.0\"><Product Name=\"TJ\"><Bill><NewLib Guid=\"g\"><OldLib Code=\"12\"/><OldLib "
         "Code=\"abc\"/>"
         "<OldLib Code=\"13\"/></NewLib></Bill></Product></LibUpgrade>",
         1, 0},
        {"<LibUpgrade Version=\"1.0.0\"><Product Name=\"TJ\"><Bill><NewLib Guid=\"g\"><OldLib "
         "Code=\"12\"/></NewLib><Other Guid=\"h\">"
         "<OldLib Code=\"13\"/></Other></Bill></Product></LibUpgrade>",
         1, 1},
    };
    for (const auto& c : cases) {
        const std::string path = dir_.Path() + "case.xml";
        std::ofstream(path) << c.xml;
        LibUpgradeMap m;
        m.LoadFile(W(path));
        EXPECT_EQ(m.FindBillLib(12) != nullptr, c.bill12 == 1) << c.xml;
        EXPECT_EQ(m.FindBillLib(13) != nullptr, c.bill13 == 1) << c.xml;
    }
    LibUpgradeMap missing;
    missing.LoadFile(W(dir_.Path() + "none.xml"));
    EXPECT_EQ(missing.FindQuotaLib(7), nullptr);
}

TEST_F(UpgradeTest, Version4BecomesVersion5)
{
    MakeVersion4();
    ASSERT_TRUE(db_.CheckDatabaseVersion());
    EXPECT_EQ(CurrentDbVersion(), 5);
    EXPECT_EQ(Rows("SELECT VersionNumber FROM VersionTable"), (std::vector<std::string>{"5"}));
    EXPECT_EQ(Rows("SELECT QDCode, QDName, DECode, DEName FROM EngTable_QD ORDER BY ID"),
              (std::vector<std::string>{"{B-2013}|国标\\清单2013|{Q-2015}|浙江\\2015\\定额", "13|kept|0|"}));
    EXPECT_EQ(Rows("SELECT DECode FROM EngTable_DE"), (std::vector<std::string>{"{Q-2015}"}));
    EXPECT_EQ(
        Rows("SELECT ID, Category FROM ResultTable_QD ORDER BY ID"),
        (std::vector<std::string>{"1|0$$p~~q@@", "2|1$$text", "3|1$$", "4|0$$9~~p~~q@@", "9001|0$$a~~b@@c~~d@@"}));
    EXPECT_EQ(Rows("SELECT Category FROM ResultTable_DE"), (std::vector<std::string>{"0$$9~~p~~q@@"}));
    EXPECT_EQ(Rows("SELECT name FROM sqlite_master WHERE name='SysVariableTable'"),
              (std::vector<std::string>{"SysVariableTable"}));
    // The code columns are text columns now: a code saved afterwards keeps its leading zeros.
    ASSERT_TRUE(RunSql(file_, "INSERT INTO EngTable_QD (QDCode, DECode) VALUES ('007', '012')"));
    EXPECT_EQ(Rows("SELECT QDCode, DECode, typeof(QDCode) FROM EngTable_QD WHERE ID=3"),
              (std::vector<std::string>{"007|012|text"}));
    EXPECT_TRUE(db_.CheckDatabaseVersion());  // nothing more to do
}

// A failure in the norm-item step leaves the file exactly as it was, and the version at 4.
TEST_F(UpgradeTest, FailedStepChangesNothing)
{
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file_, 4));
    ASSERT_TRUE(
        RunSql(file_,
               "DROP TABLE EngTable_DE; CREATE TABLE EngTable_DE (ID INTEGER PRIMARY KEY AUTOINCREMENT, [QDCode] "
               "INTEGER DEFAULT 0, "
               "[DECode] INTEGER DEFAULT 0, [QDName] varchar(50), [DEName] varchar(50), "
               "[OutDesignLevel] FLOAT, [NaturalLevel] FLOAT, CHECK (length(DEName) < 5));"
               "INSERT INTO EngTable_QD (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (12, 7, "
               "'a', 'b', 0, 0);"
               "INSERT INTO EngTable_DE (QDCode, DECode, QDName, DEName, OutDesignLevel, NaturalLevel) VALUES (0, 7, "
               "'', 'de', 0, 0), (0, 99, '', 'x', 0, 0);"  // the refused update is not the last
               "INSERT INTO ResultTable_QD (IsQD, Category, CalResultType, UnitType, MutiType, QdListIndex) VALUES "
               "(-1, '0$$9~~p~~q@@', 0, 0, 1, 0);"));
    ASSERT_TRUE(db_.Open(W(file_), true));
    const std::string before = Bytes();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(db_.CheckDatabaseVersion());
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(CurrentDbVersion(), 4);
    EXPECT_EQ(db_.Tables().Eng, L"EngTable_QD");
}

TEST_F(UpgradeTest, TooOldIsRefusedOnce)
{
    ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file_, 4));
    ASSERT_TRUE(RunSql(file_, "UPDATE VersionTable SET VersionNumber=3"));
    ASSERT_TRUE(db_.Open(W(file_), true));
    const std::string before = Bytes();
    uikit::ScriptedPrompter prompter;
    prompter.ExpectBox(L"计算结果数据库版本过低，不支持升级！", uikit::IDOK);
    EXPECT_FALSE(db_.CheckDatabaseVersion());
    EXPECT_EQ(prompter.Shown(), (std::vector<CString>{L"box:Tavrel土建:计算结果数据库版本过低，不支持升级！"}));
    EXPECT_TRUE(prompter.Failures().empty());
    EXPECT_TRUE(Bytes() == before);

    // A version table without a row: false, and no box.
    ASSERT_TRUE(RunSql(file_, "DELETE FROM VersionTable"));
    uikit::ScriptedPrompter quiet;
    EXPECT_FALSE(db_.CheckDatabaseVersion());
    EXPECT_TRUE(quiet.Shown().empty());
}

// A database of the newest version or a later one needs no step: true, no box, the file untouched.
TEST_F(UpgradeTest, NewerVersionsAreLeftAsTheyAre)
{
    for (const int version : {5, 6}) {
        SCOPED_TRACE(version);
        ASSERT_TRUE(QVResultTestKit::CreateEmptyDatabase(file_, 5));
        ASSERT_TRUE(RunSql(file_, "UPDATE VersionTable SET VersionNumber=" + std::to_string(version)));
        ASSERT_TRUE(db_.Open(W(file_), true));
        const std::string before = Bytes();
        uikit::ScriptedPrompter prompter;
        EXPECT_TRUE(db_.CheckDatabaseVersion());
        EXPECT_TRUE(prompter.Shown().empty());
        EXPECT_TRUE(Bytes() == before);
    }
}
