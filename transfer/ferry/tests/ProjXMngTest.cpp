#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>

#include "FerryFakes.h"
#include "ProjXMng.h"
#include "TestKit/TempFolder.h"
#include "os/DataProtection.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using Ferry::CProjXMng;

namespace {

class TaskList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Ok());
        path = os::text::FromUtf8(temp.Path() + "TavrelProjX.xml");
    }
    void Write(const std::string& xml) { ASSERT_TRUE(os::WriteFile(path, xml)); }
    std::string Read()
    {
        std::string bytes;
        os::ReadFile(path, bytes);
        return bytes;
    }
    // The text of the first element named `name` (its start tag to its end), without the layout
    // between tags.
    std::string Element(const std::string& name)
    {
        std::string all;
        bool betweenTags = false;
        for (char c : Read()) {
            if (c == '>') betweenTags = true;
            if (c == '<') betweenTags = false;
            if (betweenTags && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
            all += c;
        }
        const size_t start = all.find("<" + name);
        if (start == std::string::npos) return {};
        size_t end = all.find("</" + name + ">", start);
        end = end == std::string::npos ? all.find("/>", start) + 2 : end + name.size() + 3;
        return all.substr(start, end - start);
    }
    // The file loaded with both managers: its records, uploads first.
    std::vector<Ferry::BaseProjXUnit*> LoadWithBothManagers(CProjXMng& tasks)
    {
        tasks.SetUploadMng(&uploader);
        tasks.SetDownloader(&downloader);
        EXPECT_TRUE(tasks.Load(path));
        std::vector<Ferry::BaseProjXUnit*> all;
        tasks.Snapshot(all);
        return all;
    }
    static std::unique_ptr<Ferry::UpProjXUnit> Upload(const wchar_t* id)
    {
        auto record = std::make_unique<Ferry::UpProjXUnit>();
        record->Kind = Ferry::kKindUpload;
        record->Status = 2;
        record->TaskID = id;
        record->ProjName = L"教学楼";
        record->Password = L"s3cret!";
        record->ProxyID = 12;
        return record;
    }
    static std::unique_ptr<Ferry::DownProjXUnit> Download(const wchar_t* id)
    {
        auto record = std::make_unique<Ferry::DownProjXUnit>();
        record->Kind = Ferry::kKindDownload;
        record->Status = 2;
        record->TaskID = id;
        record->ProjKey = L"7";
        record->ClientType = L"qx";
        return record;
    }

    TestKit::TempFolder temp{"kvx-ferry-tasks"};
    CString path;
    FerryFakes::Uploader uploader;
    FerryFakes::Downloader downloader;
};

const char* const kBothKinds = R"(<?xml version="1.0" encoding="UTF-8"?>
<TavrelProjX><Download><Project TaskID="7打开工程" ProjName="A" TotalSize="120" DLName="A_7.kvx"/></Download><Upload><Project TaskID="u1" ProjName="B" TotalSize="abc" Password="old-clear" DatumUrl="http://d" UpSize="51200"/><Project TaskID="u1" ProjName="C"/></Upload></TavrelProjX>
)";

}  // namespace

// An upload save rewrites the Upload element and keeps the Download element as it stood.
TEST_F(TaskList, AnUploadSaveKeepsTheDownloadElement)
{
    Write(kBothKinds);
    CProjXMng tasks;
    tasks.SetUploadMng(&uploader);
    tasks.SetDownloader(&downloader);
    ASSERT_TRUE(tasks.Load(path));
    const std::string downloadBefore = Element("Download");
    ASSERT_FALSE(downloadBefore.empty());
    ASSERT_TRUE(tasks.AddTask(Upload(L"u2")));
    EXPECT_EQ(Element("Download"), downloadBefore);
    const std::string upload = Element("Upload");
    EXPECT_NE(upload.find("TaskID=\"u2\""), std::string::npos);
    // The element went to the end of the root.
    EXPECT_LT(Read().find("<Download"), Read().find("<Upload"));
}

