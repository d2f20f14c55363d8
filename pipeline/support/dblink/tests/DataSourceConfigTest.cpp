#include <gtest/gtest.h>

#include "DataSourceConfig.h"
#include "DbLink/DbLink.h"
#include "DbTestEnv.h"
#include "ODBCConn.h"

namespace {

class DataSourceConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env_ = std::make_unique<DbTestEnv>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The user's key for protecting passwords lives in this test's own folder.
        setenv("KVX_CONFIG_DIR", (env_->dir / "user").c_str(), 1);
        folder_ = CString(env_->dir.wstring());
    }
    void TearDown() override
    {
        unsetenv("KVX_CONFIG_DIR");
        env_.reset();
    }
    void Write(const std::string& xml) { std::ofstream(env_->dir / "DbLink.xml") << xml; }
    std::string File() const { return DbTestEnv::Slurp(env_->dir / "DbLink.xml"); }

    std::unique_ptr<DbTestEnv> env_;
    CString folder_;
};

StDatasource Record(int id, int type, const wchar_t* pwd)
{
    StDatasource r;
    r.id = id;
    r.type = type;
    r.userid = L"sa";
    r.pwd = pwd;
    r.dbtype = L"postgresql";
    r.host = L"127.0.0.1";
    r.port = 5432;
    r.database = L"工程库";
    r.driver = L"PostgreSQL Unicode";
    r.dsn = L"kvxtest";
    return r;
}

}  // namespace

