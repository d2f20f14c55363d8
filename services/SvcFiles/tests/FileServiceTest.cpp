// SvcFiles against PlatformServer's file half on loopback: a file uploaded in blocks through the
// model-database upload, booked as a version, and fetched by the download engine from the
// addresses the server answers; the seeded 3-D models and libraries; the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "AddinTestKit/ServerFixture.h"
#include "AddinTestKit/UploadSamples.h"
#include "Archiver/FaceZip.h"
#include "CommonKit/Digest.h"
#include "CommonKit/SoapCall.h"
#include "FileServTestText.h"
#include "ModelStory/StoryScene.h"
#include "SceneKit/SceneFile.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcFiles/FileServGrp.h"
#include "SvcMongoStore/MongoDBServ.h"
#include "Swarm/P2SPDownload.h"
#include "SwarmTestKit/EngineFetch.h"
#include "TestHttpClient.h"
#include "TestKit/LoopbackHttp.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {

using namespace File_Serv;

constexpr int kBlock = 51200;

std::string U(const CString& s) { return os::text::ToUtf8(s); }

using AddinTestKit::SampleBytes;
using AddinTestKit::SampleMd5;

std::string Digest(const wchar_t* password)
{
    CString digest;
    TKVX_TOOLBOX::Md5EnCode(password, digest);
    return U(digest);
}

// The file as the block sender sends it: 51200-byte blocks from the offsets the server answers.
CString UploadInBlocks(const CString& base, const CString& key, const std::string& bytes, int ppid)
{
    const std::string md5 = SampleMd5(bytes);
    const int size = static_cast<int>(bytes.size());
    auto* serv = GeMDBServGrp()->GetServ(key);
    UploadFileResult result;
    int offset = 0;
    for (int guard = 0; guard < 1000; ++guard) {
        const int n = std::min(kBlock, size - offset);
        auto* in = serv->GetInput();
        in->SetData(bytes.data() + offset);
        in->SetSize(n);
        in->SetOffset(CString::Formatted(L"%d", offset));
        in->SetIsOver(offset + n >= size);
        in->SetFileInfo({L"1001", W(md5), key, CString::Formatted(L"%d", ppid), {}, {}});  // no signed-in user
        if (serv->Run(base) != 1) return L"";
        serv->GetOutput()->GetResult(result);
        if (result.offset < offset + n) return L"";
        offset = result.offset;
        if (offset >= size) return result.uuid;
    }
    return L"";
}

class FileServiceTest : public AddinTestKit::ServerFixture<FileServiceTest> {
protected:
    FileServiceTest() : ServerFixture(L"fileservice", false) {}

    static int QueryInt(const std::string& sql) { return std::atoi(Query(sql).c_str()); }
    // The one value of a one-row query.
    static std::string QueryText(const std::string& sql)
    {
        const std::string rows = Query(sql);
        return rows.empty() ? rows : rows.substr(0, rows.find(';'));
    }
    static CString Key(const char* what)
    {
        static int n = 0;
        return CString::Formatted(L"%hs#%d", what, ++n);
    }
    static StFileServUser Estimator(const wchar_t* password = L"estimator123")
    {
        return {L"estimator", W(Digest(password)), 1001};
    }

    // Books a stored file as the block sender does: status 9, into series `proxyId`.
    static int Book(const StFileServUser& user, int proxyId, int deptId, const CString& uuid, int size,
                    std::unique_ptr<StFileProjInfo>& info, const CString& base = Base(), int status = 9)
    {
        auto* serv = Grp().GetUpCompleteServ(Key("book"));
        StProjUploadInfo proj;
        proj.deptId = deptId;
        proj.proxyId = proxyId;
        proj.fileSize = size;
        proj.status = status;
        proj.createDate = 1709258584;
        proj.md5 = L"ignored-by-the-test";
        proj.oriFileName = L"办公楼.kvx";
        proj.projName = L"办公楼";
        proj.projType = L"土建预算";
        proj.uuid = uuid;
        proj.projVersion = L"V2";
        serv->GetInput()->SetInfo(user, proj);
        const int result = serv->Run(base);
        info.reset(result == 1 ? serv->GetOutput()->GetResult() : nullptr);
        return result;
    }

