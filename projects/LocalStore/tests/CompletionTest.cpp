// The transfer manager's completion messages end to end: the stand-in transfer manager sends them
// over the bus to a stand-in client window, which hands them to the store in an installation of
// its own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "StoreFakes.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "TestKit/ZipWriter.h"
#include "TextArchive/TextArchive.h"
#include "TransferRecords/TransferRecords.h"
#include "os/Files.h"
#include "os/NamedEvent.h"
#include "os/Process.h"
#include "os/TextCodec.h"

namespace fs = std::filesystem;
using LOCAL_STORE::Golden;

namespace {

// The client main window's default title, as the transfer manager looks for it.
constexpr const char* kClientTitle = "Tavrel QX";

std::string Replaced(std::string text, const std::string& mark, const std::string& value)
{
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.Ok() && tree_.Ok());
        ASSERT_TRUE(tree_.CopyFromBuild("StubClient"));
        for (const char* name : {"LocalProjTmpl.xml", "3DFileTmpl.xml", "Proj3DInfoTmpl.xml", "usrsettingtmpl.ini"})
            ASSERT_TRUE(tree_.CopyFromBuild(std::string("common/template/") + name)) << name;
        const std::string eventName = "KVX_STUBCLIENT_READY-" + std::to_string(os::process::CurrentId());
        ready_ = os::NamedEvent::Create(os::text::FromUtf8(eventName));
        ASSERT_TRUE(ready_);
        ::setenv("KVX_STUBCLIENT_RECORD", (tmp_.Path() + "record").c_str(), 1);
        ::setenv("KVX_STUBCLIENT_READY", eventName.c_str(), 1);
        ::setenv("KVX_CONFIG_DIR", (tmp_.Path() + "config").c_str(), 1);
        // The tree's programs keep their installation's data folder, which the test reads.
        ::setenv("KVX_DATA_DIR", (tree_.Root() + "data").c_str(), 1);
        ::setenv("LD_LIBRARY_PATH", TestKit::InstallTree::BuildDir().c_str(), 1);
        ASSERT_TRUE(os::process::Start(os::text::FromUtf8(tree_.ExeDir() + "StubClient"),
                                       {os::text::FromUtf8(kClientTitle)}, client_));
        ASSERT_TRUE(ready_->Wait(60000)) << "the client window joined the bus";
    }
    void TearDown() override
    {
        if (client_) os::process::Terminate(client_);
        for (const char* name : {"KVX_STUBCLIENT_RECORD", "KVX_STUBCLIENT_READY", "KVX_CONFIG_DIR", "LD_LIBRARY_PATH"})
            ::unsetenv(name);
    }

    // Sends one payload as the transfer manager does; the number of windows that answered.
    std::string Send(int code, const std::string& payload)
    {
        const std::string file = tmp_.Path() + "payload-" + std::to_string(++sent_);
        EXPECT_TRUE(os::WriteFile(os::text::FromUtf8(file), payload));
        std::vector<std::string> env{std::string("XDG_RUNTIME_DIR=") + std::getenv("XDG_RUNTIME_DIR"),
                                     std::string("LD_LIBRARY_PATH=") + TestKit::InstallTree::BuildDir()};
        TestKit::ProgramRun run = TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "FerryStub",
                                                      {"send", std::to_string(code), file, kClientTitle}, env);
        EXPECT_TRUE(run.Succeeded());
        return run.values["sent"];
    }
    // The folder of the client's record files: where its LocalProj.xml was made.
    std::string UserData() const
    {
        for (const auto& entry : fs::recursive_directory_iterator(tree_.Root()))
            if (entry.path().filename() == "LocalProj.xml") return entry.path().parent_path().string() + "/";
        return std::string();
    }
    std::string Read(const std::string& path) const
    {
        std::string bytes;
        os::ReadFile(os::text::FromUtf8(path), bytes);
        return bytes;
    }

    TestKit::TempFolder tmp_{"kvx-completion"};
    TestKit::InstallTree tree_{"kvx-completion-inst"};
    std::unique_ptr<os::NamedEvent> ready_;
    os::process::ProcessId client_ = 0;
    int sent_ = 0;
};

TEST_F(Completion, GoldenMessagesLeaveTheExpectedRecordFiles)
{
    const std::string package = tmp_.Path() + "商场.zip";
    ASSERT_TRUE(TestKit::WriteZip(package, {{"EngExp.hsf", "model"}, {"project.ld", "db"}}));
    StULOverParam uploaded;
    uploaded.ProjID = 50;
    uploaded.DeptID = 5;
    uploaded.ProxyID = 49;
    uploaded.Status = 8;
    uploaded.ProjSize = 2048.5;
    uploaded.ProjName = L"商场";
    uploaded.GUID = L"{G50}";
    uploaded.MD5 = L"m50";
    uploaded.ProjType = L"土建预算";
    uploaded.UploadDate = L"2026-12-17 10:00:00";
    uploaded.CreateDate = L"2026-12-16 09:00:00";
    uploaded.UploadUser = L"张三";
    uploaded.FilePath = os::text::FromUtf8(package);
    std::string upload = TextArchive::SaveToText(uploaded);
    StULOverParam blank = uploaded;
    blank.FilePath = CString();
    EXPECT_EQ(TextArchive::SaveToText(blank), Golden("completion/upload-done.txt"));

    StDLOverParam downloaded{3,           L"305",     L"住宅楼", L"{G305}", L"m305", L"/下载/305/住宅楼.wkp",
                             L"土建预算", L"打开工程"};
    std::string download = TextArchive::SaveToText(downloaded);
    EXPECT_EQ(download, Golden("completion/download-done.txt"));
    StDLOverParam cost{0, L"ZJ-9", L"造价", L"", L"", L"/info/ZJ-9", L"三维文件", L"造价三维"};

    EXPECT_EQ(Send(FERRY_MSG_UPLOAD_DONE, upload), "1");
    EXPECT_EQ(Send(FERRY_MSG_OPEN_READY, download), "1");
    EXPECT_EQ(Send(FERRY_MSG_OPEN_READY, TextArchive::SaveToText(cost)), "1");

    const std::string data = UserData();
    ASSERT_FALSE(data.empty());
    std::string files3D;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.path().filename() == "50商场.hsf") files3D = entry.path().parent_path().string() + "/";
    ASSERT_FALSE(files3D.empty()) << "the model file left the uploaded package";
    EXPECT_EQ(Read(files3D + "50商场.hsf"), "model");
    EXPECT_EQ(Read(data + "LocalProj.xml"), Replaced(Golden("completion/LocalProj.xml"), "@PACKAGE@", package));
    EXPECT_EQ(Read(data + "3DFile.xml"), Replaced(Golden("completion/3DFile.xml"), "@3D@", files3D));
    EXPECT_EQ(Read(data + "Proj3DInfo.xml"), Golden("completion/Proj3DInfo.xml"));
    EXPECT_EQ(Read(tmp_.Path() + "record"), "cached 50\n") << "the data layer's cache knows the upload";
}

TEST_F(Completion, UnreadableAndForeignMessagesChangeNothing)
{
    EXPECT_EQ(Send(FERRY_MSG_OPEN_READY, "22 serialization::archive 9 broken"), "1");
    EXPECT_EQ(Send(FERRY_MSG_UPLOAD_EXTRACT, TextArchive::SaveToText(StDLOverParam{})), "1");
    const std::string data = UserData();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(Read(data + "LocalProj.xml"), Read(tree_.ExeDir() + "common/template/LocalProjTmpl.xml"));
    EXPECT_EQ(Read(tmp_.Path() + "record"), "");
}

}  // namespace
