// The run in process over the fixture package of an exported model: the public data, the copies and
// the lines it reports, and the failures of a broken project.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Archiver/FaceZip.h"
#include "MainLogic.h"
#include "ModuleTestKit/LogicRun.h"
#include "RecordingTool.h"
#include "RevitPackage.h"
#include "ServerPaths/ServerPaths.h"
#include "TestKit/OwnProgramFolder.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"

namespace {

namespace fs = std::filesystem;
using PrepRevit::CMainLogic;

using Run = ModuleTestKit::LogicRun<CMainLogic, RecordingTool>;

// The runs keep the model database's work files in the server folder beside the program (server/work/):
// these tests run from a program folder of their own.
[[maybe_unused]] const bool g_ownProgramFolder = TestKit::RunFromOwnProgramFolder();

std::unique_ptr<Run> RunLogic(const RevitPackage& package)
{
    return Run::Over(package, package.Tree() + L"/", L"k1", 7);
}

std::vector<std::string> Utf8(const std::vector<CString>& lines)
{
    std::vector<std::string> out;
    for (const CString& l : lines) out.push_back(os::text::ToUtf8(l));
    return out;
}

std::string ProjectWork(const RevitPackage& package) { return package.Work() + "k1-7/"; }

// The lines of the attribute step for the floors, each with its element count.
std::vector<std::string> AttributeLines(const std::vector<std::pair<std::string, int>>& floors, int templates)
{
    std::vector<std::string> lines = {"[开始]读取全部属性数据", "[开始]读取模板属性数据",
                                      "属性条目为：" + std::to_string(templates) + "条", "[结束]读取模板属性数据"};
    for (const auto& [key, n] : floors) {
        lines.push_back("[开始]读取楼层" + key + "属性数据");
        lines.push_back("属性条目为：" + std::to_string(n) + "条");
        lines.push_back("[结束]读取楼层" + key + "属性数据");
    }
    lines.push_back("[结束]读取全部属性数据");
    return lines;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(PrepRevitRun, FixturePackageGivesThePublicDataAndItsCopies)
{
    RevitPackage package;
    ASSERT_TRUE(package.ok);
    auto run = RunLogic(package);
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    // Every line in order; "4,5" names two floors, which have no level of their own in the locator.
    EXPECT_EQ(Utf8(run->tool.status),
              Join({{"[开始]处理轴网交点", "楼层1，交点数：16", "楼层2，交点数：16", "楼层3，交点数：16",
                     "[结束]处理轴网交点"},
                    AttributeLines({{"1", 10}, {"2", 10}, {"3", 10}, {"4,5", 10}}, 7),
                    {"开始拷贝三维文件!", "[开始]拷贝报表文件", "[结束]拷贝报表文件", "开始数据序列化!"}}));
    EXPECT_EQ(run->tool.info.nBlockFolderNo, 1);

    REVIT_PUB::PublicData pub;
    ASSERT_TRUE(package.PublicData("k1", 7, pub));
    const std::string work = ProjectWork(package);
    const auto relative = [](const std::string& path) {
        return KVX_TOOLS::GetRPathFromAPath(os::text::FromUtf8(path));
    };
    EXPECT_EQ(pub.modelFile, relative(work + "pubfiles/EngExp.hsf"));
    EXPECT_EQ(pub.uploadDir, relative(work + "uploadfile/"));
    EXPECT_EQ(pub.uploadDir.Right(11), L"uploadfile/");
    EXPECT_EQ(pub.scheduleFile, relative(work + "pubfiles/Schedule.rar"));
    EXPECT_EQ(TestKit::FileBytes(work + "pubfiles/EngExp.hsf"), TestKit::FileBytes(package.TreePath() + "/EngExp.hsf"));
    // The schedule's zip lies beside its folder too, and holds its two files.
    EXPECT_EQ(TestKit::FileBytes(work + "pubfiles/Schedule.rar"),
              TestKit::FileBytes(package.TreePath() + "/Schedule.rar"));
    const fs::path unpacked = package.Root() + "unpacked";
    ASSERT_NE(PACKER_NS::CFaceZip::UnZip(os::text::FromUtf8(work + "pubfiles/Schedule.rar"),
                                         os::text::FromUtf8(unpacked.string())),
              0);
    EXPECT_EQ(TestKit::FileBytes(unpacked / fs::u8path("明细表1.txt")), "墙\t12\r\n");
    EXPECT_EQ(TestKit::FileBytes(unpacked / fs::u8path("明细表2.txt")), "门\t8\r\n");

    ASSERT_EQ(pub.templates.size(), 7u);
    for (const REVIT_PUB::StTmplAttr& t : pub.templates) EXPECT_EQ(t.guid.GetLength(), 32);
    ASSERT_EQ(pub.floors.size(), 4u);
    const wchar_t* keys[] = {L"1", L"2", L"3", L"4,5"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pub.floors[i].floorKey, keys[i]);
        EXPECT_EQ(pub.floors[i].elements.size(), 10u);
    }
    // Floor by floor, each crossing with the key and level it was asked with.
    ASSERT_EQ(pub.axisPoints.size(), 48u);
    EXPECT_EQ(pub.axisPoints.front().floorKey, L"1");
    EXPECT_EQ(pub.axisPoints.back().floorKey, L"3");
    for (const REVIT_PUB::AxisJDPoint& p : pub.axisPoints) {
        EXPECT_FALSE(p.floorLevel.IsEmpty());
        EXPECT_FALSE(p.label.IsEmpty());
        EXPECT_NE(p.floorKey, L"4,5");
    }
}

namespace {

// The statements run on the installation's model database template while a counter is installed (every
// connection of the process traced through SQLite's automatic extensions).
std::atomic<int> g_templateStatements{0};

int CountTemplateStatement(unsigned, void*, void* statement, void*)
{
    const char* file = sqlite3_db_filename(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)), "main");
    const std::string name = file ? file : "";
    const std::string tail = "/QVIM_DB_Template.db";
    if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
        ++g_templateStatements;
    return 0;
}

int TraceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, CountTemplateStatement, nullptr);
    return SQLITE_OK;
}

}  // namespace

// The logic reads the model database template from its construction on, on a thread of its own: a run
// after a logic that was made and has gone (its read ended with it) binds without a statement on the
// template, which was replaced by a copy of itself first (a file stamp no read of this process had).
TEST(PrepRevitRun, TheBindUpgradesFromTheTemplateReadAhead)
{
    RevitPackage package;
    ASSERT_TRUE(package.ok);
    const fs::path tmpl = os::text::ToUtf8(GetServerPaths()->GetDbConfigDir()) + "QVIM_DB_Template.db";
    ASSERT_TRUE(fs::exists(tmpl)) << tmpl;
    const fs::path copy = tmpl.string() + ".copy";
    fs::copy_file(tmpl, copy, fs::copy_options::overwrite_existing);
    fs::rename(copy, tmpl);
    {
        CMainLogic ahead;
    }
    g_templateStatements = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceConnection));
    auto run = RunLogic(package);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TraceConnection));
    ASSERT_EQ(run->result, RunResult::Done) << os::text::ToUtf8(run->tool.message);
    EXPECT_EQ(g_templateStatements, 0);
}

// The threads of this process, by their ids.
std::set<std::string> Threads()
{
    std::set<std::string> ids;
    for (const auto& e : fs::directory_iterator("/proc/self/task")) ids.insert(e.path().filename().string());
    return ids;
}

std::atomic<int> g_parks{0};
std::atomic<pid_t> g_parkThread{0};
void NotePark()
{
    g_parkThread = static_cast<pid_t>(::syscall(SYS_gettid));
    ++g_parks;
}

// The park is called on a thread made with the logic, before its runs (one made at the park waited for the
// run's processor, so the park came only at the run's end), once a run, and each run waits for its own.
TEST(PrepRevitRun, TheParkRunsOnTheThreadMadeWithTheLogic)
{
    RevitPackage package;
    ASSERT_TRUE(package.ok);
    const std::set<std::string> before = Threads();
    ModuleTestKit::LogicRun<CMainLogic, RecordingTool> run(package.Tree() + L"/", package.WorkPath(), L"k1", 7);
    run.logic.SetStartAhead(NotePark);
    const std::set<std::string> made = Threads();
    g_parks = 0;
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(run.Run(), RunResult::Done) << os::text::ToUtf8(run.tool.message);
        EXPECT_EQ(g_parks, i);
        const std::string park = std::to_string(g_parkThread);
        EXPECT_EQ(before.count(park), 0u);
        EXPECT_EQ(made.count(park), 1u) << "the park's thread was made after the logic";
    }
}