    // The session cookie ("name=value") of the estimator signed in to 1001, as the client hands it over with a
    // download: the server gives the addresses of 1001's files to its signed-in callers only.
    static std::string SessionCookie()
    {
        EXPECT_TRUE(SignIn(L"estimator", L"estimator123", L"1001"));
        return TKVX_TOOLBOX::SessionCookieText();
    }
    static CString Session() { return W(SessionCookie()); }

    // Download information of a service whose Run has succeeded.
    template <class Serv>
    static void Info(Serv* serv, CString& block, CString& peer, std::vector<CString>& urls)
    {
        serv->GetOutput()->GetDLInfo(block, peer, urls);
    }
};

using SwarmTestKit::EngineFetch;

TEST_F(FileServiceTest, AnUploadIsBookedAndTheEngineFetchesItFromTheAnsweredAddresses)
{
    const int series = QueryInt(
        "SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'");
    ASSERT_GT(series, 0);
    const std::string bytes = SampleBytes(3 * kBlock + 777, 5);
    const CString uuid = UploadInBlocks(Base(), Key("up"), bytes, series);
    ASSERT_FALSE(uuid.IsEmpty());

    const int size = static_cast<int>(bytes.size());
    std::unique_ptr<StFileProjInfo> info;
    // The refusals the block sender tells apart, and a server that is down.
    EXPECT_EQ(Book(Estimator(L"wrong"), series, 0, uuid, size, info), 101);
    EXPECT_EQ(Book({L"admin", W(Digest(L"admin123")), 1002}, series, 0, uuid, size, info), 101);
    // A member of both enterprises, booking into a series of the other one.
    EXPECT_EQ(Book({L"estimator", W(Digest(L"estimator123")), 1002}, series, 0, uuid, size, info), 102);
    EXPECT_EQ(Book(Estimator(), 999999, 0, uuid, size, info), 102);
    EXPECT_EQ(Book(Estimator(), series, 0, uuid, size + 1, info), -1);
    const std::string down = "http://127.0.0.1:" + std::to_string(TestKit::ClosedLoopbackPort());
    EXPECT_NE(Book(Estimator(), series, 0, uuid, size, info, W(down)), 1);

    ASSERT_EQ(Book(Estimator(), series, 0, uuid, size, info), 1);
    ASSERT_TRUE(info);
    EXPECT_GT(info->projId, 0);
    EXPECT_EQ(info->proxyId, series);
    EXPECT_EQ(info->projSize, size);
    EXPECT_EQ(info->projName, L"办公楼");
    EXPECT_EQ(info->uploadUserName, L"estimator");
    EXPECT_EQ(info->createDateStr.GetLength(), 19) << U(info->createDateStr);
    EXPECT_EQ(Query("SELECT serial_id, size, process_status FROM project WHERE id = " + std::to_string(info->projId)),
              std::to_string(series) + "|" + std::to_string(size) + "|待处理;");

    auto* dl = Grp().GetProjDLServ(Key("dl"));
    dl->GetInput()->SetProjId(info->projId);
    // Without a sign-in no address is given ("请重新登录.", which the fault rules rate as a sign-out).
    EXPECT_NE(dl->Run(Base()), 1);
    dl->GetInput()->SetSessionCookie(Session());
    ASSERT_EQ(dl->Run(Base()), 1);
    CString block, peer;
    std::vector<CString> urls;
    Info(dl, block, peer, urls);
    EXPECT_NE(U(block).find("<QVFileBlockInfo FileMD5=\"" + SampleMd5(bytes) + "\" BlockSize=\"1048576\" FileSize=\"" +
                            std::to_string(size) + "\">"),
              std::string::npos)
        << U(block);
    EXPECT_TRUE(peer.IsEmpty());
    ASSERT_EQ(urls.size(), 3u);
    const std::string host = Server()->BaseUrl();
    EXPECT_EQ(U(urls[0]).rfind(host + "/files/", 0), 0u) << U(urls[0]);
    EXPECT_EQ(U(urls[1]).rfind(host + "/mirror1/", 0), 0u);
    const auto ranged =
        test_http::Get(Server()->Port(), U(urls[0]).substr(host.size()), {{"Range", "bytes=51000-52999"}});
    EXPECT_EQ(ranged.status, 206u);
    EXPECT_EQ(ranged.body, bytes.substr(51000, 2000));

    EXPECT_EQ(EngineFetch(block, urls, "booked") == bytes, true);

    // The data server of the block sender is this server.
    auto* url = Grp().GetFileUrlServ(Key("url"));
    ASSERT_EQ(url->Run(Base()), 1);
    EXPECT_EQ(url->GetOutput()->GetUrl(), Base());
    // A version without a stored file.
    dl->GetInput()->SetProjId(999999);
    EXPECT_EQ(dl->Run(Base()), -1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FileServiceTest, ANewSeriesIsStartedAndAnAbandonedOneRemoved)
{
    const int dept = QueryInt(
        "SELECT MIN(d.id) FROM department d JOIN enterprise e ON e.id = d.enterprise_id WHERE e.code = '1001'");
    const std::string bytes = SampleBytes(kBlock + 1, 9);
    const CString uuid = UploadInBlocks(Base(), Key("up"), bytes, 0);
    ASSERT_FALSE(uuid.IsEmpty());
    std::unique_ptr<StFileProjInfo> info;
    EXPECT_EQ(Book(Estimator(), 0, 999999, uuid, static_cast<int>(bytes.size()), info), -1);
    // Status 0: booked but not completed, which the removal takes away with its series.
    ASSERT_EQ(Book(Estimator(), 0, dept, uuid, static_cast<int>(bytes.size()), info, Base(), 0), 1);
    ASSERT_TRUE(info);
    EXPECT_GT(info->proxyId, 0);
    EXPECT_EQ(info->deptId, dept);
    const std::string series = std::to_string(info->proxyId);
    EXPECT_EQ(Query("SELECT kind FROM project_serial WHERE id = " + series), "土建预算;");

    auto* del = Grp().GetDelProxyProjServ(Key("del"));
    del->GetInput()->SetInfo(Estimator(L"wrong"), info->proxyId);
    EXPECT_EQ(del->Run(Base()), 101);
    del->GetInput()->SetInfo(Estimator(), -1);
    EXPECT_EQ(del->Run(Base()), 102);
    del->GetInput()->SetInfo(Estimator(), info->proxyId);
    ASSERT_EQ(del->Run(Base()), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM project_serial WHERE id = " + series), "0;");
    // A series with a completed version keeps it.
    const int kept = QueryInt(
        "SELECT MIN(s.id) FROM project_serial s JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'");
    const std::string before = Query("SELECT COUNT(*) FROM project WHERE serial_id = " + std::to_string(kept));
    del->GetInput()->SetInfo(Estimator(), kept);
    ASSERT_EQ(del->Run(Base()), 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM project WHERE serial_id = " + std::to_string(kept)), before);
}

TEST_F(FileServiceTest, SeededModelsAndLibrariesAreAnsweredAndDownloadNoticesKept)
{
    // A cost unit project's model, and a quantity series' model.
    const std::string unitKey =
        QueryText("SELECT u.unit_key FROM unit_project u JOIN model_3d_file m ON m.unit_id = u.id LIMIT 1");
    ASSERT_FALSE(unitKey.empty());
    auto* zj = Grp().GetZJProj3DServ(Key("zj"));
    zj->GetInput()->SetUnitProjKey(W(unitKey));
    zj->GetInput()->SetSessionCookie(Session());
    ASSERT_EQ(zj->Run(Base()), 1);
    CString block, peer;
    std::vector<CString> urls;
    Info(zj, block, peer, urls);
    ASSERT_EQ(urls.size(), 3u);
    const std::string fetched = EngineFetch(block, urls, "unit3d");
    EXPECT_EQ(SampleMd5(fetched),
              QueryText("SELECT f.md5 FROM unit_project u JOIN model_3d_file m ON m.unit_id = u.id JOIN stored_file f "
                        "ON f.uuid = m.file_uuid WHERE u.unit_key = '" +
                        unitKey + "'"));
    // The unit's 3-D information is a package of one folder holding the story's civil model, as
    // the transfer manager unpacks it for the 3-D show window.
    {
        TestKit::TempFolder work("svcfiles-unit3d");
        ASSERT_TRUE(os::WriteFile(W(work.Path() + "unit.zip"), fetched));
        ASSERT_EQ(PACKER_NS::CFaceZip::UnZip(W(work.Path() + "unit.zip"), W(work.Path() + "info")), 1);
        std::vector<std::string> folders;
        for (const auto& entry : std::filesystem::directory_iterator(work.Path() + "info"))
            folders.push_back(entry.path().string());
        ASSERT_EQ(folders.size(), 1u);
        std::string bytes;
        ASSERT_TRUE(os::ReadFile(W(folders[0] + "/EngExp.hsf"), bytes));
        scene::Scene model;
        ASSERT_EQ(scene::ReadScene(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), model),
                  scene::kLoaded);
        EXPECT_TRUE(model.entities.count("3,5"));
        EXPECT_FALSE(model.axes.empty());
    }
    zj->GetInput()->SetUnitProjKey(L"UP-none");
    EXPECT_EQ(zj->Run(Base()), -1);

    // A quantity series' model is the scene of its kind's story: the installation and rebar
    // projects have their own, apart from the civil one.
    std::set<std::string> scenes;
    for (const char* kind : {"土建预算", "安装预算", "钢筋预算"}) {
        SCOPED_TRACE(kind);
        const int series =
            QueryInt(std::string("SELECT p.serial_id FROM model_3d_file m JOIN project p ON p.id = m.project_id "
                                 "JOIN project_serial s ON s.id = p.serial_id WHERE m.unit_id IS NULL "
                                 "AND m.file_uuid IS NOT NULL AND p.removed = 0 AND s.kind = '") +
                     kind + "' ORDER BY p.id DESC LIMIT 1");
        ASSERT_GT(series, 0);
        auto* sl = Grp().GetSLProj3DServ(Key("sl"));
        sl->GetInput()->SetPPID(series);
        sl->GetInput()->SetSessionCookie(Session());
        ASSERT_EQ(sl->Run(Base()), 1);
        Info(sl, block, peer, urls);
        EXPECT_NE(U(block).find("<QVFileBlockInfo FileMD5="), std::string::npos);
        const std::string model = EngineFetch(block, urls, std::string("sl-") + std::to_string(series));
        const std::vector<uint8_t> story = ModelFixtureGen::DemoModelSceneBytes(kind);
        EXPECT_EQ(model, std::string(story.begin(), story.end()));
        scene::Scene read;
        ASSERT_EQ(scene::ReadScene(reinterpret_cast<const uint8_t*>(model.data()), model.size(), read), scene::kLoaded);
        EXPECT_FALSE(read.entities.empty());
        scenes.insert(model);
    }
    EXPECT_EQ(scenes.size(), 3u);

    // The cost libraries: the newest small version, whether the caller has it, and unknown ones.
    const std::string guid = QueryText("SELECT lib_guid FROM std_library WHERE lib_type = 'DE' LIMIT 1");
    ASSERT_FALSE(guid.empty());
    struct Case {
        const char* name;
        std::string guid;
        const wchar_t* small;
        bool found, same;
    };
    const Case cases[] = {
        {"older small version", guid, L"20240101", true, false},
        {"the newest", guid, L"20240601", true, true},
        {"unknown library", "LIB-none", L"1", false, false},
    };
    auto* lib = Grp().GetZjStdLibFileInfoServ(L"GetZJStdLibDLInfoServ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lib->GetInput()->SetLibGuid(W(c.guid));
        lib->GetInput()->SetBigVersion(1);
        lib->GetInput()->SetLibType(L"DE");
        lib->GetInput()->SetSmallVersion(c.small);
        ASSERT_EQ(lib->Run(Base()), 1);
        StZJLibDLInfo info;
        lib->GetOutput()->GetZJLibDLInfo(info);
        EXPECT_EQ(info.canFindLib, c.found);
        EXPECT_EQ(info.same, c.same);
        if (c.found) {
            EXPECT_EQ(info.smallVersion, L"20240601");
            EXPECT_TRUE(info.compress);
            EXPECT_EQ(info.urls.size(), 3u);
        }
    }
    auto* stdLib = Grp().GetStdLibFileInfoServ(Key("std"));
    stdLib->GetInput()->SetLibName(W(QueryText("SELECT name FROM std_library WHERE lib_type = 'QD' LIMIT 1")));
    stdLib->GetInput()->SetLibType(L"QD");
    stdLib->GetInput()->SetProfession(L"土建");
    ASSERT_EQ(stdLib->Run(Base()), 1);
    bool same = true;
    stdLib->GetOutput()->GetLibDLInfo(block, peer, urls, same);
    EXPECT_FALSE(same);
    EXPECT_EQ(urls.size(), 3u);
    EXPECT_EQ(stdLib->Run(Base()), -1);  // the inputs went with the answer

    auto* notify = Grp().GetNotifyDLServ(Key("nt"));
    notify->GetInput()->SetProjId(L"15");
    notify->GetInput()->SetUserName(L"estimator");
    notify->GetInput()->SetStatus(L"打开工程");
    notify->GetInput()->SetEnterpriseId(L"1001");
    ASSERT_EQ(notify->Run(Base()), 1);
    EXPECT_EQ(Query("SELECT proj_id, user_name, status, enterprise_id FROM download_notice"),
              "15|estimator|打开工程|1001;");
}

}  // namespace

namespace {

// The operation no client service calls, and the standard library's record as the server writes it.
TEST_F(FileServiceTest, StoredUuidsAndDerivedRecordsAreAnsweredOnTheWire)
{
    const std::string cookie = SessionCookie();
    const auto post = [&cookie](const std::string& request) {
        test_http::Connection c(Server()->Port());
        return c.Request("POST", "/enterprise/webservice/qvsca/fileService",
                         {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"\""}, {"Cookie", cookie}},
                         AddinTestKit::RequestEnvelopeStart("http://fileservice.webservice.platform/") + request +
                             AddinTestKit::kRequestEnvelopeEnd,
                         false);
    };
    const std::string uuid = QueryText("SELECT uuid FROM stored_file WHERE path = 'demo/lib_QD_20240601.qdb'");
    ASSERT_FALSE(uuid.empty());
    auto answer = post("<ns1:getToZjFileInfo><fileUuid>" + uuid + "</fileUuid></ns1:getToZjFileInfo>");
    EXPECT_EQ(answer.status, 200u) << answer.body;
    // The URLs name the host as the caller's Host header does, and are signed.
    EXPECT_NE(
        answer.body.find(
            "<incremental>false</incremental><p2pServerURL/><urlList>http://127.0.0.1/files/demo/lib_QD_20240601.qdb"
            "?expires="),
        std::string::npos)
        << answer.body;
    EXPECT_NE(answer.body.find("</urlList><urlList>http://127.0.0.1/mirror1/demo/lib_QD_20240601.qdb?expires="),
              std::string::npos);
    answer = post("<ns1:getToZjFileInfo><fileUuid>none</fileUuid></ns1:getToZjFileInfo>");
    EXPECT_EQ(answer.status, 500u);
    EXPECT_NE(answer.body.find("文件不存在"), std::string::npos) << answer.body;

    const std::string name = QueryText("SELECT name FROM std_library WHERE lib_type = 'QD' LIMIT 1");
    answer = post("<ns1:getStdLibDLInfo><libName>" + name +
                  "</libName><libType>QD</libType><profession>土建</profession>"
                  "<md5/></ns1:getStdLibDLInfo>");
    // A derived record carries its type, also where it is declared with that type.
    EXPECT_NE(answer.body.find("<return xsi:type=\"ns1:libDownloadInfo\"><blockInfo>"), std::string::npos)
        << answer.body;
    EXPECT_NE(answer.body.find("/mirror2/demo/lib_QD_20240601.qdb?expires="), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find("</urlList><same>false</same></return>"), std::string::npos) << answer.body;
}

}  // namespace
