// The record files: naming, templates, reading and writing the three formats, and writers in
// several processes at once.

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "LocalFileGrp.h"
#include "TestKit/InstallTree.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/NamedLock.h"
#include "os/TextCodec.h"

using namespace LOCAL_FILE;

namespace {

StLocalProj Project(int id, const CString& name)
{
    StLocalProj record;
    record.ProjID = id;
    record.ProjName = name;
    return record;
}

class LocalFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp_.Ok()); }

    CString Folder() const { return os::text::FromUtf8(tmp_.Path()); }
    static CString Installed() { return os::text::FromUtf8(TestKit::InstallTree::BuildDir() + "common/template/"); }
    void Write(const CString& name, const std::string& xml) { ASSERT_TRUE(os::WriteFile(Folder() + name, xml)); }
    std::string Read(const CString& name)
    {
        std::string bytes;
        EXPECT_TRUE(os::ReadFile(Folder() + name, bytes));
        return bytes;
    }
    // The record element's line of the saved file, attributes in the written order.
    static bool Holds(const std::string& file, const std::string& element)
    {
        return file.find(element) != std::string::npos;
    }

    TestKit::TempFolder tmp_{"kvx-localfile"};
    CLocalFileGrp group_{[] { return Installed(); }};
};

TEST_F(LocalFile, NamesTheFileFromThePathGiven)
{
    struct Case {
        const wchar_t* path;  // relative to the test's folder
        const wchar_t* file;
    } cases[] = {
        {L"LocalProj.xml", L"LocalProj.xml"},
        {L"old-LocalProj.xml.bak", L"old-LocalProj.xml.bak"},
        {L"", L"LocalProj.xml"},
        {L"data", L"dataLocalProj.xml"},
    };
    for (const Case& c : cases) {
        CString named = group_.ProjFile().NameFile(Folder() + c.path);
        EXPECT_EQ(named, Folder() + c.file) << os::text::ToUtf8(c.path);
        EXPECT_TRUE(os::PathExists(named)) << "made from the template";
    }
}

TEST_F(LocalFile, MissingFileComesFromTheTemplateOrFails)
{
    std::vector<StLocalProj> projects(2);
    EXPECT_TRUE(group_.GetProjFile()->Load(Folder(), projects));
    EXPECT_TRUE(projects.empty());
    std::vector<StSLHoops> sl(1);
    EXPECT_TRUE(group_.GetSLHoops()->Load(Folder(), sl));
    std::vector<StZJHoops> zj(1);
    EXPECT_TRUE(group_.GetZJHoops()->Load(Folder(), zj));
    EXPECT_TRUE(sl.empty() && zj.empty());
    EXPECT_TRUE(Holds(Read(L"3DFile.xml"), "<LocalFile/>"));
    EXPECT_TRUE(Holds(Read(L"Proj3DInfo.xml"), "<Proj3DInfo/>"));

    CLocalFileGrp noTemplates([] { return CString(L"/nonexistent/"); });
    TestKit::TempFolder other("kvx-localfile");
    CString folder = os::text::FromUtf8(other.Path());
    std::vector<StLocalProj> records(1);
    EXPECT_FALSE(noTemplates.GetProjFile()->Load(folder, records));
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(noTemplates.GetProjFile()->Put(folder, StLocalProj{}));
    EXPECT_FALSE(os::PathExists(folder + L"LocalProj.xml"));
}

