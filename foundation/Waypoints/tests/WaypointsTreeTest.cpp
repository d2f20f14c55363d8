// The path manager inside a throw-away installation tree: the probe program is copied to
// <tree>/inst/bin/, so that folder is its program folder and <tree>/ its install base.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestKit/InstallTree.h"
#include "os/Files.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

using Output = TestKit::NameValues;

class InstallationTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree_.Ok());
        root_ = tree_.Root();
        exeDir_ = tree_.ExeDir();
        ASSERT_TRUE(tree_.CopyFromBuild("WaypointsProbe"));
        for (const char* t :
             {"urlsettingtmpl.ini", "LoginSettingtmpl.ini", "usrsettingtmpl.ini", "ReportSettingTmpl.ini"})
            ASSERT_TRUE(tree_.CopyFromBuild(std::string("common/template/") + t)) << t;
    }

    static CString W(const std::string& utf8) { return os::text::FromUtf8(utf8); }

    // Runs the probe with the sign-in values and operations; returns its "name=value" lines.
    Output Probe(const std::vector<std::string>& args)
    {
        const TestKit::ProgramRun run = tree_.Run("WaypointsProbe", args);
        EXPECT_TRUE(run.started);
        EXPECT_TRUE(run.Succeeded()) << run.output;
        return run.values;
    }

    std::vector<std::string> SignIn(std::initializer_list<std::string> ops)
    {
        std::vector<std::string> a = {"host:8080/x", "张三", "7"};
        a.insert(a.end(), ops);
        return a;
    }

    static std::string Read(const std::string& path)
    {
        std::string bytes;
        os::ReadFile(W(path), bytes);
        return bytes;
    }

    TestKit::InstallTree tree_{"kvx-waypoints"};
    std::string root_;
    std::string exeDir_;
};

TEST_F(InstallationTree, FolderLayoutForASignedInUser)
{
    const std::string e = exeDir_;
    const std::string user = root_ + "data/host 8080 x/张三/7/";
    const std::map<std::string, std::string> folders = {
        {"GetExeDir", e},
        {"GetTempDir", e + "temp/"},
        {"GetGuidTempDir", e + "temp/286003C0-7802-48c5-9D5B-3D129F3B7EBA/"},
        {"GetHelpDir", e + "help/"},
        {"GetLogDir", e + "log/"},
        {"GetCommonDir", e + "common/"},
        {"GetTemplateDir", e + "common/template/"},
        {"GetReportTemplateDir", e + "common/rpttempl/"},
        {"GetConfigDir", e + "config/"},
        {"GetDataDir", root_ + "data/"},
        {"GetServerDataDir", root_ + "data/host 8080 x/"},
        {"GetUserDataDir", user},
        {"GetShellDir", root_ + "shell/"},
        {"GetShellConfigDir", root_ + "shell/shconfig/"},
        {"GetDownloadDir", user + "download/"},
        {"Get3DFileDir", user + "3DFile/"},
        {"Get3DInfoDir", user + "3dinfo/"},
        {"GetAnalyseHistoryDir", user + "analysehistory/"},
    };
    std::vector<std::string> ops = {"host:8080/x", " 张三 ", "7"};
    for (const auto& [op, path] : folders) ops.push_back(op);
    for (const auto& [op, path] : folders) ops.push_back(op);  // a second call gives the same path
    for (const char* op : {"GetUrlSettingFile", "GetLoginSettingFile", "GetReportSettingFile", "GetUserName",
                           "GetEnterpriseId", "GetServerName", "GetUserId"})
        ops.push_back(op);
    const Output out = Probe(ops);

    for (const auto& [op, path] : folders) {
        ASSERT_EQ(out.count(op), 1u) << op;
        EXPECT_EQ(out.at(op), path) << op;
        EXPECT_TRUE(os::IsDirectory(W(path))) << path;
    }
    EXPECT_EQ(out.at("GetUserName"), "张三");  // blanks trimmed
    EXPECT_EQ(out.at("GetEnterpriseId"), "7");
    EXPECT_EQ(out.at("GetServerName"), "host:8080/x");
    EXPECT_EQ(out.at("GetUserId"), "42");

    // Settings files copied from their templates, each where it belongs.
    const std::string tmpl = e + "common/template/";
    EXPECT_EQ(out.at("GetUrlSettingFile"), root_ + "data/host 8080 x/urlsetting.ini");
    EXPECT_EQ(Read(out.at("GetUrlSettingFile")), Read(tmpl + "urlsettingtmpl.ini"));
    EXPECT_EQ(out.at("GetLoginSettingFile"), root_ + "data/host 8080 x/张三/LoginSetting.ini");
    EXPECT_EQ(Read(out.at("GetLoginSettingFile")), Read(tmpl + "LoginSettingtmpl.ini"));
    EXPECT_EQ(out.at("GetReportSettingFile"), user + "ReportSetting.ini");
    EXPECT_TRUE(os::PathExists(W(user + "ReportSetting.ini")));

    // The defaults were written back into usrsetting.ini (GBK, CR LF).
    const CString settings = W(user + "usrsetting.ini");
    EXPECT_EQ(os::GetPrivateProfileString(L"waypoints", L"dldir", L"", settings), W(user + "download/"));
    EXPECT_EQ(os::GetPrivateProfileString(L"waypoints", L"analysehistory", L"", settings), W(user + "analysehistory/"));
    EXPECT_NE(Read(user + "usrsetting.ini").find(os::text::ToGbk(L"dldir=" + W(user) + L"download/\r\n")),
              std::string::npos);
}