// Records read from the file: both duplicates, idle, numbers that are no numbers as 0, the resume
// data handed to the managers, the clear password of an older file.
TEST_F(TaskList, LoadReadsEveryRecordAndHandsTheResumeDataOn)
{
    Write(kBothKinds);
    CProjXMng tasks;
    const std::vector<Ferry::BaseProjXUnit*> all = LoadWithBothManagers(tasks);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->ProjName, L"B");  // uploads first
    EXPECT_EQ(all[1]->ProjName, L"C");
    EXPECT_EQ(all[2]->ProjName, L"A");
    for (auto* record : all) EXPECT_EQ(record->Status, Ferry::kStatusIdle);
    EXPECT_EQ(all[0]->TotalSize, 0);
    EXPECT_EQ(all[0]->Password, L"old-clear");
    EXPECT_EQ(all[2]->TotalSize, 120);
    EXPECT_TRUE(static_cast<Ferry::DownProjXUnit*>(all[2])->Unpack);
    EXPECT_TRUE(all[2]->ClientType.IsEmpty());
    EXPECT_EQ((std::vector<CString>{L"u1", L"u1"}), uploader.restored);
    ASSERT_EQ(uploader.progress.size(), 1u);
    EXPECT_EQ(uploader.progress[L"u1"].DatumUrl, L"http://d");  // the first of the two
    EXPECT_EQ(uploader.progress[L"u1"].UpSize, 51200);
    EXPECT_EQ(uploader.progress[L"u1"].BlockIdx, 0);
    EXPECT_EQ(downloader.names[L"7打开工程"], L"A_7.kvx");
    // The first of two records of one id is found and removed.
    EXPECT_EQ(tasks.FindTask(Ferry::kKindUpload, L"u1"), all[0]);
    EXPECT_EQ(tasks.FindTask(Ferry::kKindUpload, L"U1"), nullptr);
    EXPECT_TRUE(tasks.RemoveTask(Ferry::kKindUpload, L"u1"));
    EXPECT_EQ(tasks.FindTask(Ferry::kKindUpload, L"u1")->ProjName, L"C");
    EXPECT_FALSE(tasks.RemoveTask(Ferry::kKindDownload, L"u1"));
}