TEST_F(LocalFile, ReadsNumbersAsTheFilesAlwaysWere)
{
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {{L"12abc", 12}, {L"", 0}, {L"abc", 0}, {L"  -7", -7}, {L"+3x", 3}, {L"2147483647", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(ReadRecordNumber(c.text), c.value) << os::text::ToUtf8(c.text);
}

TEST_F(LocalFile, ProjectRecordsLoadAndPutByNumberKey)
{
    Write(L"LocalProj.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LocalProj>"
          "<Proj ProjID=\"12abc\" ProjName=\"甲\" DeptID=\"4\"/>"
          "<Proj ProjName=\"无号\"/>"
          "<Proj ProjID=\"12\" ProjName=\"乙\"/>"
          "</LocalProj>\n");
    std::vector<StLocalProj> records;
    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].ProjID, 12);
    EXPECT_EQ(records[0].DeptID, 4);
    EXPECT_EQ(records[0].ProjName, L"甲");
    EXPECT_EQ(records[0].ProjGUID, L"");
    EXPECT_EQ(records[1].ProjID, 0);
    EXPECT_EQ(records[2].ProjID, 12) << "duplicates are all returned";

    StLocalProj twelve{12, 9, L"丙", L"G", L"M", L"/d/丙/"};
    ASSERT_TRUE(group_.GetProjFile()->Put(Folder(), twelve));
    StLocalProj zero;
    zero.ProjName = L"零";
    ASSERT_TRUE(group_.GetProjFile()->Put(Folder(), zero));
    StLocalProj fresh{5, 3, L"新", L"g5", L"m5", L"/d/新/"};
    ASSERT_TRUE(group_.GetProjFile()->Put(Folder(), fresh));

    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].ProjName, L"丙") << "only the first of two equal keys changes";
    EXPECT_EQ(records[0].DeptID, 9);
    EXPECT_EQ(records[1].ProjName, L"零") << "a missing ProjID reads as 0 and matches 0";
    EXPECT_EQ(records[2].ProjName, L"乙");
    EXPECT_EQ(records[3].ProjName, L"新");
    std::string file = Read(L"LocalProj.xml");
    EXPECT_TRUE(Holds(file,
                      "<Proj ProjID=\"5\" ProjName=\"新\" ProjGUID=\"g5\" ProjMD5=\"m5\" "
                      "LocalPath=\"/d/新/\" DeptID=\"3\"/>"))
        << file;
    EXPECT_TRUE(Holds(file, "<Proj ProjID=\"12\" ProjName=\"丙\" DeptID=\"9\" ProjGUID=\"G\"")) << "in place: " << file;
}

TEST_F(LocalFile, SaveAllRewritesAndEmptyLeavesTheRoot)
{
    std::vector<StLocalProj> two{Project(1, L"a"), Project(1, L"b")};
    ASSERT_TRUE(group_.GetProjFile()->SaveAll(Folder(), two));
    std::vector<StLocalProj> records;
    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    EXPECT_EQ(records.size(), 2u);
    ASSERT_TRUE(group_.GetProjFile()->SaveAll(Folder(), {}));
    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(Holds(Read(L"LocalProj.xml"), "<LocalProj/>"));
}

TEST_F(LocalFile, FilePutKeepsTheUploadsFileUUID)
{
    ASSERT_TRUE(group_.GetSLHoops()->SaveAll(Folder(), {{7, L"七", L"/3d/7.q3d", L"uuid-7"}}));
    EXPECT_TRUE(
        Holds(Read(L"3DFile.xml"), "<File ProjID=\"7\" ProjName=\"七\" LocalPath=\"/3d/7.q3d\" FileUUID=\"uuid-7\"/>"));
    ASSERT_TRUE(group_.GetSLHoops()->Put(Folder(), {7, L"七改", L"/3d/7b.q3d", L"other"}));
    ASSERT_TRUE(group_.GetSLHoops()->Put(Folder(), {8, L"八", L"/3d/8.q3d", L"uuid-8"}));
    std::string file = Read(L"3DFile.xml");
    EXPECT_TRUE(Holds(file, "<File ProjID=\"7\" ProjName=\"七改\" LocalPath=\"/3d/7b.q3d\" FileUUID=\"uuid-7\"/>"))
        << file;
    EXPECT_TRUE(Holds(file, "<File ProjID=\"8\" ProjName=\"八\" LocalPath=\"/3d/8.q3d\"/>")) << file;
}