// The run's edge cases: what is missing, what was there before, what cannot be written.
TEST(PrepRevitRun, EdgeCases)
{
    enum Prepare {
        None,
        NoModelFile,
        EarlierName,
        StaleCopies,
        ModelCopyBlocked,
        ScheduleCopyBlocked,
        PackBlocked,
        BlockBlocked
    };
    struct Case {
        const char* name;
        std::vector<std::string> variants;
        Prepare prepare;
        RunResult result;
        const wchar_t* message;
        std::vector<std::string> lines;  // the whole list; empty: not checked
    } cases[] = {
        {"no model file", {}, NoModelFile, RunResult::Failed, L"获取QVIM接口失败！", {"获取QVIM接口失败！"}},
        // Names are listed without case: "a-QVIM.txt" comes first and is no model.
        {"earlier name", {}, EarlierName, RunResult::Failed, L"获取QVIM接口失败！", {"获取QVIM接口失败！"}},
        {"truncated", {"truncated"}, None, RunResult::Failed, L"获取QVIM接口失败！", {"获取QVIM接口失败！"}},
        {"escape", {"escape"}, None, RunResult::Failed, L"获取QVIM接口失败！", {}},
        {"check", {"fault=check_data"}, None, RunResult::Failed, L"获取QVIM接口失败！", {"获取QVIM接口失败！"}},
        // "Model.QVIM" comes before the decoy "qvim.qvim" in the listing.
        {"decoy", {"decoy"}, None, RunResult::Done, L"", {}},
        {"no floors",
         {"no-floors"},
         None,
         RunResult::Done,
         L"",
         Join({{"[开始]处理轴网交点", "[结束]处理轴网交点"},
               AttributeLines({}, 7),
               {"开始拷贝三维文件!", "[开始]拷贝报表文件", "[结束]拷贝报表文件", "开始数据序列化!"}})},
        {"no crossings",
         {"no-grid"},
         None,
         RunResult::Done,
         L"",
         Join({{"[开始]处理轴网交点", "楼层1，交点数：0", "楼层2，交点数：0", "楼层3，交点数：0", "[结束]处理轴网交点"},
               AttributeLines({{"1", 10}, {"2", 10}, {"3", 10}, {"4,5", 10}}, 7),
               {"开始拷贝三维文件!", "[开始]拷贝报表文件", "[结束]拷贝报表文件", "开始数据序列化!"}})},
        {"no 3D file, no schedule", {"no-3d", "no-schedule"}, None, RunResult::Done, L"", {}},
        {"stale copies", {}, StaleCopies, RunResult::Done, L"", {}},
        {"3D copy", {}, ModelCopyBlocked, RunResult::Failed, L"拷贝工程三维文件失败！", {}},
        {"schedule copy", {}, ScheduleCopyBlocked, RunResult::Failed, L"报表文件拷贝失败！", {}},
        {"schedule pack", {}, PackBlocked, RunResult::Failed, L"报表压缩失败！", {}},
        {"public data", {}, BlockBlocked, RunResult::Failed, L"数据序列化失败！", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RevitPackage package(c.variants);
        ASSERT_TRUE(package.ok);
        const std::string work = ProjectWork(package);
        switch (c.prepare) {
        case NoModelFile: fs::remove(package.TreePath() + "/Project.qvim"); break;
        case EarlierName: std::ofstream(package.TreePath() + "/a-QVIM.txt") << "no model"; break;
        case StaleCopies:
            fs::create_directories(work + "pubfiles");
            std::ofstream(work + "pubfiles/EngExp.hsf") << "old";
            std::ofstream(work + "pubfiles/Schedule.rar") << "old";
            std::ofstream(package.TreePath() + "/Schedule.rar") << "old";
            fs::create_directories(work + "blocksfile-1");
            std::ofstream(work + "blocksfile-1/input.pubdata") << "old";
            break;
        case ModelCopyBlocked: fs::create_directories(work + "pubfiles/EngExp.hsf/x"); break;
        case ScheduleCopyBlocked: fs::create_directories(work + "pubfiles/Schedule.rar/x"); break;
        case PackBlocked: fs::create_directories(package.TreePath() + "/Schedule.rar/x"); break;
        case BlockBlocked:
            fs::create_directories(work);
            std::ofstream(work + "blocksfile-1") << "a file";
            break;
        case None: break;
        }
        auto run = RunLogic(package);
        EXPECT_EQ(run->result, c.result) << os::text::ToUtf8(run->tool.message);
        EXPECT_EQ(run->tool.message, c.message);
        if (c.result == RunResult::Failed) {
            EXPECT_EQ(run->tool.kind, L"数据错误");
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(Utf8(run->tool.status), c.lines);
        }
        // The unpacked package never reaches outside its folder.
        EXPECT_FALSE(fs::exists(package.Root() + "x"));

        REVIT_PUB::PublicData pub;
        const bool written = package.PublicData("k1", 7, pub);
        EXPECT_EQ(written, c.result == RunResult::Done);
        switch (c.prepare) {
        case StaleCopies:
            EXPECT_EQ(TestKit::FileBytes(work + "pubfiles/EngExp.hsf"),
                      TestKit::FileBytes(package.TreePath() + "/EngExp.hsf"));
            EXPECT_EQ(TestKit::FileBytes(work + "pubfiles/Schedule.rar"),
                      TestKit::FileBytes(package.TreePath() + "/Schedule.rar"));
            EXPECT_NE(TestKit::FileBytes(work + "pubfiles/Schedule.rar"), "old");
            break;
        case ModelCopyBlocked:
            EXPECT_EQ(Utf8(run->tool.status).back(), "拷贝工程三维文件失败！");
            EXPECT_EQ(run->tool.Count(L"三维文件拷贝失败!"), 1);
            break;
        case ScheduleCopyBlocked: EXPECT_EQ(run->tool.Count(L"[结束]报表文件拷贝失败！"), 1); break;
        case PackBlocked: EXPECT_EQ(run->tool.Count(L"[结束]报表压缩失败！"), 1); break;
        case BlockBlocked: EXPECT_EQ(Utf8(run->tool.status).back(), "数据序列化失败！"); break;
        default: break;
        }
        if (c.variants == std::vector<std::string>{"no-3d", "no-schedule"}) {
            EXPECT_TRUE(pub.modelFile.IsEmpty());
            EXPECT_TRUE(pub.scheduleFile.IsEmpty());
            EXPECT_FALSE(pub.uploadDir.IsEmpty());
            EXPECT_EQ(run->tool.Count(L"[结束]报表文件为空"), 1);
            EXPECT_EQ(run->tool.Count(L"[结束]拷贝报表文件"), 0);
        }
        if (c.variants == std::vector<std::string>{"no-floors"}) {
            EXPECT_EQ(pub.templates.size(), 7u);
            EXPECT_TRUE(pub.floors.empty());
            EXPECT_TRUE(pub.axisPoints.empty());
        }
        if (c.variants == std::vector<std::string>{"no-grid"}) {
            EXPECT_EQ(pub.floors.size(), 4u);
            EXPECT_TRUE(pub.axisPoints.empty());
        }
    }
}

// The schedule folder packed beside itself: separators at its end dropped, an absolute path kept.
TEST(PrepRevitRun, PackFolderBesideTheFolder)
{
    TestKit::TempFolder temp("pack");
    fs::create_directories(temp.Path() + "Schedule/sub");
    std::ofstream(temp.Path() + "Schedule/a.txt") << "a";
    const CString folder = os::text::FromUtf8(temp.Path() + "Schedule");
    struct Case {
        CString given;
        CString archive;
    } cases[] = {
        {folder, folder + L".rar"},
        {folder + L"/", folder + L".rar"},
        {folder + L"//", folder + L".rar"},
        {folder + L"-missing", L""},
        {L"/", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(os::text::ToUtf8(c.given));
        EXPECT_EQ(PrepRevit::PackFolder(c.given), c.archive);
        EXPECT_EQ(c.archive.Left(1), c.archive.IsEmpty() ? L"" : L"/");
    }
    EXPECT_TRUE(fs::exists(temp.Path() + "Schedule.rar"));
}

}  // namespace