TEST_F(InstallationTree, StoredFoldersAreKeptOrReplaced)
{
    const std::string user = root_ + "data/host 8080 x/张三/7/";
    ASSERT_TRUE(os::CreateDirectory(W(root_ + "mine")));

    // A folder that exists is returned as stored (no '/' added); a trailing '/' does not hide it.
    Output out = Probe(SignIn(
        {"SetDownloadDir:" + root_ + "mine", "GetDownloadDir", "Set3DFileDir:" + root_ + "mine/", "Get3DFileDir"}));
    EXPECT_EQ(out.at("GetDownloadDir"), root_ + "mine");
    EXPECT_EQ(out.at("Get3DFileDir"), root_ + "mine/");

    // A stale folder is replaced by the default, which is written back, also into a read-only file.
    const CString settings = W(user + "usrsetting.ini");
    ASSERT_TRUE(os::SetFileAttributes(settings, os::kAttrReadOnly));
    out = Probe(SignIn({"SetDownloadDir:" + root_ + "gone", "GetDownloadDir"}));
    EXPECT_EQ(out.at("GetDownloadDir"), user + "download/");
    EXPECT_TRUE(os::IsDirectory(W(user + "download")));
    EXPECT_EQ(os::GetPrivateProfileString(L"waypoints", L"dldir", L"", settings), W(user + "download/"));
}

TEST_F(InstallationTree, MissingTemplateStillGivesTheDefaultFolder)
{
    ASSERT_TRUE(os::DeleteFile(W(exeDir_ + "common/template/usrsettingtmpl.ini")));
    const Output out = Probe(SignIn({"GetDownloadDir"}));
    const std::string user = root_ + "data/host 8080 x/张三/7/";
    EXPECT_EQ(out.at("GetDownloadDir"), user + "download/");
    EXPECT_EQ(Read(user + "usrsetting.ini"), os::text::ToGbk(L"[waypoints]\r\ndldir=" + W(user) + L"download/\r\n"));
}

TEST_F(InstallationTree, TempFoldersAndClearing)
{
    const std::string fixed = exeDir_ + "temp/286003C0-7802-48c5-9D5B-3D129F3B7EBA/";
    Output out = Probe(SignIn({"CreateTempName"}));
    const std::string first = out.at("CreateTempName");
    out = Probe(SignIn({"CreateTempName"}));
    const std::string second = out.at("CreateTempName");
    EXPECT_NE(first, second);
    for (const auto& t : {first, second}) {
        EXPECT_EQ(t.rfind(fixed, 0), 0u) << t;
        EXPECT_EQ(t.size(), fixed.size() + 33) << t;
        EXPECT_TRUE(os::FindFiles(W(t + "*.*")).empty());
    }
    ASSERT_TRUE(os::WriteFile(W(first + "ro.txt"), "x"));
    ASSERT_TRUE(os::SetFileAttributes(W(first + "ro.txt"), os::kAttrReadOnly));

    out = Probe(SignIn({"ClearTempDir"}));
    EXPECT_EQ(out.at("ClearTempDir"), "1");
    EXPECT_FALSE(os::PathExists(W(fixed)));
    const CString text = os::text::FromGbk(Read(exeDir_ + "log/local.log"));
    const CString tail = L"删除文件：" + W(first) + L"ro.txt\r\n";
    ASSERT_GE(text.GetLength(), tail.GetLength() + 19);
    EXPECT_EQ(text.Right(tail.GetLength()), tail);
    EXPECT_EQ(text.GetLength(), tail.GetLength() + 19);  // one line: "%Y-%m-%d %H:%M:%S" then the text
    EXPECT_EQ(text[4], L'-');
    EXPECT_EQ(text[10], L' ');

    // Nothing left to clear: the folder cannot be removed.
    out = Probe(SignIn({"ClearTempDir"}));
    EXPECT_EQ(out.at("ClearTempDir"), "0");
}