TEST_F(LocalFile, InfoKeysCompareExactly)
{
    ASSERT_TRUE(group_.GetZJHoops()->Put(Folder(), {L"AB", L"/info/AB/"}));
    ASSERT_TRUE(group_.GetZJHoops()->Put(Folder(), {L"ab", L"/info/ab/"}));
    ASSERT_TRUE(group_.GetZJHoops()->Put(Folder(), {L"ab", L"/info/ab2/"}));
    std::vector<StZJHoops> records;
    ASSERT_TRUE(group_.GetZJHoops()->Load(Folder(), records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].InfoDir, L"/info/AB/");
    EXPECT_EQ(records[1].InfoDir, L"/info/ab2/");
    EXPECT_TRUE(Holds(Read(L"Proj3DInfo.xml"), "<UnitProj ProjKey=\"ab\" InfoDir=\"/info/ab2/\"/>"));
}

// Runs the probe that puts `count` projects from `first` into the file.
TestKit::ProgramRun PutFromOtherProcess(const std::string& file, int first, int count)
{
    return TestKit::RunProgram(TestKit::InstallTree::BuildDir() + "LocalFileProbe",
                               {"put", file, std::to_string(first), std::to_string(count)}, {});
}

TEST_F(LocalFile, TwoProcessesPuttingAtOnceLoseNothing)
{
    std::string file = tmp_.Path() + "LocalProj.xml";
    ASSERT_TRUE(os::CopyFile(Installed() + L"LocalProjTmpl.xml", os::text::FromUtf8(file), true));
    TestKit::ProgramRun a, b;
    std::thread first([&] { a = PutFromOtherProcess(file, 1, 200); });
    std::thread second([&] { b = PutFromOtherProcess(file, 1001, 200); });
    first.join();
    second.join();
    ASSERT_TRUE(a.Succeeded() && b.Succeeded());
    std::vector<StLocalProj> records;
    ASSERT_TRUE(group_.GetProjFile()->Load(os::text::FromUtf8(file), records));
    EXPECT_EQ(records.size(), 400u);
}

TEST_F(LocalFile, AChangeKeepsWhatAnotherProcessStoredMeanwhile)
{
    auto add = [](int id) {
        return [id](std::vector<StLocalProj>& records) { records.push_back(Project(id, L"本进程")); };
    };
    ASSERT_TRUE(group_.ProjFile().Change(Folder(), add(1)));
    ASSERT_TRUE(PutFromOtherProcess(tmp_.Path() + "LocalProj.xml", 50, 1).Succeeded());
    ASSERT_TRUE(group_.ProjFile().Change(Folder(), add(2)));
    std::vector<StLocalProj> records;
    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].ProjID, 50);
    EXPECT_EQ(records[1].ProjName, L"工程50");
}

// While another holder (the transfer manager) has the file's lock, an operation waits for it as long as
// it is held, then goes through.
TEST_F(LocalFile, AnOperationWaitsForTheLockAsLongAsItIsHeld)
{
    os::NamedLock held(L"LocalProjFile");
    ASSERT_TRUE(held.Acquire());
    std::atomic<bool> done{false};
    std::thread put([&] {
        EXPECT_TRUE(group_.GetProjFile()->Put(Folder(), Project(3, L"等")));
        done = true;
    });
    // Longer than any bounded wait for a lock would give.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(done) << "it went on while the lock was held";
    held.Release();
    put.join();
    EXPECT_TRUE(done);
    std::vector<StLocalProj> records;
    ASSERT_TRUE(group_.GetProjFile()->Load(Folder(), records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].ProjName, L"等");
}

TEST(LocalFileExport, GroupIsFoundByItsPlainName)
{
    void* library = ::dlopen((TestKit::InstallTree::BuildDir() + "libLocalStore.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << ::dlerror();
    using Entry = ILocalFileGrp* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(library, "GetLocalFileGrp"));
    ASSERT_NE(entry, nullptr);
    ILocalFileGrp* group = entry();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group, entry());
    EXPECT_NE(group->GetProjFile(), nullptr);
    EXPECT_NE(group->GetSLHoops(), nullptr);
    EXPECT_NE(group->GetZJHoops(), nullptr);
}

}  // namespace
