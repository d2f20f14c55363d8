// The proxy project delete of a deleted upload, against PlatformServer on loopback through the real
// SvcFiles: the hand-off's ServUrl is the server's management address.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/Digest.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "UploadSide.h"
#include "os/TextCodec.h"

namespace {

class ServerDelete : public AddinTestKit::AddinFixture {
protected:
    ServerDelete() : AddinTestKit::AddinFixture(L"ferry") {}
    static void SetUpTestSuite() { s_server = std::make_unique<ServerTestKit::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server && s_server->Ok()) << (s_server ? s_server->Error() : "");
        PointAt(s_server->BaseUrl() + "/");
    }
    static std::string Query(const std::string& sql) { return ServerTestKit::QueryStore(s_server->DbPath(), sql); }
    static Ferry::UpProjXUnit Record(int series, const wchar_t* password)
    {
        CString digest;
        TKVX_TOOLBOX::Md5EnCode(password, digest);
        Ferry::UpProjXUnit record;
        record.TaskID = L"upload-1";
        record.UsrName = L"estimator";
        record.Password = digest;
        record.EPID = L"1001";
        record.ProxyID = series;
        record.ServUrl = os::text::FromUtf8(s_server->BaseUrl() + "/management");
        return record;
    }

    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
};

std::unique_ptr<ServerTestKit::ServerProcess> ServerDelete::s_server;

}  // namespace

// A proxy project made for an upload (a series without versions): a refused account keeps it, the
// uploader's account deletes it; an unknown one is refused.
TEST_F(ServerDelete, TheProxyProjectOfTheUploadIsDeleted)
{
    std::string error;
    ASSERT_TRUE(ServerTestKit::ExecStore(
        s_server->DbPath(),
        "INSERT INTO project_serial (id, enterprise_id, department_id, name, kind) SELECT 90001, e.id, "
        "(SELECT MIN(d.id) FROM department d WHERE d.enterprise_id = e.id), '待删除', '土建' FROM enterprise e "
        "WHERE e.code = '1001'",
        &error))
        << error;
    const std::string exists = "SELECT COUNT(*) FROM project_serial WHERE id = 90001";
    ASSERT_EQ(Query(exists), "1;");
    EXPECT_NE(Ferry::RunServerDelete(Record(90001, L"wrong")), 1);
    EXPECT_EQ(Query(exists), "1;");
    EXPECT_EQ(Ferry::RunServerDelete(Record(90001, L"estimator123")), 1);
    EXPECT_EQ(Query(exists), "0;");
    EXPECT_NE(Ferry::RunServerDelete(Record(90001, L"estimator123")), 1);  // gone: no such proxy project
}