TEST_F(InstallationTree, SignInValuesCannotLeaveTheDataFolder)
{
    const Output out =
        Probe({"..", "../../../escaped", "..", "GetUserDataDir", "GetLoginSettingFile", "GetDownloadDir"});
    const std::string data = root_ + "data/";
    for (const auto& [op, path] : out) {
        EXPECT_EQ(path.rfind(data, 0), 0u) << op << " " << path;
        EXPECT_EQ(path.find("/../"), std::string::npos) << path;
    }
    EXPECT_EQ(out.at("GetUserDataDir"), data + "%2E%2E/..%2F..%2F..%2Fescaped/%2E%2E/");
    EXPECT_FALSE(os::PathExists(W(root_ + "escaped")));
}

TEST_F(InstallationTree, BeforeSignInTheUserFoldersAreTheDataFolder)
{
    const Output out = Probe({"-", "", "", "GetServerDataDir", "GetUserDataDir", "GetUserId", "GetUserName"});
    EXPECT_EQ(out.at("GetServerDataDir"), root_ + "data/");
    EXPECT_EQ(out.at("GetUserDataDir"), root_ + "data/");
    EXPECT_EQ(out.at("GetUserId"), "0");
    EXPECT_EQ(out.at("GetUserName"), "");
}

TEST_F(InstallationTree, ProductFamilyManagers)
{
    const Output out = Probe({"http://host:8080/x",
                              "张三",
                              "7",
                              "FQ.Who",
                              "QK.Who",
                              "QX.Who",
                              "FQ.GetExeDir",
                              "QX.GetInstallBaseDir",
                              "QK.GetDataDir",
                              "QK.GetUserDataDir",
                              "GetServerDataDir",
                              "FQ.GetCacheServerDir",
                              "FQ.GetProjectCacheDir:12:",
                              "FQ.GetSerialFileSubDir:12:p.gcl:blk",
                              "FQ.GetPictureThumbDir:5:",
                              "FQ.GetViewPortDir",
                              "FQ.GetCompImageTempDir",
                              "FQ.GetUIConfigDir",
                              "FQ.GetTemplateDir",
                              "FQ.GetShellConfigDir"});
    const std::string who = "http://host:8080/x|张三|7|42";
    EXPECT_EQ(out.at("FQ.Who"), who);
    EXPECT_EQ(out.at("QK.Who"), who);
    EXPECT_EQ(out.at("QX.Who"), who);

    const std::string e = exeDir_;
    const std::string cache = e + "CacheFile/host 8080 x/";
    const std::map<std::string, std::string> expected = {
        {"FQ.GetExeDir", e},
        {"QX.GetInstallBaseDir", root_},
        {"QK.GetDataDir", root_ + "data/"},
        {"QK.GetUserDataDir", root_ + "data/host 8080 x/张三/7/"},
        {"GetServerDataDir", root_ + "data/http   host 8080 x/"},  // the own manager keeps the scheme as a word
        {"FQ.GetCacheServerDir", cache},
        {"FQ.GetProjectCacheDir", cache + "data/12/"},
        {"FQ.GetSerialFileSubDir", cache + "data/12/serialfile/blk/"},
        {"FQ.GetPictureThumbDir", cache + "data/5/iKorPicture/Thumb/"},
        {"FQ.GetViewPortDir", root_ + "data/host 8080 x/张三/7/ViewPort/"},
        {"FQ.GetCompImageTempDir", e + "compimage/temp/"},
        {"FQ.GetUIConfigDir", e + "UIConfig/"},
        {"FQ.GetTemplateDir", e + "common/template/"},
        {"FQ.GetShellConfigDir", root_ + "shell/shconfig/"},
    };
    for (const auto& [op, path] : expected) {
        ASSERT_EQ(out.count(op), 1u) << op;
        EXPECT_EQ(out.at(op), path) << op;
        EXPECT_TRUE(os::IsDirectory(W(path))) << path;
    }
    // An empty name creates no file; a name creates an empty one, kept inside the project folder.
    EXPECT_EQ(os::FindFiles(W(cache + "data/5/*.*")).size(), 1u);  // just iKorPicture
    std::string bytes = "x";
    ASSERT_TRUE(os::ReadFile(W(cache + "data/12/p.gcl"), bytes));
    EXPECT_EQ(bytes, "");
    Probe({"host:8080/x", "张三", "7", "FQ.GetProjectCacheDir:9:../../evil"});
    EXPECT_TRUE(os::PathExists(W(cache + "data/9/..%2F..%2Fevil")));
}

}  // namespace