TEST_F(DataSourceConfigTest, RoundTripWithProtectedPassword)
{
    // A file with its root alone: nothing listed, and a deletion finds nothing to write.
    const std::string bare = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DatasourcesConfig >  </DatasourcesConfig>\n";
    Write(bare);
    DataSourceConfigMng config(folder_);
    std::vector<StDatasource> records;
    EXPECT_TRUE(config.GetDatasources(records));
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(config.DeleteDatasource(1));
    EXPECT_EQ(File(), bare);
    ASSERT_TRUE(config.AddDatasource(Record(1, DS_QX_BASE, L"口令 p@ss")));
    ASSERT_TRUE(config.AddDatasource(Record(2, 6, L"")));
    const std::string two = File();
    EXPECT_FALSE(config.AddDatasource(Record(2, DS_HWV, L"x")));
    EXPECT_EQ(File(), two);  // the second entry's id: refused, the file as it was
    EXPECT_EQ(File().find("p@ss"), std::string::npos);

    ASSERT_TRUE(config.GetDatasources(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pwd, L"口令 p@ss");
    EXPECT_EQ(records[0].type, DS_QX_BASE);
    EXPECT_EQ(records[0].database, L"工程库");
    EXPECT_EQ(records[0].port, 5432);
    EXPECT_EQ(records[1].type, DS_NONE);  // kind 6 was written as an empty type
    EXPECT_EQ(records[1].pwd, L"");

    EXPECT_TRUE(config.DeleteDatasource(1));
    records.clear();
    ASSERT_TRUE(config.GetDatasources(records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 2);
}

TEST_F(DataSourceConfigTest, PlainPasswordIsAcceptedAndResavedProtected)
{
    Write(
        "<DatasourcesConfig><Datasource id=\"7\" type=\"HWV\"><Connect userid=\"u\" pwd=\"plain-secret\" dbtype=\"x\"/>"
        "<AutoRegEdit host=\"h\" port=\"5432abc\" database=\"d\" driver=\"r\" dsn=\"s\"/></Datasource>"
        "<Datasource id=\"8\" type=\"hwv\"><Connect userid=\"u\" pwd=\"\" dbtype=\"x\"/><AutoRegEdit "
        "host=\"h\"/></Datasource>"
        "</DatasourcesConfig>");
    DataSourceConfigMng config(folder_);
    std::vector<StDatasource> records;
    ASSERT_TRUE(config.GetDatasources(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pwd, L"plain-secret");
    EXPECT_EQ(records[0].type, DS_NONE);
    EXPECT_EQ(records[0].port, 5432);
    EXPECT_EQ(records[1].type, DS_HWV);
    EXPECT_EQ(records[1].port, 0);
    EXPECT_EQ(File().find("plain-secret"), std::string::npos);
    records.clear();
    ASSERT_TRUE(config.GetDatasources(records));
    EXPECT_EQ(records[0].pwd, L"plain-secret");
}

TEST_F(DataSourceConfigTest, MissingFileAndManager)
{
    DataSourceConfigMng config(folder_);
    std::vector<StDatasource> records;
    EXPECT_FALSE(config.GetDatasources(records));
    EXPECT_FALSE(config.AddDatasource(Record(1, DS_HWV, L"x")));
    EXPECT_FALSE(config.DeleteDatasource(1));
    {
        CDbLinkMng mng(folder_);
        EXPECT_EQ(mng.GetODBCConn(DS_HWV), nullptr);
    }

    Write("<DatasourcesConfig/>");
    StDatasource earlier = Record(1, DS_HWV, L"first");
    earlier.dsn = L"earlier";
    ASSERT_TRUE(config.AddDatasource(earlier));
    StDatasource later = Record(2, DS_HWV, L"second");
    later.dsn = L"kvxtest";
    ASSERT_TRUE(config.AddDatasource(later));
    CDbLinkMng a(folder_), b(folder_);
    EXPECT_EQ(a.GetODBCConn(0), nullptr);
    EXPECT_EQ(a.GetODBCConn(6), nullptr);
    IODBCConn* conn = a.GetODBCConn(DS_HWV);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(a.GetODBCConn(DS_HWV), conn);
    EXPECT_NE(b.GetODBCConn(DS_HWV), conn);
    EXPECT_EQ(a.GetODBCConn(DS_KVX_API), nullptr);
    EXPECT_EQ(static_cast<COCBCConn*>(conn)->ConnectText(), L"DSN=kvxtest");
    // The made connection reaches the data source of the later entry.
    DbTestEnv::Sql(env_->database, "CREATE TABLE t (a INTEGER);");
    EXPECT_TRUE(conn->ExecuteSQL(L"INSERT INTO t VALUES (1)"));
}

TEST(DbLinkFactories, ObjectsAndTheirLifetimes)
{
    auto* one = GetADOConnInterface(L"/nonexistent/a.mdb");
    auto* two = GetADOConnInterface(L"/nonexistent/a.mdb");
    EXPECT_NE(one, two);
    ReleaseADOConnInterface(one);
    ReleaseADOConnInterface(two);
    EXPECT_EQ(GetScriptInterface(), GetScriptInterface());
    ReleaseScriptInterface();
    ReleaseScriptInterface();
    EXPECT_NE(GetScriptInterface(), nullptr);
    EXPECT_EQ(GetDataSourceConfigInterface(), GetDataSourceConfigInterface());
    auto mng = GetDbLinkMngIterface();
    auto copy = mng;
    mng.reset();
    EXPECT_EQ(copy->GetODBCConn(0), nullptr);
    auto* with = static_cast<COCBCConn*>(GetODBCConnInterface(L"dsn", L"MSDASQL", L"u", L"p"));
    auto* without = static_cast<COCBCConn*>(GetODBCConnInterface(L"dsn", nullptr, L"u", L"p"));
    EXPECT_EQ(with->ConnectText(), L"DSN=dsn;Provider=MSDASQL");
    EXPECT_EQ(without->ConnectText(), L"DSN=dsn");
    ReleaseODBCConnInterface(with);
    ReleaseODBCConnInterface(without);
    // Each release lets a null pointer be.
    ReleaseADOConnInterface(nullptr);
    ReleaseODBCConnInterface(nullptr);
    ReleaseDateCalInterface(nullptr);
    ReleaseRegistryInterface(nullptr);
}