// The password is sealed in the file and read back; a clear value from an older file still loads.
TEST_F(TaskList, ThePasswordIsNeverClearInTheFile)
{
    Write("<TavrelProjX/>");
    {
        CProjXMng tasks;
        tasks.SetUploadMng(&uploader);
        ASSERT_TRUE(tasks.Load(path));
        ASSERT_TRUE(tasks.AddTask(Upload(L"u1")));
    }
    const std::string text = Read();
    EXPECT_EQ(text.find("s3cret!"), std::string::npos);
    const size_t at = text.find("Password=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string stored = text.substr(at + 10, text.find('"', at + 10) - at - 10);
    EXPECT_TRUE(os::protect::LooksProtected(os::text::FromUtf8(stored)));
    CProjXMng again;
    FerryFakes::Uploader second;
    again.SetUploadMng(&second);
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(again.FindTask(Ferry::kKindUpload, L"u1")->Password, L"s3cret!");
}

// The attributes of each kind in their order; the resume data only for tasks the manager reports,
// the server's file id after BlockIdx only when known.
TEST_F(TaskList, AttributesAreWrittenInTheirOrder)
{
    Write("<TavrelProjX/>");
    uploader.progress[L"u1"] = {L"http://datum", 102400, 2, L"file-9"};
    uploader.progress[L"u2"] = {L"http://datum", 0, 0, L""};
    downloader.names[L"d1"] = L"A_7.kvx";
    CProjXMng tasks;
    tasks.SetUploadMng(&uploader);
    tasks.SetDownloader(&downloader);
    ASSERT_TRUE(tasks.Load(path));
    ASSERT_TRUE(tasks.AddTask(Upload(L"u1")));
    ASSERT_TRUE(tasks.AddTask(Upload(L"u2")));
    ASSERT_TRUE(tasks.AddTask(Upload(L"u3")));
    ASSERT_TRUE(tasks.AddTask(Download(L"d1")));
    const struct {
        const char* element;
        const char* id;
        std::vector<std::string> names;
    } cases[] = {
        {"Upload", "u1", {"TaskID",     "ProjName", "ProjType",  "TotalSize", "EPID",        "ServUrl", "FilePath",
                          "DeptID",     "GUID",     "MD5",       "UsrName",   "Password",    "QXUrl",   "LocalPath",
                          "CreateDate", "Desc",     "ProjTitle", "ProxyID",   "ProjVersion", "UUID",    "DeptName",
                          "ClientType", "DatumUrl", "UpSize",    "BlockIdx",  "FileUUID"}},
        {"Upload", "u2", {"ClientType", "DatumUrl", "UpSize", "BlockIdx"}},
        {"Upload", "u3", {"DeptName", "ClientType"}},
        {"Download",
         "d1",
         {"TaskID", "ProjName", "ProjType", "TotalSize", "EPID", "ServUrl", "FilePath", "DeptID", "GUID", "MD5",
          "UsrName", "LocalPath", "ProjKey", "DLType", "DLPath", "HoopsDLPath", "DLName", "ClientType"}},
    };
    for (const auto& c : cases) {
        const std::string element = Element(c.element);
        const size_t start = element.find(std::string("TaskID=\"") + c.id + "\"");
        ASSERT_NE(start, std::string::npos) << c.id;
        const std::string project = element.substr(start - 1, element.find("/>", start) - start + 1);
        size_t last = 0;
        for (const std::string& name : c.names) {
            const size_t at = project.find(" " + name + "=");
            ASSERT_NE(at, std::string::npos) << c.id << " " << name;
            EXPECT_GE(at, last) << c.id << " " << name;
            last = at;
        }
        // What follows the last listed attribute: nothing.
        EXPECT_EQ(project.find("=", project.find(" " + c.names.back() + "=") + c.names.back().size() + 2),
                  std::string::npos)
            << c.id;
    }
    EXPECT_EQ(Element("Upload").find("Password=\"s3cret!\""), std::string::npos);
    EXPECT_NE(Element("Upload").find("ProxyID=\"12\""), std::string::npos);
    EXPECT_NE(Element("Upload").find("BlockIdx=\"2\" FileUUID=\"file-9\""), std::string::npos);
    // A download read back keeps its client type, so its report after a restart reaches the client.
    CProjXMng again;
    FerryFakes::Downloader second;
    again.SetDownloader(&second);
    ASSERT_TRUE(again.Load(path));
    ASSERT_NE(again.FindTask(Ferry::kKindDownload, L"d1"), nullptr);
    EXPECT_EQ(again.FindTask(Ferry::kKindDownload, L"d1")->ClientType, L"qx");
}

// A file with uploads only; the first download save adds the Download element. Without a block
// uploader the Upload element is neither read nor rewritten.
TEST_F(TaskList, AKindWithoutItsManagerIsLeftAsItStands)
{
    Write("<TavrelProjX><Upload><Project TaskID=\"u1\" Odd=\"kept\"/></Upload></TavrelProjX>");
    CProjXMng tasks;
    tasks.SetDownloader(&downloader);
    ASSERT_TRUE(tasks.Load(path));
    std::vector<Ferry::BaseProjXUnit*> all;
    tasks.Snapshot(all);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(tasks.AllIdle());
    EXPECT_TRUE(uploader.restored.empty());
    ASSERT_TRUE(tasks.AddTask(Download(L"d1")));
    EXPECT_NE(Element("Download").find("TaskID=\"d1\""), std::string::npos);
    EXPECT_EQ(Element("Upload"), "<Upload><Project TaskID=\"u1\" Odd=\"kept\"/></Upload>");
    EXPECT_TRUE(tasks.SaveUploads());  // nothing to write without the manager
    EXPECT_FALSE(tasks.AllIdle());
    EXPECT_TRUE(tasks.RemoveTask(Ferry::kKindDownload, L"d1"));
    EXPECT_EQ(Element("Download"), "<Download/>");  // an empty list still writes its element
}

// A file with uploads and no Download element: the uploads load, no downloads; the first download
// save adds the element and keeps the uploads.
TEST_F(TaskList, AFileWithoutDownloadsGetsTheElementWithTheFirstOne)
{
    Write("<TavrelProjX><Upload><Project TaskID=\"u1\" ProjName=\"B\"/></Upload></TavrelProjX>");
    CProjXMng tasks;
    const std::vector<Ferry::BaseProjXUnit*> all = LoadWithBothManagers(tasks);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->Kind, Ferry::kKindUpload);
    EXPECT_EQ(Element("Download"), "");
    ASSERT_TRUE(tasks.AddTask(Download(L"d1")));
    EXPECT_NE(Element("Download").find("TaskID=\"d1\""), std::string::npos) << Read();
    EXPECT_NE(Element("Upload").find("TaskID=\"u1\""), std::string::npos) << Read();
}

// A file that is missing, does not parse or lacks the root: nothing read, every save fails and
// leaves the file as it was; the records still live in memory.
TEST_F(TaskList, AnUnreadableFileIsNeverWritten)
{
    const struct {
        const char* name;
        const char* content;  // null: no file
    } cases[] = {{"missing", nullptr}, {"not xml", "<TavrelProjX"}, {"other root", "<Other/>"}};
    for (const auto& c : cases) {
        os::DeleteFile(path);
        if (c.content) Write(c.content);
        CProjXMng tasks;
        tasks.SetUploadMng(&uploader);
        EXPECT_FALSE(tasks.Load(path)) << c.name;
        EXPECT_TRUE(tasks.AddTask(Upload(L"u1"))) << c.name;
        EXPECT_FALSE(tasks.SaveUploads()) << c.name;
        EXPECT_NE(tasks.FindTask(Ferry::kKindUpload, L"u1"), nullptr) << c.name;
        EXPECT_EQ(Read(), c.content ? c.content : "") << c.name;
        EXPECT_FALSE(tasks.AddTask(nullptr));
    }
}

// The unpacking test: a download of status 6.
TEST_F(TaskList, IdleAndUnpackingLookAtTheStatuses)
{
    CProjXMng tasks;
    EXPECT_TRUE(tasks.AllIdle());
    EXPECT_FALSE(tasks.AnyUnpacking());
    auto record = Download(L"d1");
    Ferry::DownProjXUnit* download = record.get();
    tasks.AddTask(std::move(record));
    download->Status = Ferry::kStatusIdle;
    EXPECT_TRUE(tasks.AllIdle());
    download->Status = Ferry::kStatusUnpacking;
    EXPECT_FALSE(tasks.AllIdle());
    EXPECT_TRUE(tasks.AnyUnpacking());
    EXPECT_TRUE(tasks.SaveKind(5));
}

// A Ferry killed while it saves its task list leaves a file that loads: every save replaces the
// whole file at once.
TEST_F(TaskList, AKillDuringSavesLeavesAFileThatLoads)
{
    Write("<TavrelProjX/>");
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FerryFakes::Uploader own;
            CProjXMng tasks;
            tasks.SetUploadMng(&own);
            tasks.Load(path);
            for (int i = 0;; ++i) {
                tasks.AddTask(Upload(CString::Formatted(L"k%d-%d", round, i).c_str()));
                if (i >= 20) tasks.RemoveTask(Ferry::kKindUpload, CString::Formatted(L"k%d-%d", round, i - 20));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + (round * 7) % 40));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        CProjXMng check;
        FerryFakes::Uploader second;
        check.SetUploadMng(&second);
        ASSERT_TRUE(check.Load(path)) << "round " << round;
    }
}
